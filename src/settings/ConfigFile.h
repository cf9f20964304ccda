#pragma once
// Configuration files: the transmitter settings as INI text with the extension ".zev".
//
//    [Prog]     Type, Version            who wrote the file
//    [Device]   Version, Zellenkonstante, Messbereich, ZKabw, TK_Nat, TK_Lin, LinWert,
//               Ref20, Ref25
//    [LED]      rot_von, rot_bis, gruen_von, gruen_bis
//    [RELAIS1]  quelle, Funktion, von, bis, VerzEin, VerzAus, Invertiert
//    [PIEZO]    Aktiv, Von, Bis, VerzEin, VerzAus, Alarmfunktion
//    [ANALOG1]  Quelle, Scale
//
// Section and key names are compared without regard to case when reading. Integers are
// decimal, booleans "1" and "0" (any other non-empty text reads as false), reals the
// shortest form with up to 15 significant digits, decimal comma and no grouping. A key
// that is missing, empty or not a valid number reads as its default.
//
// Saving updates an existing file key by key, so sections, keys and comments of other
// programs survive, and replaces it in one step through a temporary file beside it: a
// failed save leaves the old file as it was.

#include "device/DeviceSettings.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;

namespace config {

inline constexpr char kConfigFileType[] = "KORVAX-LED";
inline constexpr char kConfigFileExtension[] = ".zev";

// One configuration file, a field per key. The initialisers are what reading gives for a
// key that is missing, empty or invalid.
struct ConfigFileValues {
    // [Prog]
    QString type;                                   // Type
    QString programVersion = QStringLiteral("n/f");  // Version
    // [Device]
    int deviceVersion = 0;         // Version: written as 1, not used when reading
    int cellConstant = 0;          // Zellenkonstante: 1 ZK 01, 2 ZK 001, else ZK 1
    int rangeIndex = 0;            // Messbereich: item index of CB_Messbereich
    double cellConstantTrim = 0;   // ZKabw: FSE_ZK
    bool naturalCompensation = true;   // TK_Nat: RB_TK_NAT
    bool linearCompensation = false;   // TK_Lin: RB_TK_LIN
    double linearCoefficient = 0;      // LinWert: SE_TK_LIN
    bool reference20 = false;      // Ref20: RB_RT_20
    bool reference25 = true;       // Ref25: RB_RT_25
    // [LED]
    double redLower = 160;         // rot_von
    double redUpper = 200;         // rot_bis
    double greenLower = 40;        // gruen_von
    double greenUpper = 120;       // gruen_bis
    // [RELAIS1]
    int relaySource = 0;           // quelle: CB_relias_quelle
    int relayFunction = 0;         // Funktion: CB_relais_funktion
    double relayLower = 120;       // von
    double relayUpper = 160;       // bis
    int relayDelayOn = 0;          // VerzEin: edit_relais_verz_ein
    int relayDelayOff = 0;         // VerzAus: edit_relais_verz_aus
    bool relayInverted = false;    // Invertiert: CB_Relais_Invert
    // [PIEZO]
    bool piezoActive = true;       // Aktiv: cbPiezoAktiv
    double piezoLower = 120;       // Von
    double piezoUpper = 200;       // Bis
    int piezoDelayOn = 0;          // VerzEin: edit_piezo_verz_ein
    int piezoDelayOff = 0;         // VerzAus: edit_piezo_verz_aus
    bool piezoAlarm = false;       // Alarmfunktion: cb_piezo_alarm
    // [ANALOG1]
    int analogSource = 0;          // Quelle: CB_analog_quelle
    int analogScale = 1;           // Scale: CB_AnalogOut

    bool operator==(const ConfigFileValues&) const = default;
};

struct FileValuesBuild {
    std::optional<ConfigFileValues> values;  // empty when a delay is not a whole number 0..255
    QString invalidField;                    // the delay field that stopped the build
};

// The file values of `settings`, written by program version `programVersion`. The radio
// pairs come out as the selected button of each pair; a caller that can see both buttons
// of a pair (neither may be selected) overwrites the two fields.
FileValuesBuild fileValuesOf(const DeviceSettings& settings, const QString& programVersion);

// The settings the pages would show after loading `values` over `shown`: a range index
// that names no range keeps the shown one, a list index outside a two-item list becomes 0,
// as loading does.
DeviceSettings settingsOfFile(const ConfigFileValues& values, const DeviceSettings& shown);

// `fileName` as an absolute path in the platform's own separators, as the operator is
// shown it.
QString absoluteFileName(const QString& fileName);

// `fileName` with ".zev" appended unless its extension (from the last point of the last
// path component on) is exactly ".zev", case included.
QString withConfigFileExtension(const QString& fileName);

// Reads the values of INI text, with the defaults for what is missing or invalid.
ConfigFileValues parseConfigFile(const QByteArray& content);

// `existing` INI text (empty for a new file) with every key of `values` set, in the order
// of the key table for keys it did not hold yet; no blank lines between sections.
QByteArray updatedConfigFile(const QByteArray& existing, const ConfigFileValues& values);

// The content of a configuration file, or why it cannot be read (missing, a folder,
// unreadable, far too large to be one).
struct FileRead {
    std::optional<QByteArray> content;
    QString error;
};
FileRead readConfigFile(const QString& path);

// Writes `values` into the file `path`, updating it when it exists. Returns why it failed,
// or nothing on success; on failure the file is as it was before.
std::optional<QString> writeConfigFile(const QString& path, const ConfigFileValues& values);

// The step that puts the new content into the temporary file; returns the bytes written,
// -1 on failure. Tests replace it to make a save fail half-way; an empty function
// restores the plain write.
using ConfigFileWriteStep = std::function<qint64(QIODevice& file, const QByteArray& content)>;
void setConfigFileWriteStep(ConfigFileWriteStep step);

}  // namespace config
