// The teacher's own login on a school's server, behind the parent's hold: without it the
// computers' role is refused every change of the class and the pages say so; a refused login
// says the server's reason and leaves the computers' role as it was; signed in, the class
// list comes in and renames by number, the limits and the children change; signed out, all
// is refused again. The class's answers as one CSV file: every answer of the class once, from
// the server and from this computer's queue, checked against the server's own rows.
//
// Run by school/teacher.sh, which starts a PostgreSQL of its own and names it here:
// TOVIK_TEST_SCHOOL the computers' address (the port, its password in PGPASSFILE),
// TOVIK_TEST_SCHOOL_ADMIN the server's owner over the socket. Skipped without them.
#include "tests/testsupport.h"

#include "drill/children.h"
#include "drill/tovikbas.h"
#include "platform/record/recordstore.h"
#include "windows/card/parent/childrow.h"
#include "windows/card/parent/parenttests.h"
#include "windows/class/sheetview.h"
#include "windows/class/teachersignin.h"
#include "windows/class/teacherwindow.h"
#include "windows/main/form1.h"

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace testsupport;

namespace {

const QString Refusal = QStringLiteral("先生の なまえで はいってください");
const QString Admin = QStringLiteral("admin");

// A statement as the server's owner; the first column of each row, joined by blanks.
QString asOwner(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(Admin));
    if (!query.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    QStringList values;
    while (query.next())
        values << query.value(0).toString();
    return values.join(QLatin1Char(' '));
}

// The class and its children as the server keeps them: names, numbers and limits.
QString roster()
{
    return asOwner(QStringLiteral(
            "SELECT coalesce(string_agg(concat_ws('/', c.name, c.limit_agari_ms, ch.class_number,"
            " ch.name, ch.limit_agari_ms), ' ' ORDER BY ch.id), '')"
            " FROM child ch LEFT JOIN class c ON c.id = ch.class"));
}

// A class of count children "さくらN" made by the server's owner; their ids in number order.
QList<qint32> classOnServer(const QString &name, int count)
{
    const qint32 room =
            asOwner(QStringLiteral("INSERT INTO class (name) VALUES ('%1') RETURNING id").arg(name))
                    .toInt();
    QList<qint32> ids;
    for (int n = 1; n <= count; ++n)
        ids << asOwner(QStringLiteral("INSERT INTO child (name, class, class_number, reading) "
                                      "VALUES ('さくら%1', %2, %1, 'さくら') RETURNING id")
                               .arg(n)
                               .arg(room))
                        .toInt();
    return ids;
}

QString listFile(const QString &folder, const QStringList &names)
{
    QStringList lines{QStringLiteral("出席番号,名前")};
    for (int n = 0; n < names.size(); ++n)
        lines << QStringLiteral("%1,%2").arg(n + 1).arg(names[n]);
    const QString path = QDir(folder).filePath(QStringLiteral("2年1組.csv"));
    writeFile(path, lines.join(QStringLiteral("\r\n")).toUtf8());
    return path;
}

// Types the login into the page's sign-in and waits for the server's answer: what it says.
QString signIn(TeacherWindow &page, const QString &user, const QString &password)
{
    TeacherSignIn *signIn = page.signIn();
    signIn->txtUser()->setText(user);
    signIn->txtPassword()->setText(password);
    QTest::mouseClick(signIn->cmdSignIn(), Qt::LeftButton);
    if (!QTest::qWaitFor([signIn] { return !signIn->signingIn(); }, 20000))
        qFatal("the sign-in got no answer");
    return signIn->lblState()->text();
}

platform::AnswerRecord answer(const QString &typed, quint32 run = 0, int b = 1)
{
    platform::AnswerRecord given;
    given.atUtc = QDateTime::currentDateTimeUtc();
    given.a = 3;
    given.b = qint16(b);
    given.value = qint16(3 * b);
    given.typed = typed;
    given.right = true;
    given.ms = 1500;
    given.run = run;
    return given;
}

// Nine answers tagged tag1..tag9 in a passed あがり of table 3, under run.
void passTest(const QString &tag, quint32 run)
{
    for (int b = 1; b <= 9; ++b)
        platform::RecordAnswer(answer(tag + QString::number(b), run, b));
    platform::TestRecord test;
    test.atUtc = QDateTime::currentDateTimeUtc();
    test.table = 3;
    test.kind = platform::TestKind::Agari;
    test.ms = 20000;
    test.right = test.asked = 9;
    test.finished = test.passed = true;
    test.limitMs = 30000;
    test.run = run;
    platform::RecordTest(test);
}

struct CsvRow
{
    QString at;
    QString child;
    QString typed;
    QString test;
};

QList<CsvRow> readCsv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    const QStringList header = lines.takeFirst().remove(QChar(0xFEFF)).split(QLatin1Char(','));
    const qsizetype at = header.indexOf(QStringLiteral("日時"));
    const qsizetype child = header.indexOf(QStringLiteral("子ども"));
    const qsizetype typed = header.indexOf(QStringLiteral("入力"));
    const qsizetype test = header.indexOf(QStringLiteral("テスト"));
    QList<CsvRow> rows;
    for (const QString &line : std::as_const(lines)) {
        if (line.isEmpty())
            continue;
        const QStringList cells = line.split(QLatin1Char(','));
        rows.append({cells.value(at), cells.value(child), cells.value(typed), cells.value(test)});
    }
    return rows;
}

// Saves the class's answers from the page and waits for its word.
QString saveAnswers(TeacherWindow &page, const QString &path)
{
    page.saveClassAnswers(path);
    if (!QTest::qWaitFor([&page] { return page.cmdSaveAnswers()->isEnabled(); }, 30000))
        qFatal("the class's answers were never saved");
    return page.lblMessage()->text();
}

// Every file under folder that holds text.
bool anyFileHolds(const QString &folder, const QByteArray &text)
{
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            return true;
    }
    return false;
}

enum class Change { ClassList, ClassLimit, RenameChild, AddChild, ChildLimit, RemoveChild };

} // namespace

class TeacherRoleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void changesNeedTheTeacher_data();
    void changesNeedTheTeacher();
    void refusedSignIn_data();
    void refusedSignIn();
    void teacherRenamesByNumber();
    void sheetReadAsTheTeacher();
    void classAnswersOnceEach();
    void classAnswersAcrossPages();
    void cleanupTestCase();
};

void TeacherRoleTest::initTestCase()
{
    if (qEnvironmentVariable("TOVIK_TEST_SCHOOL").isEmpty())
        QSKIP("no school's server (school/teacher.sh starts one)");
    ignorePopupGrabWarnings();
    qputenv("TOVIK_RECORD", qgetenv("TOVIK_TEST_SCHOOL"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), Admin);
    const QUrl owner(qEnvironmentVariable("TOVIK_TEST_SCHOOL_ADMIN"));
    const QUrlQuery options(owner);
    db.setHostName(options.queryItemValue(QStringLiteral("host")));
    db.setPort(options.queryItemValue(QStringLiteral("port")).toInt());
    db.setUserName(owner.userName());
    db.setDatabaseName(owner.path().mid(1));
    QVERIFY2(db.open(), qPrintable(db.lastError().text()));
}

void TeacherRoleTest::init()
{
    // Each case on an empty class list, with the school's first child.
    asOwner(QStringLiteral("GRANT INSERT ON answer, test, lesson TO tovik_computer"));
    asOwner(QStringLiteral("GRANT SELECT ON answer TO tovik_computer"));
    asOwner(QStringLiteral("DELETE FROM answer; DELETE FROM test; DELETE FROM lesson;"
                           " DELETE FROM child WHERE id <> 1; DELETE FROM class;"
                           " UPDATE child SET limit_agari_ms = NULL"));
}

void TeacherRoleTest::cleanupTestCase()
{
    QSqlDatabase::database(Admin).close();
}

void TeacherRoleTest::changesNeedTheTeacher_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("the class list brought in") << Change::ClassList;
    QTest::newRow("the class's time limit") << Change::ClassLimit;
    QTest::newRow("a child renamed") << Change::RenameChild;
    QTest::newRow("a child added, on the parent's page") << Change::AddChild;
    QTest::newRow("a child's own limit, on the parent's page") << Change::ChildLimit;
    QTest::newRow("a child removed") << Change::RemoveChild;
}

// Refused with the page's words and nothing changed; signed in, done; signed out, refused.
void TeacherRoleTest::changesNeedTheTeacher()
{
    QFETCH(Change, change);
    const QList<qint32> ids = classOnServer(QStringLiteral("2年1組"), 3);
    FreshStart start;
    QTemporaryDir folder;
    Form1 &form = atTheMenu();
    TeacherWindow &page = TeacherWindow::openFor(form);
    QVERIFY(page.signIn());
    tovikbas::ChooseChild(ids[0]);
    int step = 0;
    // One change of the kind, each time another: what the page or the record said.
    auto attempt = [&]() -> QString {
        ++step;
        auto said = [](platform::ChildChange done) {
            return done == platform::ChildChange::Refused
                    ? platform::TeacherSignInNeeded()
                    : QStringLiteral("done %1").arg(int(done));
        };
        switch (change) {
        case Change::ClassList:
            page.importFile(listFile(folder.path(),
                                     {QStringLiteral("はな%1").arg(step), QStringLiteral("ゆい")}));
            return page.lblMessage()->text();
        case Change::ClassLimit:
            page.spnLimit(0)->setValue(40 + step);
            return page.lblMessage()->text();
        case Change::RenameChild:
            return said(platform::RenameChild(ids[1], QStringLiteral("ゆい%1").arg(step)));
        case Change::AddChild: {
            // As the parent's page adds her, with a name it takes.
            ChildRow row;
            row.cmdAddChild()->click();
            row.txtChildName()->setText(QStringList{
                    QStringLiteral("けん"), QStringLiteral("けんた"), QStringLiteral("けんじ")}
                                                .value(step - 1));
            row.cmdNameOk()->click();
            return row.lblChildMessage()->text();
        }
        case Change::ChildLimit: {
            ParentTests tests;
            tests.spnLimit(platform::TestKind::Agari)->setValue(50 + step);
            return tests.lblGold()->text();
        }
        case Change::RemoveChild:
            return said(platform::RemoveChild(ids[step == 2 ? 2 : 1]));
        }
        return {};
    };

    const QString before = roster();
    QString said = attempt();
    QVERIFY2(said.contains(Refusal), qPrintable(said));
    QCOMPARE(roster(), before);
    if (change == Change::ClassLimit)
        QCOMPARE(page.spnLimit(0)->value(), page.spnLimit(0)->minimum());

    const QString state = signIn(page, QStringLiteral("sensei"), QStringLiteral("kokuban"));
    QVERIFY2(state.contains(QStringLiteral("「sensei」で入っています")), qPrintable(state));
    QCOMPARE(platform::SignedInTeacher(), QStringLiteral("sensei"));
    said = attempt();
    QVERIFY2(!said.contains(Refusal), qPrintable(said));
    const QString changed = roster();
    QVERIFY(changed != before);

    page.signIn()->signOut();
    QVERIFY(platform::SignedInTeacher().isEmpty());
    said = attempt();
    QVERIFY2(said.contains(Refusal), qPrintable(said));
    QCOMPARE(roster(), changed);
    // Her password was typed, and used: no file of the computer's holds it.
    QVERIFY(!anyFileHolds(QFileInfo(start.recordFile()).path(), "kokuban"));
    QVERIFY(!anyFileHolds(QFileInfo(start.settingsFile()).path(), "kokuban"));
}

void TeacherRoleTest::refusedSignIn_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a wrong password") << QStringLiteral("sensei") << QStringLiteral("machigai")
                                      << QStringLiteral("password authentication failed");
    QTest::newRow("no password, and none in ~/.pgpass")
            << QStringLiteral("sensei") << QString() << QStringLiteral("no password supplied");
    QTest::newRow("a login the server does not know")
            << QStringLiteral("tanaka") << QStringLiteral("machigai")
            << QStringLiteral("password authentication failed");
    QTest::newRow("the computers' own login, which may not keep the class")
            << QStringLiteral("pupil") << QString() << QStringLiteral("先生の名前ではありません");
}

// Said with the server's reason; the computers' role goes on recording, and is refused the
// class list as before. The password is in no file.
void TeacherRoleTest::refusedSignIn()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, reason);
    FreshStart start;
    QTemporaryDir folder;
    Form1 &form = atTheMenu();
    TeacherWindow &page = TeacherWindow::openFor(form);
    const QString state = signIn(page, user, password);
    QVERIFY2(state.contains(reason), qPrintable(state));
    QVERIFY2(state.contains(QStringLiteral("この コンピューターの 名前のままです")),
             qPrintable(state));
    QVERIFY(!page.signIn()->signedIn());
    QVERIFY(page.signIn()->txtPassword()->text().isEmpty());
    QVERIFY(platform::SignedInTeacher().isEmpty());

    page.importFile(listFile(folder.path(), {QStringLiteral("はな")}));
    QVERIFY2(page.lblMessage()->text().contains(Refusal), qPrintable(page.lblMessage()->text()));
    QCOMPARE(asOwner(QStringLiteral("SELECT count(*) FROM class")), QStringLiteral("0"));
    platform::RecordAnswer(answer(QStringLiteral("after")));
    QTRY_COMPARE_WITH_TIMEOUT(asOwner(QStringLiteral("SELECT count(*) FROM answer")),
                              QStringLiteral("1"), 20000);
    if (!password.isEmpty()) {
        QVERIFY(!anyFileHolds(QFileInfo(start.recordFile()).path(), password.toUtf8()));
        QVERIFY(!anyFileHolds(QFileInfo(start.settingsFile()).path(), password.toUtf8()));
    }
}

// Signed in with the password libpq finds in ~/.pgpass: the list comes in, and again with
// new names by the same numbers; signed out, the next list is refused.
void TeacherRoleTest::teacherRenamesByNumber()
{
    FreshStart start;
    QTemporaryDir folder;
    Form1 &form = atTheMenu();
    TeacherWindow &page = TeacherWindow::openFor(form);
    const QString state = signIn(page, QStringLiteral("suzuki"), QString());
    QVERIFY2(state.contains(QStringLiteral("「suzuki」で入っています")), qPrintable(state));
    page.importFile(
            listFile(folder.path(),
                     {QStringLiteral("はな"), QStringLiteral("ゆい"), QStringLiteral("けん")}));
    QVERIFY2(page.lblMessage()->text().contains(QStringLiteral("新しい子 3人")),
             qPrintable(page.lblMessage()->text()));
    const QString first = asOwner(
            QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY class_number) FROM child "
                           "WHERE class IS NOT NULL"));
    page.importFile(listFile(folder.path(),
                             {QStringLiteral("はなこ"), QStringLiteral("ゆい"),
                              QStringLiteral("けんた"), QStringLiteral("そう")}));
    QVERIFY2(page.lblMessage()->text().contains(
                     QStringLiteral("新しい子 1人、名前が変わった子 2人、そのまま 1人")),
             qPrintable(page.lblMessage()->text()));
    QCOMPARE(asOwner(QStringLiteral("SELECT string_agg(class_number || name, ',' ORDER BY "
                                    "class_number) FROM child WHERE class IS NOT NULL")),
             QStringLiteral("1はなこ,2ゆい,3けんた,4そう"));
    // The same children, renamed: their answers stay theirs.
    QVERIFY(asOwner(QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY class_number) FROM "
                                   "child WHERE class IS NOT NULL"))
                    .startsWith(first + QLatin1Char(',')));

    page.signIn()->signOut();
    page.importFile(listFile(folder.path(), {QStringLiteral("はな")}));
    QVERIFY2(page.lblMessage()->text().contains(Refusal), qPrintable(page.lblMessage()->text()));
    QCOMPARE(asOwner(QStringLiteral("SELECT name FROM child WHERE class_number = 1")),
             QStringLiteral("はなこ"));

    // The page closed signs her out too.
    QVERIFY(signIn(page, QStringLiteral("suzuki"), QString())
                    .contains(QStringLiteral("入っています")));
    page.close();
    QVERIFY(platform::SignedInTeacher().isEmpty());
    QCOMPARE(platform::RenameChild(1, QStringLiteral("だれ")), platform::ChildChange::Refused);
}

// The 九九検定表 is read with her login while she is signed in: a computers' role that may not
// read the answers gets no sheet, the teacher's does.
void TeacherRoleTest::sheetReadAsTheTeacher()
{
    FreshStart start;
    classOnServer(QStringLiteral("2年1組"), 3);
    asOwner(QStringLiteral("REVOKE SELECT ON answer FROM tovik_computer"));
    asOwner(QStringLiteral("GRANT SELECT ON answer TO tovik_teacher"));
    Form1 &form = atTheMenu();
    TeacherWindow &page = TeacherWindow::openFor(form);
    QVERIFY(page.sheetView()->sheet().rows.isEmpty());
    QVERIFY(signIn(page, QStringLiteral("suzuki"), QString())
                    .contains(QStringLiteral("入っています")));
    page.refresh();
    QCOMPARE(page.sheetView()->sheet().rows.size(), 3);
    page.signIn()->signOut();
    page.refresh();
    QVERIFY(page.sheetView()->sheet().rows.isEmpty());
    asOwner(QStringLiteral("REVOKE SELECT ON answer FROM tovik_teacher"));
}

// The class's answers given on this computer: some on the server, some held in its queue while
// the server refuses them, a child of no class beside them. The file has each of the class's
// once, child by child, with its test; once the queue is sent, exactly the server's rows.
void TeacherRoleTest::classAnswersOnceEach()
{
    const QList<qint32> ids = classOnServer(QStringLiteral("2年1組"), 3);
    FreshStart start;
    QTemporaryDir folder;
    Form1 &form = atTheMenu();
    TeacherWindow &page = TeacherWindow::openFor(form);
    QVERIFY(page.cmdSaveAnswers());
    QVERIFY(signIn(page, QStringLiteral("sensei"), QStringLiteral("kokuban"))
                    .contains(QStringLiteral("入っています")));
    auto classAnswers = [&ids](const QString &what) {
        return asOwner(QStringLiteral("SELECT %1 FROM answer WHERE child IN (%2, %3, %4)")
                               .arg(what)
                               .arg(ids[0])
                               .arg(ids[1])
                               .arg(ids[2]));
    };
    auto serverTyped = [&] {
        QStringList typed = classAnswers(QStringLiteral("typed")).split(' ');
        typed.sort();
        return typed;
    };

    platform::ChooseRecordChild(1);
    for (int i = 1; i <= 2; ++i)
        platform::RecordAnswer(answer(QStringLiteral("other%1").arg(i)));
    platform::ChooseRecordChild(ids[0]);
    for (int i = 1; i <= 4; ++i)
        platform::RecordAnswer(answer(QStringLiteral("sa%1").arg(i)));
    platform::ChooseRecordChild(ids[1]);
    passTest(QStringLiteral("st"), 1);
    for (int i = 1; i <= 3; ++i)
        platform::RecordAnswer(answer(QStringLiteral("sb%1").arg(i)));
    QTRY_COMPARE_WITH_TIMEOUT(asOwner(QStringLiteral("SELECT count(*) FROM answer")),
                              QStringLiteral("18"), 20000);

    // The server refuses this computer's answers from now on: they wait in its queue.
    asOwner(QStringLiteral("REVOKE INSERT ON answer FROM tovik_computer"));
    platform::ChooseRecordChild(ids[0]);
    passTest(QStringLiteral("qt"), 2);
    for (int i = 1; i <= 2; ++i)
        platform::RecordAnswer(answer(QStringLiteral("qa%1").arg(i)));
    QTRY_VERIFY_WITH_TIMEOUT(platform::ReadSchoolStatus().waiting == 12, 20000);
    QCOMPARE(asOwner(QStringLiteral("SELECT count(*) FROM answer")), QStringLiteral("18"));
    // One of them on the server already, as when the sender's insert went through and the
    // queue had not let go of it yet: it must still be written once.
    {
        QSqlDatabase queue =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("queue"));
        queue.setDatabaseName(QDir(QFileInfo(start.recordFile()).path())
                                      .filePath(QStringLiteral("tovik-queue.sqlite")));
        QVERIFY(queue.open());
        QSqlQuery row(queue);
        QVERIFY(row.exec(QStringLiteral("SELECT id, child, answered_at, run FROM answer "
                                        "WHERE typed = 'qa1'"))
                && row.next());
        asOwner(QStringLiteral("INSERT INTO answer (id, child, answered_at, a, b, typed, value, "
                               "correct, ms, run) VALUES ('%1', %2, '%3', 3, 1, 'qa1', 3, 1, "
                               "1500, NULL) RETURNING id")
                        .arg(row.value(0).toString(), row.value(1).toString(),
                             row.value(2).toString()));
        row = QSqlQuery();
        queue.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("queue"));

    const QString path = QDir(folder.path()).filePath(QStringLiteral("class.csv"));
    QString said = saveAnswers(page, path);
    QVERIFY2(said.contains(QStringLiteral("27件の答えを保存しました")), qPrintable(said));
    QList<CsvRow> rows = readCsv(path);
    QStringList typed;
    QStringList children;
    for (const CsvRow &row : std::as_const(rows)) {
        typed << row.typed;
        if (children.isEmpty() || children.last() != row.child)
            children << row.child;
        QCOMPARE(row.test,
                 row.typed.contains(QLatin1Char('t')) ? QStringLiteral("3のだん あがり")
                                                      : QString());
    }
    // Child by child in class-number order; the one with no answers has no rows.
    QCOMPARE(children, QStringList({QStringLiteral("さくら1"), QStringLiteral("さくら2")}));
    typed.sort();
    QStringList expected = serverTyped();
    for (int b = 1; b <= 9; ++b)
        expected << QStringLiteral("qt%1").arg(b);
    expected << QStringLiteral("qa2");
    expected.sort();
    QCOMPARE(typed, expected);
    QCOMPARE(typed.size(), 27);
    QCOMPARE(QSet<QString>(typed.cbegin(), typed.cend()).size(), typed.size());

    // Sent at last: the file is then the server's rows, each once.
    asOwner(QStringLiteral("GRANT INSERT ON answer TO tovik_computer"));
    QTRY_VERIFY_WITH_TIMEOUT(platform::ReadSchoolStatus().waiting == 0, 30000);
    QCOMPARE(classAnswers(QStringLiteral("count(*)")), QStringLiteral("27"));
    QCOMPARE(classAnswers(QStringLiteral("count(DISTINCT id)")), QStringLiteral("27"));
    said = saveAnswers(page, path);
    QVERIFY2(said.contains(QStringLiteral("27件の答えを保存しました")), qPrintable(said));
    typed.clear();
    for (const CsvRow &row : readCsv(path))
        typed << row.typed;
    typed.sort();
    QCOMPARE(typed, serverTyped());
}

// More answers than a page, a thousand at a time given at the same instant, as the pages'
// edges fall: each once, in time order, the child after her.
void TeacherRoleTest::classAnswersAcrossPages()
{
    const QList<qint32> ids = classOnServer(QStringLiteral("2年1組"), 2);
    asOwner(QStringLiteral("INSERT INTO answer (id, child, answered_at, a, b, typed, value, "
                           "correct, ms) SELECT gen_random_uuid(), %1, timestamptz "
                           "'2027-01-04 09:00:00+09' + (n / 1000) * interval '1 second', 3, 4, "
                           "'p' || n, 12, 1, 2000 FROM generate_series(1, 9500) AS n")
                    .arg(ids[0]));
    asOwner(QStringLiteral("INSERT INTO answer (id, child, answered_at, a, b, typed, value, "
                           "correct, ms) SELECT gen_random_uuid(), %1, timestamptz "
                           "'2027-01-01 09:00:00+09', 3, 4, 'r' || n, 12, 1, 2000 "
                           "FROM generate_series(1, 10) AS n")
                    .arg(ids[1]));
    FreshStart start;
    QTemporaryDir folder;
    Form1 &form = atTheMenu();
    TeacherWindow &page = TeacherWindow::openFor(form);
    const QString path = QDir(folder.path()).filePath(QStringLiteral("class.csv"));
    // Without the teacher the computers' role reads the class too.
    const QString said = saveAnswers(page, path);
    QVERIFY2(said.contains(QStringLiteral("9510件の答えを保存しました")), qPrintable(said));
    const QList<CsvRow> rows = readCsv(path);
    QCOMPARE(rows.size(), 9510);
    QSet<QString> typed;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        typed.insert(rows[i].typed);
        QCOMPARE(rows[i].child, i < 9500 ? QStringLiteral("さくら1") : QStringLiteral("さくら2"));
        if (i > 0 && i != 9500)
            QVERIFY2(rows[i - 1].at <= rows[i].at, qPrintable(rows[i].at));
    }
    QCOMPARE(typed.size(), 9510);
}

QTEST_MAIN(TeacherRoleTest)
#include "tst_teacherrole.moc"
