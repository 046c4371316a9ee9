// The shipped readings file: 81 standard kuku readings, Shift_JIS with CR LF, each with
// one half-width blank before its spoken answer.
#include "testsupport.h"

#include <QFile>
#include <QStringDecoder>
#include <QtTest>

namespace {

QString numberReading(int n)
{
    static const char *const digits[] = {"",   "いち", "に",   "さん", "し",
                                         "ご", "ろく", "しち", "はち", "く"};
    QString text;
    if (n >= 10)
        text = (n / 10 == 1 ? QString() : QString::fromUtf8(digits[n / 10]))
                + QStringLiteral("じゅう");
    return text + QString::fromUtf8(digits[n % 10]);
}

} // namespace

class ReadingsAssetTest : public QObject
{
    Q_OBJECT

private slots:
    void fileShape();
    void readings_data();
    void readings();
};

void ReadingsAssetTest::fileShape()
{
    QFile file(testsupport::sourcePath(QStringLiteral("assets/kukuyomi.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count("\r\n"), 81);
    QCOMPARE(bytes.count('\n'), 81);
    QCOMPARE(bytes.count('\r'), 81);
    QStringDecoder shiftJis("Shift_JIS");
    const QString text = shiftJis.decode(bytes);
    QVERIFY(!shiftJis.hasError());
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)QString(utf8.decode(bytes));
    QVERIFY2(utf8.hasError(), "the readings must not be stored as UTF-8");
}

void ReadingsAssetTest::readings_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("multiplier");
    QTest::addColumn<QString>("reading");

    const QStringList lines = testsupport::shippedReadings();
    QCOMPARE(lines.size(), 81);
    for (int t = 1; t <= 9; ++t) {
        for (int m = 1; m <= 9; ++m) {
            QTest::addRow("%d x %d", t, m) << t << m << lines[(t - 1) * 9 + (m - 1)];
        }
    }
}

void ReadingsAssetTest::readings()
{
    QFETCH(int, table);
    QFETCH(int, multiplier);
    QFETCH(QString, reading);

    QCOMPARE(reading.count(QLatin1Char(' ')), 1);
    const QString question = reading.section(QLatin1Char(' '), 0, 0);
    const QString answer = reading.section(QLatin1Char(' '), 1);
    QCOMPARE(answer, numberReading(table * multiplier));
    // Products under ten are joined by が; larger ones follow directly.
    QCOMPARE(question.endsWith(QStringLiteral("が")), table * multiplier < 10);
    for (QChar c : question) {
        QVERIFY2(c.unicode() >= 0x3041 && c.unicode() <= 0x3093, qPrintable(reading));
    }
}

QTEST_APPLESS_MAIN(ReadingsAssetTest)
#include "tst_readingsasset.moc"
