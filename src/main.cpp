// Program entry: reads the start arguments, initialises the USB library, creates the
// windows and runs the event loop.

#include "app/AppWindows.h"
#include "app/StandardStreams.h"
#include "app/StartArguments.h"
#include "app/TForm1.h"
#include "hid/HidApi.h"
#include "sim/SimulatedTransmitter.h"
#include "text/ProgramVersion.h"
#include "text/ResourceFolders.h"
#include "view/Dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <hidapi.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Where an installed program looks for what it ships, so an operator (and the package
// check) can see the layout was found; needs the program's place, not a display.
int printResourceFolders(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    for (const char* name : {"languages", "reports"})
        std::printf("%s: %s\n", name,
                    qPrintable(app::resourceFolder(QString::fromLatin1(name))));
    return 0;
}

// Help, version and a malformed option of our own end the program before it needs a
// display; everything else lets the window come up.
std::optional<int> answerWithoutWindow(const app::StartArguments& arguments, int argc, char** argv)
{
    if (arguments.help) {
        std::fputs(qPrintable(app::startArgumentsHelp()), stdout);
        return 0;
    }
    if (arguments.version) {
        std::printf("korvax-led %s\n", qPrintable(GetProgramVersion()));
        return 0;
    }
    if (arguments.resourceFolders)
        return printResourceFolders(argc, argv);
    if (!arguments.usageError.isEmpty()) {
        std::fprintf(stderr, "korvax-led: %s\nTry 'korvax-led --help'.\n",
                     qPrintable(arguments.usageError));
        return 2;
    }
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
    app::useBinaryStandardStreams();
    // Qt's own options are still in argv here; they only have to stay out of the way of
    // help and version.
    const app::StartArguments early = app::parseStartArguments(argumentsOf(argc, argv));
    if (const auto exitCode = answerWithoutWindow(early, argc, argv))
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
        // The application object has taken Qt's standard options out of the arguments.
        const app::StartArguments options = app::parseStartArguments(QApplication::arguments());
        for (const QString& argument : options.unknown)
            std::fprintf(stderr, "korvax-led: %s\n", qPrintable(app::unknownArgumentLine(argument)));

        std::unique_ptr<hid::HidApi> api;
        if (options.simulate)
            api = std::make_unique<sim::SimulatedTransmitter>();
        else
            api = hid::makeHidapi();

        AppWindows windows(*api, view::toolkitDialogs());
        TForm1& form1 = windows.Form1();
        form1.setStartArguments(options);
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
