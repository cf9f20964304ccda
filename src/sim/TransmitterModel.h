#pragma once
// What the simulated transmitter does with a command: a plain model without threads or
// timing, so the simulator, the kernel-level device and the tests share one behaviour.
//
//   command                      answer
//   "B" 01 "M"                   "C" 29 . "M" 1 1, config checksum, status, range,
//                                resistance, temperature, both conductivities, shunt,
//                                answer checksum (R30/R31)
//   "B" 01 "R" "R"               "C" 57 . "S" 1 1, stored bytes 6..57, their checksum
//   "B" 3A "W" bytes 4..59       checksum over 4..59 is 0: store 4..57, "C" 57 . "s" ...
//                                otherwise: "C" . . "C" "R" "C", nothing stored
//   "B" 01 "v"                   a version text (its first byte is not "C")
//   "B" 07 "ZEV" "T" "A" c 0     records the test current c (tenths of a mA)
//   "B" 08 "ZEV" "T" "f" h l 0   records the test frequency (tenths of a Hz)
//   "B" 07 "ZEV" "M" 0 0 0       back to the measured value: ends both tests
//
// The measurement comes from a small physical model: a temperature that drifts slowly
// around 25 °C and a conductivity around two thirds of the stored range's full scale
// (at the reference temperature), made temperature-dependent by the stored compensation.

#include "protocol/HidReport.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <optional>

namespace sim {

class TransmitterModel {
public:
    static constexpr int kConfigFirst = 4;   // the stored configuration is bytes 4..57
    static constexpr int kConfigLength = 54;
    using StoredConfig = std::array<unsigned char, kConfigLength>;

    // Starts with the configuration the program builds from its own defaults.
    TransmitterModel();

    // The answers to one output report (byte 0 the report number), in order; none for a
    // command without an answer. secondsSinceStart drives the physical model.
    QList<protocol::HidReport> handle(const protocol::HidReport& command, double secondsSinceStart);

    const StoredConfig& storedConfig() const { return stored_; }
    void setStoredConfig(const StoredConfig& config) { stored_ = config; }
    static StoredConfig factoryConfig();

    // The last test outputs requested; empty once "Messwert" ended them.
    std::optional<int> testCurrentTenthsMilliampere() const { return testCurrent_; }
    std::optional<int> testFrequencyTenthsHertz() const { return testFrequency_; }

    // The measured values at a moment, before any encoding.
    struct Measurement {
        double temperatureCelsius;
        double compensatedNanoSiemensPerCm;
        double uncompensatedNanoSiemensPerCm;
        int cellFactor;
        int rangeIndex;
    };
    Measurement measure(double secondsSinceStart) const;

    protocol::HidReport measurementAnswer(double secondsSinceStart) const;
    protocol::HidReport configurationAnswer(unsigned char kind) const;
    static protocol::HidReport errorAnswer(unsigned char kind, unsigned char detail1 = 0,
                                           unsigned char detail2 = 0);
    static protocol::HidReport versionAnswer();

private:
    StoredConfig stored_;
    std::optional<int> testCurrent_;
    std::optional<int> testFrequency_;
};

}  // namespace sim
