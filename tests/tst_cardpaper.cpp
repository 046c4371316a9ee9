// The くくカード on paper, read back as a reader of PDF files reads it: the card with its
// name, date and 81 facts, the worksheet's 30 questions in the order the record asks, their
// answers, the fonts and colours, other paper than A4, and the print dialog itself.
#include "recordsupport.h"
#include "testsupport.h"

#include "drill/children.h"
#include "drill/rules/testrule.h"
#include "drill/tovikbas.h"
#include "platform/random.h"
#include "platform/record/recordstore.h"
#include "platform/virtualclock.h"
#include "windows/card/kukucard.h"
#include "windows/card/parent/parentsection.h"
#include "windows/card/parent/recordnotice.h"
#include "windows/cardkeeper.h"
#include "windows/main/form1.h"
#include "windows/paper/cardprinting.h"
#include "windows/paper/paperbuttons.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace testsupport;
using cardprinting::CardPaper;
using cardprinting::RowTests;
using cardprinting::TestMark;
using tovikbas::Fact;
using tovikbas::FactState;
using tovikbas::TestKind;

namespace {

// '.' まだ, 'p' れんしゅうちゅう, 'a' もういちど, 'k' はなまる, as recordStates draws them.
const QString Progress = QStringLiteral("kkkkkkkkk"
                                        "kkkkkkkkk"
                                        "kkkkpkkak"
                                        "kkpkkakkp"
                                        "pkkapkkp."
                                        "kpapk.pa."
                                        "pap.kp..."
                                        "ap..p...."
                                        ".........");

std::array<FactState, 81> statesOf(const QString &picture)
{
    std::array<FactState, 81> states{};
    const QString cells = QString(picture).remove(QLatin1Char(' '));
    for (int i = 0; i < 81; ++i) {
        switch (cells[i].toLatin1()) {
        case 'p':
            states[size_t(i)] = FactState::Practising;
            break;
        case 'a':
            states[size_t(i)] = FactState::Again;
            break;
        case 'k':
            states[size_t(i)] = FactState::Known;
            break;
        default:
            states[size_t(i)] = FactState::NotYet;
            break;
        }
    }
    return states;
}

// The worksheet's order of groups: to learn again, being practised, never asked within the
// level's tables, known, never asked beyond them.
int rank(const std::array<FactState, 81> &states, int index, int tables = 9)
{
    switch (states[size_t(index)]) {
    case FactState::Again:
        return 0;
    case FactState::Practising:
        return 1;
    case FactState::NotYet:
        return index / 9 + 1 <= tables ? 2 : 4;
    case FactState::Known:
        return 3;
    }
    return 5;
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning("%s %s failed: %s", qPrintable(program), qPrintable(arguments.join(' ')),
                 process.readAllStandardError().constData());
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pageText(const QString &pdf, int page, bool layout = false)
{
    QStringList arguments{QStringLiteral("-f"),  QString::number(page),  QStringLiteral("-l"),
                          QString::number(page), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (layout)
        arguments << QStringLiteral("-layout");
    return run(QStringLiteral("pdftotext"), arguments << pdf << QStringLiteral("-"));
}

QString pdfInfo(const QString &pdf, const QString &field)
{
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                  QRegularExpression::MultilineOption);
    return line.match(run(QStringLiteral("pdfinfo"), {pdf})).captured(1).trimmed();
}

struct PrintedQuestion
{
    int number = 0;
    Fact fact;
    int answer = -1; // -1: a box to write in
};

// The questions of a worksheet page as a reader finds them, by their printed numbers.
QList<PrintedQuestion> questionsOn(const QString &text)
{
    static const QRegularExpression question(
            QStringLiteral("\\((\\d+)\\)\\s*(\\d)\\s*×\\s*(\\d)\\s*=(?:[ \\t]*(\\d+))?"));
    QList<PrintedQuestion> found;
    for (const QRegularExpressionMatch &m : question.globalMatch(text)) {
        PrintedQuestion q;
        q.number = m.captured(1).toInt();
        q.fact = Fact{qint16(m.captured(2).toInt()), qint16(m.captured(3).toInt())};
        q.answer = m.captured(4).isEmpty() ? -1 : m.captured(4).toInt();
        found << q;
    }
    std::sort(found.begin(), found.end(), [](const PrintedQuestion &x, const PrintedQuestion &y) {
        return x.number < y.number;
    });
    return found;
}

QString dateText(const QDate &date)
{
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

// The paper the card's いんさつ prints, from answers in the record.
CardPaper paperFromTheRecord(const QString &picture)
{
    recordStates(picture);
    atTheMenu();
    ignorePopupGrabWarnings();
    tovikbas::form1().mnuCard()->trigger();
    QCoreApplication::processEvents();
    return CardKeeper::cardOf(tovikbas::form1())->paper()->paper();
}

std::array<RowTests, 9> someTests()
{
    std::array<RowTests, 9> tests{};
    tests[0] = {TestMark::Gold, TestMark::Passed, TestMark::Passed};
    tests[1] = {TestMark::Passed, TestMark::None, TestMark::None};
    tests[2] = {TestMark::None, TestMark::None, TestMark::Gold};
    return tests;
}

int colouredPixels(const QImage &image)
{
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()})
                > 24)
                ++coloured;
        }
    }
    return coloured;
}

struct PrintedWord
{
    QString text;
    QRectF box;
};

// The words of a page with their boxes in points, as pdftotext -bbox finds them.
QList<PrintedWord> wordsOn(const QString &pdf, int page)
{
    const QString html =
            run(QStringLiteral("pdftotext"),
                {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                 QString::number(page), QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(
            QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                           "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PrintedWord> words;
    for (const QRegularExpressionMatch &m : word.globalMatch(html)) {
        const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF to(m.captured(3).toDouble(), m.captured(4).toDouble());
        words << PrintedWord{m.captured(5), QRectF(from, to)};
    }
    return words;
}

QPrintDialog *openPrintDialog()
{
    QPrintDialog *dialog = nullptr;
    (void)QTest::qWaitFor([&dialog] {
        return (dialog = qobject_cast<QPrintDialog *>(qApp->activeModalWidget())) != nullptr;
    });
    return dialog;
}

// The dialog's last printer, the PDF file, to path, and accepted.
void printToPdfFile(QPrintDialog &dialog, const QString &path)
{
    auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
    printers->setCurrentIndex(printers->count() - 1);
    dialog.findChild<QLineEdit *>(QStringLiteral("filename"))->setText(path);
    dialog.accept();
}

} // namespace

class CardPaperTest : public QObject
{
    Q_OBJECT

private slots:
    void worksheetOrder_data();
    void worksheetOrder();
    void pagesReadBack_data();
    void pagesReadBack();
    void fontsAndPicturesAtPrintSize();
    void wordsKeepApart_data();
    void wordsKeepApart();
    void otherPaper_data();
    void otherPaper();
    void printDialog();
    void buttonsBesideTheRecordsNews();
    void testStampsFromTheRecord_data();
    void testStampsFromTheRecord();
};

void CardPaperTest::worksheetOrder_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("tables");

    QTest::newRow("more than thirty to learn") << Progress << 9;
    QTest::newRow("only never asked") << QString(81, QLatin1Char('.')) << 9;
    // Level 1 reaches the tables 1 to 3: 27 facts, and three more from beyond to make 30.
    QTest::newRow("only never asked, level 1") << QString(81, QLatin1Char('.')) << 3;
    QTest::newRow("some weeks in, level 2") << Progress << 6;
    QTest::newRow("a few left, known ones fill up") << QStringLiteral("kkkkkkkkk"
                                                                      "kkkkkkkkk"
                                                                      "kkkkkkkkk"
                                                                      "kkkkakkkk"
                                                                      "kkkkkkpkk"
                                                                      "kkkkkkkkk"
                                                                      "kk.kkkkkk"
                                                                      "kkkkpkkka"
                                                                      "kkkkkkkkk")
                                                    << 9;
    QTest::newRow("a few left at level 1, known ones before the tables beyond")
            << QStringLiteral("kkkkkkkkk"
                              "kkkkkkkak"
                              "kkkkkkkkk"
                              "kkkkkkkkk"
                              "......kkk"
                              "kkkkkkkkk"
                              "kkkkkkkkk"
                              "kkkkkkkkk"
                              "kkkkkkkkk")
            << 3;
    QTest::newRow("all known") << QString(81, QLatin1Char('k')) << 9;
    QTest::newRow("more to learn again than fit") << QString(36, QLatin1Char('a'))
                    + QString(9, QLatin1Char('p')) + QString(27, QLatin1Char('.'))
                    + QString(9, QLatin1Char('k')) << 9;
}

void CardPaperTest::worksheetOrder()
{
    QFETCH(QString, picture);
    QFETCH(int, tables);
    const std::array<FactState, 81> states = statesOf(picture);

    for (int draw = 0; draw < 3; ++draw) {
        const QList<Fact> facts = cardprinting::WorksheetFacts(states, tables);
        QCOMPARE(facts.size(), cardprinting::WorksheetQuestions);
        QSet<int> seen;
        int lastRank = 0;
        int highestTaken = 0;
        for (const Fact &fact : facts) {
            const int index = (fact.a - 1) * 9 + (fact.b - 1);
            QVERIFY2(!seen.contains(index), "a fact asked twice");
            seen.insert(index);
            const int r = rank(states, index, tables);
            QVERIFY2(r >= lastRank,
                     qPrintable(QStringLiteral("%1×%2 out of its group's turn")
                                        .arg(fact.a)
                                        .arg(fact.b)));
            lastRank = r;
            highestTaken = std::max(highestTaken, r);
        }
        // A group is reached only once every fact of the groups before it is on the sheet.
        for (int i = 0; i < 81; ++i) {
            if (rank(states, i, tables) < highestTaken)
                QVERIFY2(seen.contains(i), qPrintable(QStringLiteral("fact %1 left out").arg(i)));
        }
    }
}

void CardPaperTest::pagesReadBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withTests");
    QTest::addColumn<int>("tables");

    QTest::newRow("one child, no tests") << QString() << false << 9;
    QTest::newRow("a named child with tests") << QStringLiteral("ゆい") << true << 9;
    // Level 1: nothing never asked from beyond the third table, known facts fill up.
    QTest::newRow("one child at level 1") << QString() << false << 3;
}

void CardPaperTest::pagesReadBack()
{
    QFETCH(QString, name);
    QFETCH(bool, withTests);
    QFETCH(int, tables);

    FreshStart start;
    start.storeSetting(QStringLiteral("AnkiLevel"), QString::number(tables));
    CardPaper paper = paperFromTheRecord(Progress);
    paper.childName = name;
    if (withTests)
        paper.tests = someTests();
    const QString pdf = start.workingDir() + QStringLiteral("/card.pdf");
    QVERIFY(cardprinting::PrintToPdf(pdf, paper));

    // The がんばりカード's page follows, the record being kept.
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("4"));
    QVERIFY2(pdfInfo(pdf, QStringLiteral("Page size")).startsWith(QStringLiteral("595 x 842")),
             qPrintable(pdfInfo(pdf, QStringLiteral("Page size"))));

    const QString date = dateText(QDate::currentDate());
    const QString card = pageText(pdf, 1);
    QVERIFY2(card.contains(name.isEmpty() ? QStringLiteral("くくカード")
                                          : name + QStringLiteral("の くくカード")),
             qPrintable(card));
    QVERIFY(card.contains(date));
    QVERIFY(card.contains(QStringLiteral("はなまる 38 / 81")));
    for (int a = 1; a <= 9; ++a) {
        QVERIFY(card.contains(QStringLiteral("%1のだん").arg(a)));
        for (int b = 1; b <= 9; ++b)
            QVERIFY2(card.contains(QStringLiteral("%1×%2").arg(a).arg(b)),
                     qPrintable(QStringLiteral("%1×%2 missing").arg(a).arg(b)));
    }
    QCOMPARE(card.contains(QStringLiteral("バラバラ")), withTests);
    QCOMPARE(card.contains(QStringLiteral("ごうかく")), withTests);

    // Page 2 asks what the record says is weakest first; page 3 answers the same in order.
    const QString sheet = pageText(pdf, 2, true);
    const QString answers = pageText(pdf, 3, true);
    for (const QString &page : {sheet, answers}) {
        QVERIFY(page.contains(date));
        QVERIFY(page.contains(QStringLiteral("なまえ")));
        QCOMPARE(page.contains(QStringLiteral("ゆい")), !name.isEmpty());
    }
    QVERIFY(sheet.contains(QStringLiteral("にがて プリント")));
    QVERIFY(answers.contains(QStringLiteral("にがて プリント こたえ")));
    const QList<PrintedQuestion> asked = questionsOn(sheet);
    const QList<PrintedQuestion> answered = questionsOn(answers);
    QCOMPARE(asked.size(), cardprinting::WorksheetQuestions);
    QCOMPARE(answered.size(), cardprinting::WorksheetQuestions);
    const std::array<FactState, 81> states = statesOf(Progress);
    int lastRank = 0;
    for (int i = 0; i < cardprinting::WorksheetQuestions; ++i) {
        QCOMPARE(asked[i].number, i + 1);
        QCOMPARE(asked[i].fact, paper.worksheet[i]);
        QCOMPARE(asked[i].answer, -1);
        QCOMPARE(answered[i].fact, asked[i].fact);
        QCOMPARE(answered[i].answer, asked[i].fact.a * asked[i].fact.b);
        const int r = rank(states, (asked[i].fact.a - 1) * 9 + asked[i].fact.b - 1, tables);
        QVERIFY(r >= lastRank);
        // At level 3, 42 facts are still to learn: no known one is needed. At level 1 the
        // 21 to learn again or being practised come first, then known ones.
        QVERIFY(r < (tables == 9 ? 3 : 4));
        QCOMPARE(r == 3, tables == 3 && i >= 21);
        lastRank = r;
    }
    QCOMPARE(rank(states, (asked[0].fact.a - 1) * 9 + asked[0].fact.b - 1), 0);
}

void CardPaperTest::fontsAndPicturesAtPrintSize()
{
    FreshStart start;
    CardPaper paper = paperFromTheRecord(Progress);
    paper.childName = QStringLiteral("ゆい");
    paper.tests = someTests();
    const QString pdf = start.workingDir() + QStringLiteral("/card.pdf");
    QVERIFY(cardprinting::PrintToPdf(pdf, paper));

    // The windows' own Japanese font, embedded, so text stays text on any computer.
    const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
    QVERIFY2(fonts.contains(QStringLiteral("IPAPGothic")), qPrintable(fonts));
    // Digits and signs too: no Latin font of the desktop's slips in beside it.
    QVERIFY2(!fonts.contains(QStringLiteral("DejaVu")), qPrintable(fonts));
    // Embedded, as a subset, with the map back to Unicode that lets a reader copy the text.
    for (const QString &line : fonts.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("IPAPGothic")))
            QVERIFY2(line.contains(QRegularExpression(QStringLiteral("yes\\s+\\S+\\s+yes"))),
                     qPrintable(line));
    }

    // At print size: A4 at 150 dots per inch, for the eye, kept beside the test.
    const QString folder = QCoreApplication::applicationDirPath();
    const QString prefix = folder + QStringLiteral("/cardpaper");
    QFile::remove(prefix + QStringLiteral(".pdf"));
    QVERIFY(QFile::copy(pdf, prefix + QStringLiteral(".pdf")));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"), pdf, prefix});
    const QImage card(prefix + QStringLiteral("-1.png"));
    const QImage sheet(prefix + QStringLiteral("-2.png"));
    const QImage answers(prefix + QStringLiteral("-3.png"));
    QCOMPARE(card.size(), QSize(1240, 1755));
    QCOMPARE(sheet.size(), card.size());
    qInfo("pages in %s.pdf and %s-1.png to -3.png", qPrintable(prefix), qPrintable(prefix));

    // Black on white: the worksheets have no colour at all, the card only its marks'.
    QCOMPARE(colouredPixels(sheet), 0);
    QCOMPARE(colouredPixels(answers), 0);
    const int marks = colouredPixels(card);
    QVERIFY2(marks > 0 && marks < card.width() * card.height() / 10,
             qPrintable(QString::number(marks)));
}

void CardPaperTest::wordsKeepApart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withTests");

    QTest::newRow("no name, no tests") << QString() << false;
    QTest::newRow("a long name with tests") << QStringLiteral("みなみ かおり") << true;
}

// No word of the card runs into another: the legend's names past their samples, the tests'
// names above their stamps, the equations in their cells.
void CardPaperTest::wordsKeepApart()
{
    QFETCH(QString, name);
    QFETCH(bool, withTests);

    FreshStart start;
    CardPaper paper = paperFromTheRecord(Progress);
    paper.childName = name;
    if (withTests)
        paper.tests = someTests();
    const QString pdf = start.workingDir() + QStringLiteral("/card.pdf");
    QVERIFY(cardprinting::PrintToPdf(pdf, paper));

    const QList<PrintedWord> words = wordsOn(pdf, 1);
    QStringList names;
    for (const PrintedWord &w : words)
        names << w.text;
    for (const QString &legend : {QStringLiteral("はなまる"), QStringLiteral("もういちど"),
                                  QStringLiteral("れんしゅうちゅう"), QStringLiteral("まだ")})
        QVERIFY2(names.contains(legend), qPrintable(names.join(QLatin1Char(' '))));
    for (qsizetype i = 0; i < words.size(); ++i) {
        for (qsizetype j = i + 1; j < words.size(); ++j) {
            // A hair's overlap of boxes that only touch is no collision.
            const QRectF overlap = words[i].box.intersected(words[j].box);
            QVERIFY2(overlap.width() < 0.5 || overlap.height() < 0.5,
                     qPrintable(
                             QStringLiteral("%1 runs into %2").arg(words[i].text, words[j].text)));
        }
    }
    // The legend's last name stays on the page.
    for (const PrintedWord &w : words)
        QVERIFY2(w.box.right() <= 595 - 42, qPrintable(w.text));
}

void CardPaperTest::otherPaper_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("points");

    QTest::newRow("Letter") << int(QPageSize::Letter) << "612 x 792";
    QTest::newRow("A5") << int(QPageSize::A5) << "420 x 595";
    QTest::newRow("B5") << int(QPageSize::JisB5) << "516 x 729";
}

void CardPaperTest::otherPaper()
{
    QFETCH(int, size);
    QFETCH(QString, points);

    FreshStart start;
    const CardPaper paper = paperFromTheRecord(Progress);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = start.workingDir() + QStringLiteral("/other.pdf");
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::PageSizeId(size)));
    QVERIFY(cardprinting::PaintPages(printer, paper));

    QVERIFY2(pdfInfo(pdf, QStringLiteral("Page size")).startsWith(points),
             qPrintable(pdfInfo(pdf, QStringLiteral("Page size"))));
    // Scaled to the paper, nothing cut off.
    QCOMPARE(questionsOn(pageText(pdf, 2, true)).size(), cardprinting::WorksheetQuestions);
    QVERIFY(pageText(pdf, 1).contains(QStringLiteral("9×9")));
    QVERIFY(pageText(pdf, 1).contains(QStringLiteral("まだ")));
}

void CardPaperTest::printDialog()
{
    FreshStart start;
    paperFromTheRecord(Progress);
    KukuCard &card = *CardKeeper::cardOf(tovikbas::form1());
    QVERIFY(openParentPage(start.clock(), card));
    PaperButtons *buttons = card.paper();
    QSignalSpy done(buttons, &PaperButtons::paperDone);

    // Cancelled: nothing printed, and the button is back.
    QTest::mouseClick(buttons->cmdPrint(), Qt::LeftButton);
    QPrintDialog *dialog = openPrintDialog();
    QVERIFY(dialog);
    QVERIFY(!buttons->cmdPrint()->isEnabled());
    // With or without printers, a PDF file is offered.
    auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
    QVERIFY(printers);
    QVERIFY(printers->count() >= 1);
    const int toFile = printers->count() - 1;
    QVERIFY2(printers->itemText(toFile).contains(QStringLiteral("PDF")),
             qPrintable(printers->itemText(toFile)));
    QVERIFY(dialog->grab().save(QCoreApplication::applicationDirPath()
                                + QStringLiteral("/print-dialog.png")));
    dialog->reject();
    QTRY_COMPARE(done.count(), 1);
    QVERIFY(buttons->cmdPrint()->isEnabled());
    QVERIFY(buttons->lblPaper()->text().isEmpty());
    QVERIFY(QDir(start.workingDir())
                    .entryList(QDir::Files)
                    .filter(QStringLiteral(".pdf"))
                    .isEmpty());

    // To a PDF file chosen in the dialog: the three pages, drawn off the GUI thread.
    QTest::mouseClick(buttons->cmdPrint(), Qt::LeftButton);
    dialog = openPrintDialog();
    QVERIFY(dialog);
    printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
    printers->setCurrentIndex(printers->count() - 1);
    auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
    QVERIFY(fileName);
    const QString pdf = start.workingDir() + QStringLiteral("/chosen.pdf");
    fileName->setText(pdf);
    dialog->accept();
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, 10000);
    QCOMPARE(buttons->lblPaper()->text(), QStringLiteral("いんさつしました。"));
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("4"));
    QVERIFY(pageText(pdf, 2).contains(QStringLiteral("にがて プリント")));
    QVERIFY(pageText(pdf, 4).contains(QStringLiteral("がんばりカード")));

    // Said where it belongs and only then: not beside the next thing the parent does there,
    // nor on the page opened again later, nor when it went well while she was elsewhere.
    QTest::mouseClick(buttons->cmdSaveCsv(), Qt::LeftButton);
    QVERIFY(buttons->lblPaper()->text().isEmpty());
    QTRY_VERIFY(qobject_cast<QDialog *>(QApplication::activeModalWidget()));
    qobject_cast<QDialog *>(QApplication::activeModalWidget())->reject();
    QTRY_COMPARE(done.count(), 3);
    QVERIFY(buttons->lblPaper()->text().isEmpty());
    QTest::mouseClick(buttons->cmdPrint(), Qt::LeftButton);
    dialog = openPrintDialog();
    QVERIFY(dialog);
    printToPdfFile(*dialog, pdf);
    card.showParentPage(false);
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 4, 10000);
    QVERIFY(openParentPage(start.clock(), card));
    QVERIFY(buttons->lblPaper()->text().isEmpty());

    // A file that cannot be made is said so, not passed off as printed.
    QTest::mouseClick(buttons->cmdPrint(), Qt::LeftButton);
    dialog = openPrintDialog();
    QVERIFY(dialog);
    printToPdfFile(*dialog, start.workingDir() + QStringLiteral("/no such folder/card.pdf"));
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 5, 10000);
    QVERIFY2(buttons->lblPaper()->text().startsWith(QStringLiteral("印刷できませんでした")),
             qPrintable(buttons->lblPaper()->text()));
    QVERIFY(buttons->cmdPrint()->isEnabled());
    // Left and opened again, the page has forgotten it too.
    card.showParentPage(false);
    QVERIFY(openParentPage(start.clock(), card));
    QVERIFY(buttons->lblPaper()->text().isEmpty());
}

void CardPaperTest::buttonsBesideTheRecordsNews()
{
    FreshStart start;
    paperFromTheRecord(Progress);
    KukuCard &card = *CardKeeper::cardOf(tovikbas::form1());
    platform::RecordSummary record = platform::ReadRecordSummary(QDate::currentDate());
    record.damagedFile = start.recordFile() + QStringLiteral(".broken-20261220T100000Z");
    record.answersKept = 120;
    card.showRecord(record);
    QCoreApplication::processEvents();
    QVERIFY(openParentPage(start.clock(), card));

    // The news of the record comes under the buttons, and all of it stays on the card.
    const RecordNotice *notice = card.lblRecordNotice();
    const PaperButtons *paper = card.paper();
    QVERIFY(notice->isVisible());
    const QRect noticeOnCard(notice->mapTo(&card, QPoint(0, 0)), notice->size());
    const QRect paperOnCard(paper->mapTo(&card, QPoint(0, 0)), paper->size());
    QVERIFY(!noticeOnCard.intersects(paperOnCard));
    QVERIFY(noticeOnCard.top() >= paperOnCard.bottom());
    QVERIFY(card.rect().contains(noticeOnCard));
    QVERIFY(card.rect().contains(paperOnCard));
    QVERIFY(card.grab().save(QCoreApplication::applicationDirPath()
                             + QStringLiteral("/card-with-notice.png")));
}

void CardPaperTest::testStampsFromTheRecord_data()
{
    QTest::addColumn<int>("child");
    // Each table's あがり, さがり, バラバラ: G gold, P passed, . not yet; empty: no stamps.
    QTest::addColumn<QString>("marks");

    const QString none = QString(27, QLatin1Char('.'));
    QTest::newRow("the best of each test, a failed one left empty")
            << 0 << QStringLiteral("GP.") + QStringLiteral("..P") + none.left(21);
    QTest::newRow("a sister with a stopped test only") << 1 << none;
    QTest::newRow("a child without tests") << 2 << QString();
}

void CardPaperTest::testStampsFromTheRecord()
{
    QFETCH(int, child);
    QFETCH(QString, marks);

    FreshStart start;
    qint32 ids[3] = {platform::ReadChildren().first().id, 0, 0};
    QCOMPARE(platform::AddChild(QStringLiteral("ゆい"), &ids[1]), platform::ChildChange::Done);
    QCOMPARE(platform::AddChild(QStringLiteral("そう"), &ids[2]), platform::ChildChange::Done);
    QDateTime at = QDateTime::currentDateTimeUtc().addSecs(-600);
    auto take = [&](int who, qint16 table, TestKind kind, bool finished, bool passed, bool gold) {
        platform::ChooseRecordChild(ids[who]);
        platform::TestRecord test;
        at = at.addSecs(60);
        test.atUtc = at;
        test.table = table;
        test.kind = kind;
        test.ms = 20000;
        test.asked = finished ? 9 : 4;
        test.right = test.asked;
        test.finished = finished;
        test.passed = passed;
        test.gold = gold;
        test.limitMs = 60000;
        platform::RecordTest(test);
    };
    take(0, 1, TestKind::Agari, true, true, true);
    take(0, 1, TestKind::Agari, true, true, false);
    take(0, 1, TestKind::Sagari, true, true, false);
    take(0, 2, TestKind::Barabara, true, true, false);
    take(0, 3, TestKind::Agari, true, false, false);
    take(1, 4, TestKind::Sagari, false, false, false);

    platform::ChooseRecordChild(ids[child]);
    start.storeSetting(QStringLiteral("Child"), QString::number(ids[child]));
    tovikbas::LoadChild();
    const CardPaper paper = paperFromTheRecord(Progress);
    QString printed;
    if (paper.tests) {
        for (const RowTests &row : *paper.tests)
            for (TestMark mark : row)
                printed += mark == TestMark::Gold  ? QLatin1Char('G')
                        : mark == TestMark::Passed ? QLatin1Char('P')
                                                   : QLatin1Char('.');
    }
    QCOMPARE(printed, marks);

    const QString pdf = start.workingDir() + QStringLiteral("/stamps.pdf");
    QVERIFY(cardprinting::PrintToPdf(pdf, paper));
    const QString card = pageText(pdf, 1);
    QCOMPARE(card.contains(QStringLiteral("バラバラ")), !marks.isEmpty());
}

QTEST_MAIN(CardPaperTest)
#include "tst_cardpaper.moc"
