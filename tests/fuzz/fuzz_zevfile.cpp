// Configuration files of any content, through reading, the settings a file gives, and
// saving into the same file, as "Öffnen" followed by "Speichern" does. What must hold:
//   - the settings of a file name a measuring range, a cell constant and list items that
//     exist;
//   - what a save writes reads back as written, whatever else the file held;
//   - saving again what was read back changes nothing in the file.
// Input: the file's bytes.

#include "FuzzCheck.h"
#include "device/MeasuringRange.h"
#include "settings/ConfigFile.h"
#include "text/NumberFormat.h"

#include <QByteArray>

#include <cstdint>

namespace {

using config::ConfigFileValues;

// Reals compare as written: the file holds 15 significant digits.
bool sameAsWritten(const ConfigFileValues& read, ConfigFileValues written)
{
    const auto text = [](double v) { return numfmt::formatGeneral(v); };
    for (double ConfigFileValues::*real :
         {&ConfigFileValues::cellConstantTrim, &ConfigFileValues::linearCoefficient,
          &ConfigFileValues::redLower, &ConfigFileValues::redUpper, &ConfigFileValues::greenLower,
          &ConfigFileValues::greenUpper, &ConfigFileValues::relayLower, &ConfigFileValues::relayUpper,
          &ConfigFileValues::piezoLower, &ConfigFileValues::piezoUpper}) {
        if (text(read.*real) != text(written.*real))
            return false;
        written.*real = read.*real;
    }
    return read == written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    const ConfigFileValues values = config::parseConfigFile(content);

    const config::DeviceSettings shown;
    const config::DeviceSettings s = config::settingsOfFile(values, shown);
    FUZZ_CHECK(s.CB_Messbereich >= 0 && s.CB_Messbereich < config::kRangeCount);
    FUZZ_CHECK(s.cellConstant >= 0 && s.cellConstant <= 2);
    for (int index : {s.CB_relias_quelle, s.CB_relais_funktion, s.CB_analog_quelle, s.CB_AnalogOut})
        FUZZ_CHECK(index == 0 || index == 1);

    const config::FileValuesBuild build = config::fileValuesOf(s, QStringLiteral("1.0.0.1"));
    if (!build.values) {
        // Only a delay the device cannot take stops a save.
        FUZZ_CHECK(!build.invalidField.isEmpty());
        return 0;
    }
    const QByteArray saved = config::updatedConfigFile(content, *build.values);
    const ConfigFileValues readBack = config::parseConfigFile(saved);
    FUZZ_CHECK(sameAsWritten(readBack, *build.values));
    FUZZ_CHECK(config::updatedConfigFile(saved, readBack) == saved);
    return 0;
}
