#include "app/Form1Answers.h"

#include "app/TForm1.h"
#include "settings/FieldProblem.h"
#include "text/MessageCatalogue.h"
#include "view/LivePage.h"
#include "view/LogView.h"

void Form1Answers::logLine(const QString& line)
{
    form_.logLine(line);
}

void Form1Answers::diagnosticLine(const QString& line)
{
    form_.livePage().Memo3->appendPlainText(line);
}

void Form1Answers::clearDiagnostics()
{
    form_.livePage().Memo3->clear();
}

// An error answer reaches the dialog even when no read or write is under way.
void Form1Answers::failProgress(const QString& message)
{
    form_.failTransfer(message);
}

void Form1Answers::finishProgress()
{
    form_.finishTransfer();
}

void Form1Answers::loadConfigFrame(const protocol::HidReport& answer)
{
    form_.LoadConfigFrame(answer);
}

bool Form1Answers::takeConfigForComparison(const protocol::HidReport& answer)
{
    return form_.takeComparisonAnswer(answer);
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
        form_.livePage().clearDroppedMeasurement();
        return frame;
    }
    const QString line = msg::rs(msg::rsmesswerteverworfen)
        + config::invalidFieldProblem(invalidField);
    if (form_.livePage().showDroppedMeasurement(line))
        logLine(line);
    return frame;
}

void Form1Answers::showMismatchWarning()
{
    form_.showMismatchWarning();
}

void Form1Answers::showLiveValues(const protocol::LiveValues& values)
{
    form_.ShowLiveValues(values);
}

void Form1Answers::drawLiveMarkers()
{
    form_.DrawLiveMarkers();
}
