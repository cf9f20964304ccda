#include "settings/ConfigFile.h"

#include "device/MeasuringRange.h"
#include "files/FileNames.h"
#include "files/WholeWrites.h"
#include "text/MessageCatalogue.h"
#include "text/NumberFormat.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

// Only the 8-bit flavour is used: names and values are UTF-8 as they stand in the file.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <cmath>
#include <string>
#include <variant>

namespace config {

namespace {

using V = ConfigFileValues;
using Field = std::variant<QString V::*, int V::*, double V::*, bool V::*>;

struct Key {
    const char* section;
    const char* name;
    Field field;
};

// The keys in the order they are written. Reading finds the relay's "quelle" as "Quelle"
// too, names being compared without regard to case.
const Key kKeys[] = {
    {"Prog", "Type", &V::type},
    {"Prog", "Version", &V::programVersion},
    {"Device", "Version", &V::deviceVersion},
    {"Device", "Zellenkonstante", &V::cellConstant},
    {"Device", "Messbereich", &V::rangeIndex},
    {"Device", "ZKabw", &V::cellConstantTrim},
    {"Device", "TK_Nat", &V::naturalCompensation},
    {"Device", "TK_Lin", &V::linearCompensation},
    {"Device", "LinWert", &V::linearCoefficient},
    {"Device", "Ref20", &V::reference20},
    {"Device", "Ref25", &V::reference25},
    {"LED", "rot_von", &V::redLower},
    {"LED", "rot_bis", &V::redUpper},
    {"LED", "gruen_von", &V::greenLower},
    {"LED", "gruen_bis", &V::greenUpper},
    {"RELAIS1", "quelle", &V::relaySource},
    {"RELAIS1", "Funktion", &V::relayFunction},
    {"RELAIS1", "von", &V::relayLower},
    {"RELAIS1", "bis", &V::relayUpper},
    {"RELAIS1", "VerzEin", &V::relayDelayOn},
    {"RELAIS1", "VerzAus", &V::relayDelayOff},
    {"RELAIS1", "Invertiert", &V::relayInverted},
    {"PIEZO", "Aktiv", &V::piezoActive},
    {"PIEZO", "Von", &V::piezoLower},
    {"PIEZO", "Bis", &V::piezoUpper},
    {"PIEZO", "VerzEin", &V::piezoDelayOn},
    {"PIEZO", "VerzAus", &V::piezoDelayOff},
    {"PIEZO", "Alarmfunktion", &V::piezoAlarm},
    {"ANALOG1", "Quelle", &V::analogSource},
    {"ANALOG1", "Scale", &V::analogScale},
};

// A configuration file is a few hundred bytes; anything far larger is not one, and is
// not read whole into memory.
constexpr qint64 kLargestConfigFile = 1 << 20;

ConfigFileWriteStep& writeStep()
{
    static ConfigFileWriteStep step;
    return step;
}

// Values in the file's text form.
QString textOf(const QString& value) { return value; }
QString textOf(int value) { return QString::number(value); }
QString textOf(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }
QString textOf(double value) { return numfmt::formatGeneral(value); }

// Values from the file's text; nothing for text that is not a valid value of the type.
std::optional<QString> valueOf(const QString& text, QString*) { return text; }
std::optional<int> valueOf(const QString& text, int*)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}
std::optional<bool> valueOf(const QString& text, bool*)
{
    return text.startsWith(QLatin1Char('1'));
}
std::optional<double> valueOf(const QString& text, double*)
{
    // Decimal comma only: "4500.5" and "1.000" are not numbers here.
    QLocale locale = numfmt::numberLocale();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// A section header ends at its line ("\n" or "\r"). SimpleIni reads a "[" without its "]"
// on to the next "]", lines further down, and writes that name back with the line break in
// it: the keys in between vanish into the name and every save added a line. Such a header
// is closed where its line ends.
QByteArray withSectionHeadersClosed(const QByteArray& content)
{
    QByteArray out;
    out.reserve(content.size() + 16);
    bool lineStart = true;  // nothing but blanks since the line began
    bool inHeader = false;
    for (const char c : content) {
        const bool lineEnd = c == '\n' || c == '\r';
        if (inHeader && lineEnd) {
            out += ']';
            inHeader = false;
        } else if (inHeader && c == ']') {
            inHeader = false;
        } else if (lineStart && c == '[') {
            inHeader = true;
        }
        out += c;
        lineStart = lineEnd || (lineStart && (c == ' ' || c == '\t'));
    }
    if (inHeader)
        out += ']';
    return out;
}

// SimpleIni writes a blank line between sections, and a file saved elsewhere may bring
// carriage returns; the file is plain lines ending in "\n".
QByteArray withoutBlankLines(const std::string& text)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (QByteArray line : QByteArray::fromStdString(text).split('\n')) {
        while (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace

FileValuesBuild fileValuesOf(const DeviceSettings& s, const QString& programVersion)
{
    FileValuesBuild result;
    ConfigFileValues v;

    // Checked before anything else, so nothing is stored with a delay that is no whole
    // number. A file keeps any integer the reader takes back (a file may bring 300); only
    // the frame is limited to a byte.
    const struct {
        const QString& text;
        const char* control;
        int V::*field;
    } delays[] = {
        {s.edit_relais_verz_ein, "edit_relais_verz_ein", &V::relayDelayOn},
        {s.edit_relais_verz_aus, "edit_relais_verz_aus", &V::relayDelayOff},
        {s.edit_piezo_verz_ein, "edit_piezo_verz_ein", &V::piezoDelayOn},
        {s.edit_piezo_verz_aus, "edit_piezo_verz_aus", &V::piezoDelayOff},
    };
    for (const auto& delay : delays) {
        const std::optional<int> value = valueOf(delay.text.trimmed(), static_cast<int*>(nullptr));
        if (!value) {
            result.invalidField = QString::fromLatin1(delay.control);
            return result;
        }
        v.*delay.field = *value;
    }

    v.type = QString::fromLatin1(kConfigFileType);
    v.programVersion = programVersion;
    v.deviceVersion = 1;
    v.cellConstant = s.cellConstant < 0 ? 0 : s.cellConstant;
    v.rangeIndex = s.CB_Messbereich;
    v.cellConstantTrim = s.FSE_ZK;
    v.naturalCompensation = !s.RB_TK_LIN;
    v.linearCompensation = s.RB_TK_LIN;
    v.linearCoefficient = s.SE_TK_LIN;
    v.reference20 = !s.RB_RT_25;
    v.reference25 = s.RB_RT_25;
    v.redLower = s.FloatSpinEdit_r_min;
    v.redUpper = s.FloatSpinEdit_r_max;
    v.greenLower = s.FloatSpinEdit_g_min;
    v.greenUpper = s.FloatSpinEdit_g_max;
    v.relaySource = s.CB_relias_quelle;
    v.relayFunction = s.CB_relais_funktion;
    v.relayLower = s.FloatSpinEdit_relais_min;
    v.relayUpper = s.FloatSpinEdit_relais_max;
    v.relayInverted = s.CB_Relais_Invert;
    v.piezoActive = s.cbPiezoAktiv;
    v.piezoLower = s.FloatSpinEdit_piezo_min;
    v.piezoUpper = s.FloatSpinEdit_piezo_max;
    v.piezoAlarm = s.cb_piezo_alarm;
    v.analogSource = s.CB_analog_quelle;
    v.analogScale = s.CB_AnalogOut;
    result.values = v;
    return result;
}

QString absoluteFileName(const QString& fileName)
{
    return QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
}

QString withConfigFileExtension(const QString& fileName)
{
    return files::withExtension(fileName, QString::fromLatin1(kConfigFileExtension));
}

ConfigFileValues parseConfigFile(const QByteArray& content)
{
    CSimpleIniA ini(true);
    ConfigFileValues values;
    const QByteArray text = withSectionHeadersClosed(content);
    if (ini.LoadData(text.constData(), static_cast<size_t>(text.size())) < 0)
        return values;
    for (const Key& key : kKeys) {
        const char* raw = ini.GetValue(key.section, key.name, nullptr);
        const QString text = raw ? QString::fromUtf8(raw) : QString();
        if (text.isEmpty())
            continue;
        std::visit(
            [&values, &text](auto member) {
                auto& field = values.*member;
                if (const auto value = valueOf(text, &field))
                    field = *value;
            },
            key.field);
    }
    return values;
}

QByteArray updatedConfigFile(const QByteArray& existing, const ConfigFileValues& values)
{
    CSimpleIniA ini(true);
    ini.SetSpaces(false);
    if (!existing.isEmpty()) {
        const QByteArray text = withSectionHeadersClosed(existing);
        ini.LoadData(text.constData(), static_cast<size_t>(text.size()));
    }
    for (const Key& key : kKeys) {
        const QString text =
            std::visit([&values](auto member) { return textOf(values.*member); }, key.field);
        ini.SetValue(key.section, key.name, text.toUtf8().constData());
    }
    std::string text;
    ini.Save(text);
    return withoutBlankLines(text);
}

FileRead readConfigFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, file.errorString()};
    // Read one byte past the limit, so a file whose size is not known is bounded too.
    const QByteArray content = file.read(kLargestConfigFile + 1);
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, file.errorString()};
    if (content.size() > kLargestConfigFile)
        return {std::nullopt, msg::rs(msg::rsdateizugross)};
    return {content, QString()};
}

std::optional<QString> writeConfigFile(const QString& path, const ConfigFileValues& values)
{
    QByteArray existing;
    if (QFileInfo::exists(path)) {
        // What the program does not write stays in the file, so a file that cannot be
        // read is not replaced either.
        const FileRead read = readConfigFile(path);
        if (!read.content)
            return read.error;
        existing = *read.content;
    }
    const QByteArray content = updatedConfigFile(existing, values);

    files::WholeFile file(path);
    if (!file.begin())
        return file.errorString();
    const ConfigFileWriteStep& step = writeStep();
    const qint64 written = step ? step(file, content) : file.write(content);
    if (written != content.size())
        return file.errorString();  // the part is dropped with `file`
    return file.commit();
}

void setConfigFileWriteStep(ConfigFileWriteStep step)
{
    writeStep() = std::move(step);
}

namespace {

int ofTwo(int index)
{
    return index == 0 || index == 1 ? index : 0;
}

}  // namespace

DeviceSettings settingsOfFile(const ConfigFileValues& v, const DeviceSettings& shown)
{
    DeviceSettings s = shown;
    s.cellConstant = v.cellConstant == 1 || v.cellConstant == 2 ? v.cellConstant : 0;
    if (v.rangeIndex >= 0 && v.rangeIndex < kRangeCount)
        s.CB_Messbereich = v.rangeIndex;
    s.FSE_ZK = v.cellConstantTrim;
    s.SE_TK_LIN = v.linearCoefficient;
    s.RB_RT_25 = v.reference25;
    s.RB_TK_LIN = v.linearCompensation;
    s.FloatSpinEdit_r_min = v.redLower;
    s.FloatSpinEdit_r_max = v.redUpper;
    s.FloatSpinEdit_g_min = v.greenLower;
    s.FloatSpinEdit_g_max = v.greenUpper;
    s.CB_relias_quelle = ofTwo(v.relaySource);
    s.CB_relais_funktion = ofTwo(v.relayFunction);
    s.FloatSpinEdit_relais_min = v.relayLower;
    s.FloatSpinEdit_relais_max = v.relayUpper;
    s.edit_relais_verz_ein = QString::number(v.relayDelayOn);
    s.edit_relais_verz_aus = QString::number(v.relayDelayOff);
    s.CB_Relais_Invert = v.relayInverted;
    s.cbPiezoAktiv = v.piezoActive;
    s.FloatSpinEdit_piezo_min = v.piezoLower;
    s.FloatSpinEdit_piezo_max = v.piezoUpper;
    s.edit_piezo_verz_ein = QString::number(v.piezoDelayOn);
    s.edit_piezo_verz_aus = QString::number(v.piezoDelayOff);
    s.cb_piezo_alarm = v.piezoAlarm;
    s.CB_analog_quelle = ofTwo(v.analogSource);
    s.CB_AnalogOut = ofTwo(v.analogScale);
    return s;
}

}  // namespace config
