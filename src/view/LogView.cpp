/*
 * Draws a log as plain rows of fixed-width text in a scroll area and lets the user select and copy
 * from it. Appending only stores the text and starts a short timer; when it fires, the scroll bars
 * are fitted to the store and the viewport is repainted, so a burst of lines costs one update.
 * Scroll bar values count lines vertically and pixels horizontally, and all painting and hit
 * testing derive from them. Selection ends hold line numbers counted since the last clear, not
 * store indexes, so they stay on their text while old lines drop off the front.
 */
#include "view/LogView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kMargin = 4;

}  // namespace

LogView::LogView(QWidget* parent, int maximumLines) : QAbstractScrollArea(parent), lines_(maximumLines)
{
    // The geometry multiplies columns by a single character width, so the font has to be
    // fixed-pitch.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);

    catchUpTimer_.setSingleShot(true);
    catchUpTimer_.setInterval(kCatchUpMs);
    connect(&catchUpTimer_, &QTimer::timeout, this, &LogView::catchUp);
    // Moving back from the newest line by any means (wheel, keys, bar) stops following.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Reaching the maximum again turns following back on. Changes made by syncScrollBars() are
        // ignored, as its intermediate values say nothing about what the user wants.
        if (!adjusting_)
            followNewest_ = value >= verticalScrollBar()->maximum();
    });
}

// --- writing ------------------------------------------------------------------------

void LogView::appendPlainText(const QString& text)
{
    lines_.append(text);
    behind_ = true;
    // A running timer is not restarted; otherwise a steady stream of lines would keep postponing
    // the update. A hidden view starts none, because showEvent() catches up.
    if (isVisible() && !catchUpTimer_.isActive())
        catchUpTimer_.start();
}

// An empty text still leaves one empty line, since the store adds a line even for no characters.
void LogView::setPlainText(const QString& text)
{
    clear();
    appendPlainText(text);
}

void LogView::clear()
{
    lines_.clear();
    // The store's drop count restarts at 0, so the count seen here and the selection, which is
    // numbered from it, must restart too.
    droppedSeen_ = 0;
    anchor_.reset();
    followNewest_ = true;
    behind_ = true;
    // An operator who pressed "Clear" sees it at once.
    if (isVisible())
        catchUp();
}

void LogView::catchUp()
{
    catchUpTimer_.stop();
    syncScrollBars();
    viewport()->update();
}

void LogView::syncScrollBars()
{
    // Each line dropped at the front moves the rest up one index. With the first visible line at
    // 100 and 30 lines newly dropped, the view goes to 70 and shows the same text.
    const qint64 newlyDropped = lines_.dropped() - droppedSeen_;
    droppedSeen_ = lines_.dropped();
    behind_ = false;

    adjusting_ = true;
    QScrollBar* vertical = verticalScrollBar();
    // Read before setRange(), which may clamp the value. Once the line in view has itself been
    // dropped, the view rests on the oldest line held.
    const qint64 keptFirst = std::max<qint64>(0, vertical->value() - newlyDropped);
    const int rows = rowsInSight();
    // The maximum is the first line of the last full page: 100 lines with 20 rows in sight give
    // 80.
    vertical->setRange(0, std::max(0, lines_.size() - rows));
    vertical->setPageStep(std::max(1, rows));
    vertical->setSingleStep(1);
    vertical->setValue(followNewest_ ? vertical->maximum() : static_cast<int>(keptFirst));

    QScrollBar* horizontal = horizontalScrollBar();
    const int charWidth = metrics().charWidth;
    const int width = lines_.longestLine() * charWidth + 2 * kMargin;
    horizontal->setRange(0, std::max(0, width - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(charWidth * 2);
    adjusting_ = false;
}

// --- geometry -----------------------------------------------------------------------

const LogView::Metrics& LogView::metrics() const
{
    // Measured when first needed: finding the fixed font takes the font database a while,
    // and a view behind a page or in a closed window need not pay for it at start.
    if (!metrics_) {
        // At least 1 for height and width, because both are used as divisors.
        const QFontMetrics measured(font());
        metrics_ = Metrics{std::max(1, measured.lineSpacing()),
                           std::max(1, measured.horizontalAdvance(QLatin1Char('0'))),
                           measured.ascent()};
    }
    return *metrics_;
}

int LogView::rowsInSight() const
{
    // Counts whole rows only: a height of 100 with lines of 15 gives 96 / 15 = 6. At least 1, so
    // that paging still moves in a tiny view.
    return std::max(1, (viewport()->height() - kMargin) / metrics().lineHeight);
}

int LogView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

QRect LogView::lineRect(int line) const
{
    const int height = metrics().lineHeight;
    // The left edge moves with the horizontal scroll and the width grows by the same amount, so
    // the right edge stays at the viewport's.
    return QRect(kMargin - horizontalScrollBar()->value(), kMargin / 2 + (line - firstVisibleLine()) * height,
                 viewport()->width() - kMargin + horizontalScrollBar()->value(), height);
}

LogView::Place LogView::placeAt(const QPoint& point) const
{
    if (lines_.size() == 0)
        return {};
    // Division truncates towards zero, so points above the first row need one more subtracted:
    // with lines of 15, y = -5 gives 0 - 1 = -1, the line before the first visible one.
    const int row = (point.y() - kMargin / 2) / metrics().lineHeight - (point.y() < kMargin / 2 ? 1 : 0);
    const int line = std::clamp(firstVisibleLine() + row, 0, lines_.size() - 1);
    const int x = point.x() + horizontalScrollBar()->value() - kMargin;
    const int charWidth = metrics().charWidth;
    // Rounds to the nearest gap between characters: with a width of 8, x = 11 gives column 1 and x
    // = 12 gives column 2.
    const int column = std::clamp((x + charWidth / 2) / charWidth, 0,
                                  static_cast<int>(lines_.at(line).size()));
    return {lines_.dropped() + line, column};
}

// --- painting -----------------------------------------------------------------------

void LogView::paintEvent(QPaintEvent*)
{
    // A paint between two catch-ups (an expose, a scroll) shows the store as it is now.
    if (behind_)
        syncScrollBars();
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const int first = firstVisibleLine();
    // One row more than fits whole, so a partly visible line at the bottom is drawn too.
    const int last = std::min(lines_.size() - 1, first + rowsInSight());
    for (int line = first; line <= last; ++line) {
        const QRect rect = lineRect(line);
        const QString text = lines_.at(line);
        painter.drawText(rect.x(), rect.y() + metrics().ascent, text);
        if (anchor_)
            paintSelection(painter, lines_.dropped() + line, text, rect.y(), rect.x());
    }
}

void LogView::paintSelection(QPainter& painter, qint64 line, const QString& text, int y, int x)
{
    // Dragging backwards puts the cursor before the anchor, so the two are ordered first. Equal
    // ends, as after a plain click, mark nothing.
    const Place from = std::min(*anchor_, cursor_);
    const Place to = std::max(*anchor_, cursor_);
    if (line < from.line || line > to.line || !(from < to))
        return;
    const int begin = line == from.line ? from.column : 0;
    // The end of a line inside the selection is marked one character wide.
    const int end = line == to.line ? to.column : static_cast<int>(text.size()) + 1;
    const Metrics& m = metrics();
    const QRect rect(x + begin * m.charWidth, y, (end - begin) * m.charWidth, m.lineHeight);
    painter.save();
    painter.fillRect(rect, palette().brush(QPalette::Highlight));
    // The whole line is drawn again from its own start, clipped to the marked cells, so the
    // highlighted characters land exactly on the plain ones.
    painter.setClipRect(rect);
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(x, y + m.ascent, text);
    painter.restore();
}

void LogView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    syncScrollBars();
}

void LogView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    catchUp();
}

void LogView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The cached sizes belong to the old font.
        metrics_.reset();
        // A hidden view catches up when it is shown.
        if (isVisible())
            syncScrollBars();
    }
}

void LogView::scrollContentsBy(int, int)
{
    // The content is painted from the scroll values, so a scroll repaints everything instead of
    // shifting pixels.
    if (!adjusting_)
        viewport()->update();
}

// --- selection ----------------------------------------------------------------------

QString LogView::selectedText() const
{
    if (!anchor_)
        return {};
    const Place from = std::min(*anchor_, cursor_);
    const Place to = std::max(*anchor_, cursor_);
    QStringList parts;
    for (qint64 line = std::max(from.line, lines_.dropped()); line <= to.line; ++line) {
        const int index = static_cast<int>(line - lines_.dropped());
        if (index >= lines_.size())
            break;
        const QString text = lines_.at(index);
        const int begin = line == from.line ? from.column : 0;
        const int end = line == to.line ? to.column : static_cast<int>(text.size());
        parts << text.mid(begin, end - begin);
    }
    return parts.join(QLatin1Char('\n'));
}

void LogView::selectAll()
{
    if (lines_.size() == 0)
        return;
    anchor_ = Place{lines_.dropped(), 0};
    cursor_ = Place{lines_.dropped() + lines_.size() - 1,
                    static_cast<int>(lines_.at(lines_.size() - 1).size())};
    viewport()->update();
}

void LogView::copy() const
{
    const QString text = selectedText();
    // An empty selection leaves the clipboard as it was.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void LogView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy) {
        copy();
    } else if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (event == QKeySequence::MoveToStartOfDocument) {
        verticalScrollBar()->setValue(0);
    } else if (event == QKeySequence::MoveToEndOfDocument) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    } else {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void LogView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    cursor_ = placeAt(event->position().toPoint());
    // Shift keeps the existing anchor, so the click extends the selection.
    if (!(event->modifiers() & Qt::ShiftModifier) || !anchor_)
        anchor_ = cursor_;
    viewport()->update();
}

void LogView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !anchor_)
        return;
    const QPoint point = event->position().toPoint();
    // Dragging past the top or bottom edge scrolls on.
    if (point.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.y() > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Taken after the scroll step, so the selection reaches the line just brought into view.
    cursor_ = placeAt(point);
    viewport()->update();
}

void LogView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || lines_.size() == 0)
        return;
    const Place place = placeAt(event->position().toPoint());
    anchor_ = Place{place.line, 0};
    // Selects the whole line, not a word. The place holds a running number, so the drop count
    // comes off to index the store.
    cursor_ = Place{place.line, static_cast<int>(lines_.at(static_cast<int>(place.line - lines_.dropped())).size())};
    viewport()->update();
}

void LogView::contextMenuEvent(QContextMenuEvent* event)
{
    // Qt's own texts and their translations, as in every other text field.
    QMenu menu(this);
    QAction* copyAction = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"),
                                         this, &LogView::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(anchor_ && !(*anchor_ == cursor_));
    menu.addSeparator();
    QAction* selectAllAction = menu.addAction(
        QCoreApplication::translate("QWidgetTextControl", "Select All"), this, &LogView::selectAll);
    selectAllAction->setShortcut(QKeySequence::SelectAll);
    selectAllAction->setEnabled(lines_.size() > 0);
    // The menu runs its own event loop, so lines can still arrive while it is open; the actions
    // read the selection and the store when chosen.
    menu.exec(event->globalPos());
}
