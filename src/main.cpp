// Program entry: parses the command line, initialises the USB library, creates the
// windows and runs the event loop.

#include "app/AppWindows.h"
#include "app/ProgramVersion.h"
#include "app/TForm1.h"
#include "hid/HidApi.h"
#include "sim/SimulatedTransmitter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>

#include <hidapi.h>

#include <cstdio>
#include <memory>

namespace {

struct Options {
    bool simulate = false;
    QString screenshot;
};

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Returns an exit code when the program should end before it opens a window.
std::optional<int> parseCommandLine(const QStringList& arguments, Options* options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Configuration and live view of the KORVAX-LED conductivity transmitter."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the program version and exits."));
    const QCommandLineOption simulate(
        QStringLiteral("simulate"),
        QStringLiteral("Runs against a simulated transmitter instead of a USB device."));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Lets the program settle, saves a PNG picture of the main window to "
                       "<file> and exits."),
        QStringLiteral("file"));
    parser.addOptions({help, version, simulate, screenshot});

    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "korvax-led: %s\n%s", qPrintable(parser.errorText()),
                     "Try 'korvax-led --help'.\n");
        return 2;
    }
    if (parser.isSet(help)) {
        // Without an application object Qt cannot know the program's name.
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QStringLiteral("korvax-led"));
        std::fputs(qPrintable(text), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("korvax-led %s\n", qPrintable(GetProgramVersion()));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "korvax-led: unexpected argument '%s'\nTry 'korvax-led --help'.\n",
                     qPrintable(parser.positionalArguments().constFirst()));
        return 2;
    }
    options->simulate = parser.isSet(simulate);
    options->screenshot = parser.value(screenshot);
    return std::nullopt;
}

// Without a display Qt would abort with a plugin error; say it plainly instead.
bool displayAvailable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const auto exitCode = parseCommandLine(argumentsOf(argc, argv), &options))
        return *exitCode;
    if (!displayAvailable()) {
        std::fputs("korvax-led: no display found (DISPLAY is not set); start it in a desktop "
                   "session or under xvfb-run.\n",
                   stderr);
        return 1;
    }

    hid_init();
    int result = 0;
    {
        QApplication::setApplicationName(QStringLiteral("KORVAX-LED"));
        QApplication::setApplicationVersion(GetProgramVersion());
        QApplication application(argc, argv);

        std::unique_ptr<hid::HidApi> api;
        if (options.simulate)
            api = std::make_unique<sim::SimulatedTransmitter>();
        else
            api = hid::makeHidapi();

        AppWindows windows(*api);
        TForm1& form1 = windows.Form1();
        form1.show();

        if (!options.screenshot.isEmpty()) {
            // Long enough for the link to connect and the start timer to fire.
            QTimer::singleShot(1800, &form1, [&form1, &options] {
                const bool saved = form1.grab().save(options.screenshot, "PNG");
                if (!saved)
                    std::fprintf(stderr, "korvax-led: cannot write the screenshot to '%s'\n",
                                 qPrintable(options.screenshot));
                QApplication::exit(saved ? 0 : 1);
            });
        }
        result = QApplication::exec();
    }  // the windows go first, then the device library and the USB library
    hid_exit();
    return result;
}
