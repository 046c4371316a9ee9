// A school's class in the record: the class list read in UTF-8 or CP932 and checked whole,
// imported and imported again by class number, several classes, the class's limits, and a
// record from before the classes brought up to date with everything it held.
#include "recordsupport.h"
#include "standarderror.h"
#include "testsupport.h"

#include "drill/children.h"
#include "drill/classroster.h"
#include "drill/rules/rosterrule.h"
#include "platform/record/recorddatabase.h"
#include "platform/record/recordstore.h"
#include "platform/textinput.h"

#include <QDir>
#include <QStringEncoder>
#include <QtTest>

using namespace testsupport;

namespace {

// "3ばん さくら" as the class list has them, one a line.
QStringList spelled(const QList<platform::ClassChild> &children)
{
    QStringList lines;
    for (const platform::ClassChild &child : children)
        lines << QStringLiteral("%1 %2 %3").arg(child.number).arg(child.name, child.reading);
    return lines;
}

QByteArray cp932(const QStringList &lines)
{
    QStringEncoder encoder("Shift_JIS");
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += QByteArray(encoder.encode(line)) + "\r\n";
    if (encoder.hasError())
        qFatal("the test's text is not in CP932");
    return bytes;
}

// A class of count children as a school's system writes it: a header, then number, name
// (family name, a full-width blank, given name) and reading. Kanji of CP932's own rows too.
QStringList classList(int count, const QHash<int, QString> &renamed = {})
{
    static const QStringList family{QStringLiteral("髙橋"), QStringLiteral("佐藤"),
                                    QStringLiteral("鈴木"), QStringLiteral("田中"),
                                    QStringLiteral("伊藤")};
    static const QStringList given{QStringLiteral("さくら"), QStringLiteral("ゆい"),
                                   QStringLiteral("ハルト"), QStringLiteral("蓮"),
                                   QStringLiteral("陽菜"),   QStringLiteral("湊"),
                                   QStringLiteral("芽依")};
    QStringList lines{QStringLiteral("出席番号,氏名,ふりがな")};
    for (int n = 1; n <= count; ++n) {
        const QString name =
                renamed.value(n,
                              family.at(n % family.size()) + QStringLiteral("\u3000")
                                      + given.at(n % given.size()) + QString::number(n));
        lines << QStringLiteral("%1,%2,%3").arg(n).arg(name, QStringLiteral("よみ"));
    }
    return lines;
}

QString writeList(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(folder).filePath(name);
    writeFile(path, bytes);
    return path;
}

QStringList childRows(const FreshStart &start)
{
    platform::CloseRecordStore();
    const QStringList rows = recordRows(
            start.recordFile(),
            QStringLiteral("SELECT id || ' ' || coalesce(class, '-') || ' ' || "
                           "coalesce(class_number, '-') || ' ' || name || ' ' || reading "
                           "FROM child ORDER BY id"));
    platform::StartRecordStore();
    return rows;
}

} // namespace

class ClassRosterTest : public QObject
{
    Q_OBJECT

private slots:
    void listLines_data();
    void listLines();
    void encodings_data();
    void encodings();
    void classImportedAgainByNumber();
    void severalClasses();
    void classLimits();
    void familyKeepsItsRules();
    void recordFromBeforeTheClasses();
    void damagedRecordKeepsTheClass_data();
    void damagedRecordKeepsTheClass();
};

// Each line of a list, alone after a header: taken as it is made plain, or the whole list
// refused with the line and why.
void ClassRosterTest::listLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("taken"); // "number|name|reading|class" of each, or the error
    auto row = [](const char *name, const QStringList &lines, const QString &taken) {
        QTest::newRow(name) << lines << taken;
    };
    row("no header", {"1,さくら", "2,ゆい"}, "1|さくら||;2|ゆい||");
    row("header in another order", {"名前,出席番号,クラス", "さくら,1,2年1組"}, "1|さくら||2年1組");
    row("digits and a blank in the name", {"1,1ばん さくら"}, "1|1ばん さくら||");
    row("full-width number and blank made plain", {"１２,山田　太郎２,やまだ　たろう"},
        "12|山田 太郎2|やまだ たろう|");
    row("twenty characters", {"1,あいうえおかきくけこさしすせそたちつてと"},
        "1|あいうえおかきくけこさしすせそたちつてと||");
    row("quoted cells, a quote doubled", {"\"1\",\"O''Neil \"\"Anne\"\"\""},
        "1行目: 名前に使えない文字があります。");
    row("quoted cells", {"\"1\",\"さくら\",\"サクラ\""}, "1|さくら|サクラ|");
    row("tabs between the cells", {"1\tさくら\tサクラ"}, "1|さくら|サクラ|");
    row("empty cells at the end", {"1,さくら,,", "2,ゆい,,"}, "1|さくら||;2|ゆい||");
    row("blank lines skipped", {"", "1,さくら", "  "}, "1|さくら||");
    row("same number in two classes", {"1,さくら,,1組", "1,ゆい,,2組"},
        "1|さくら||1組;1|ゆい||2組");
    row("a line cut short where the others name a class",
        {"出席番号,名前,よみ,クラス", "1,さくら,さくら,2年1組", "2,ゆい"},
        "3行目: クラスがありません（ほかの行にはあります）。");
    row("duplicate number", {"出席番号,名前", "1,さくら", "2,ゆい", "1,はると"},
        "4行目: 出席番号 1 が2行目と同じです。");
    row("empty name", {"1,さくら", "2,  "}, "2行目: 名前がありません。");
    row("one column", {"1,さくら", "2"},
        "2行目: 列の数が違います（1列。出席番号・名前・よみ・クラスの4列までです）。");
    row("five columns", {"1,さくら,さくら,1組,x"},
        "1行目: 列の数が違います（5列。出席番号・名前・よみ・クラスの4列までです）。");
    row("unknown header", {"番号,名前,住所", "1,さくら,東京"},
        "1行目: 見出しの「住所」は出席番号・名前・よみ・クラスのどれでもありません。");
    row("header without names", {"出席番号,よみ", "1,さくら"},
        "1行目: 見出しに出席番号と名前が要ります。");
    row("number not a number", {"1,さくら", "2a,ゆい"},
        "2行目: 出席番号「2a」が数ではありません。");
    row("number zero", {"0,さくら"}, "1行目: 出席番号「0」は 1 から 999 までです。");
    row("a first line that is no header", {"1a,さくら"},
        "1行目: 出席番号「1a」が数ではありません。");
    row("number too large", {"1000,さくら"}, "1行目: 出席番号「1000」は 1 から 999 までです。");
    row("name too long", {"1,あいうえおかきくけこさしすせそたちつてとな"},
        "1行目: 名前は20文字までです。");
    row("sign in a name", {"1,さくら★"}, "1行目: 名前に使えない文字があります。");
    row("reading in kanji", {"1,桜,桜"}, "1行目: よみは かなで書いてください。");
    row("open quote", {"1,\"さくら"}, "1行目: 「\"」が閉じていません。");
    row("line too long", {"1,さくら", "2," + QString(1100, QLatin1Char('a'))},
        "2行目: 行が長すぎます。");
    row("nobody", {"出席番号,名前"}, "名簿に子どもが一人もいません。");
}

void ClassRosterTest::listLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, taken);
    const tovikbas::Roster roster = tovikbas::ParseRoster(lines);
    if (!roster.error.isEmpty()) {
        QCOMPARE(roster.error, taken);
        QVERIFY(roster.entries.isEmpty());
        return;
    }
    QStringList got;
    for (const tovikbas::RosterEntry &entry : roster.entries)
        got << QStringLiteral("%1|%2|%3|%4")
                        .arg(entry.number)
                        .arg(entry.name, entry.reading, entry.className);
    QCOMPARE(got.join(QLatin1Char(';')), taken);
}

// The same list in each encoding a school's computer writes, and files that are no list.
void ClassRosterTest::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("read"); // the lines joined by '/', or the fault's line
    const QStringList lines{QStringLiteral("出席番号,名前,よみ"),
                            QStringLiteral("1,髙橋　①子,たかはし"),
                            QStringLiteral("2,ｻｸﾗ～,さくら")};
    const QString joined = lines.join(QLatin1Char('/'));
    QByteArray utf8;
    for (const QString &line : lines)
        utf8 += line.toUtf8() + "\r\n";
    QTest::newRow("CP932 with its own kanji and signs") << cp932(lines) << joined;
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF" + utf8) << joined;
    QTest::newRow("UTF-8 without BOM, LF") << QByteArray(utf8).replace("\r\n", "\n") << joined;
    QTest::newRow("no line end at the end") << utf8.chopped(2) << joined;
    QByteArray broken = cp932(lines);
    broken.insert(broken.indexOf("\r\n2,") + 4, "\x81\x7f\xff");
    QTest::newRow("a byte neither encoding has") << broken << "fault 3";
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "fault 2";
}

void ClassRosterTest::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, read);
    QTemporaryDir folder;
    const platform::TextLines file = platform::ReadJapaneseTextLines(
            writeList(folder.path(), QStringLiteral("list.csv"), bytes), 1000, 3072);
    if (file.fault == platform::TextFault::None)
        QCOMPARE(file.lines.join(QLatin1Char('/')), read);
    else
        QCOMPARE(QStringLiteral("fault %1").arg(file.faultLine), read);
}

// 35 children in CP932, then a list with a number twice (refused with its line, nothing
// changed), then the first again with two names changed: renamed by number, ids and answers
// kept, nobody removed, not even a child the list has no more.
void ClassRosterTest::classImportedAgainByNumber()
{
    FreshStart start;
    QTemporaryDir folder;
    const QString first =
            writeList(folder.path(), QStringLiteral("2年1組.csv"), cp932(classList(35)));
    tovikbas::RosterImport done = tovikbas::ImportRosterFile(first);
    QVERIFY2(done.done, qPrintable(done.message));
    QCOMPARE(done.change.added, 35);
    QCOMPARE(done.message,
             QStringLiteral("2年1組 の名簿を読み込みました。新しい子 35人、名前が"
                            "変わった子 0人、そのまま 0人。"));
    const QList<platform::ClassRecord> classes = platform::ReadClasses();
    QCOMPARE(classes.size(), 1);
    QCOMPARE(classes.first().name, QStringLiteral("2年1組"));
    const QList<platform::ClassChild> imported = platform::ReadClassChildren(classes.first().id);
    QCOMPARE(imported.size(), 35);
    QCOMPARE(imported.at(0).name, QStringLiteral("佐藤 ゆい1"));
    QCOMPARE(imported.at(4).name, QStringLiteral("髙橋 湊5"));
    QCOMPARE(imported.at(34).number, 35);
    // Child 3 answers; the family's first child stays as it was.
    tovikbas::ChooseChild(imported.at(2).id);
    recordAnswers(3, 4, QStringLiteral("r1 r1 w2"));
    const QStringList before = childRows(start);
    QCOMPARE(before.size(), 36);

    QStringList twice = classList(35);
    twice.insert(20, QStringLiteral("7,山田 花子,やまだ はなこ"));
    done = tovikbas::ImportRosterFile(
            writeList(folder.path(), QStringLiteral("2年1組.csv"), cp932(twice)));
    QVERIFY(!done.done);
    QCOMPARE(done.message,
             QStringLiteral("名簿を読み込みませんでした。21行目: 出席番号 7 が8行目と同じです。"));
    QCOMPARE(childRows(start), before);

    done = tovikbas::ImportRosterFile(
            writeList(folder.path(), QStringLiteral("2年1組.csv"),
                      cp932(classList(34,
                                      {{3, QStringLiteral("田中 さくら")},
                                       {20, QStringLiteral("1ばん みなと")}}))));
    QVERIFY2(done.done, qPrintable(done.message));
    QCOMPARE(done.change.renamed, 2);
    QCOMPARE(done.change.unchanged, 32);
    QCOMPARE(done.change.notInList, 1);
    const QList<platform::ClassChild> again = platform::ReadClassChildren(classes.first().id);
    QCOMPARE(again.size(), 35);
    for (int i = 0; i < 35; ++i)
        QCOMPARE(again.at(i).id, imported.at(i).id);
    QCOMPARE(again.at(2).name, QStringLiteral("田中 さくら"));
    QCOMPARE(again.at(19).name, QStringLiteral("1ばん みなと"));
    QCOMPARE(again.at(34), imported.at(34));
    QCOMPARE(platform::CountChildAnswers(imported.at(2).id), 3);
}

// Two classes from one file, and from two files with --class; the same number in each.
void ClassRosterTest::severalClasses()
{
    FreshStart start;
    QTemporaryDir folder;
    const QStringList both{QStringLiteral("出席番号,名前,クラス"), QStringLiteral("1,さくら,1組"),
                           QStringLiteral("1,ゆい,2組"), QStringLiteral("2,はると,1組")};
    tovikbas::RosterImport done = tovikbas::ImportRosterFile(
            writeList(folder.path(), QStringLiteral("list.csv"), both.join("\n").toUtf8()));
    QVERIFY2(done.done, qPrintable(done.message));
    done = tovikbas::ImportRosterFile(
            writeList(folder.path(), QStringLiteral("other.csv"), QByteArray("1,みなと\n")),
            QStringLiteral("３組"));
    QVERIFY2(done.done, qPrintable(done.message));
    QStringList seen;
    for (const platform::ClassRecord &room : platform::ReadClasses())
        seen << room.name + QLatin1Char(':')
                        + spelled(platform::ReadClassChildren(room.id)).join(QLatin1Char(','));
    QCOMPARE(seen,
             (QStringList{QStringLiteral("1組:1 さくら ,2 はると "), QStringLiteral("2組:1 ゆい "),
                          QStringLiteral("3組:1 みなと ")}));
    // A file that gives one class's number twice is refused whole: 1組 gets no third child.
    const QStringList clash{QStringLiteral("3,あおい,,1組"), QStringLiteral("2,ひまり,,2組"),
                            QStringLiteral("3,めい,,1組")};
    done = tovikbas::ImportRosterFile(
            writeList(folder.path(), QStringLiteral("list.csv"), clash.join("\n").toUtf8()));
    QVERIFY(!done.done);
    QCOMPARE(done.message,
             QStringLiteral("名簿を読み込みませんでした。3行目: 出席番号 3 が1行目と同じです。"));
    QCOMPARE(platform::ReadClassChildren(platform::ReadClasses().at(1).id).size(), 1);
}

// The class's limits hold for its children without their own; a child's own go first; the
// family's children keep the settings' limits.
void ClassRosterTest::classLimits()
{
    FreshStart start;
    QTemporaryDir folder;
    QVERIFY(tovikbas::ImportRosterFile(
                    writeList(folder.path(), QStringLiteral("1組.csv"), "1,さくら\n2,ゆい\n"))
                    .done);
    const qint32 room = platform::ReadClasses().first().id;
    const QList<platform::ClassChild> children = platform::ReadClassChildren(room);
    QCOMPARE(platform::StoreClassLimit(room, platform::TestKind::Agari, 85000),
             platform::ChildChange::Done);
    QCOMPARE(platform::StoreChildLimit(children.at(1).id, platform::TestKind::Agari, 120000),
             platform::ChildChange::Done);
    QCOMPARE(platform::ReadClassLimits(room)[0], 85000);
    QCOMPARE(platform::ReadChildLimits(children.at(0).id)[0], 85000);
    QCOMPARE(platform::ReadChildLimits(children.at(1).id)[0], 120000);
    QCOMPARE(platform::ReadChildLimits(children.at(0).id)[1], 0);
    QCOMPARE(platform::ReadChildLimits(1)[0], 0);
    // Her test is taken under her class's limit, her classmate's under his own.
    QVERIFY(tovikbas::ChooseChild(children.at(0).id));
    QCOMPARE(tovikbas::ChildLimitSeconds(platform::TestKind::Agari), 85);
    QVERIFY(tovikbas::ChooseChild(children.at(1).id));
    QCOMPARE(tovikbas::ChildLimitSeconds(platform::TestKind::Agari), 120);
    QCOMPARE(platform::StoreClassLimit(room, platform::TestKind::Agari, 0),
             platform::ChildChange::Done);
    QCOMPARE(platform::ReadChildLimits(children.at(0).id)[0], 0);
}

// The family's names keep their rules: no digits, ten characters, one name one child among
// the family; a class's child may share a family child's name.
void ClassRosterTest::familyKeepsItsRules()
{
    FreshStart start;
    QCOMPARE(tovikbas::CheckChildName(QStringLiteral("1ばん さくら"), {}),
             tovikbas::NameProblem::NotALetter);
    QCOMPARE(platform::RenameChild(1, QStringLiteral("さくら")), platform::ChildChange::Done);
    QTemporaryDir folder;
    QVERIFY(tovikbas::ImportRosterFile(
                    writeList(folder.path(), QStringLiteral("1組.csv"), "1,さくら\n2,さくら\n"))
                    .done);
    QCOMPARE(platform::AddChild(QStringLiteral("さくら")), platform::ChildChange::Duplicate);
    QCOMPARE(platform::AddChild(QStringLiteral("ゆい")), platform::ChildChange::Done);
}

// A record of the version before: its children, their limits and answers and tests kept;
// the children in no class; the first child still unnamed.
void ClassRosterTest::recordFromBeforeTheClasses()
{
    FreshStart start;
    makeRecordAtVersion(
            start.recordFile(), platform::RecordDatabase::SchemaVersion - 1,
            {QStringLiteral("UPDATE child SET limit_sagari_ms = 50000 WHERE id = 1"),
             QStringLiteral("INSERT INTO child (id, name) VALUES (4, 'ゆい')"),
             QStringLiteral("INSERT INTO answer (answered_at, a, b, typed, value, correct, ms, "
                            "child) VALUES ('2026-05-01T10:00:00.000Z', 3, 4, '12', 12, 1, "
                            "1500, 4)"),
             QStringLiteral("INSERT INTO test (taken_at, tbl, kind, ms, right_count, asked, "
                            "finished, passed, gold, limit_ms, child) VALUES "
                            "('2026-05-01T10:01:00.000Z', 3, 'agari', 20000, 9, 9, 1, 1, 0, "
                            "30000, 4)")});
    QCOMPARE(platform::ReadChildren(),
             (QList<platform::ChildRecord>{{1, QString()}, {4, QStringLiteral("ゆい")}}));
    QCOMPARE(platform::ReadChildLimits(1)[1], 50000);
    QCOMPARE(platform::CountChildAnswers(4), 1);
    QVERIFY(platform::ReadClasses().isEmpty());
    QCOMPARE(childRows(start),
             (QStringList{QStringLiteral("1 - -  "), QStringLiteral("4 - - ゆい ")}));
    platform::CloseRecordStore();
    QCOMPARE(recordRows(start.recordFile(), QStringLiteral("PRAGMA user_version")),
             QStringList{QString::number(platform::RecordDatabase::SchemaVersion)});
    QCOMPARE(recordRows(start.recordFile(), QStringLiteral("SELECT child FROM test")),
             QStringList{QStringLiteral("4")});
}

// A damaged record is salvaged with its class: the class, its children's numbers and
// readings and their answers; where the class's own page is lost, the children stay, in no
// class, with their names and answers.
void ClassRosterTest::damagedRecordKeepsTheClass_data()
{
    QTest::addColumn<QString>("damaged");
    QTest::addColumn<QStringList>("kept"); // "class: number name reading" of each child
    QTest::newRow("an index") << "answer_by_child_time"
                              << QStringList{"1組: 1 さくら さくら", "1組: 2 ゆい ",
                                             "1組: 3 はると "};
    QTest::newRow("the class's page") << "class" << QStringList{};
}

void ClassRosterTest::damagedRecordKeepsTheClass()
{
    QFETCH(QString, damaged);
    QFETCH(QStringList, kept);
    FreshStart start;
    QTemporaryDir folder;
    QVERIFY(tovikbas::ImportRosterFile(writeList(folder.path(), QStringLiteral("1組.csv"),
                                                 "1,さくら,さくら\n2,ゆい\n3,はると\n"))
                    .done);
    const QList<platform::ClassChild> children =
            platform::ReadClassChildren(platform::ReadClasses().first().id);
    tovikbas::ChooseChild(children.at(1).id);
    recordAnswers(7, 8, QStringLiteral("r1 w2 r1"));
    platform::CloseRecordStore();
    fillWithAnswers(start.recordFile());
    PagesToDamage(start.recordFile(), {damaged}).strike();
    StandardError errors;
    platform::StartRecordStore();
    QStringList seen;
    for (const platform::ClassRecord &room : platform::ReadClasses()) {
        for (const platform::ClassChild &child : platform::ReadClassChildren(room.id))
            seen << QStringLiteral("%1: %2 %3 %4")
                            .arg(room.name)
                            .arg(child.number)
                            .arg(child.name, child.reading);
    }
    QCOMPARE(seen, kept);
    QCOMPARE(platform::CountChildAnswers(children.at(1).id), 3);
    QStringList names;
    for (const platform::ChildRecord &child : platform::ReadChildren())
        names << child.name;
    QCOMPARE(names,
             (QStringList{QString(), QStringLiteral("さくら"), QStringLiteral("ゆい"),
                          QStringLiteral("はると")}));
}

QTEST_MAIN(ClassRosterTest)
#include "tst_classroster.moc"
