/*
 * Reads the version string from the running program's own version resource on Windows, and returns
 * the compiled-in KORVAX_VERSION when a step of that lookup fails or on another platform.
 */
#include "text/ProgramVersion.h"

#ifdef _WIN32
#include <windows.h>

#include <vector>
#endif

QString GetProgramVersion()
{
#ifdef _WIN32
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A length equal to MAX_PATH means the path was cut off, so it is not used.
    if (length > 0 && length < MAX_PATH) {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
        std::vector<unsigned char> data(size);
        if (size > 0 && GetFileVersionInfoW(path, 0, size, data.data())) {
            struct Translation {
                WORD language;
                WORD codePage;
            }* translation = nullptr;
            UINT translationSize = 0;
            if (VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &translationSize)
                && translationSize >= sizeof(Translation)) {
                // Language 0x0407 with code page 0x04b0 gives
                // \StringFileInfo\040704b0\FileVersion, 36 characters, which fits the 64.
                wchar_t query[64];
                swprintf(query, 64, L"\\StringFileInfo\\%04x%04x\\FileVersion",
                         translation->language, translation->codePage);
                wchar_t* text = nullptr;
                UINT textSize = 0;
                if (VerQueryValueW(data.data(), query, reinterpret_cast<void**>(&text), &textSize)
                    && textSize > 0)
                    return QString::fromWCharArray(text).trimmed();
            }
        }
    }
#endif
    return QStringLiteral(KORVAX_VERSION);
}
