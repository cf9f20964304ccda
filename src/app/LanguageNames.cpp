/*
 * Maps two-letter language codes to English names through one constant table built into the
 * program. LanguageName searches it for a single code, while languageTable hands the same rows to
 * callers that walk the list themselves, so both agree on names and order. The table is never
 * written to, so neither function needs a set-up call or a particular order of use.
 */
#include "app/LanguageNames.h"

#include <iterator>

namespace lang {

namespace {

// The rows are sorted neither by code nor by name throughout ("ia" Interlingua stands before "id"
// Indonesian), so a lookup has to scan them and a binary search would miss entries. A code must be
// two lower-case characters here, because LanguageName lowers only its argument and compares
// exactly. Names may hold letters outside ASCII, as "Volapük" does.
const CodeName kTable[] = {
    {"yy", "Unknown"}, {"ab", "Abkhazian"}, {"aa", "Afar"},
    {"af", "Afrikaans"}, {"ak", "Akan"}, {"sq", "Albanian"},
    {"am", "Amharic"}, {"ar", "Arabic"}, {"an", "Aragonese"},
    {"hy", "Armenian"}, {"as", "Assamese"}, {"av", "Avaric"},
    {"ae", "Avestan"}, {"ay", "Aymara"}, {"az", "Azerbaijani"},
    {"bm", "Bambara"}, {"ba", "Bashkir"}, {"eu", "Basque"},
    {"be", "Belarusian"}, {"bn", "Bengali"}, {"bi", "Bislama"},
    {"bs", "Bosnian"}, {"br", "Breton"}, {"bg", "Bulgarian"},
    {"my", "Burmese"}, {"ca", "Catalan"}, {"ch", "Chamorro"},
    {"ce", "Chechen"}, {"ny", "Chichewa"}, {"zh", "Chinese"},
    {"cv", "Chuvash"}, {"kw", "Cornish"}, {"co", "Corsican"},
    {"cr", "Cree"}, {"hr", "Croatian"}, {"cs", "Czech"},
    {"da", "Danish"}, {"dv", "Divehi"}, {"nl", "Dutch, Flemish"},
    {"dz", "Dzongkha"}, {"en", "English"}, {"eo", "Esperanto"},
    {"et", "Estonian"}, {"ee", "Ewe"}, {"fo", "Faroese"},
    {"fj", "Fijian"}, {"fi", "Finnish"}, {"fr", "French"},
    {"ff", "Fulah"}, {"gl", "Galician"}, {"ka", "Georgian"},
    {"de", "German"}, {"el", "Greek"}, {"gn", "Guarani"},
    {"gu", "Gujarati"}, {"ht", "Haitian"}, {"ha", "Hausa"},
    {"he", "Hebrew"}, {"hz", "Herero"}, {"hi", "Hindi"},
    {"ho", "Hiri Motu"}, {"hu", "Hungarian"}, {"ia", "Interlingua"},
    {"id", "Indonesian"}, {"ie", "Interlingue"}, {"ga", "Irish"},
    {"ig", "Igbo"}, {"ik", "Inupiaq"}, {"io", "Ido"},
    {"is", "Icelandic"}, {"it", "Italian"}, {"iu", "Inuktitut"},
    {"ja", "Japanese"}, {"jv", "Javanese"}, {"kl", "Kalaallisut"},
    {"kn", "Kannada"}, {"kr", "Kanuri"}, {"ks", "Kashmiri"},
    {"kk", "Kazakh"}, {"km", "Central Khmer"}, {"ki", "Kikuyu"},
    {"rw", "Kinyarwanda"}, {"ky", "Kirghiz"}, {"kv", "Komi"},
    {"kg", "Kongo"}, {"ko", "Korean"}, {"ku", "Kurdish"},
    {"kj", "Kuanyama"}, {"la", "Latin"}, {"lb", "Luxembourgish"},
    {"lg", "Ganda"}, {"li", "Limburgan"}, {"ln", "Lingala"},
    {"lo", "Lao"}, {"lt", "Lithuanian"}, {"lu", "Luba-Katanga"},
    {"lv", "Latvian"}, {"gv", "Manx"}, {"mk", "Macedonian"},
    {"mg", "Malagasy"}, {"ms", "Malay"}, {"ml", "Malayalam"},
    {"mt", "Maltese"}, {"mi", "Maori"}, {"mr", "Marathi"},
    {"mh", "Marshallese"}, {"mn", "Mongolian"}, {"na", "Nauru"},
    {"nv", "Navajo"}, {"nd", "North Ndebele"}, {"ne", "Nepali"},
    {"ng", "Ndonga"}, {"nb", "Norwegian Bokmål"}, {"nn", "Norwegian Nynorsk"},
    {"no", "Norwegian"}, {"ii", "Sichuan Yi"}, {"nr", "South Ndebele"},
    {"oc", "Occitan"}, {"oj", "Ojibwa"}, {"cu", "Church Slavic"},
    {"om", "Oromo"}, {"or", "Oriya"}, {"os", "Ossetian"},
    {"pa", "Punjabi"}, {"pi", "Pali"}, {"fa", "Persian"},
    {"pl", "Polish"}, {"ps", "Pashto"}, {"pt", "Portuguese"},
    {"qu", "Quechua"}, {"rm", "Romansh"}, {"rn", "Rundi"},
    {"ro", "Romanian"}, {"ru", "Russian"}, {"sa", "Sanskrit"},
    {"sc", "Sardinian"}, {"sd", "Sindhi"}, {"se", "Northern Sami"},
    {"sm", "Samoan"}, {"sg", "Sango"}, {"sr", "Serbian"},
    {"gd", "Gaelic"}, {"sn", "Shona"}, {"si", "Sinhala"},
    {"sk", "Slovak"}, {"sl", "Slovenian"}, {"so", "Somali"},
    {"st", "Southern Sotho"}, {"es", "Spanish"}, {"su", "Sundanese"},
    {"sw", "Swahili"}, {"ss", "Swati"}, {"sv", "Swedish"},
    {"ta", "Tamil"}, {"te", "Telugu"}, {"tg", "Tajik"},
    {"th", "Thai"}, {"ti", "Tigrinya"}, {"bo", "Tibetan"},
    {"tk", "Turkmen"}, {"tl", "Tagalog"}, {"tn", "Tswana"},
    {"to", "Tonga"}, {"tr", "Turkish"}, {"ts", "Tsonga"},
    {"tt", "Tatar"}, {"tw", "Twi"}, {"ty", "Tahitian"},
    {"ug", "Uighur"}, {"uk", "Ukrainian"}, {"ur", "Urdu"},
    {"uz", "Uzbek"}, {"ve", "Venda"}, {"vi", "Vietnamese"},
    {"vo", "Volapük"}, {"wa", "Walloon"}, {"cy", "Welsh"},
    {"wo", "Wolof"}, {"fy", "Western Frisian"}, {"xh", "Xhosa"},
    {"yi", "Yiddish"}, {"yo", "Yoruba"}, {"za", "Zhuang"},
    {"zu", "Zulu"},
};

}  // namespace

// `count` is written without a check, so it must point to an int. The returned pointer refers to
// static storage: it stays valid while the program runs and must not be freed.
const CodeName* languageTable(int* count)
{
    *count = static_cast<int>(std::size(kTable));
    return kTable;
}

QString LanguageName(const QString& code)
{
    // Cutting to two characters lets longer forms match: "DE_at" becomes "de" and gives "German".
    // An empty code or a single character equals no row and runs through to the end.
    const QString wanted = code.left(2).toLower();
    // The first equal row wins. Latin-1 is enough to compare the ASCII codes, but the name is
    // decoded as UTF-8 to keep its accents.
    for (const CodeName& pair : kTable)
        if (wanted == QLatin1String(pair.code))
            return QString::fromUtf8(pair.name);
    // The "yy" row yields this same text, so the name alone does not tell that code from one
    // without a row.
    return QStringLiteral("Unknown");
}

}  // namespace lang
