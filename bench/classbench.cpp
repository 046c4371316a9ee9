// The 九九検定表's figures: how long the teacher's page takes to open on a class of 40, each
// child with a year of answers (8 000 each) and her tests, from the click to the sheet
// drawn; and the sheet printed to A4 and saved as CSV. Target: opening within 300 ms.
//
//   tovik_classbench [--quick]      --quick: 3 openings instead of 9
//
// Exits with 1 when the target does not hold.
#include "benchtime.h"

#include "drill/tovikbas.h"
#include "platform/record/recordschema.h"
#include "platform/record/recordstore.h"
#include "windows/class/classroom.h"
#include "windows/class/sheetview.h"
#include "windows/class/teacherwindow.h"
#include "windows/main/form1.h"
#include "windows/paper/classsheetpaper.h"
#include "windows/windowsetup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using bench::median;
using bench::steadyMs;

namespace {

constexpr int Children = 40;
constexpr int AnswersEach = 8000;
constexpr double TargetMs = 300;

// A class of 40 with a school year of answers each, written as the program's schema has
// them, before the program opens the file.
bool makeRecord(const QString &path)
{
    // A connection of its own name, apart from Qt's default one; main removes it by that name once
    // this function has returned.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    db.setDatabaseName(path);
    if (!db.open())
        return false;
    QSqlQuery query(db);
    for (const QStringList &step : platform::RecordMigrationSteps()) {
        for (const QString &statement : step) {
            if (!query.exec(statement))
                return false;
        }
    }
    query.exec(QStringLiteral("PRAGMA user_version = %1").arg(platform::RecordSchemaVersion));
    // One transaction around the 320 000 answers and 2 400 tests; without it SQLite would commit
    // each insert on its own, which takes far longer.
    db.transaction();
    query.exec(QStringLiteral("INSERT INTO class (id, name) VALUES (1, '2年1組')"));
    QSqlQuery child(db);
    child.prepare(QStringLiteral("INSERT INTO child (id, name, class, class_number, reading) "
                                 "VALUES (?, ?, 1, ?, 'よみ')"));
    QSqlQuery answer(db);
    answer.prepare(QStringLiteral("INSERT INTO answer (answered_at, a, b, typed, value, correct, "
                                  "ms, child) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery test(db);
    test.prepare(QStringLiteral("INSERT INTO test (taken_at, tbl, kind, ms, right_count, asked, "
                                "finished, passed, gold, limit_ms, child) VALUES (?, ?, ?, ?, 9, "
                                "9, 1, ?, ?, 30000, ?)"));
    // The fixed seed gives the same answers at every run, so timings can be compared; only the
    // dates move, as they count back from now.
    std::mt19937 random(20270104);
    std::uniform_int_distribution<int> factor(1, 9);
    std::uniform_real_distribution<double> unit(0, 1);
    const QDateTime first = QDateTime::currentDateTimeUtc().addDays(-365);
    static const QString Kinds[] = {QStringLiteral("agari"), QStringLiteral("sagari"),
                                    QStringLiteral("barabara")};
    for (int n = 1; n <= Children; ++n) {
        // Ids run from 2 to 41, while names and class numbers run from 1 to 40.
        const int id = n + 1;
        child.addBindValue(id);
        child.addBindValue(QStringLiteral("児童 %1").arg(n));
        child.addBindValue(n);
        if (!child.exec())
            return false;
        QDateTime at = first;
        // 21 steps of 8 s and one of 86 232 s make exactly a day. 8 000 answers are 363 such days
        // and 14 steps more, so the last one still lies before now.
        for (int i = 0; i < AnswersEach; ++i) {
            // About 22 answers on each of the year's days, in a few minutes each morning.
            at = at.addMSecs(i % 22 == 21 ? qint64(86'400'000 - 21 * 8'000) : qint64(8'000));
            const int a = factor(random);
            const int b = factor(random);
            const bool right = unit(random) < 0.85;
            answer.addBindValue(at.toString(Qt::ISODateWithMs));
            answer.addBindValue(a);
            answer.addBindValue(b);
            // A wrong answer is the product plus one: 7 × 8 is typed as 57. The typed text, the
            // value and the correct flag must agree.
            answer.addBindValue(QString::number(right ? a * b : a * b + 1));
            answer.addBindValue(right ? a * b : a * b + 1);
            answer.addBindValue(right ? 1 : 0);
            answer.addBindValue(1000 + int(unit(random) * 5000));
            answer.addBindValue(id);
            if (!answer.exec())
                return false;
        }
        // Tests lie 5 days apart, the last on day 295. For t = 10 that is day 50, table 2 and the
        // kind sagari.
        for (int t = 0; t < 60; ++t) {
            const int table = 1 + t % 9;
            test.addBindValue(first.addDays(t * 5).toString(Qt::ISODateWithMs));
            test.addBindValue(table);
            test.addBindValue(Kinds[t % 3]);
            test.addBindValue(15000 + int(unit(random) * 30000));
            test.addBindValue(unit(random) < 0.6 ? 1 : 0);
            test.addBindValue(unit(random) < 0.3 ? 1 : 0);
            test.addBindValue(id);
            if (!test.exec())
                return false;
        }
    }
    // The rows count only once the commit succeeds, so its result is the function's. An earlier
    // return leaves the transaction uncommitted.
    const bool done = db.commit();
    db.close();
    return done;
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform cannot raise the page and says so at every opening.
    static const QtMessageHandler usual = qInstallMessageHandler(nullptr);
    // Qt takes a plain function pointer here, so the lambda can capture nothing; it reaches the
    // earlier handler because that variable is static.
    qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &where, const QString &text) {
                if (!text.contains(QLatin1String("does not support raise()")))
                    if (usual)
                        usual(type, where, text);
            });
    // Must be set before QApplication is constructed, which picks the platform then. A platform
    // the caller has chosen stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Data and settings go to a temporary directory, which is deleted when main returns, so that a
    // run keeps clear of the user's own record. The variables must be set before a path is looked
    // up.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    const bool quick = QCoreApplication::arguments().contains(QStringLiteral("--quick"));
    windowsetup::Prepare();

    // SQLite creates a missing file but not a missing directory.
    QDir().mkpath(QDir(home.path()).filePath(QStringLiteral("data/Mivalo")));
    double began = steadyMs();
    if (!makeRecord(platform::RecordFilePath())) {
        std::fprintf(stderr, "classbench: cannot make the record\n");
        return 2;
    }
    // Only possible here: the database and query objects inside makeRecord must be gone first, or
    // Qt warns that the connection is still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    std::printf("record: %d children, %d answers each, made in %.0f ms\n", Children, AnswersEach,
                steadyMs() - began);
    // Started only after the record is written and its connection closed, so the store finds the
    // full class.
    platform::StartRecordStore();
    Form1 &main = tovikbas::form1();

    // The first opening makes the window; each later one reads the record and draws anew.
    std::vector<double> openings;
    // The first opening is kept out of the median, which is then taken over 8 values, or 2 with
    // --quick.
    double firstMs = 0;
    const int runs = quick ? 3 : 9;
    for (int i = 0; i < runs; ++i) {
        began = steadyMs();
        TeacherWindow &page = TeacherWindow::openFor(main);
        // Drawn: the sheet's own picture, as the screen shows it.
        page.sheetView()->grab();
        // grab returns once the widget is painted into a pixmap, so the drawing is inside the
        // measured time.
        const double ms = steadyMs() - began;
        if (i == 0)
            firstMs = ms;
        else
            openings.push_back(ms);
        // A sheet without all 40 children would make the time meaningless. Exit code 2 means the
        // bench itself failed, 1 that the target was missed. The check comes after the clock is
        // read and costs the figure nothing.
        if (page.sheetView()->sheet().rows.size() != Children) {
            std::fprintf(stderr, "classbench: the sheet has %d rows\n",
                         int(page.sheetView()->sheet().rows.size()));
            return 2;
        }
        // Hidden again so that the next round has a page to bring up, not one already showing.
        page.hide();
    }
    // Of 8 values this is the fifth smallest; of the 2 with --quick, the slower one.
    const double again = median(openings);
    std::printf("検定表 opens: first %.0f ms, again %.0f ms (median of %d; target %.0f ms)\n",
                firstMs, again, int(openings.size()), TargetMs);

    TeacherWindow &page = TeacherWindow::openFor(main);
    // Taken after the page is open, so the printing time leaves the opening out.
    began = steadyMs();
    const QString pdf = QDir(home.path()).filePath(QStringLiteral("sheet.pdf"));
    classsheetpaper::SheetToPdf(pdf, page.sheetView()->sheet());
    std::printf("printed to A4: %.0f ms, %lld bytes\n", steadyMs() - began, QFileInfo(pdf).size());
    began = steadyMs();
    QString error;
    classsheetpaper::SaveSheetCsv(QDir(home.path()).filePath(QStringLiteral("sheet.csv")),
                                  page.sheetView()->sheet(), error);
    std::printf("saved as CSV: %.1f ms\n", steadyMs() - began);

    tovikbas::Unload();
    platform::CloseRecordStore();
    // Both the first opening and the median must hold, and exactly 300 ms still does. Printing and
    // saving are reported but not judged.
    const bool held = firstMs <= TargetMs && again <= TargetMs;
    std::printf("target %s\n", held ? "held" : "MISSED");
    return held ? 0 : 1;
}
