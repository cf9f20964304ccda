// The pieces under the communication trace: the hex text of its report lines.

#include "protocol/HexDump.h"

#include <QTest>

class TestCommTrace : public QObject {
    Q_OBJECT

private slots:
    void hexBytes_data();
    void hexBytes();
};

void TestCommTrace::hexBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("none") << QByteArray() << QByteArray();
    QTest::newRow("one zero byte") << QByteArray(1, '\0') << QByteArray(" 00");
    QTest::newRow("digits and letters in upper case")
        << QByteArray("\x00\x42\x0A\x9F\xFF", 5) << QByteArray(" 00 42 0A 9F FF");
    QTest::newRow("high bytes are no negative numbers")
        << QByteArray("\x80\x7F\xF0", 3) << QByteArray(" 80 7F F0");
}

void TestCommTrace::hexBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    QCOMPARE(protocol::hexBytes(bytes), expected);
}

QTEST_GUILESS_MAIN(TestCommTrace)
#include "tst_commtrace.moc"
