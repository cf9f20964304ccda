// The main window's side of comparing its settings with the transmitter's or a file's:
// what starts a comparison and what the compare window's buttons do.

#include "app/TForm1.h"
#include "device/MeasuringRange.h"
#include "pages/ConfigFileActions.h"
#include "protocol/ConfigComparison.h"
#include "protocol/ConfigFrame.h"
#include "protocol/HidReport.h"
#include "settings/ConfigFile.h"
#include "settings/FieldProblem.h"
#include "text/MessageCatalogue.h"
#include "tools/CompareWindow.h"
#include "tools/ShowWindow.h"
#include "tools/TForm3.h"

void TForm1::CompareWithDevice()
{
    if (!EasyHID1->IsConnected())
        return;
    // Polling stays off while the operator looks at the differences: every measurement
    // would raise the warning again.
    setAutoGetActive(false);
    compareNextAnswer_ = true;
    EasyHID1->Write(protocol::readConfigRequest().data());
    openProgress(msg::rs(msg::rsleseconfig));
}

void TForm1::Mitdateivergleichen1Click()
{
    QString fileName;
    const std::optional<config::ConfigFileValues> values = configFiles_->chooseForComparison(&fileName);
    if (!values)
        return;
    const config::DeviceSettings settings =
        config::settingsOfFile(*values, heldSettings().settings());
    const protocol::FrameBuild file =
        protocol::BuildConfigFrame(settings, config::activeRangeFor(settings.CB_Messbereich));
    if (!file.report) {
        showError(config::invalidFieldProblem(file.invalidField));
        return;
    }
    showComparison(*file.report, true, fileName);
}

bool TForm1::takeComparisonAnswer(const protocol::HidReport& answer)
{
    if (!compareNextAnswer_)
        return false;
    compareNextAnswer_ = false;
    // Closing the progress dialog turned polling back on; the warning would come back
    // with the next measurement while the operator reads the differences.
    setAutoGetActive(false);
    showComparison(answer, false);
    return true;
}

void TForm1::showMismatchWarning()
{
    if (Form3)
        tools::showWindow(*Form3);
}

bool TForm1::showComparison(const protocol::HidReport& other, bool fromFile,
                            const QString& fileName)
{
    const protocol::FrameBuild shown =
        protocol::BuildConfigFrame(heldSettings().settings(), heldSettings().range());
    if (!shown.report) {
        showError(config::invalidFieldProblem(shown.invalidField));
        return false;
    }
    auto* window = new CompareWindow(
        protocol::compareConfigFrames(other, *shown.report),
        fromFile ? CompareWindow::Source::File : CompareWindow::Source::Device, this, fileName);
    window->onTakeFromDevice = [this] { BtnLesenClick(); };
    window->onWriteToDevice = [this] { BtnSchreibenClick(); };
    tools::showWindow(*window);
    return true;
}
