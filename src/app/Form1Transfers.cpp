// The main window's side of reading and writing the settings over the link: "Lesen" and
// "Schreiben", the progress dialog they open and close, and the configuration frame built
// from the settings and loaded into them.

#include "app/TForm1.h"
#include "hid/EasyHID.h"
#include "pages/ConfigFileActions.h"
#include "protocol/ConfigFrame.h"
#include "protocol/HidReport.h"
#include "settings/FieldProblem.h"
#include "text/MessageCatalogue.h"
#include "tools/ShowWindow.h"
#include "tools/TForm2.h"
#include "view/LogView.h"

#include <utility>

void TForm1::BtnLesenClick()
{
    if (!EasyHID1->IsConnected()) {
        sayInStatusLine(msg::rs(msg::rskeintransmitter));
        return;
    }
    if (!settleUnsavedSettings())
        return;
    transferDone_ = &msg::rskonfiggelesen;
    // The settings now come from the device, not from a file.
    configFiles_->forgetCurrent();
    compareNextAnswer_ = false;
    setAutoGetActive(false);
    EasyHID1->Write(protocol::readConfigRequest().data());
    openProgress(msg::rs(msg::rsleseconfig));
}

void TForm1::BtnSchreibenClick()
{
    if (!EasyHID1->IsConnected()) {
        sayInStatusLine(msg::rs(msg::rskeintransmitter));
        return;
    }
    // A setting the frame cannot carry is refused before anything changes: polling keeps
    // running and the log keeps its lines.
    const protocol::FrameBuild frame =
        protocol::BuildConfigFrame(heldSettings().settings(), heldSettings().range());
    if (!frame.report) {
        showError(config::invalidFieldMessage(frame.invalidField));
        return;
    }
    compareNextAnswer_ = false;
    transferDone_ = &msg::rskonfiggeschrieben;
    setAutoGetActive(false);
    ui_.Memo_Log->clear();
    for (const QString& line : frame.logLines)
        logLine(line);
    EasyHID1->Write(frame.report->data());
    openProgress(msg::rs(msg::rsschreibeconfig));
}

void TForm1::openProgress(const QString& message)
{
    if (!Form2)
        return;
    tools::showWindow(*Form2);
    Form2->OpenProgress(message);
}

void TForm1::failTransfer(const QString& message)
{
    // A failed read must not turn the next "Lesen" into a comparison.
    compareNextAnswer_ = false;
    transferDone_ = nullptr;
    if (Form2)
        Form2->FailProgress(message);
}

void TForm1::finishTransfer()
{
    if (transferDone_)
        sayInStatusLine(msg::rs(*std::exchange(transferDone_, nullptr)));
    if (Form2)
        Form2->FinishProgress();
}

// --- configuration frame ------------------------------------------------------------

std::optional<protocol::HidReport> TForm1::buildConfigFrame(QString* invalidField)
{
    const protocol::FrameBuild& frame =
        referenceFrames_.build(heldSettings().settings(), heldSettings().range());
    for (const QString& line : frame.logLines)
        logLine(line);
    if (invalidField)
        *invalidField = frame.invalidField;
    return frame.report;
}

void TForm1::LoadConfigFrame(const protocol::HidReport& answer)
{
    settings_.loadConfigFrame(answer);
}
