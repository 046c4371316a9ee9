/*
 * Turns a class list file into children in the record, or into a message saying why not.
 * ImportRosterFile reads the lines, parses them, groups the entries by class in memory and checks
 * them, and only then makes its single call to the record store. An early exit goes through
 * refused, so a fault found on the last line still leaves the record untouched. After a successful
 * import the list of children held in memory is read again.
 */
#include "classroster.h"

#include "drill/children.h"
#include "drill/rules/rosterrule.h"

#include "platform/textinput.h"

#include <QFileInfo>

namespace tovikbas {

namespace {

QString readProblem(const platform::TextLines &file)
{
    switch (file.fault) {
    case platform::TextFault::None:
        return QString();
    case platform::TextFault::Missing:
        return QStringLiteral("ファイルがありません。");
    case platform::TextFault::Folder:
        return QStringLiteral("ファイルではなくフォルダーです。");
    case platform::TextFault::Unreadable:
        return QStringLiteral("ファイルを読めません（%1）。").arg(file.error);
    case platform::TextFault::TooManyLines:
        return QStringLiteral("%1行より長い名簿は読めません。").arg(MostRosterLines);
    case platform::TextFault::LineTooLong:
        return QStringLiteral("%1行目: 行が長すぎます。").arg(file.faultLine);
    case platform::TextFault::NotText:
        // A line number above 0 points at the undecodable text; otherwise the message says that
        // Shift_JIS cannot be read on this computer.
        return file.faultLine > 0
                ? QStringLiteral("%1行目: UTF-8 でも Shift_JIS でもない文字があります。")
                          .arg(file.faultLine)
                : QStringLiteral("この コンピューターでは Shift_JIS を読めません。");
    }
    // Reached only by a value outside the cases above; the reader's own error text is then passed
    // on.
    return file.error;
}

RosterImport refused(const QString &why)
{
    // done keeps its default of false, which tells the caller that nothing was imported.
    RosterImport result;
    result.message = QStringLiteral("名簿を読み込みませんでした。%1").arg(why);
    return result;
}

} // namespace

RosterImport ImportRosterFile(const QString &path, const QString &className)
{
    // Bytes: a Shift_JIS line of LongestRosterLine characters takes twice as many, UTF-8 three.
    const platform::TextLines file =
            platform::ReadJapaneseTextLines(path, MostRosterLines, 3 * LongestRosterLine);
    if (file.fault != platform::TextFault::None)
        return refused(readProblem(file));
    const Roster roster = ParseRoster(file.lines);
    if (!roster.error.isEmpty())
        return refused(roster.error);
    QString fallback = CleanRosterText(className);
    // completeBaseName cuts only the last suffix: "3-2.spring.csv" gives "3-2.spring" before
    // cleaning.
    if (fallback.isEmpty())
        fallback = CleanRosterText(QFileInfo(path).completeBaseName());
    QList<platform::RosterClass> classes;
    for (const RosterEntry &entry : roster.entries) {
        const QString name = entry.className.isEmpty() ? fallback : entry.className;
        // Checked for each entry because the fallback has not been checked before; a bad one is
        // reported at the first line that uses it.
        if (const QString problem = ClassNameProblem(name); !problem.isEmpty())
            return refused(QStringLiteral("%1行目: %2").arg(entry.line).arg(problem));
        // Classes keep the order in which they first appear, and the lines of one class need not
        // stand together.
        auto list =
                std::find_if(classes.begin(), classes.end(),
                             [&name](const platform::RosterClass &c) { return c.name == name; });
        if (list == classes.end()) {
            classes.append({name, {}});
            // append may move the list's storage, so the old iterator is no longer valid and is
            // set to the new last class.
            list = classes.end() - 1;
        }
        for (const platform::ClassChild &earlier : std::as_const(list->children)) {
            // Numbers must be unique within a class only: number 5 may occur in two classes, but a
            // second 5 in one class refuses the file, naming the later line.
            if (earlier.number == entry.number)
                return refused(QStringLiteral("%1行目: %2 の出席番号 %3 がもう あります。")
                                       .arg(entry.line)
                                       .arg(name)
                                       .arg(entry.number));
        }
        list->children.append({0, 0, entry.number, entry.name, entry.reading});
    }
    RosterImport result;
    // The first and only write; the checks above have to stay before it for a refusal to change
    // nothing.
    result.change = platform::ImportRoster(classes);
    if (!result.change.done)
        return refused(result.change.error);
    result.done = true;
    QStringList lines;
    for (const platform::ClassRecord &done : std::as_const(result.change.classes))
        lines << done.name;
    result.message = QStringLiteral("%1 の名簿を読み込みました。新しい子 %2人、名前が変わった子 "
                                    "%3人、そのまま %4人")
                             .arg(lines.join(QStringLiteral("・")))
                             .arg(result.change.added)
                             .arg(result.change.renamed)
                             .arg(result.change.unchanged);
    // Children in the record but not in the file are mentioned only when there are some; the
    // closing mark is added afterwards so that it ends either form of the message.
    if (result.change.notInList > 0)
        result.message += QStringLiteral("、名簿になかった子 %1人（そのまま残しました）")
                                  .arg(result.change.notInList);
    result.message += QStringLiteral("。");
    // The windows show the children the record has now.
    ChildrenEdited();
    return result;
}

} // namespace tovikbas
