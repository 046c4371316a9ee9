// What the child and the teacher see of a school's record on a PostgreSQL server of the
// test's own (started by pages.sh): for each trouble the teacher's page says it in words while
// the child goes on answering into the queue, and the small mark in the main window shows
// while answers wait and goes once they are on the server. The family's file shows neither.
#include "../playingchild.h"
#include "../testsupport.h"

#include "platform/pacing.h"
#include "platform/record/recordstore.h"
#include "platform/record/schoollinkwatch.h"
#include "platform/wallclock.h"
#include "windows/class/schoolpanel.h"
#include "windows/class/sheetview.h"
#include "windows/class/teacherwindow.h"
#include "windows/elements/captionpanel.h"
#include "windows/main/form1.h"
#include "windows/main/sendmark.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace testsupport;
using platform::SchoolProblem;

namespace {

enum class Trouble {
    WrongAddress,
    PasswordInAddress,
    RefusedPassword,
    NewerServer,
    ServerStopped,
    DroppedMidTransaction
};

const QString Admin = QStringLiteral("admin");
const QString Locker = QStringLiteral("locker");
constexpr int Answers = 4;
// The sender tries again every 1.5 s; a send after a mend takes a few tries at most.
constexpr int MendMs = 30000;

QString socketUri(const QString &database)
{
    return QStringLiteral("postgresql://pupil@/%1?host=%2&port=%3")
            .arg(database, qEnvironmentVariable("PG_SOCKET"), qEnvironmentVariable("PG_PORT"));
}

QString portUri(const QString &database)
{
    return QStringLiteral("postgresql://pupil@127.0.0.1:%1/%2")
            .arg(qEnvironmentVariable("PG_PORT"), database);
}

// A function of tests/lib/pgserver.sh, with the server this run started.
bool server(const QString &command)
{
    QProcess shell;
    shell.start(
            QStringLiteral("bash"),
            {QStringLiteral("-c"),
             QStringLiteral(". \"$TOVIK_SOURCE_DIR/tests/lib/pgserver.sh\" && %1").arg(command)});
    return shell.waitForFinished(90000) && shell.exitCode() == 0;
}

QSqlDatabase connectAs(const QString &name, const QString &database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(qEnvironmentVariable("PG_SOCKET"));
    db.setPort(qEnvironmentVariableIntValue("PG_PORT"));
    db.setUserName(QStringLiteral("postgres"));
    db.setDatabaseName(database);
    return db;
}

// The first value of the statement on the school's database, as text; empty on failure.
QString onServer(const QString &sql, const QString &connection = Admin)
{
    QSqlDatabase db = QSqlDatabase::database(connection);
    if (!db.isOpen() && !db.open())
        return {};
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next()) {
        // A connection from before a restart of the server: once more on a new one.
        db.close();
        if (!db.open() || !query.exec(sql) || !query.next())
            return {};
    }
    return query.value(0).toString();
}

int answersFrom(const QString &computer)
{
    const QString count = onServer(
            QStringLiteral("SELECT count(*) FROM answer WHERE computer = '%1'").arg(computer));
    return count.isEmpty() ? -1 : count.toInt();
}

// The child plays the challenge: right answers to that many questions, then the finish
// button, on the virtual clock as at the keyboard.
int answerChallenge(FreshStart &start, Form1 &form, int answers)
{
    PlayingChild child(start.clock(), 900, PlayingChild::stoppingAfter(answers));
    click(form.Command2());
    return child.judged;
}

// The challenge played, then waits until the server has every answer of this computer.
bool answersSent(FreshStart &start, Form1 &form, int answers)
{
    return answerChallenge(start, form, answers) == answers
            && QTest::qWaitFor(
                    [] {
                        return platform::SchoolLinkWatch::current().reachable
                                && platform::SchoolLinkWatch::current().waiting == 0;
                    },
                    MendMs);
}

// A fresh home whose record is the test's server, at the menu.
Form1 &atTheMenuOnTheServer()
{
    qputenv("TOVIK_RECORD", socketUri(QStringLiteral("school")).toUtf8());
    return atTheMenu();
}

void save(QWidget *window, const QString &name)
{
    window->grab().save(QCoreApplication::applicationDirPath()
                        + QStringLiteral("/%1.png").arg(name));
    // Under a real X server (pages.sh --screen), the screen as the window manager shows it.
    if (qEnvironmentVariableIsSet("TOVIK_SCHOOL_SCREEN")) {
        window->raise();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::qWait(800);
        QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"),
                           qEnvironmentVariable("TOVIK_SCHOOL_SCREEN")
                                   + QStringLiteral("/%1.png").arg(name)});
    }
}

QString allText(const SchoolPanel &panel)
{
    QStringList texts;
    for (const QLabel *label : panel.findChildren<QLabel *>())
        texts << label->text() << label->toolTip() << label->accessibleName();
    texts << panel.txtDetail()->toPlainText();
    for (int i = 0; i < panel.lstComputers()->topLevelItemCount(); ++i) {
        for (int column = 0; column < 3; ++column)
            texts << panel.lstComputers()->topLevelItem(i)->text(column);
    }
    return texts.join(QLatin1Char('\n'));
}

} // namespace

Q_DECLARE_METATYPE(Trouble)
Q_DECLARE_METATYPE(platform::SchoolProblem)

class SchoolPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void troubleSaidWhileTheChildAnswers_data();
    void troubleSaidWhileTheChildAnswers();
    void computersHoldingAnswersMarked();
    void lockedServerHoldsNoWindow();
    void familyFileShowsNothing();

private:
    QTemporaryDir m_config;
    QTemporaryDir m_pass;
};

void SchoolPagesTest::initTestCase()
{
    if (qEnvironmentVariable("PG_SOCKET").isEmpty())
        QSKIP("run by pages.sh, which starts the server");
    ignorePopupGrabWarnings();
    // No setting of the machine's own: the record is where each case says.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_config.path()));
    qputenv("PGPASSFILE", QFile::encodeName(m_pass.filePath(QStringLiteral("pgpass"))));
    QSqlDatabase admin = connectAs(Admin, QStringLiteral("school"));
    QVERIFY2(admin.open(), qPrintable(admin.lastError().text()));
    connectAs(Locker, QStringLiteral("school"));
}

void SchoolPagesTest::init()
{
    QFile::remove(m_pass.filePath(QStringLiteral("pgpass")));
}

void SchoolPagesTest::cleanup()
{
    platform::CloseRecordStore();
    qunsetenv("TOVIK_RECORD");
    QSqlDatabase::database(Locker).close();
    // A case that stopped the server leaves it running again for the next.
    QVERIFY(server(QStringLiteral("pg_as_owner \"$PG_BIN/pg_ctl\" -D \"$PG_DIR/data\" status "
                                  ">/dev/null || pg_start")));
}

void SchoolPagesTest::troubleSaidWhileTheChildAnswers_data()
{
    QTest::addColumn<Trouble>("trouble");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<SchoolProblem>("problem");
    QTest::addColumn<QString>("reason"); // what the technical words after the message hold

    QTest::newRow("a wrong address")
            << Trouble::WrongAddress
            << QStringLiteral("postgresql://pupil@127.0.0.1:notaport/school")
            << SchoolProblem::WrongAddress << QStringLiteral("is not an address");
    QTest::newRow("a password in the address, never shown")
            << Trouble::PasswordInAddress
            << portUri(QStringLiteral("school"))
                       .replace(QStringLiteral("pupil@"), QStringLiteral("pupil:secret@"))
            << SchoolProblem::PasswordInAddress << QStringLiteral("~/.pgpass");
    QTest::newRow("a refused password")
            << Trouble::RefusedPassword << portUri(QStringLiteral("school"))
            << SchoolProblem::LoginRefused << QStringLiteral("password authentication failed");
    QTest::newRow("a server of a newer tovik")
            << Trouble::NewerServer << socketUri(QStringLiteral("newer"))
            << SchoolProblem::NewerServer << QStringLiteral("made by a newer tovik (version 99");
    QTest::newRow("the server stopped")
            << Trouble::ServerStopped << socketUri(QStringLiteral("school"))
            << SchoolProblem::Unreachable << QStringLiteral("cannot reach the school's record");
    QTest::newRow("the connection dropped in the middle of a transaction")
            << Trouble::DroppedMidTransaction << socketUri(QStringLiteral("school"))
            << SchoolProblem::Lost << QStringLiteral("was lost while sending");
}

void SchoolPagesTest::troubleSaidWhileTheChildAnswers()
{
    QFETCH(Trouble, trouble);
    QFETCH(QString, setting);
    QFETCH(SchoolProblem, problem);
    QFETCH(QString, reason);
    const QString pgpass = m_pass.filePath(QStringLiteral("pgpass"));
    auto writePassword = [&](const char *password) {
        writeFile(pgpass,
                  QStringLiteral("127.0.0.1:%1:school:pupil:%2\n")
                          .arg(qEnvironmentVariable("PG_PORT"), QLatin1String(password))
                          .toUtf8());
        QFile::setPermissions(pgpass, QFile::ReadOwner | QFile::WriteOwner);
    };
    if (trouble == Trouble::RefusedPassword)
        writePassword("wrong");
    if (trouble == Trouble::ServerStopped)
        QVERIFY(server(QStringLiteral("pg_stop_hard")));

    FreshStart start;
    qputenv("TOVIK_RECORD", setting.toUtf8());
    Form1 &form = atTheMenu();
    int given = 0;
    if (trouble == Trouble::DroppedMidTransaction) {
        // Reached first; then the answers' table is held so that the next send waits inside
        // its transaction, where its connection is cut.
        QVERIFY(answersSent(start, form, 1));
        ++given;
        QVERIFY(!form.sendMark()->isVisible());
        QSqlDatabase locker = QSqlDatabase::database(Locker);
        QVERIFY(locker.open());
        QSqlQuery hold(locker);
        QVERIFY(hold.exec(QStringLiteral("BEGIN")));
        QVERIFY(hold.exec(QStringLiteral("LOCK TABLE answer IN EXCLUSIVE MODE")));
    }

    // The child answers as always; every answer goes into the queue at once.
    given += answerChallenge(start, form, Answers);
    QCOMPARE(given, trouble == Trouble::DroppedMidTransaction ? Answers + 1 : Answers);
    if (trouble == Trouble::DroppedMidTransaction) {
        QTRY_COMPARE_WITH_TIMEOUT(
                onServer(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE "
                                        "application_name = 'tovik-sender' AND "
                                        "wait_event_type = 'Lock'")),
                QStringLiteral("1"), MendMs);
        QCOMPARE(onServer(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM "
                                         "pg_stat_activity WHERE application_name = "
                                         "'tovik-sender'")),
                 QStringLiteral("1"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(platform::SchoolLinkWatch::current().problem, problem, MendMs);
    QTRY_COMPARE_WITH_TIMEOUT(platform::SchoolLinkWatch::current().waiting, Answers, MendMs);
    // The child sees the small mark, and nothing else of it.
    QTRY_VERIFY(form.sendMark()->isVisible()
                && form.sendMark()->toolTip().contains(QStringLiteral("%1 件").arg(Answers)));
    QVERIFY(!form.sendMark()->accessibleName().isEmpty());
    QVERIFY(form.Frame1()->isVisible());
    const QString shot = QString::fromLatin1(QTest::currentDataTag())
                                 .section(QLatin1Char(','), 0, 0)
                                 .replace(QLatin1Char(' '), QLatin1Char('-'));
    if (trouble == Trouble::ServerStopped)
        save(&form, QStringLiteral("schoolmark"));

    TeacherWindow &page = TeacherWindow::openFor(form);
    SchoolPanel &panel = *page.schoolPanel();
    QVERIFY(panel.isVisible());
    QVERIFY(panel.geometry().top()
            >= page.sheetView()->parentWidget()->parentWidget()->geometry().bottom());
    QVERIFY2(panel.lblProblem()->text().startsWith(SchoolPanel::problemText(problem)),
             qPrintable(panel.lblProblem()->text()));
    // Then the program's own words, for whoever looks after the server.
    const QString detail = panel.txtDetail()->toPlainText();
    QVERIFY(panel.txtDetail()->isVisible());
    QVERIFY2(detail.startsWith(QStringLiteral("くわしく: ")) && detail.contains(reason),
             qPrintable(detail));
    QVERIFY2(panel.lblWaiting()->text().contains(QStringLiteral("%1 件").arg(Answers)),
             qPrintable(panel.lblWaiting()->text()));
    QVERIFY2(!allText(panel).contains(QStringLiteral("secret")), qPrintable(allText(panel)));
    QVERIFY2(panel.lblPlace()->toolTip().contains(platform::AddressShown(setting)),
             qPrintable(panel.lblPlace()->toolTip()));
    const QString computer = platform::ReadSchoolStatus().computer;
    QVERIFY(!computer.isEmpty());
    if (trouble == Trouble::DroppedMidTransaction) {
        // The server still lists this computer, with what it holds now marked.
        const QList<QTreeWidgetItem *> mine = panel.lstComputers()->findItems(
                QStringLiteral("%1（このコンピューター）").arg(computer), Qt::MatchExactly);
        QCOMPARE(mine.size(), 1);
        QCOMPARE(mine.first()->text(2), QStringLiteral("%1 件").arg(Answers));
        QVERIFY(mine.first()->font(0).bold());
    }
    save(&page, QStringLiteral("schoolpage-%1").arg(shot));
    page.hide();

    // The cause mended, the answers arrive once each and the mark goes.
    switch (trouble) {
    case Trouble::WrongAddress:
    case Trouble::PasswordInAddress:
    case Trouble::NewerServer:
        platform::CloseRecordStore();
        qputenv("TOVIK_RECORD", socketUri(QStringLiteral("school")).toUtf8());
        platform::StartRecordStore();
        break;
    case Trouble::RefusedPassword:
        writePassword("secret");
        break;
    case Trouble::ServerStopped:
        QVERIFY(server(QStringLiteral("pg_start")));
        break;
    case Trouble::DroppedMidTransaction:
        QVERIFY(QSqlQuery(QSqlDatabase::database(Locker)).exec(QStringLiteral("ROLLBACK")));
        break;
    }
    const int expected = trouble == Trouble::DroppedMidTransaction ? Answers + 1 : Answers;
    QTRY_COMPARE_WITH_TIMEOUT(answersFrom(computer), expected, MendMs);
    QTRY_VERIFY_WITH_TIMEOUT(!form.sendMark()->isVisible(), MendMs);
    QCOMPARE(platform::SchoolLinkWatch::current().waiting, 0);
    QCOMPARE(platform::SchoolLinkWatch::current().problem, SchoolProblem::None);
    QCOMPARE(onServer(QStringLiteral("SELECT count(DISTINCT id) FROM answer WHERE computer = '%1'")
                              .arg(computer)),
             QString::number(expected));
    if (trouble == Trouble::NewerServer) {
        QSqlDatabase newer = connectAs(QStringLiteral("newer"), QStringLiteral("newer"));
        QVERIFY(newer.open());
        QSqlQuery tables(newer);
        QVERIFY(tables.exec(
                QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'")));
        QVERIFY(tables.next());
        QCOMPARE(tables.value(0).toInt(), 1);
    }

    // The teacher's page says so, and lists this computer with nothing left to send.
    TeacherWindow::openFor(form);
    QVERIFY2(panel.lblProblem()->text().isEmpty(), qPrintable(panel.lblProblem()->text()));
    QVERIFY(panel.txtDetail()->isHidden());
    QCOMPARE(panel.lblLink()->text(), QStringLiteral("● サーバーにつながっています"));
    QVERIFY(allText(panel).contains(QStringLiteral("%1（このコンピューター）").arg(computer)));
    page.hide();
}

// Another computer that still held answers when it was last heard from is marked on the
// list, and this one's own count is its own.
void SchoolPagesTest::computersHoldingAnswersMarked()
{
    FreshStart start;
    Form1 &form = atTheMenuOnTheServer();
    QVERIFY(answersSent(start, form, 2));
    QCOMPARE(onServer(QStringLiteral(
                     "INSERT INTO computer (name, last_contact, queued) VALUES "
                     "('room12-pc07 3f2a', now() - interval '25 minutes', 17), "
                     "('room12-pc08 9b1c', now() - interval '2 minutes', 0) "
                     "ON CONFLICT (name) DO UPDATE SET queued = excluded.queued RETURNING 1")),
             QStringLiteral("1"));
    TeacherWindow &page = TeacherWindow::openFor(form);
    SchoolPanel &panel = *page.schoolPanel();
    QTreeWidget *list = panel.lstComputers();
    QTreeWidgetItem *holding = nullptr;
    QTreeWidgetItem *empty = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == QLatin1String("room12-pc07 3f2a"))
            holding = list->topLevelItem(i);
        if (list->topLevelItem(i)->text(0) == QLatin1String("room12-pc08 9b1c"))
            empty = list->topLevelItem(i);
    }
    QVERIFY(holding && empty);
    QCOMPARE(holding->text(2), QStringLiteral("17 件"));
    QVERIFY(holding->font(0).bold());
    QVERIFY(holding->background(0).color() != empty->background(0).color());
    QCOMPARE(empty->text(2), QStringLiteral("なし"));
    QVERIFY(!empty->font(0).bold());
    QVERIFY2(panel.lblComputers()->text().contains(
                     QStringLiteral("送信待ちの答えがあったもの 1 台")),
             qPrintable(panel.lblComputers()->text()));
    QVERIFY(panel.lblWaiting()->text().contains(QStringLiteral("すべてサーバーに届いています")));
    save(&page, QStringLiteral("schoolpage-computers"));
    // 更新 reads the server again.
    QCOMPARE(onServer(QStringLiteral("UPDATE computer SET queued = 0 WHERE name = "
                                     "'room12-pc07 3f2a' RETURNING 1")),
             QStringLiteral("1"));
    QTest::mouseClick(panel.cmdRefresh(), Qt::LeftButton);
    holding = list->findItems(QStringLiteral("room12-pc07 3f2a"), Qt::MatchExactly).value(0);
    QVERIFY(holding);
    QCOMPARE(holding->text(2), QStringLiteral("なし"));
    page.hide();
}

// A server whose answers are locked by someone else: the card gives up on it after a few
// seconds and shows what it read last, instead of waiting for as long as the lock is held; the
// child's answers go on into the queue meanwhile and arrive once it is let go.
void SchoolPagesTest::lockedServerHoldsNoWindow()
{
    FreshStart start;
    Form1 &form = atTheMenuOnTheServer();
    QVERIFY(answersSent(start, form, 2));
    const platform::RecordSummary before = platform::ReadRecordSummary(platform::WallToday());
    QVERIFY(before.available);
    int asked = 0;
    for (const platform::FactRecord &fact : before.facts)
        asked += fact.asked;

    QSqlDatabase locker = QSqlDatabase::database(Locker);
    QVERIFY(locker.open());
    QSqlQuery hold(locker);
    QVERIFY(hold.exec(QStringLiteral("BEGIN")));
    QVERIFY(hold.exec(QStringLiteral("LOCK TABLE answer IN ACCESS EXCLUSIVE MODE")));
    QCOMPARE(answerChallenge(start, form, 1), 1);
    const platform::RecordSummary locked = platform::ReadRecordSummary(platform::WallToday());
    QVERIFY(locked.available);
    int shown = 0;
    for (const platform::FactRecord &fact : locked.facts)
        shown += fact.asked;
    QVERIFY2(shown >= asked, qPrintable(QString::number(shown)));
    QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
    QTRY_COMPARE_WITH_TIMEOUT(onServer(QStringLiteral("SELECT count(*) FROM answer")),
                              QString::number(asked + 1), MendMs);
}

// With the family's own file there is no server to speak of: no mark, no section.
void SchoolPagesTest::familyFileShowsNothing()
{
    FreshStart start;
    qputenv("TOVIK_RECORD", QByteArray());
    Form1 &form = atTheMenu();
    QCOMPARE(answerChallenge(start, form, 2), 2);
    QCoreApplication::processEvents();
    QVERIFY(!platform::SchoolLinkWatch::current().school);
    QVERIFY(form.sendMark()->isHidden());
    TeacherWindow &page = TeacherWindow::openFor(form);
    QVERIFY(page.schoolPanel()->isHidden());
    QCOMPARE(page.sheetView()->parentWidget()->parentWidget()->geometry().bottom(),
             page.height() - 13);
    page.hide();
}

QTEST_MAIN(SchoolPagesTest)
#include "tst_schoolpages.moc"
