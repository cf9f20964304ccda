// Answers as a transmitter might send them, through the answer handling, with a sink that
// holds it to what it promises:
//   - a configuration is loaded (or taken for a comparison) only after every check passed:
//     head, length 57, device type, version and checksum;
//   - live values only for a sound measurement answer whose configuration checksum
//     matches the frame of the settings shown, and with the values the bytes carry;
//   - at most one of finish and fail per answer, and a sound configuration answer is
//     never failed.
// The sink checks against its own reading of the bytes and an independent checksum.
//
// Input: one control byte (bits 0-1 the settings shown: their frame, none, or a frame
// whose checksum matches the answer; bit 2 a comparison is pending), then the answer,
// padded with zeros to 64 bytes.

#include "FrameBytes.h"
#include "FuzzCheck.h"
#include "SampleSettings.h"
#include "device/DeviceSettings.h"
#include "protocol/AnswerHandler.h"
#include "protocol/ConfigFrame.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace {

using protocol::HidReport;

bool headIs(const HidReport& r, unsigned char kind, int length)
{
    return r[0] == 'C' && r[3] == kind && r[1] == length && r[4] == 1 && r[5] == 1;
}

bool soundConfigAnswer(const HidReport& r, unsigned char kind)
{
    return headIs(r, kind, 57) && frametest::referenceCrc(r.data() + 4, 56) == 0;
}

quint32 le(const HidReport& r, int at, int count)
{
    quint32 v = 0;
    for (int i = count - 1; i >= 0; --i)
        v = (v << 8) | r[size_t(at + i)];
    return v;
}

class CheckingSink final : public protocol::AnswerSink {
public:
    CheckingSink(const HidReport& answer, std::optional<HidReport> shown, bool comparing)
        : answer_(answer), shown_(shown), comparing_(comparing)
    {
    }

    void logLine(const QString&) override {}
    void diagnosticLine(const QString&) override { FUZZ_CHECK(measurementHead()); }
    void clearDiagnostics() override { FUZZ_CHECK(measurementHead()); }

    void failProgress(const QString& message) override
    {
        ++outcomes_;
        FUZZ_CHECK(!message.isEmpty());
        FUZZ_CHECK(answer_[0] == 'C');
        FUZZ_CHECK(answer_[3] == 'E' || answer_[3] == 'C' || answer_[3] == 's' || answer_[3] == 'S');
        FUZZ_CHECK(!soundConfigAnswer(answer_, 's') && !soundConfigAnswer(answer_, 'S'));
    }
    void finishProgress() override
    {
        ++outcomes_;
        FUZZ_CHECK(soundConfigAnswer(answer_, 's') || soundConfigAnswer(answer_, 'S'));
    }
    void loadConfigFrame(const HidReport& frame) override
    {
        FUZZ_CHECK(soundConfigAnswer(answer_, 'S'));
        FUZZ_CHECK(frame == answer_);
        FUZZ_CHECK(outcomes_ == 1 && !taken_);
        loaded_ = true;
    }
    bool takeConfigForComparison(const HidReport& frame) override
    {
        FUZZ_CHECK(soundConfigAnswer(answer_, 'S'));
        FUZZ_CHECK(frame == answer_);
        taken_ = comparing_;
        return comparing_;
    }
    void updatePanel(const QString&) override { FUZZ_CHECK(loaded_); }
    void setAutoGetActive(bool active) override
    {
        // On after a load, off after a mismatch; nothing else touches polling.
        FUZZ_CHECK(active ? loaded_ : measurementHead() && !matches());
        polling_ = active;
    }
    std::optional<HidReport> referenceFrame() override
    {
        FUZZ_CHECK(measurementHead());
        ++referenceAsked_;
        return shown_;
    }
    void showMismatchWarning() override
    {
        FUZZ_CHECK(measurementHead() && shown_ && !matches());
        FUZZ_CHECK(polling_ && !*polling_);
        warned_ = true;
    }
    void showLiveValues(const protocol::LiveValues& v) override
    {
        FUZZ_CHECK(measurementHead() && shown_ && matches());
        FUZZ_CHECK(!liveShown_);
        const int code = (answer_[8] >> 1) & 3;
        FUZZ_CHECK(v.cellFactor == (code == 1 ? 10 : code == 2 ? 100 : 1));
        FUZZ_CHECK(v.namesCellConstant == (code != 3));
        FUZZ_CHECK(v.rangeIndex == answer_[9]);
        FUZZ_CHECK(v.resistance == le(answer_, 10, 4));
        FUZZ_CHECK(v.temperature == le(answer_, 14, 2) / 10.0);
        FUZZ_CHECK(v.conductivityUncompensated == le(answer_, 16, 4));
        FUZZ_CHECK(v.conductivityCompensated == le(answer_, 20, 4));
        FUZZ_CHECK(v.shunt == answer_[25]);
        liveShown_ = true;
    }
    void drawLiveMarkers() override { FUZZ_CHECK(liveShown_); markersDrawn_ = true; }

    // What must have happened once the answer is handled.
    void checkOutcome() const
    {
        FUZZ_CHECK(outcomes_ <= 1);
        if (soundConfigAnswer(answer_, 'S')) {
            FUZZ_CHECK(outcomes_ == 1);
            FUZZ_CHECK(loaded_ != taken_);
            FUZZ_CHECK(taken_ || (polling_ && *polling_));
        } else {
            FUZZ_CHECK(!loaded_ && !taken_);
        }
        if (soundConfigAnswer(answer_, 's'))
            FUZZ_CHECK(outcomes_ == 1);
        if (answer_[0] == 'C' && (answer_[3] == 'E' || answer_[3] == 'C'))
            FUZZ_CHECK(outcomes_ == 1);
        if (measurementHead()) {
            FUZZ_CHECK(outcomes_ == 0 && referenceAsked_ == 1);
            FUZZ_CHECK(liveShown_ == (shown_ && matches()));
            FUZZ_CHECK(markersDrawn_ == liveShown_);
            FUZZ_CHECK(warned_ == (shown_ && !matches()));
        } else {
            FUZZ_CHECK(referenceAsked_ == 0 && !liveShown_ && !warned_);
        }
    }

private:
    bool measurementHead() const { return headIs(answer_, 'M', 29); }
    bool matches() const
    {
        return shown_ && (*shown_)[58] == answer_[6] && (*shown_)[59] == answer_[7];
    }

    const HidReport answer_;
    const std::optional<HidReport> shown_;
    const bool comparing_;
    int outcomes_ = 0;
    int referenceAsked_ = 0;
    bool loaded_ = false;
    bool taken_ = false;
    bool liveShown_ = false;
    bool markersDrawn_ = false;
    bool warned_ = false;
    std::optional<bool> polling_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    // Exactly 64 bytes on the heap, so a read past them is caught.
    const auto bytes = std::make_unique<unsigned char[]>(64);
    std::copy_n(data + 1, std::min<size_t>(size - 1, 64), bytes.get());
    HidReport answer;
    std::copy_n(bytes.get(), 64, answer.begin());

    static const HidReport defaults = frameOf(config::DeviceSettings{});
    std::optional<HidReport> shown;
    switch (control & 3) {
    case 0:
    case 3:
        shown = defaults;
        break;
    case 1:
        break;
    case 2:
        shown = defaults;
        (*shown)[58] = answer[6];
        (*shown)[59] = answer[7];
        break;
    }

    CheckingSink sink(answer, shown, (control & 4) != 0);
    protocol::AnswerHandler handler;
    handler.handle(bytes.get(), sink);
    FUZZ_CHECK(handler.ReceivedFrame() == frametest::asBytes(answer));
    sink.checkOutcome();
    return 0;
}
