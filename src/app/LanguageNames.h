#pragma once
// The English names of the two-letter language codes, for the language list.

#include <QString>

namespace lang {

struct CodeName {
    const char* code;
    const char* name;  // UTF-8
};

// The table in its fixed order: ("yy", "Unknown") first, then the codes of ISO 639-1.
const CodeName* languageTable(int* count);

// The name of the first two characters of `code` in lower case; "Unknown" without a match.
QString LanguageName(const QString& code);

}  // namespace lang
