// The class on the classroom's computer: the name screen in class-number order and in pages,
// a child pressing her own name, しゅうりょう and the hand-over time giving the computer to
// the next child, a family seeing none of it; the teacher's 九九検定表 with each child's
// stamps in her row, sorted, opening a child's card, on A4 landscape and as CSV.
#include "recordsupport.h"
#include "testsupport.h"

#include "drill/children.h"
#include "drill/classroster.h"
#include "drill/stage.h"
#include "drill/tovikbas.h"
#include "platform/record/recordstore.h"
#include "platform/virtualclock.h"
#include "platform/wallclock.h"
#include "windows/card/kukucard.h"
#include "windows/card/parent/childrow.h"
#include "windows/card/parent/parentsection.h"
#include "windows/cardkeeper.h"
#include "windows/class/classroom.h"
#include "windows/class/classturn.h"
#include "windows/class/namescreen.h"
#include "windows/class/sheetview.h"
#include "windows/class/teacherwindow.h"
#include "windows/elements/captionpanel.h"
#include "windows/elements/holdbutton.h"
#include "windows/elements/shapeelement.h"
#include "windows/main/form1.h"
#include "windows/main/lessonbutton.h"
#include "windows/paper/classsheetpaper.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

using namespace testsupport;
using classsheetpaper::TestMark;

namespace {

// A class of count, "N ばん" and a name with the number in it, in UTF-8.
void importClass(const QString &folder, int count,
                 const QString &className = QStringLiteral("2年1組"))
{
    QStringList lines{QStringLiteral("出席番号,名前,よみ")};
    // In the file in another order than their numbers.
    for (int n = count; n >= 1; --n)
        lines << QStringLiteral("%1,山田 はな%1,やまだ はな").arg(n);
    const QString path = QDir(folder).filePath(className + QStringLiteral(".csv"));
    writeFile(path, lines.join(QStringLiteral("\r\n")).toUtf8());
    const tovikbas::RosterImport done = tovikbas::ImportRosterFile(path);
    QVERIFY2(done.done, qPrintable(done.message));
}

ClassTurn &turnOf(Form1 &form)
{
    ClassTurn *turn = form.companion<ClassTurn>();
    if (!turn)
        qFatal("no class turn");
    return *turn;
}

// The stamps' row as the sheet shows it: "a s b" per table, '.' none, 'r' red, 'g' gold.
QString stampsOf(const classsheetpaper::SheetRow &row)
{
    QString marks;
    for (const TestMark mark : row.stamps)
        marks += mark == TestMark::Gold    ? QLatin1Char('g')
                : mark == TestMark::Passed ? QLatin1Char('r')
                                           : QLatin1Char('.');
    return marks;
}

// A click where the element stands, on whatever is uppermost there.
void clickAt(QWidget &window, const QWidget *element)
{
    const QPoint place = element->mapTo(&window, element->rect().center());
    QWidget *top = window.childAt(place);
    QVERIFY(top);
    QTest::mouseClick(top, Qt::LeftButton, {}, top->mapFrom(&window, place));
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class ClassroomTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void familySeesNoNameScreen();
    void childFindsHerName();
    void doneHandsOver_data();
    void doneHandsOver();
    void sheetShowsEachChildsStamps();
    void teacherPageBehindTheHold();
    void teacherImportsTheList();
    void sheetOnPaper();
    void sheetAsCsv();
};

void ClassroomTest::initTestCase()
{
    ignorePopupGrabWarnings();
}

void ClassroomTest::familySeesNoNameScreen()
{
    FreshStart start;
    Form1 &form = atTheMenu();
    classroom::Start(form);
    QVERIFY(!form.companion<ClassTurn>());
    // A family keeps its だれが やる？ (shown with two children or more).
    tovikbas::ChildrenEdited();
    QCOMPARE(form.mnuChild()->menuAction()->isVisible(), tovikbas::Children().size() > 1);
    QVERIFY(!form.findChild<QPushButton *>(QStringLiteral("cmdClassDone")));
}

// 35 names by number, twelve a page; she presses "3ばん" and the plate shows her name.
void ClassroomTest::childFindsHerName()
{
    FreshStart start;
    QTemporaryDir folder;
    importClass(folder.path(), 35);
    Form1 &form = atTheMenu();
    classroom::Start(form);
    NameScreen &screen = *turnOf(form).screen();
    QVERIFY(screen.isVisible());
    QCOMPARE(screen.windowTitle(), QStringLiteral("なまえを おしてね"));
    QCOMPARE(screen.pageCount(), 3);
    QCOMPARE(screen.cmdName(0)->text(), QStringLiteral("1ばん\n山田 はな1\nやまだ はな"));
    QCOMPARE(screen.cmdName(11)->text().section(QLatin1Char('\n'), 0, 0), QStringLiteral("12ばん"));
    QVERIFY(!screen.cmdPrevious()->isEnabled());
    QTest::mouseClick(screen.cmdNext(), Qt::LeftButton);
    QTest::mouseClick(screen.cmdNext(), Qt::LeftButton);
    QCOMPARE(screen.lblPage()->text(), QStringLiteral("3 / 3"));
    QCOMPARE(screen.cmdName(10)->text().section(QLatin1Char('\n'), 0, 0), QStringLiteral("35ばん"));
    QVERIFY(screen.cmdName(11)->isHidden());
    QVERIFY(!screen.cmdNext()->isEnabled());
    QTest::mouseClick(screen.cmdPrevious(), Qt::LeftButton);
    QTest::mouseClick(screen.cmdPrevious(), Qt::LeftButton);

    QPushButton *third = screen.buttonOf(3);
    QVERIFY(third);
    QCOMPARE(third->accessibleName(), QStringLiteral("3ばん 山田 はな3"));
    QTest::mouseClick(third, Qt::LeftButton);
    QVERIFY(screen.isHidden());
    QCOMPARE(tovikbas::CurrentChildName(), QStringLiteral("山田 はな3"));
    QCOMPARE(form.lblChild()->text(), QStringLiteral("山田 はな3 の ばん"));
    QVERIFY(form.lblChild()->isVisible());
    QPushButton *done = turnOf(form).cmdDone();
    QVERIFY(done->isVisible());
    // Inside the window, clear of the plate, of what else the menu shows beside the window's
    // own elements and of them, and as tall as a child's other buttons.
    QVERIFY(form.rect().contains(done->geometry()));
    const QList<QWidget *> clear{form.lblChild(), form.cmdLesson(), form.lblQuestionsLeft(),
                                 form.Frame1(),   form.Shape1(),    form.kukupic(),
                                 form.Picture2(), form.cmdCard(),   form.lblNoRecord()};
    for (QWidget *other : clear)
        QVERIFY2(!done->geometry().intersects(other->geometry()), qPrintable(other->objectName()));
    QVERIFY2(done->height() >= 40, qPrintable(QString::number(done->height())));
    // A computer keeping no record says so beside it, in the window, whole.
    QLabel *noRecord = form.lblNoRecord();
    QVERIFY(form.rect().contains(noRecord->geometry()));
    for (QWidget *other : QList<QWidget *>{form.kukupic(), form.Shape1(), form.Frame1()})
        QVERIFY2(!noRecord->geometry().intersects(other->geometry()),
                 qPrintable(other->objectName()));
    const QRect said = noRecord->fontMetrics().boundingRect(noRecord->rect(), Qt::AlignCenter,
                                                            noRecord->text());
    QVERIFY2(noRecord->rect().contains(said), qPrintable(noRecord->text()));
    // The family's だれが やる？ is not offered to a class: names are found on their screen.
    QVERIFY(!form.mnuChild()->menuAction()->isVisible());
}

// しゅうりょう, or the teacher's time without a question or answer, brings the names back; not
// while she answers, only once she has finished; and until the next name the menu is held.
void ClassroomTest::doneHandsOver_data()
{
    QTest::addColumn<bool>("byTimeout");
    QTest::newRow("しゅうりょう") << false;
    QTest::newRow("the hand-over time") << true;
}

void ClassroomTest::doneHandsOver()
{
    QFETCH(bool, byTimeout);
    FreshStart start;
    QTemporaryDir folder;
    importClass(folder.path(), 5);
    classroom::StoreHandOverMinutes(byTimeout ? 3 : 0);
    Form1 &form = atTheMenu();
    classroom::Start(form);
    ClassTurn &turn = turnOf(form);
    QTest::mouseClick(turn.screen()->buttonOf(2), Qt::LeftButton);
    QCOMPARE(turn.idleTimer()->isActive(), byTimeout);
    if (byTimeout) {
        QCOMPARE(turn.idleTimer()->interval(), 3 * 60 * 1000);
        // A child answering: the names wait for her.
        tovikbas::stage().setCurrent(tovikbas::Drill::Challenge);
        turn.idleTimer()->start(0);
        QTest::qWait(50);
        QVERIFY(turn.screen()->isHidden());
        tovikbas::stage().setCurrent(tovikbas::Drill::None);
        QTRY_VERIFY_WITH_TIMEOUT(turn.screen()->isVisible(), 5000);
    } else {
        QVERIFY(turn.cmdDone()->isVisible());
        QTest::mouseClick(turn.cmdDone(), Qt::LeftButton);
        QVERIFY(turn.screen()->isVisible());
    }
    // Until the next name is pressed nothing starts, from the menu or from the card: no
    // answer goes to the child before. Closing the names does not open the menu.
    QVERIFY(!form.Command2()->isEnabled());
    QVERIFY(!form.cmdLesson()->isEnabled());
    clickAt(form, form.Command2());
    form.startLesson();
    QCOMPARE(tovikbas::stage().current(), tovikbas::Drill::None);
    turn.screen()->close();
    clickAt(form, form.Command2());
    QVERIFY(turn.screen()->isVisible());
    QTest::mouseClick(turn.screen()->buttonOf(5), Qt::LeftButton);
    QCOMPARE(tovikbas::CurrentChildName(), QStringLiteral("山田 はな5"));
    QVERIFY(form.Command2()->isEnabled());
    QVERIFY(form.cmdLesson()->isEnabled());
}

// Passes recorded for two children stand in their rows, red or gold; by what is left puts
// those with most tests to go first; a click on a row opens that child's card.
void ClassroomTest::sheetShowsEachChildsStamps()
{
    FreshStart start;
    QTemporaryDir folder;
    importClass(folder.path(), 35);
    Form1 &form = atTheMenu();
    classroom::Start(form);
    ClassTurn &turn = turnOf(form);
    QTest::mouseClick(turn.screen()->buttonOf(3), Qt::LeftButton);
    recordPassedTest(1, platform::TestKind::Agari, 12000, true);
    recordPassedTest(3, platform::TestKind::Barabara, 31000, false);
    recordAnswers(7, 8, QStringLiteral("w3 w3"));
    turn.handOver();
    QTest::mouseClick(turn.screen()->buttonOf(5), Qt::LeftButton);
    recordPassedTest(1, platform::TestKind::Agari, 25000, false);
    recordAnswers(7, 8, QStringLiteral("w3"));
    recordAnswers(2, 3, QStringLiteral("r1 r1 r1"));

    TeacherWindow &page = TeacherWindow::openFor(form);
    const classsheetpaper::SheetPaper &sheet = page.sheetView()->sheet();
    QCOMPARE(sheet.rows.size(), 35);
    QCOMPARE(sheet.rows.at(2).number, 3);
    QCOMPARE(stampsOf(sheet.rows.at(2)), QStringLiteral("g.......r.................."));
    QCOMPARE(sheet.rows.at(2).bestMs[0], 12000);
    QCOMPARE(stampsOf(sheet.rows.at(4)), QStringLiteral("r.........................."));
    QCOMPARE(stampsOf(sheet.rows.at(0)), QString(27, QLatin1Char('.')));
    QCOMPARE(sheet.rows.at(4).hanamaru, 1);
    QCOMPARE(sheet.rows.at(4).daysThisWeek, 1);
    QCOMPARE(sheet.rows.at(4).lastDay, platform::WallToday());
    QVERIFY(sheet.rows.at(0).lastDay.isNull());
    QCOMPARE(sheet.missedMost.size(), 1);
    QCOMPARE(sheet.missedMost.first().misses, 3);
    QCOMPARE(
            QStringLiteral("%1×%2").arg(sheet.missedMost.first().a).arg(sheet.missedMost.first().b),
            QStringLiteral("7×8"));

    // On the screen: her gold stamp under 1のだん あがり, the faint ring in the row above.
    const QImage shot = page.sheetView()->grab().toImage();
    const classsheetpaper::SheetLayout layout = page.sheetView()->layout();
    auto centre = [&](int row, int column) { return layout.cell(row, column).center().toPoint(); };
    const QColor gold = shot.pixelColor(centre(2, 2) + QPoint(0, -int(layout.rowHeight * 0.3)));
    QVERIFY2(gold.red() > 200 && gold.green() > 150 && gold.blue() < 120, qPrintable(gold.name()));
    const QColor none = shot.pixelColor(centre(1, 2) + QPoint(0, -int(layout.rowHeight * 0.3)));
    QVERIFY2(none.red() > 230 && none.green() > 230 && none.blue() > 230, qPrintable(none.name()));

    QTest::mouseClick(page.cmdSortLeft(), Qt::LeftButton);
    const QList<classsheetpaper::SheetRow> &byLeft = page.sheetView()->sheet().rows;
    QCOMPARE(byLeft.at(0).number, 1);
    QCOMPARE(byLeft.at(32).number, 35);
    QCOMPARE(byLeft.at(33).number, 5);
    QCOMPARE(byLeft.at(34).number, 3);
    QTest::mouseClick(page.cmdSortNumber(), Qt::LeftButton);
    QCOMPARE(page.sheetView()->sheet().rows.at(34).number, 35);

    // A click on 3's row opens her card.
    QTest::mouseClick(page.sheetView(), Qt::LeftButton, {}, centre(2, 1));
    QCoreApplication::processEvents();
    QCOMPARE(tovikbas::CurrentChildName(), QStringLiteral("山田 はな3"));
    KukuCard *card = CardKeeper::cardOf(form);
    QVERIFY(card && card->isVisible());
    QCOMPARE(card->windowTitle(), QStringLiteral("山田 はな3の くくカード"));
}

// The teacher's page opens from the parent's page, which only the parent's 3 s hold opens,
// by a button clear of the children's row's own.
void ClassroomTest::teacherPageBehindTheHold()
{
    FreshStart start;
    QCOMPARE(platform::AddChild(QStringLiteral("けん")), platform::ChildChange::Done);
    atTheMenu();
    KukuCard &card = openCard();
    QPushButton *teacher = card.fraParents()->cmdTeacher();
    QVERIFY(!teacher->isVisible());
    QTest::mouseClick(card.cmdParents(), Qt::LeftButton);
    holdDown(start.clock(), card.cmdParents(), 1500);
    QVERIFY(!teacher->isVisible());
    holdDown(start.clock(), card.cmdParents(), HoldButton::HoldMs + 100);
    QVERIFY(teacher->isVisible());
    const QRect place(teacher->mapTo(&card, QPoint()), teacher->size());
    QVERIFY(card.rect().contains(place));
    for (QPushButton *button : card.fraParents()->childRow()->findChildren<QPushButton *>()) {
        if (button->isVisible())
            QVERIFY2(!QRect(button->mapTo(&card, QPoint()), button->size()).intersects(place),
                     qPrintable(button->objectName()));
    }
    QTest::mouseClick(teacher, Qt::LeftButton);
    auto *page = tovikbas::form1().findChild<TeacherWindow *>();
    QVERIFY(page && page->isVisible());
}

// The teacher's page on a family's record: no class yet; a list refused says its line and
// changes nothing; the first list shows its sheet and starts the name screen.
void ClassroomTest::teacherImportsTheList()
{
    FreshStart start;
    Form1 &form = atTheMenu();
    TeacherWindow &page = TeacherWindow::openFor(form);
    QVERIFY(page.lblMessage()->text().startsWith(QStringLiteral("クラスがありません。")));
    // The computer's own file needs no teacher's login, nor a class's answers apart.
    QVERIFY(!page.signIn());
    QVERIFY(!page.cmdSaveAnswers());
    QVERIFY(!page.cmdPrint()->isEnabled());
    QTemporaryDir folder;
    const QString bad = QDir(folder.path()).filePath(QStringLiteral("1組.csv"));
    writeFile(bad, QByteArray("1,さくら\r\n2,\r\n"));
    page.importFile(bad);
    QCOMPARE(page.lblMessage()->text(),
             QStringLiteral("名簿を読み込みませんでした。2行目: 名前がありません。"));
    QVERIFY(platform::ReadClasses().isEmpty());
    QVERIFY(!form.companion<ClassTurn>());
    writeFile(bad, QByteArray("1,さくら\r\n2,ゆい\r\n"));
    page.importFile(bad);
    QCOMPARE(page.cboClass()->currentText(), QStringLiteral("1組"));
    QCOMPARE(page.sheetView()->sheet().rows.size(), 2);
    QVERIFY(page.cmdPrint()->isEnabled());
    QVERIFY(turnOf(form).screen()->isVisible());
    QVERIFY(turnOf(form).screen()->buttonOf(2));
    // The class's limit stored for the class, a child's own going before it.
    page.spnLimit(0)->setValue(85);
    QCOMPARE(platform::ReadClassLimits(platform::ReadClasses().first().id)[0], 85000);
    page.spnHandOver()->setValue(5);
    QCOMPARE(classroom::HandOverMinutes(), 5);
    QCOMPARE(start.storedSetting(QStringLiteral("ClassTimeout")), QStringLiteral(" 5"));
}

// A class of 40 on one page of A4 landscape, every name as text in IPA P Gothic.
void ClassroomTest::sheetOnPaper()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler's tools are not installed");
    classsheetpaper::SheetPaper sheet;
    sheet.className = QStringLiteral("2年1組");
    sheet.date = QDate(2027, 1, 4);
    for (int n = 1; n <= 40; ++n) {
        classsheetpaper::SheetRow row;
        row.number = n;
        row.name = QStringLiteral("髙橋 はるとくん%1").arg(n);
        row.stamps[size_t(n % 27)] = TestMark::Passed;
        sheet.rows << row;
    }
    QTemporaryDir folder;
    const QString pdf = QDir(folder.path()).filePath(QStringLiteral("sheet.pdf"));
    QVERIFY(classsheetpaper::SheetToPdf(pdf, sheet));
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("842 x 595 pts (A4)")), qPrintable(info));
    const QString text =
            run(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    for (int n = 1; n <= 40; ++n)
        QVERIFY2(text.contains(QStringLiteral("髙橋 はるとくん%1").arg(n)),
                 qPrintable(QString::number(n)));
    QVERIFY(text.contains(QStringLiteral("2年1組")) && text.contains(QStringLiteral("九九検定表")));
    const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
    QVERIFY2(fonts.contains(QStringLiteral("IPAPGothic")) && fonts.count(QLatin1Char('\n')) == 3,
             qPrintable(fonts));
}

// One row per child, a stamp and a time per test; a name a spreadsheet would compute stays
// text; UTF-8 with its mark, CR LF, quotes as RFC 4180 asks.
void ClassroomTest::sheetAsCsv()
{
    classsheetpaper::SheetPaper sheet;
    sheet.className = QStringLiteral("2年1組");
    sheet.date = QDate(2027, 1, 4);
    classsheetpaper::SheetRow first;
    first.number = 1;
    first.name = QStringLiteral("-さくら");
    first.reading = QStringLiteral("さくら");
    first.stamps[0] = TestMark::Gold;
    first.bestMs[0] = 12345;
    first.stamps[26] = TestMark::Passed;
    first.bestMs[26] = 39999;
    first.hanamaru = 40;
    first.daysThisWeek = 3;
    first.lastDay = QDate(2027, 1, 3);
    classsheetpaper::SheetRow second;
    second.number = 2;
    second.name = QStringLiteral("\"ゆい\", 2");
    sheet.rows << first << second;
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("sheet.csv"));
    QString error;
    QVERIFY(classsheetpaper::SaveSheetCsv(path, sheet, error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QByteArray> lines = bytes.mid(3).split('\n');
    QCOMPARE(lines.size(), 4); // header, two children, nothing after the last CR LF
    QVERIFY(std::all_of(lines.begin(), lines.end() - 1,
                        [](const QByteArray &l) { return l.endsWith('\r'); }));
    const QString header = QString::fromUtf8(lines.at(0)).trimmed();
    QVERIFY(header.startsWith(
            QStringLiteral("出席番号,名前,よみ,1のだん あがり,1のだん あがり 秒,")));
    QVERIFY(header.endsWith(
            QStringLiteral("9のだん バラバラ,9のだん バラバラ 秒,はなまる,今週の日数,最後の日")));
    QCOMPARE(header.count(QLatin1Char(',')), 3 + 54 + 2);
    QCOMPARE(QString::fromUtf8(lines.at(1)).trimmed(),
             QStringLiteral("1,'-さくら,さくら,合格（金）,12.3") + QStringLiteral(",,").repeated(25)
                     + QStringLiteral(",合格,39.9,40,3,2027/01/03"));
    QVERIFY(QString::fromUtf8(lines.at(2)).startsWith(QStringLiteral("2,\"\"\"ゆい\"\", 2\",,")));
}

QTEST_MAIN(ClassroomTest)
#include "tst_classroom.moc"
