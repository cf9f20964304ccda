#include "app/Form1Answers.h"

#include "app/TForm1.h"
#include "config/FieldProblem.h"
#include "config/SettingsPages.h"
#include "text/MessageCatalogue.h"
#include "tools/ShowWindow.h"
#include "tools/TForm2.h"
#include "tools/TForm3.h"
#include "view/LivePage.h"
#include "view/LogView.h"

#include <utility>

void Form1Answers::logLine(const QString& line)
{
    form_.Memo_Log->appendPlainText(line);
}

void Form1Answers::diagnosticLine(const QString& line)
{
    form_.livePage_->Memo3->appendPlainText(line);
}

void Form1Answers::clearDiagnostics()
{
    form_.livePage_->Memo3->clear();
}

// An error answer reaches the dialog even when no read or write is under way.
void Form1Answers::failProgress(const QString& message)
{
    // A failed read must not turn the next "Lesen" into a comparison.
    form_.compareNextAnswer_ = false;
    form_.transferDone_ = nullptr;
    if (form_.Form2)
        form_.Form2->FailProgress(message);
}

void Form1Answers::finishProgress()
{
    if (form_.transferDone_)
        form_.sayInStatusLine(msg::rs(*std::exchange(form_.transferDone_, nullptr)));
    if (form_.Form2)
        form_.Form2->FinishProgress();
}

void Form1Answers::loadConfigFrame(const protocol::HidReport& answer)
{
    form_.LoadConfigFrame(answer);
}

bool Form1Answers::takeConfigForComparison(const protocol::HidReport& answer)
{
    if (!form_.compareNextAnswer_)
        return false;
    form_.compareNextAnswer_ = false;
    // Closing the progress dialog turned polling back on; the warning would come back
    // with the next measurement while the operator reads the differences.
    form_.setAutoGetActive(false);
    form_.showComparison(answer, false);
    return true;
}

void Form1Answers::updatePanel(const QString& tag)
{
    form_.UpdatePanel(tag);
}

void Form1Answers::setAutoGetActive(bool active)
{
    form_.setAutoGetActive(active);
}

// A setting the frame cannot carry (a delay field emptied with the Delete key, say) drops
// every measurement answer until it is mended. That is said once, in the log and on the
// page "Live", rather than silently every second.
std::optional<protocol::HidReport> Form1Answers::referenceFrame()
{
    QString invalidField;
    std::optional<protocol::HidReport> frame = form_.buildConfigFrame(&invalidField);
    if (frame) {
        form_.livePage_->clearDroppedMeasurement();
        return frame;
    }
    const QString line = msg::rs(msg::rsmesswerteverworfen)
        + config::invalidFieldProblem(invalidField);
    if (form_.livePage_->showDroppedMeasurement(line))
        logLine(line);
    return frame;
}

void Form1Answers::showMismatchWarning()
{
    if (form_.Form3)
        tools::showWindow(*form_.Form3);
}

void Form1Answers::showLiveValues(const protocol::LiveValues& values)
{
    form_.ShowLiveValues(values);
}

void Form1Answers::drawLiveMarkers()
{
    form_.DrawLiveMarkers();
}
