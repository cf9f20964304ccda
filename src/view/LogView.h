#pragma once
// A read-only, monospaced view of a log whose lines live in a LogLines store: the
// communication log, the log window's refresh trace and the diagnostic list of "Live".
//
// Writing a log never lays out text: appending costs the store's append, whether the
// view is visible or not. The view paints only the lines in sight, only while it is
// visible; a visible view catches up with the store at most every kCatchUpMs, a view
// being shown at once. It keeps to the newest line unless the operator has scrolled
// back, and then keeps its place while old lines are dropped. Lines can be selected
// with the mouse (a double click takes a whole line, Ctrl+A everything) and copied with
// Ctrl+C or the context menu.
//
// The writing operations are named as a text memo's, so code that writes a log reads
// the same.

#include "view/LogLines.h"

#include <QAbstractScrollArea>
#include <QTimer>

#include <optional>

class LogView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kCatchUpMs = 200;

    explicit LogView(QWidget* parent = nullptr, int maximumLines = LogLines::kDefaultCapacity);

    void appendPlainText(const QString& text);
    void setPlainText(const QString& text);
    void clear();
    QString toPlainText() const { return lines_.toPlainText(); }

    const LogLines& lines() const { return lines_; }
    int lineCount() const { return lines_.size(); }

    // What the operator sees: the index of the topmost line in sight, and where a line
    // is drawn, in the viewport's coordinates.
    int firstVisibleLine() const;
    QRect lineRect(int line) const;

    QString selectedText() const;
    void selectAll();
    void copy() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // A place in the text; lines are counted since the last clear(), so a place stays
    // put while old lines are dropped.
    struct Place {
        qint64 line = 0;
        int column = 0;
        bool operator<(const Place& other) const
        {
            return line < other.line || (line == other.line && column < other.column);
        }
        bool operator==(const Place& other) const = default;
    };

    void catchUp();
    void syncScrollBars();
    struct Metrics {
        int lineHeight = 1;
        int charWidth = 1;
        int ascent = 0;
    };
    const Metrics& metrics() const;
    int rowsInSight() const;
    Place placeAt(const QPoint& point) const;
    void paintSelection(QPainter& painter, qint64 line, const QString& text, int y, int x);

    LogLines lines_;
    QTimer catchUpTimer_;
    qint64 droppedSeen_ = 0;
    bool behind_ = false;
    bool followNewest_ = true;
    bool adjusting_ = false;
    mutable std::optional<Metrics> metrics_;  // of the font, when first needed
    std::optional<Place> anchor_;
    Place cursor_;
};
