#pragma once
// Per-user preferences: QSettings("ZEV", "KORVAX-LED") in the native format, which on
// Windows is the registry key HKCU\Software\ZEV\KORVAX-LED. Two values: "lang", the
// language index, written at every close; "intern", which selects the service views
// and is never written by the program.

#include <QString>

namespace prefs {

// Values of "intern" that select a view; any other value is the ordinary view.
inline constexpr int kServiceModeCode = 4242;
inline constexpr int kReportSetupCode = 3131;

struct StoredPreferences {
    int languageIndex = 0;
    int internValue = 0;
};

// A missing value, or one that is not an integer, reads as 0.
StoredPreferences read();

// Writes "lang"; on failure returns false and says why in *error.
bool writeLanguageIndex(int languageIndex, QString* error);

}  // namespace prefs
