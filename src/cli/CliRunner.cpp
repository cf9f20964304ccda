/*
 * Runs one command of the command-line tool from the parsed arguments to the exit code. runCli
 * deals with help, version and usage errors first, then opens a CliSession and hands it to the
 * function of the command. Those functions share the session, which carries the link, the settings
 * and both outputs: reading fills the settings from the device, writing fills them from a file,
 * and frames and files are built from them. Each step returns an exit code, and the first one
 * other than kDone ends the command and becomes the result of the program.
 */
#include "cli/CliRunner.h"

#include "cli/CliMonitor.h"
#include "cli/CliOptions.h"
#include "cli/CliSession.h"
#include "protocol/ConfigComparison.h"
#include "protocol/ConfigFrame.h"
#include "settings/ConfigFile.h"
#include "settings/ConfigFileMessages.h"
#include "settings/FieldProblem.h"
#include "text/MessageCatalogue.h"
#include "text/NumberFormat.h"
#include "text/ProgramVersion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

namespace {

// The version answer is text up to its first zero byte; anything unprintable is shown as
// a point, so no byte of the device can upset the terminal.
QString versionText(const protocol::HidReport& answer)
{
    // For example, the bytes 'V', '1', 0x0A, 0 give "V1.": the line feed becomes a point and the
    // zero ends the text. Without a zero byte the whole report is used.
    QString text;
    for (const unsigned char byte : answer) {
        if (byte == 0)
            break;
        text += QLatin1Char(byte >= 0x20 && byte < 0x7F ? char(byte) : '.');
    }
    return text;
}

int runInfo(CliSession& session)
{
    if (const int result = session.connectDevice(); result != kDone)
        return result;
    print(session.out(), QStringLiteral("Verbindung: %1\nProdukt: %2\n")
                             .arg(msg::rs(msg::rsusb_verbunden), session.link().productString()));
    QString version;
    // The callback looks at the reports that come in. One that begins with 'C' is not taken as the
    // version answer and leaves the text untouched; any other is converted and accepted.
    const int result = session.exchangeRaw(protocol::versionRequest(),
                                           [&version](const protocol::HidReport& report) {
                                               if (report[0] == 'C')
                                                   return false;
                                               version = versionText(report);
                                               return true;
                                           });
    if (result == kDone)
        print(session.out(), QStringLiteral("Version: %1\n").arg(version));
    return result;
}

// The settings under the names of their controls, as the pages hold them.
QJsonObject controlsObject(const config::DeviceSettings& s)
{
    // The keys are an interface for scripts, so they stay exactly as spelled, even where a field
    // has another name, as with cellConstant. The delays are converted with toInt, which gives 0
    // for text that is no number; runRead has the settings checked by fileValues before it gets
    // here.
    return {
        {QStringLiteral("CB_Messbereich"), s.CB_Messbereich},
        {QStringLiteral("Zellenkonstante"), s.cellConstant},
        {QStringLiteral("FSE_ZK"), s.FSE_ZK},
        {QStringLiteral("RB_TK_LIN"), s.RB_TK_LIN},
        {QStringLiteral("SE_TK_LIN"), s.SE_TK_LIN},
        {QStringLiteral("RB_RT_25"), s.RB_RT_25},
        {QStringLiteral("RB_Ohm"), s.RB_Ohm},
        {QStringLiteral("FloatSpinEdit_r_min"), s.FloatSpinEdit_r_min},
        {QStringLiteral("FloatSpinEdit_r_max"), s.FloatSpinEdit_r_max},
        {QStringLiteral("FloatSpinEdit_g_min"), s.FloatSpinEdit_g_min},
        {QStringLiteral("FloatSpinEdit_g_max"), s.FloatSpinEdit_g_max},
        {QStringLiteral("CB_relias_quelle"), s.CB_relias_quelle},
        {QStringLiteral("CB_relais_funktion"), s.CB_relais_funktion},
        {QStringLiteral("FloatSpinEdit_relais_min"), s.FloatSpinEdit_relais_min},
        {QStringLiteral("FloatSpinEdit_relais_max"), s.FloatSpinEdit_relais_max},
        {QStringLiteral("CB_Relais_Invert"), s.CB_Relais_Invert},
        {QStringLiteral("edit_relais_verz_ein"), s.edit_relais_verz_ein.toInt()},
        {QStringLiteral("edit_relais_verz_aus"), s.edit_relais_verz_aus.toInt()},
        {QStringLiteral("cbPiezoAktiv"), s.cbPiezoAktiv},
        {QStringLiteral("cb_piezo_alarm"), s.cb_piezo_alarm},
        {QStringLiteral("FloatSpinEdit_piezo_min"), s.FloatSpinEdit_piezo_min},
        {QStringLiteral("FloatSpinEdit_piezo_max"), s.FloatSpinEdit_piezo_max},
        {QStringLiteral("edit_piezo_verz_ein"), s.edit_piezo_verz_ein.toInt()},
        {QStringLiteral("edit_piezo_verz_aus"), s.edit_piezo_verz_aus.toInt()},
        {QStringLiteral("CB_analog_quelle"), s.CB_analog_quelle},
        {QStringLiteral("CB_AnalogOut"), s.CB_AnalogOut},
    };
}

// Every setting as its page shows it (page, caption, value with unit), and under the
// name of its control as a number for scripts.
QByteArray settingsJson(CliSession& session, const protocol::HidReport& frame)
{
    // Comparing the frame with itself finds no difference, but yields a row with page, caption and
    // formatted value for each setting. The JSON thus shares its texts with the comparison after a
    // write.
    QJsonArray pages;
    for (const protocol::ComparisonRow& row : protocol::compareConfigFrames(frame, frame).rows)
        pages.append(QJsonObject{{QStringLiteral("page"), row.page},
                                 {QStringLiteral("caption"), row.caption},
                                 {QStringLiteral("value"), row.deviceValue}});
    // Qt sorts the keys of a JSON object, so the order written here is not the order in the
    // output. "settings" is an array and keeps the order of the rows.
    const QJsonObject document{
        {QStringLiteral("product"), session.link().productString()},
        {QStringLiteral("programVersion"), GetProgramVersion()},
        {QStringLiteral("settings"), pages},
        {QStringLiteral("controls"), controlsObject(session.settings().settings())},
    };
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

int runRead(CliSession& session)
{
    if (const int result = session.connectDevice(); result != kDone)
        return result;
    if (const int result = session.readConfiguration(); result != kDone)
        return result;

    const CliOptions& o = session.options();
    // A frame carries delays as bytes, so they always read as whole numbers; the check
    // only guards against a change of that.
    const config::FileValuesBuild build = session.settings().fileValues(GetProgramVersion());
    // This runs before the output form is chosen, so a field that cannot be saved stops the JSON
    // output as well, and nothing has been written by then.
    if (!build.values) {
        session.say(config::invalidFieldProblem(build.invalidField, config::FieldUse::Saving));
        return kAnswerFailed;
    }
    if (o.json) {
        // The frame is built anew from the settings, so both halves of the JSON, the rows and the
        // controls, describe the same state.
        const protocol::FrameBuild frame = session.settings().configFrame();
        if (!frame.report) {
            session.say(config::invalidFieldProblem(frame.invalidField));
            return kAnswerFailed;
        }
        session.out().write(settingsJson(session, *frame.report));
        return kDone;
    }
    if (o.outputFile.isEmpty()) {
        session.out().write(config::updatedConfigFile({}, *build.values));
        return kDone;
    }
    // The final name is worked out once, and both the error and the success message show it, so
    // the user sees where the file really went.
    const QString target = config::absoluteFileName(config::withConfigFileExtension(o.outputFile));
    // A returned text is the reason for the failure; no text means that the file was written.
    if (const std::optional<QString> error = config::writeConfigFile(target, *build.values)) {
        session.say(msg::rs(msg::rsspeichernfehler).arg(target, msg::systemReason(*error)));
        return kFileRefused;
    }
    session.say(QStringLiteral("Konfiguration gespeichert: %1").arg(target));
    return kDone;
}

// The file with every check of "Öffnen", loaded into the settings; kDone or kFileRefused.
int openFile(CliSession& session, const QString& path)
{
    const QString fileName = config::absoluteFileName(path);
    const config::CheckedConfigFile read = config::readCheckedConfigFile(fileName);
    if (!read.values) {
        session.say(read.refusal);
        return kFileRefused;
    }
    const config::ConfigFileValues& values = *read.values;
    // A file from another program version only gets a warning and is still loaded; a refusal has
    // already returned above.
    if (values.programVersion != GetProgramVersion())
        session.say(config::versionWarning(values.programVersion, GetProgramVersion()));
    // The values must be in the settings before the panel is updated, and both before runWrite
    // builds its frame from them.
    session.settings().loadConfigFileValues(values);
    session.settings().updatePanel(QStringLiteral("ffnen1Click"));
    return kDone;
}

int runWrite(CliSession& session)
{
    if (const int result = openFile(session, session.options().inputFile); result != kDone)
        return result;
    // The frame is built before the transmitter is looked for. A file that cannot be sent
    // therefore ends with kFileRefused, without waiting for a device or changing anything on it.
    const protocol::FrameBuild frame = session.settings().configFrame();
    if (!frame.report) {
        session.say(config::invalidFieldMessage(frame.invalidField));
        return kFileRefused;
    }
    if (const int result = session.connectDevice(); result != kDone)
        return result;
    if (const int result = session.writeConfiguration(*frame.report); result != kDone)
        return result;

    // A write that was acknowledged is not yet a success: the configuration is read back and
    // compared. If this reading fails, its own code is returned, although the write has already
    // been sent.
    protocol::HidReport readBack{};
    if (const int result = session.readConfigurationAnswer(readBack); result != kDone)
        return result;
    // The order of the arguments matters: the first frame supplies deviceValue and the second
    // windowValue, which here holds the value from the file.
    const protocol::FrameComparison comparison =
        protocol::compareConfigFrames(readBack, *frame.report);
    if (comparison.differing == 0) {
        session.say(QStringLiteral("Konfiguration geschrieben und geprüft: %1")
                        .arg(config::absoluteFileName(session.options().inputFile)));
        return kDone;
    }
    session.say(msg::rs(msg::rsvganzahl)
                    .arg(comparison.differing)
                    .arg(comparison.rows.size()));
    for (const protocol::ComparisonRow& row : comparison.rows) {
        if (!row.differs)
            continue;
        // The message puts its own colon after the caption, so one at the end is dropped: "Name:"
        // becomes "Name". The row itself stays unchanged.
        QString caption = row.caption;
        if (caption.endsWith(QLatin1Char(':')))
            caption.chop(1);
        // All four texts go into one arg call, which fills the places in a single pass, so a "%1"
        // inside a value would not be replaced again.
        session.say(QStringLiteral("  %1 / %2: Transmitter %3, Datei %4")
                        .arg(row.page, caption, row.deviceValue, row.windowValue));
    }
    return kVerifyFailed;
}

}  // namespace

std::atomic<bool>& stopRequested()
{
    // All callers get the same flag, created false on the first call. It is atomic so that it can
    // be set while another thread reads it. runCli does not reset it, so a second run in the same
    // process would find it as the first left it.
    static std::atomic<bool> requested{false};
    return requested;
}

int runCli(const QStringList& arguments, hid::HidApi& api, QIODevice& out, QIODevice& err)
{
    const CliOptions options = parseCliArguments(arguments);
    // Help and version come before the usage error, so "--help" still answers when another option
    // on the line is wrong. Neither creates a session.
    if (options.help) {
        print(out, cliHelpText());
        return kDone;
    }
    if (options.version) {
        print(out, QStringLiteral("korvax-led-cli %1\n").arg(GetProgramVersion()));
        return kDone;
    }
    if (!options.usageError.isEmpty()) {
        print(err, QStringLiteral("korvax-led-cli: %1\nHilfe: korvax-led-cli --help\n")
                       .arg(options.usageError));
        return kUsage;
    }
    // Set before the session exists, so it is in force for whichever command runs.
    numfmt::installProcessNumberFormat();

    CliSession session(api, options, out, err);
    switch (options.command) {
    case Command::Info: return runInfo(session);
    case Command::Read: return runRead(session);
    case Command::Write: return runWrite(session);
    case Command::Monitor: return runMonitor(session);
    // The parser reports a missing or unknown command as a usage error, so this case is not
    // expected here. It is listed to name every value of the enum, and it falls through to kUsage.
    case Command::None: break;
    }
    return kUsage;
}

}  // namespace cli
