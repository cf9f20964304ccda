// The log's line store and its view: which lines are kept, how text becomes lines, and
// what the operator sees and can do in the view (newest line at the bottom, keeping the
// place when scrolled back, selecting and copying).

#include "view/LogLines.h"
#include "view/LogView.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Reads through size() and at(), so comparing the result also checks that the indexes run without
// gaps from the oldest line held to the newest.
QStringList linesOf(const LogLines& log)
{
    QStringList lines;
    for (int i = 0; i < log.size(); ++i)
        lines << log.at(i);
    return lines;
}

// Numbers start at 0 and match the order of appending, so a line's text tells how many lines came
// before it, even after older ones were dropped.
QString numbered(qint64 n)
{
    return QStringLiteral("line %1").arg(n);
}

// A shown view in a window of its own, filled with numbered lines.
struct ShownView {
    // The lines are appended before the window is shown, so the view has to place itself at the
    // newest line when it first appears. The window owns the view through its parent, so nothing
    // deletes it here.
    explicit ShownView(int capacity, int lines)
    {
        window.resize(400, 300);
        auto* column = new QVBoxLayout(&window);
        view = new LogView(&window, capacity);
        column->addWidget(view);
        for (int i = 0; i < lines; ++i)
            view->appendPlainText(numbered(i));
        window.show();
    }
    // To be checked before any geometry is read, because the layout gives the view its real size
    // when the window is shown.
    bool exposed() { return QTest::qWaitForWindowExposed(&window); }
    // Gives a point in viewport coordinates at the left edge of a character and halfway down its
    // line. It multiplies the width of "0" by the column, which fits just as long as the font has
    // a fixed width.
    QPoint at(int line, int column) const
    {
        const QRect rect = view->lineRect(line);
        const int charWidth = view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        return QPoint(rect.x() + column * charWidth, rect.center().y());
    }
    QString topLine() const { return view->lines().at(view->firstVisibleLine()); }
    // The division drops a row that is partly visible, so a height of 290 with a spacing of 15
    // gives 19. Both values are read at each call, so the result follows a new font.
    int rows() const { return view->viewport()->height() / view->fontMetrics().lineSpacing(); }

    QWidget window;
    LogView* view = nullptr;
};

}  // namespace

class TestLogView : public QObject {
    Q_OBJECT
private slots:
    void textBecomesLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one line") << "Länge OK" << QStringList{"Länge OK"};
        QTest::newRow("empty line") << "" << QStringList{""};
        QTest::newRow("newline") << "a\nb" << QStringList{"a", "b"};
        QTest::newRow("carriage return") << "a\rb" << QStringList{"a", "b"};
        // The pair counts as one break; treating the characters separately would give an empty
        // line between "a" and "b".
        QTest::newRow("both") << "a\r\nb" << QStringList{"a", "b"};
        QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << QStringList{"a", "b"};
        // A break at the end opens a further, empty line, so n breaks give n + 1 lines, as the
        // next row shows with two.
        QTest::newRow("trailing break") << "a\n" << QStringList{"a", ""};
        QTest::newRow("two breaks") << "\n\n" << QStringList{"", "", ""};
        // The length is passed because the conversion would otherwise stop at the zero.
        QTest::newRow("zero byte kept") << QString::fromUtf16(u"a\0b", 3) << QStringList{QString::fromUtf16(u"a\0b", 3)};
        QTest::newRow("beyond the BMP") << QStringLiteral("µS \U0001F600 €") << QStringList{QStringLiteral("µS \U0001F600 €")};
    }

    void textBecomesLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        LogLines log;
        // With a line already stored, the test also shows that the text starts on a line of its
        // own and leaves earlier lines alone.
        log.append(QStringLiteral("before"));
        log.append(text);
        QCOMPARE(linesOf(log), QStringList{"before"} + lines);
        QCOMPARE(log.toPlainText(), QStringList(QStringList{"before"} + lines).join('\n'));
    }

    void keepsTheNewestLines_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("appended");
        QTest::newRow("below the limit") << 5 << 3;
        QTest::newRow("at the limit") << 5 << 5;
        QTest::newRow("one over") << 5 << 6;
        QTest::newRow("across many blocks") << 700 << 5000;
        QTest::newRow("the communication log") << LogLines::kDefaultCapacity << LogLines::kDefaultCapacity + 1234;
    }

    void keepsTheNewestLines()
    {
        QFETCH(int, capacity);
        QFETCH(int, appended);
        LogLines log(capacity);
        for (int i = 0; i < appended; ++i)
            log.append(numbered(i));
        const int kept = qMin(capacity, appended);
        QCOMPARE(log.size(), kept);
        QCOMPARE(log.dropped(), qint64(appended - kept));
        for (int i = 0; i < kept; ++i)
            QCOMPARE(log.at(i), numbered(appended - kept + i));
        QCOMPARE(log.at(kept), QString());  // past the end: nothing, no crash
        QCOMPARE(log.at(-1), QString());
    }

    void linesReadBackAsStored_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("ASCII") << QStringLiteral("-> M 00 3A 00 00 : .:..");
        QTest::newRow("umlauts and units") << QStringLiteral("L\u00E4nge 12,5 \u00B5S/cm");
        QTest::newRow("beyond the BMP") << QStringLiteral("a \U0001F600 b");
        // The literal is split because a hexadecimal escape takes in all the hex digits that
        // follow, and "b" and "c" are such digits.
        QTest::newRow("lone high surrogate") << QString::fromUtf16(u"a\xD800" u"bc", 4);
        QTest::newRow("lone low surrogate at the end") << QString::fromUtf16(u"abc\xDC00", 4);
    }

    // A line reads back as its UTF-8 holds it, and counts as long as that reads, when
    // stored and when dropped again.
    void linesReadBackAsStored()
    {
        QFETCH(QString, line);
        // A lone surrogate has no valid UTF-8 form and comes back as a substitute. The expected
        // text is made by the same round trip, so the test does not depend on which substitute Qt
        // uses.
        const QString stored = QString::fromUtf8(line.toUtf8());
        LogLines log(2);
        log.append(line);
        QCOMPARE(log.at(0), stored);
        QCOMPARE(log.longestLine(), int(stored.size()));
        log.append(QStringLiteral("ab"));
        // The third line exceeds the capacity of 2 and pushes out the line under test. The longest
        // length has to fall back to the 2 of "ab", which works just if dropping counts the line
        // as storing did.
        log.append(QStringLiteral("c"));
        QCOMPARE(linesOf(log), (QStringList{"ab", "c"}));
        QCOMPARE(log.longestLine(), 2);
    }

    // The width of the view follows the longest line still held.
    void longestLineFollowsTheLinesHeld()
    {
        LogLines log(3);
        log.append(QStringLiteral("HEXS:3A570101140C0000204E"));
        // "HEXS:" has 5 characters and the digits 20, which makes 25.
        QCOMPARE(log.longestLine(), 25);
        log.append(QStringLiteral("ä"));
        log.append(QStringLiteral("\U0001F600"));  // two UTF-16 units
        log.append(QStringLiteral("c"));
        // The fourth line has pushed out the long one. Lengths count UTF-16 units, not UTF-8
        // bytes: "ä" is 1 and the emoji 2, though they take 2 and 4 bytes.
        QCOMPARE(log.longestLine(), 2);
        log.clear();
        QCOMPARE(log.longestLine(), 0);
        QCOMPARE(log.size(), 0);
        // Clearing also resets the count of dropped lines, so numbering starts over as in a new
        // log.
        QCOMPARE(log.dropped(), qint64(0));
        log.append(QStringLiteral("again"));
        QCOMPARE(linesOf(log), QStringList{"again"});
    }

    // Lines appended while the view is hidden are there, newest at the bottom, the
    // moment it is shown.
    void shownViewEndsWithTheNewestLine()
    {
        ShownView shown(1000, 0);
        QVERIFY(shown.exposed());
        shown.window.hide();
        for (int i = 0; i < 3000; ++i)
            shown.view->appendPlainText(numbered(i));
        shown.window.show();
        QVERIFY(shown.exposed());

        LogView* view = shown.view;
        const QRect sight = view->viewport()->rect();
        const QRect newest = view->lineRect(view->lineCount() - 1);
        // Checks the left edge and the vertical extent but not the right edge, so a line wider
        // than the viewport would not matter.
        QVERIFY2(sight.contains(newest.topLeft()) && newest.bottom() <= sight.bottom(),
                 qPrintable(QStringLiteral("newest line at y %1..%2 in a viewport of height %3")
                                .arg(newest.top()).arg(newest.bottom()).arg(sight.height())));
        // Asks for the row one past the last line. It must not fit completely, or the newest line
        // would not be at the bottom.
        QVERIFY(view->lineRect(view->lineCount()).bottom() > sight.bottom());  // no room below
        QCOMPARE(view->firstVisibleLine(), view->lineCount() - shown.rows());

        // Text is painted on the newest line, and nothing below it.
        const QImage image = view->viewport()->grab().toImage();
        const QRgb base = view->palette().color(QPalette::Base).rgb();
        // Reports whether any pixel differs from the background. It scans the full image width and
        // takes just the top and bottom from the rectangle, clipped to the image, so the rectangle
        // below the newest line may reach past the lower edge.
        const auto inked = [&](const QRect& rect) {
            for (int y = qMax(0, rect.top()); y <= qMin(image.height() - 1, rect.bottom()); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != base)
                        return true;
            return false;
        };
        QVERIFY(inked(newest));
        QVERIFY(!inked(QRect(0, newest.bottom() + 1, image.width(), image.height())));
    }

    void aNewFontSetsTheLinesAndTheNewestStaysInSight_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::newRow("while shown") << false;
        QTest::newRow("while hidden, shown after") << true;
    }

    // The lines take the height of a font set later, shown at once or when the view comes
    // back, and the newest line stays the last in sight.
    void aNewFontSetsTheLinesAndTheNewestStaysInSight()
    {
        QFETCH(bool, hidden);
        ShownView shown(1000, 3000);
        QVERIFY(shown.exposed());
        LogView* view = shown.view;
        const int before = view->lineRect(0).height();
        if (hidden)
            shown.window.hide();
        QFont larger = view->font();
        larger.setPointSize(larger.pointSize() * 2);
        view->setFont(larger);
        if (hidden) {
            shown.window.show();
            QVERIFY(shown.exposed());
        }
        QCOMPARE(view->lineRect(0).height(), QFontMetrics(larger).lineSpacing());
        QVERIFY(view->lineRect(0).height() > before);
        // rows() already uses the larger font here, so fewer lines fit and the first visible one
        // has to move down to keep the newest in sight.
        QCOMPARE(view->firstVisibleLine(), view->lineCount() - shown.rows());
        QVERIFY(view->lineRect(view->lineCount() - 1).bottom() <= view->viewport()->rect().bottom());
    }

    // An operator who scrolled back keeps reading the same line while new lines push
    // old ones out; Ctrl+End goes back to following the newest.
    void scrolledBackViewKeepsItsPlace()
    {
        ShownView shown(200, 200);
        QVERIFY(shown.exposed());
        LogView* view = shown.view;
        QCOMPARE(shown.topLine(), numbered(200 - shown.rows()));

        QTest::keyClick(view, Qt::Key_PageUp);
        QTest::keyClick(view, Qt::Key_PageUp);
        const QString reading = shown.topLine();
        // Makes sure the page keys really moved the view; otherwise the check after the appends
        // would not be about a scrolled-back view.
        QVERIFY(reading != numbered(200 - shown.rows()));
        for (int i = 200; i < 230; ++i)
            view->appendPlainText(numbered(i));
        // The view catches up a moment later; the line in sight must then be the same.
        QTRY_COMPARE(shown.topLine(), reading);
        QCOMPARE(view->lines().at(0), numbered(30));

        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        view->appendPlainText(numbered(230));
        // The last full row is the first visible line plus rows() - 1. The check is repeated for a
        // while because the view updates after the append returns.
        QTRY_COMPARE(view->lines().at(view->firstVisibleLine() + shown.rows() - 1), numbered(230));
    }

    void selectAndCopyWithMouseAndKeys()
    {
        ShownView shown(100, 5);
        QVERIFY(shown.exposed());
        QWidget* viewport = shown.view->viewport();

        QTest::mousePress(viewport, Qt::LeftButton, {}, shown.at(1, 2));
        QTest::mouseMove(viewport, shown.at(3, 4));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, shown.at(3, 4));
        QCOMPARE(shown.view->selectedText(), QStringLiteral("ne 1\nline 2\nline"));
        QTest::keyClick(shown.view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("ne 1\nline 2\nline"));

        // A double click takes the whole line, including the space, and not just the word under
        // the pointer.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, shown.at(4, 1));
        QCOMPARE(shown.view->selectedText(), numbered(4));

        QTest::keyClick(shown.view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(shown.view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), shown.view->toPlainText());
    }

    void clearEmptiesAndNewLinesFollow()
    {
        ShownView shown(100, 50);
        QVERIFY(shown.exposed());
        // Something is selected before clearing, so that a selection pointing at lines that no
        // longer exist would show up below.
        shown.view->selectAll();
        shown.view->clear();
        QCOMPARE(shown.view->lineCount(), 0);
        QCOMPARE(shown.view->selectedText(), QString());
        QCOMPARE(shown.view->verticalScrollBar()->maximum(), 0);
        shown.view->appendPlainText(QStringLiteral("after"));
        QCOMPARE(shown.view->toPlainText(), QStringLiteral("after"));
        // Replaces what is there: "after" must be gone, and the break in the text gives two lines.
        shown.view->setPlainText(QStringLiteral("one\ntwo"));
        QCOMPARE(shown.view->toPlainText(), QStringLiteral("one\ntwo"));
    }
};

QTEST_MAIN(TestLogView)
#include "tst_logview.moc"
