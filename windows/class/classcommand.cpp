#include "classcommand.h"

#include "classroom.h"
#include "windows/elements/windowfonts.h"
#include "windows/paper/classsheetpaper.h"

#include "drill/classroster.h"
#include "platform/record/recordstore.h"
#include "platform/wallclock.h"

#include <QApplication>
#include <QScopeGuard>

#include <algorithm>
#include <cstdio>

namespace classroom {

int RunCommand(int argc, char *argv[])
{
    QString roster;
    QString pdf;
    QString csv;
    QString className;
    bool asked = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument = argv[i];
        QString *value = argument == "--import-roster" ? &roster
                : argument == "--sheet-pdf"            ? &pdf
                : argument == "--sheet-csv"            ? &csv
                : argument == "--class"                ? &className
                                                       : nullptr;
        if (!value)
            continue;
        if (i + 1 >= argc) {
            std::fprintf(stderr, "tovik: %s needs a value\n", argv[i]);
            return 2;
        }
        *value = QString::fromLocal8Bit(argv[++i]);
        asked = asked || value != &className;
    }
    if (!asked)
        return -1;
    // Files only: drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    windowfonts::InstallSubstitutions();
    platform::StartRecordStore();
    const auto closing = qScopeGuard([] { platform::CloseRecordStore(); });
    if (!roster.isEmpty()) {
        const tovikbas::RosterImport done = tovikbas::ImportRosterFile(roster, className);
        std::fprintf(done.done ? stdout : stderr, "tovik: %s\n", qPrintable(done.message));
        if (!done.done)
            return 1;
    }
    if (pdf.isEmpty() && csv.isEmpty())
        return 0;
    const QList<platform::ClassRecord> classes = platform::ReadClasses();
    const auto room = std::find_if(classes.cbegin(), classes.cend(), [&](const auto &c) {
        return className.isEmpty() ? c.id == classroom::ChosenClass() : c.name == className;
    });
    if (room == classes.cend()) {
        std::fprintf(
                stderr, "tovik: %s\n",
                qPrintable(
                        className.isEmpty()
                                ? QStringLiteral("記録にクラスがありません。")
                                : QStringLiteral("クラス %1 は記録にありません。").arg(className)));
        return 1;
    }
    const QDate today = platform::WallToday();
    const classsheetpaper::SheetPaper sheet = classsheetpaper::SheetFor(
            room->name, platform::ReadClassSheet(room->id, today.addDays(1 - today.dayOfWeek())),
            today);
    if (!pdf.isEmpty() && !classsheetpaper::SheetToPdf(pdf, sheet)) {
        std::fprintf(stderr, "tovik: %s\n",
                     qPrintable(QStringLiteral("%1 に印刷できませんでした。").arg(pdf)));
        return 1;
    }
    QString error;
    if (!csv.isEmpty() && !classsheetpaper::SaveSheetCsv(csv, sheet, error)) {
        std::fprintf(stderr, "tovik: %s\n", qPrintable(error));
        return 1;
    }
    std::fprintf(stdout, "tovik: %s\n",
                 qPrintable(QStringLiteral("%1 の九九検定表（%2人）を書きました。")
                                    .arg(room->name)
                                    .arg(sheet.rows.size())));
    return 0;
}

} // namespace classroom
