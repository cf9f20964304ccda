// Configuration answers with any content, loaded into the real main window and built back
// into a frame, as "Lesen" followed by "Schreiben" does. What must hold:
//   - every control stays within its limits, every list on one of its items;
//   - the settings of any answer can be written: the frame builds;
//   - one round reaches a fixed point: loading the frame built from a load and building
//     again gives the same bytes.
// Input: bytes 6..57 of the answer (the configuration); head and checksum are made sound,
// so every input reaches the controls.

#include "FuzzCheck.h"
#include "SettingsWindow.h"
#include "protocol/ConfigFrame.h"
#include "protocol/Crc16.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QSpinBox>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

using protocol::HidReport;

TestHome* home = nullptr;
Window* window = nullptr;

HidReport answerWith(const HidReport& frame)
{
    HidReport a = frame;
    a[0] = 'C';
    a[1] = 57;
    a[2] = 0;
    a[3] = 'S';
    a[4] = protocol::kDeviceType;
    a[5] = protocol::kProtocolVersion;
    const quint16 crc = protocol::ComputeCrc16(a.data() + protocol::kChecksumFirst, protocol::kChecksumLength);
    a[protocol::kChecksumLow] = crc & 0xFF;
    a[protocol::kChecksumHigh] = crc >> 8;
    return a;
}

void load(const HidReport& answer)
{
    window->form.EasyHID1RecvData(answer.data(), 64);
    QCoreApplication::processEvents();
}

void checkControlsWithinLimits()
{
    for (const QDoubleSpinBox* edit : window->form.findChildren<QDoubleSpinBox*>())
        FUZZ_CHECK(edit->value() >= edit->minimum() && edit->value() <= edit->maximum());
    for (const QSpinBox* edit : window->form.findChildren<QSpinBox*>())
        FUZZ_CHECK(edit->value() >= edit->minimum() && edit->value() <= edit->maximum());
    for (const QComboBox* list : window->form.findChildren<QComboBox*>())
        FUZZ_CHECK(list->count() == 0 || (list->currentIndex() >= 0 && list->currentIndex() < list->count()));
}

HidReport build()
{
    const std::optional<HidReport> frame = window->form.buildConfigFrame();
    FUZZ_CHECK(frame.has_value());
    return *frame;
}

void dump(const char* what, const HidReport& frame)
{
    std::fprintf(stderr, "%s:", what);
    for (int i = 4; i < 60; ++i)
        std::fprintf(stderr, " %02X", frame[size_t(i)]);
    std::fprintf(stderr, "\n");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char* qtArgv[] = {(*argv)[0], nullptr};
    (void)argc;
    new QApplication(qtArgc, qtArgv);
    home = new TestHome;
    // The window lives until the process ends; its temporary preferences go with it.
    std::atexit([] { QDir(home->path()).removeRecursively(); });
    window = new Window;
    window->form.setAutoGetActive(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const HidReport defaults = window->form.buildConfigFrame().value();
    // The same start for every input: a relay function or an analogue span the answer
    // leaves unchanged is then the default's.
    load(answerWith(defaults));

    HidReport frame{};
    std::copy_n(data, std::min<size_t>(size, 52), frame.begin() + 6);
    const HidReport answer = answerWith(frame);
    load(answer);
    checkControlsWithinLimits();
    // The answer reached the controls: a range it names is the one selected.
    const int range = protocol::decodeConfigFrame(answer).rangeIndex;
    const auto* ranges = window->form.findChild<QComboBox*>(QStringLiteral("CB_Messbereich"));
    FUZZ_CHECK(ranges && (range >= ranges->count() || ranges->currentIndex() == range));
    const HidReport first = build();

    load(answerWith(first));
    checkControlsWithinLimits();
    const HidReport second = build();
    if (!std::equal(first.begin() + 4, first.begin() + 60, second.begin() + 4)) {
        dump("answer", answer);
        dump("first ", first);
        dump("second", second);
        FUZZ_CHECK(!"one round reaches a fixed point");
    }
    return 0;
}
