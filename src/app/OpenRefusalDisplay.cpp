#include "app/OpenRefusalDisplay.h"

#include "app/OpenRefusalText.h"
#include "view/LogView.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace app {
namespace {

// A tool tip does not wrap plain text, and one of rich text comes out as a narrow
// column; so the lines are broken here, between words.
QString brokenIntoLines(const QString& text, qsizetype columns)
{
    QString result;
    qsizetype lineLength = 0;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        if (lineLength > 0 && lineLength + 1 + word.size() > columns) {
            result += QLatin1Char('\n');
            lineLength = 0;
        } else if (!result.isEmpty()) {
            result += QLatin1Char(' ');
            ++lineLength;
        }
        result += word;
        lineLength += word.size();
    }
    return result;
}

}  // namespace

void showOpenRefusal(QLabel& panel, LogView& log, const QString& node, hid::OpenRefusal refusal,
                     const QString& detail)
{
    const QFontMetrics metrics = panel.fontMetrics();
    const int reasonWidth = metrics.horizontalAdvance(openRefusalShortText(QString(), refusal));
    const QString fittedNode = metrics.elidedText(node, Qt::ElideMiddle,
                                                  std::max(0, panel.maximumWidth() - reasonWidth));
    panel.setText(openRefusalShortText(fittedNode, refusal));

    const QString text = openRefusalText(node, refusal, detail);
    panel.setToolTip(brokenIntoLines(text, kToolTipColumns));
    if (!text.isEmpty())
        log.appendPlainText(text);
}

}  // namespace app
