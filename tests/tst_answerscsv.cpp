// The record saved as CSV and read back by a spreadsheet's rules (Python's csv module):
// awkward names and typed texts, the columns a family has or has not, local times across a
// change of the clock, and files that cannot be written leaving nothing behind.
#include "testsupport.h"

#include "drill/children.h"
#include "drill/rules/testrule.h"
#include "drill/tovikbas.h"
#include "platform/record/answerscsv.h"
#include "platform/record/recordstore.h"
#include "platform/virtualclock.h"
#include "windows/card/kukucard.h"
#include "windows/cardkeeper.h"
#include "windows/main/form1.h"
#include "windows/paper/cardprinting.h"
#include "windows/paper/paperbuttons.h"

#include <QAction>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <csignal>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

using namespace testsupport;
using platform::AnswersCsv;
using platform::CsvColumns;
using platform::ExportedAnswer;

namespace {

// Rows as a spreadsheet reads them: the mark dropped, quotes undone, line breaks in fields kept.
QList<QStringList> readCsv(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, strict=True))))\n"),
                  path});
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        qWarning("the CSV reader failed: %s", python.readAllStandardError().constData());
        return {};
    }
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue &field : row.toArray())
            fields << field.toString();
        rows << fields;
    }
    return rows;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 msAt(const char *isoUtc)
{
    return QDateTime::fromString(QString::fromLatin1(isoUtc), Qt::ISODateWithMs)
            .toMSecsSinceEpoch();
}

QStringList header(CsvColumns columns)
{
    QStringList fields{QStringLiteral("日時"), QStringLiteral("日付と時刻")};
    if (columns.child)
        fields << QStringLiteral("子ども");
    fields << QStringLiteral("九九") << QStringLiteral("入力") << QStringLiteral("正誤")
           << QStringLiteral("時間(ミリ秒)") << QStringLiteral("時間(秒)");
    if (columns.testKind)
        fields << QStringLiteral("テスト");
    return fields;
}

bool write(const QString &path, CsvColumns columns, const QList<ExportedAnswer> &answers,
           QString *error = nullptr)
{
    AnswersCsv csv(path, columns);
    const bool ok = csv.open() && csv.add(answers) && csv.commit();
    if (error)
        *error = csv.error();
    return ok;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// The file system's own refusal: root may write anywhere, so the test takes another user's
// rights while it tries.
class AsAnotherUser
{
public:
    AsAnotherUser() : m_was(geteuid())
    {
        if (m_was == 0)
            m_changed = seteuid(65534) == 0;
    }
    ~AsAnotherUser()
    {
        if (m_changed && seteuid(m_was) != 0)
            qFatal("cannot take back the test's own rights");
    }
    AsAnotherUser(const AsAnotherUser &) = delete;
    AsAnotherUser &operator=(const AsAnotherUser &) = delete;
    bool refusesWrites() const { return m_was != 0 || m_changed; }

private:
    uid_t m_was;
    bool m_changed = false;
};

// One thing the record is handed, in order: an answer, or a test ending.
struct Step
{
    enum What { Answer, Test } what = Answer;
    int child = 0; // 0: the first child, 1: her sister
    qint64 atMs = 0; // after the fixture's start
    QString kind;    // an answer's expected test column; a test's kind
    qint32 ms = 0;   // a test's stopwatch
    qint16 asked = 0;
};

Step answerAt(qint64 atMs, const QString &expected = QString(), int child = 0)
{
    return {Step::Answer, child, atMs, expected};
}

Step testEndingAt(qint64 atMs, const QString &kind, qint32 ms, qint16 asked, int child = 0)
{
    return {Step::Test, child, atMs, kind, ms, asked};
}

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

namespace {

// The card's buttons for paper and files, on the parent's page as a parent opens it.
PaperButtons &cardButtons(platform::VirtualClock &clock)
{
    atTheMenu();
    KukuCard &card = openCard();
    if (!openParentPage(clock, card))
        qFatal("the parent's page does not open");
    return *card.paper();
}

} // namespace

class AnswersCsvTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void awkwardTextsReadBack_data();
    void awkwardTextsReadBack();
    void formulaLikeCellsStayText_data();
    void formulaLikeCellsStayText();
    void localTimeAcrossAClockChange();
    void fromTheRecord();
    void childrenInTheFileAndOnPaper();
    void answersInTheirTests_data();
    void answersInTheirTests();
    void manyAnswersWhileAnswering();
    void saveDialog();
    void readOnlyFolder();
    void failingMidwayLeavesNothing();
};

void AnswersCsvTest::initTestCase()
{
    // Central Europe: winter and summer time, both ahead of UTC.
    qputenv("TZ", "Europe/Berlin");
    tzset();
}

void AnswersCsvTest::awkwardTextsReadBack_data()
{
    QTest::addColumn<QString>("child");
    QTest::addColumn<QString>("typed");

    QTest::newRow("comma") << QStringLiteral("ゆい, 2ねん") << QStringLiteral("5,6");
    QTest::newRow("quotes") << QStringLiteral("\"はな\"ちゃん") << QStringLiteral("4\"");
    QTest::newRow("quote alone") << QStringLiteral("\"") << QStringLiteral("\"\"");
    QTest::newRow("line feed") << QStringLiteral("ゆい\nはな") << QStringLiteral("1\n2");
    QTest::newRow("CR LF and lone CR") << QStringLiteral("そら\r\nうみ") << QStringLiteral("3\r");
    QTest::newRow("full-width digits") << QStringLiteral("１ねんせい") << QStringLiteral("５６");
    QTest::newRow("blanks around") << QStringLiteral(" ゆい ") << QStringLiteral(" 7 ");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("kanji, latin, emoji") << QStringLiteral("結衣 Yui 🌸") << QStringLiteral("¥8");
}

void AnswersCsvTest::awkwardTextsReadBack()
{
    QFETCH(QString, child);
    QFETCH(QString, typed);

    QTemporaryDir folder;
    const ExportedAnswer awkward{msAt("2026-01-10T08:30:05.250Z"), 7, 8, typed, false, 4321, child,
                                 QStringLiteral("バラバラ"), 7};
    // Plain neighbours on either side show that the awkward row ends where it should.
    const ExportedAnswer before{
            msAt("2026-01-10T08:30:00.000Z"), 3,        4, QStringLiteral("12"), true, 900,
            QStringLiteral("そら"),           QString()};
    const ExportedAnswer after{msAt("2026-01-10T08:31:00.000Z"),
                               9,
                               9,
                               QStringLiteral("81"),
                               true,
                               1500,
                               QStringLiteral("そら"),
                               QStringLiteral("あがり"),
                               9};

    for (const bool extra : {false, true}) {
        const CsvColumns columns{extra, extra, QString()};
        const QString path = folder.filePath(QStringLiteral("answers-%1.csv").arg(extra));
        QVERIFY(write(path, columns, {before, awkward, after}));

        const QByteArray bytes = bytesOf(path);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.endsWith("\r\n"));
        const QList<QStringList> rows = readCsv(path);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0], header(columns));
        auto expected = [&](const ExportedAnswer &answer, const QString &time, const QString &sheet,
                            const QString &seconds, const QString &test) {
            QStringList fields{time, sheet};
            if (extra)
                fields << answer.child;
            fields << QStringLiteral("%1×%2").arg(answer.a).arg(answer.b) << answer.typed
                   << (answer.right ? QStringLiteral("○") : QStringLiteral("×"))
                   << QString::number(answer.ms) << seconds;
            if (extra)
                fields << test;
            return fields;
        };
        QCOMPARE(rows[1],
                 expected(before, QStringLiteral("2026-01-10T09:30:00+01:00"),
                          QStringLiteral("2026/01/10 09:30:00"), QStringLiteral("0.9"), QString()));
        QCOMPARE(rows[2],
                 expected(awkward, QStringLiteral("2026-01-10T09:30:05+01:00"),
                          QStringLiteral("2026/01/10 09:30:05"), QStringLiteral("4.3"),
                          QStringLiteral("7のだん バラバラ")));
        QCOMPARE(rows[3],
                 expected(after, QStringLiteral("2026-01-10T09:31:00+01:00"),
                          QStringLiteral("2026/01/10 09:31:00"), QStringLiteral("1.5"),
                          QStringLiteral("9のだん あがり")));
    }
}

void AnswersCsvTest::formulaLikeCellsStayText_data()
{
    QTest::addColumn<QString>("text");
    // The cell as it is in the file, between its commas.
    QTest::addColumn<QByteArray>("cell");

    QTest::newRow("a sum") << QStringLiteral("=1+2") << QByteArray("\"'=1+2\"");
    QTest::newRow("a call with a comma")
            << QStringLiteral("=HYPERLINK(\"http://x\",\"y\")")
            << QByteArray("\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"");
    QTest::newRow("plus") << QStringLiteral("+81") << QByteArray("\"'+81\"");
    QTest::newRow("minus, a typed answer") << QStringLiteral("-5") << QByteArray("\"'-5\"");
    QTest::newRow("at") << QStringLiteral("@SUM(A1)") << QByteArray("\"'@SUM(A1)\"");
    QTest::newRow("a tab first") << QStringLiteral("\t=1") << QByteArray("\"'\t=1\"");
    QTest::newRow("a CR first") << QStringLiteral("\r=1") << QByteArray("\"'\r=1\"");
    QTest::newRow("a sign inside") << QStringLiteral("ゆい=1") << QByteArray("ゆい=1");
    QTest::newRow("a blank before it") << QStringLiteral(" =1") << QByteArray(" =1");
    QTest::newRow("full-width equals") << QStringLiteral("＝1") << QByteArray("＝1");
}

// Names from a roster and typed texts reach a spreadsheet as text, never as a formula: the
// apostrophe a spreadsheet hides goes first, and the rest is as it was.
void AnswersCsvTest::formulaLikeCellsStayText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, cell);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("answers.csv"));
    const ExportedAnswer answer{
            msAt("2026-01-10T08:30:05.250Z"), 7, 8, text, false, 4321, text, QString()};
    QVERIFY(write(path, CsvColumns{true, false, QString()}, {answer}));

    const QList<QByteArray> lines = bytesOf(path).split('\n');
    QCOMPARE(lines.size(), 3);
    // The child's cell and the typed one, each after its neighbour's comma.
    const QByteArray row = lines[1];
    const QByteArray cells = "2026/01/10 09:30:05," + cell + ",7×8," + cell + ",×,4321";
    QVERIFY2(row.contains(cells), row.constData());
    const bool guarded = cell.startsWith("\"'");
    const QString read = guarded ? QLatin1Char('\'') + text : text;
    const QList<QStringList> rows = readCsv(path);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1][2], read);
    QCOMPARE(rows[1][4], read);
}

void AnswersCsvTest::localTimeAcrossAClockChange()
{
    // Summer time began at 01:00 UTC on 29 March 2026, 02:00 local became 03:00; it ended at
    // 01:00 UTC on 25 October, 03:00 local became 02:00 again.
    struct Case
    {
        const char *utc;
        const char *local;
    };
    const Case cases[] = {
            {"2026-03-29T00:59:59.999Z", "2026-03-29T01:59:59+01:00"},
            {"2026-03-29T01:00:00.000Z", "2026-03-29T03:00:00+02:00"},
            {"2026-03-29T01:14:59.000Z", "2026-03-29T03:14:59+02:00"},
            {"2026-10-25T00:30:00.000Z", "2026-10-25T02:30:00+02:00"},
            {"2026-10-25T01:30:00.000Z", "2026-10-25T02:30:00+01:00"},
            {"1999-12-31T23:00:00.000Z", "2000-01-01T00:00:00+01:00"},
    };
    QList<ExportedAnswer> answers;
    for (const Case &c : cases)
        answers << ExportedAnswer{msAt(c.utc), 2, 3, QStringLiteral("6"), true, 1000, {}, {}};
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("times.csv"));
    QVERIFY(write(path, {}, answers));

    const QList<QStringList> rows = readCsv(path);
    QCOMPARE(rows.size(), int(std::size(cases)) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        QCOMPARE(rows[int(i) + 1].first(), QString::fromLatin1(cases[i].local));
        // The spreadsheet's column: the same local time of day, as a Japanese spreadsheet
        // reads a date and time.
        QCOMPARE(rows[int(i) + 1].at(1),
                 QString::fromLatin1(cases[i].local)
                         .left(19)
                         .replace(QLatin1Char('-'), QLatin1Char('/'))
                         .replace(QLatin1Char('T'), QLatin1Char(' ')));
        // The same moment, as any reader of ISO 8601 finds it.
        QCOMPARE(QDateTime::fromString(rows[int(i) + 1].first(), Qt::ISODate).toMSecsSinceEpoch(),
                 msAt(cases[i].utc) / 1000 * 1000);
    }
}

void AnswersCsvTest::fromTheRecord()
{
    FreshStart start;
    // What a child can leave in the answer box, as it was recorded.
    const QStringList typed{QStringLiteral("56"),  QStringLiteral("５６"), QStringLiteral("5,6"),
                            QStringLiteral("\"5"), QStringLiteral(" 9"),   QString()};
    const QDateTime first = QDateTime::currentDateTimeUtc().addSecs(-60);
    for (int i = 0; i < typed.size(); ++i)
        platform::RecordAnswer({first.addSecs(i), 7, 8, typed[i], qint16(typed[i].toInt()), i == 0,
                                qint32(1000 + i)});
    PaperButtons &buttons = cardButtons(start.clock());
    QVERIFY(buttons.cmdSaveCsv()->isEnabled());
    QSignalSpy done(&buttons, &PaperButtons::paperDone);

    const QString path = start.workingDir() + QStringLiteral("/きろく.csv");
    buttons.saveCsv(path);
    QVERIFY(!buttons.cmdSaveCsv()->isEnabled());
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(buttons.lblPaper()->text(),
             QStringLiteral("「きろく.csv」に 6件の答えを保存しました。"));
    QVERIFY(buttons.cmdSaveCsv()->isEnabled());

    // No children and no tests are kept yet: their columns are left out.
    const QList<QStringList> rows = readCsv(path);
    QCOMPARE(rows.size(), typed.size() + 1);
    QCOMPARE(rows[0], header({}));
    for (int i = 0; i < typed.size(); ++i) {
        const QStringList &row = rows[i + 1];
        QCOMPARE(QDateTime::fromString(row[0], Qt::ISODate),
                 first.addSecs(i).addMSecs(-first.time().msec()));
        QCOMPARE(row.mid(2),
                 (QStringList{QStringLiteral("7×8"), typed[i],
                              i == 0 ? QStringLiteral("○") : QStringLiteral("×"),
                              QString::number(1000 + i), QStringLiteral("1.0")}));
    }
    QCOMPARE(filesIn(start.workingDir()).filter(QStringLiteral(".csv")).size(), 1);
}

void AnswersCsvTest::childrenInTheFileAndOnPaper()
{
    FreshStart start;
    PaperButtons &buttons = cardButtons(start.clock());
    // The first child has no name yet; a sister is added with a name a CSV must quote.
    platform::RecordAnswer({QDateTime::currentDateTimeUtc().addSecs(-10), 2, 3, QStringLiteral("6"),
                            6, true, 900});
    qint32 sister = 0;
    QCOMPARE(platform::AddChild(QStringLiteral("ゆい, \"2ねん\""), &sister),
             platform::ChildChange::Done);
    start.storeSetting(QStringLiteral("Child"), QString::number(sister));
    tovikbas::LoadChild();
    QCOMPARE(tovikbas::CurrentChild(), sister);
    platform::RecordAnswer(
            {QDateTime::currentDateTimeUtc(), 4, 5, QStringLiteral("２０"), 20, true, 1100});

    QSignalSpy done(&buttons, &PaperButtons::paperDone);
    const QString path = start.workingDir() + QStringLiteral("/family.csv");
    buttons.saveCsv(path);
    QTRY_COMPARE(done.count(), 1);
    const QList<QStringList> rows = readCsv(path);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0], header({true, false, QString()}));
    QCOMPARE(rows[1].mid(2),
             (QStringList{tovikbas::UnnamedChildName(), QStringLiteral("2×3"), QStringLiteral("6"),
                          QStringLiteral("○"), QStringLiteral("900"), QStringLiteral("0.9")}));
    QCOMPARE(rows[2].mid(2),
             (QStringList{QStringLiteral("ゆい, \"2ねん\""), QStringLiteral("4×5"),
                          QStringLiteral("２０"), QStringLiteral("○"), QStringLiteral("1100"),
                          QStringLiteral("1.1")}));

    // The pages are the current child's, under her name.
    QCOMPARE(buttons.paper().childName, QStringLiteral("ゆい, \"2ねん\""));
    const QString pdf = start.workingDir() + QStringLiteral("/family.pdf");
    QVERIFY(cardprinting::PrintToPdf(pdf, buttons.paper()));
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                QStringLiteral("1"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    QVERIFY(QString::fromUtf8(text.readAllStandardOutput())
                    .contains(QStringLiteral("ゆい, \"2ねん\"の くくカード")));
}

void AnswersCsvTest::answersInTheirTests_data()
{
    QTest::addColumn<QList<Step>>("steps");
    const QString agari = QStringLiteral("あがり");
    const QString sagari = QStringLiteral("さがり");
    const QString barabara = QStringLiteral("バラバラ");
    const QString meijin = QStringLiteral("めいじん");

    // The end is taken after the last answer's feedback: the first answer, quick as it is,
    // comes before the end less the stopwatch and is still the test's.
    QTest::newRow("answers inside a test, practice around it")
            << QList<Step>{answerAt(0), answerAt(5000), answerAt(20400, agari), answerAt(22000, agari),
                           answerAt(23500, agari), testEndingAt(24500, agari, 3500, 3),
                           answerAt(30000), answerAt(31000)};
    QTest::newRow("two tests back to back")
            << QList<Step>{answerAt(1000), answerAt(2000, sagari), answerAt(3000, sagari),
                           testEndingAt(3300, sagari, 1500, 2), answerAt(3400, barabara),
                           answerAt(4000, barabara), answerAt(5000, barabara),
                           testEndingAt(6000, barabara, 2000, 3)};
    // Stopped before the first answer: nothing of it is in the file.
    QTest::newRow("a test stopped at once")
            << QList<Step>{answerAt(1000), testEndingAt(9000, agari, 8000, 0), answerAt(10000)};
    // As a salvage leaves a record whose damaged page held a test's answers: the answers
    // before the test are still no one's but their own.
    QTest::newRow("a test whose answers were lost")
            << QList<Step>{answerAt(1000), answerAt(2000), answerAt(3000),
                           testEndingAt(20000, agari, 5000, 3), answerAt(21000)};
    // Only a test's own child's answers are its, whatever their times.
    QTest::newRow("two children")
            << QList<Step>{answerAt(1000, QString(), 1), answerAt(2000, meijin, 0),
                           answerAt(2500, QString(), 1), answerAt(3000, meijin, 0),
                           testEndingAt(3500, meijin, 1500, 2, 0), answerAt(4000, sagari, 1),
                           testEndingAt(4200, sagari, 300, 1, 1), answerAt(5000, QString(), 0)};
}

void AnswersCsvTest::answersInTheirTests()
{
    QFETCH(QList<Step>, steps);
    FreshStart start;
    qint32 sister = 0;
    QCOMPARE(platform::AddChild(QStringLiteral("ゆい"), &sister), platform::ChildChange::Done);
    const qint32 children[2] = {platform::ReadChildren().first().id, sister};
    const QDateTime begin = QDateTime::currentDateTimeUtc().addSecs(-3600);
    // The answers in a test carry its number, as the drill gives them: the next test of that
    // child and kind.
    QList<quint32> runs(steps.size(), 0);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (steps[i].what != Step::Test)
            continue;
        runs[i] = quint32(i + 1);
        for (qsizetype j = i - 1; j >= 0; --j) {
            if (steps[j].child != steps[i].child)
                continue;
            if (steps[j].what == Step::Test)
                break;
            if (steps[j].kind == steps[i].kind)
                runs[j] = runs[i];
        }
    }
    QStringList expected;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const Step &step = steps[i];
        platform::ChooseRecordChild(children[step.child]);
        const QDateTime at = begin.addMSecs(step.atMs);
        if (step.what == Step::Answer) {
            platform::RecordAnswer({at, 3, 4, QStringLiteral("12"), 12, true, 800, runs[i]});
            // Named with its table, as a parent reads it.
            expected << (step.kind.isEmpty()                 ? QString()
                         : step.kind == QStringLiteral("めいじん") ? QStringLiteral("くく めいじん")
                                                                 : QStringLiteral("3のだん ") + step.kind);
            continue;
        }
        platform::TestRecord test;
        test.atUtc = at;
        test.table = step.kind == QStringLiteral("めいじん") ? 0 : 3;
        for (tovikbas::TestKind kind :
             {tovikbas::TestKind::Agari, tovikbas::TestKind::Sagari, tovikbas::TestKind::Barabara,
              tovikbas::TestKind::Meijin}) {
            if (tovikbas::KindName(kind) == step.kind)
                test.kind = kind;
        }
        test.ms = step.ms;
        test.asked = step.asked;
        test.right = step.asked;
        test.finished = step.asked > 0;
        test.limitMs = 60000;
        test.run = runs[i];
        platform::RecordTest(test);
    }
    platform::ChooseRecordChild(children[0]);

    PaperButtons &buttons = cardButtons(start.clock());
    QSignalSpy done(&buttons, &PaperButtons::paperDone);
    const QString path = start.workingDir() + QStringLiteral("/tests.csv");
    buttons.saveCsv(path);
    QTRY_COMPARE(done.count(), 1);
    const QList<QStringList> rows = readCsv(path);
    QCOMPARE(rows.size(), expected.size() + 1);
    QCOMPARE(rows[0], header({true, true, QString()}));
    QStringList kinds;
    for (qsizetype i = 1; i < rows.size(); ++i)
        kinds << rows[i].last();
    QCOMPARE(kinds, expected);
}

void AnswersCsvTest::manyAnswersWhileAnswering()
{
    FreshStart start;
    platform::ReadRecordSummary(QDate::currentDate());
    // More answers than the record's thread reads at once, put straight into the closed file.
    constexpr int Stored = 9001;
    platform::CloseRecordStore();
    const QDateTime first = QDateTime::currentDateTimeUtc().addDays(-30);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "fill");
        db.setDatabaseName(start.recordFile());
        QVERIFY(db.open());
        QVERIFY(db.transaction());
        QSqlQuery insert(db);
        QVERIFY(insert.prepare(QStringLiteral("INSERT INTO answer (answered_at, a, b, typed, "
                                              "value, correct, ms) VALUES (?, ?, ?, ?, ?, ?, ?)")));
        for (int i = 0; i < Stored; ++i) {
            insert.addBindValue(first.addSecs(i).toString(Qt::ISODateWithMs));
            insert.addBindValue(1 + i % 9);
            insert.addBindValue(1 + i / 9 % 9);
            insert.addBindValue(QString::number(i % 100));
            insert.addBindValue(i % 100);
            insert.addBindValue(i % 3 ? 1 : 0);
            insert.addBindValue(i);
            QVERIFY(insert.exec());
        }
        QVERIFY(db.commit());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));

    // The child goes on answering, and the card reads the record, while it is saved.
    bool saved = false;
    qint64 rows = 0;
    QObject context;
    const QString path = start.workingDir() + QStringLiteral("/many.csv");
    platform::SaveAnswersCsv(path, {}, &context, [&](bool ok, qint64 written, const QString &) {
        saved = ok;
        rows = written;
    });
    for (int i = 0; i < 3; ++i) {
        platform::RecordAnswer({QDateTime::currentDateTimeUtc(), 9, 9, QStringLiteral("81"), 81,
                                true, 100000 + i});
        QVERIFY(platform::ReadRecordSummary(QDate::currentDate()).available);
    }
    QTRY_VERIFY(saved);

    // Every stored answer once, in order; those given meanwhile may or may not be in it.
    const QList<QStringList> read = readCsv(path);
    QCOMPARE(read.size() - 1, int(rows));
    QVERIFY2(rows >= Stored && rows <= Stored + 3, qPrintable(QString::number(rows)));
    for (int i = 0; i < Stored; ++i) {
        if (read[i + 1][5] != QString::number(i))
            QFAIL(qPrintable(QStringLiteral("row %1 holds answer %2").arg(i).arg(read[i + 1][5])));
    }
    for (int i = Stored; i < int(rows); ++i)
        QCOMPARE(read[i + 1][5], QString::number(100000 + i - Stored));
    int asked = 0;
    for (const platform::FactRecord &fact : platform::ReadRecordSummary(QDate::currentDate()).facts)
        asked += fact.asked;
    QCOMPARE(asked, Stored + 3);
}

void AnswersCsvTest::saveDialog()
{
    FreshStart start;
    platform::RecordAnswer(
            {QDateTime::currentDateTimeUtc(), 2, 2, QStringLiteral("4"), 4, true, 800});
    PaperButtons &buttons = cardButtons(start.clock());
    QSignalSpy done(&buttons, &PaperButtons::paperDone);

    auto openDialog = [&buttons] {
        QTest::mouseClick(buttons.cmdSaveCsv(), Qt::LeftButton);
        QFileDialog *dialog = nullptr;
        (void)QTest::qWaitFor([&dialog] {
            return (dialog = qobject_cast<QFileDialog *>(qApp->activeModalWidget())) != nullptr;
        });
        return dialog;
    };
    // Cancelled: nothing is written.
    QFileDialog *dialog = openDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->selectedFiles().first().endsWith(
            QStringLiteral("くくのきろく-%1.csv")
                    .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))));
    // In the program's language, like everything else in it.
    QStringList buttonTexts;
    for (const QPushButton *button : dialog->findChildren<QPushButton *>())
        buttonTexts << button->text();
    QVERIFY2(buttonTexts.contains(QStringLiteral("キャンセル")), qPrintable(buttonTexts.join(' ')));
    dialog->reject();
    QTRY_COMPARE(done.count(), 1);
    QVERIFY(buttons.cmdSaveCsv()->isEnabled());

    dialog = openDialog();
    QVERIFY(dialog);
    dialog->setDirectory(start.workingDir());
    dialog->selectFile(QStringLiteral("まとめ"));
    // As the dialog's own button does: through QDialog, where accept is public.
    static_cast<QDialog *>(dialog)->accept();
    QTRY_COMPARE(done.count(), 2);
    // The ending a spreadsheet needs comes by itself.
    QCOMPARE(readCsv(start.workingDir() + QStringLiteral("/まとめ.csv")).size(), 2);
}

void AnswersCsvTest::readOnlyFolder()
{
    FreshStart start;
    platform::RecordAnswer(
            {QDateTime::currentDateTimeUtc(), 2, 2, QStringLiteral("4"), 4, true, 800});
    PaperButtons &buttons = cardButtons(start.clock());
    QSignalSpy done(&buttons, &PaperButtons::paperDone);

    QTemporaryDir scratch;
    QFile::setPermissions(scratch.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                  | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QString folder = scratch.filePath(QStringLiteral("readonly"));
    QVERIFY(QDir().mkpath(folder));
    // A file saved there before stays as it was.
    const QString old = folder + QStringLiteral("/old.csv");
    const QByteArray before("\xEF\xBB\xBF"
                            "before\r\n");
    QFile file(old);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(before);
    file.close();
    QVERIFY(QFile::setPermissions(folder,
                                  QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther));

    {
        AsAnotherUser other;
        if (!other.refusesWrites())
            QSKIP("cannot take another user's rights to be refused");
        QString error;
        QVERIFY(!write(folder + QStringLiteral("/new.csv"), {}, {}, &error));
        QVERIFY2(error.contains(QStringLiteral("new.csv"))
                         && error.contains(QStringLiteral("書き込めないフォルダ")),
                 qPrintable(error));
        const QString name =
                QStringLiteral("/くくのきろく-%1.csv")
                        .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        for (const QString &target : {name, QStringLiteral("/old.csv")}) {
            buttons.saveCsv(folder + target);
            QTRY_COMPARE(done.count(), target == name ? 1 : 2);
        }
    }
    QCOMPARE(buttons.lblPaper()->text(),
             QStringLiteral("「old.csv」を保存できませんでした（書き込めないフォルダです）。"
                            "別の場所を選んでください。"));
    // The longest a proposed name makes it, for the picture.
    buttons.saveCsv(scratch.filePath(QStringLiteral("no such folder/くくのきろく-2026-12-20.csv")));
    QTRY_COMPARE(done.count(), 3);
    QCOMPARE(buttons.lblPaper()->text(),
             QStringLiteral("「くくのきろく-2026-12-20.csv」を保存できませんでした（そのフォルダが"
                            "見つかりません）。別の場所を選んでください。"));
    QVERIFY(buttons.cmdSaveCsv()->isEnabled());
    QCOMPARE(filesIn(folder), QStringList{QStringLiteral("old.csv")});
    QCOMPARE(bytesOf(old), before);

    // The message as the parent reads it, for the eye.
    QWidget *card = buttons.window();
    QImage image(card->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    card->render(&image);
    const QString picture =
            QCoreApplication::applicationDirPath() + QStringLiteral("/csv-refused.png");
    QVERIFY(image.save(picture));
    qInfo("picture in %s", qPrintable(picture));
}

void AnswersCsvTest::failingMidwayLeavesNothing()
{
    // A disk that fills up half way: the file may grow to 64 KiB, the answers need more.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("full.csv"));
    QList<ExportedAnswer> answers;
    for (int i = 0; i < 20000; ++i)
        answers << ExportedAnswer{msAt("2026-01-10T08:30:00.000Z") + i * 1000,
                                  6,
                                  7,
                                  QStringLiteral("42"),
                                  true,
                                  1200,
                                  {},
                                  {}};
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit small{64 * 1024, limit.rlim_max};
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = write(path, {}, answers, &error);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    QVERIFY2(error.contains(QStringLiteral("full.csv"))
                     && error.contains(QStringLiteral("ディスクの空き")),
             qPrintable(error));
    QCOMPARE(filesIn(folder.path()), QStringList());
}

QTEST_MAIN(AnswersCsvTest)
#include "tst_answerscsv.moc"
