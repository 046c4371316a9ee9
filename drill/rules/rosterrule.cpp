/*
 * Reads a class list, given as lines of comma- or tab-separated text, into roster entries, or
 * refuses the whole list at the first fault with a message and its line number. ParseRoster splits
 * a line into cells, lets the first filled line name the columns, then cleans each cell and checks
 * the entry before keeping it. The problem functions return an empty string when the text is
 * acceptable, and count characters by code point. They do no cleaning themselves, so ParseRoster
 * passes them text that has been through CleanRosterText.
 */
#include "rosterrule.h"

#include <QHash>

#include <algorithm>

namespace tovikbas {

namespace {

enum class Column { Number, Name, Reading, Class };

bool isBlank(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\u3000';
}

bool isKana(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return true;
    default:
        // Unicode gives these marks the script Common, not Hiragana or Katakana, so they have to
        // be named one by one.
        return c == U'ー' || c == U'・' || c == U' ' || c == U'゛' || c == U'゜';
    }
}

// A class's names also number children (はな2) and shorten names (J.).
bool nameLetter(char32_t c)
{
    return ChildNameLetter(c) || c == U'.' || QChar::isDigit(c);
}

// One line's cells, RFC 4180: quotes around a cell, doubled inside it. A quote left open
// is a fault: a line break inside a cell is no class list's.
bool splitCells(const QString &line, QChar separator, QStringList &cells)
{
    cells.clear();
    QString cell;
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // Inside quotes a separator is plain text: "a,b",c gives the cells a,b and c. A doubled
        // quote stands for one, so "a""b" gives a"b, and the extra ++i skips the second of the
        // pair.
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
        } else if (c == separator) {
            cells << cell;
            cell.clear();
            // Each cell may open quotes once, so the flag starts afresh after a separator.
            wasQuoted = false;
        } else if (c == QLatin1Char('"') && cell.trimmed().isEmpty() && !wasQuoted) {
            // Quotes open only while the cell is still blank, and the blanks before them are
            // dropped. Later in a cell, or after its quotes have closed, a quote is kept as an
            // ordinary character.
            cell.clear();
            quoted = wasQuoted = true;
        } else {
            cell += c;
        }
    }
    // The last cell has no separator after it, so it is added here; a line ending in a separator
    // therefore gets an empty last cell.
    cells << cell;
    return !quoted;
}

// The header's words for each column, as school systems write them.
bool headerColumn(const QString &cell, Column &column)
{
    static const QHash<QString, Column> words{
            {QStringLiteral("出席番号"), Column::Number},
            {QStringLiteral("番号"), Column::Number},
            {QStringLiteral("ばんごう"), Column::Number},
            {QStringLiteral("no"), Column::Number},
            {QStringLiteral("no."), Column::Number},
            {QStringLiteral("名前"), Column::Name},
            {QStringLiteral("氏名"), Column::Name},
            {QStringLiteral("なまえ"), Column::Name},
            {QStringLiteral("児童名"), Column::Name},
            {QStringLiteral("name"), Column::Name},
            {QStringLiteral("よみ"), Column::Reading},
            {QStringLiteral("よみがな"), Column::Reading},
            {QStringLiteral("ふりがな"), Column::Reading},
            {QStringLiteral("フリガナ"), Column::Reading},
            {QStringLiteral("読み"), Column::Reading},
            {QStringLiteral("クラス"), Column::Class},
            {QStringLiteral("組"), Column::Class},
            {QStringLiteral("学級"), Column::Class},
            {QStringLiteral("class"), Column::Class},
    };
    // Cleaning and case folding come before the lookup, so full-width ＮＯ finds "no" and half-width
    // katakana finds フリガナ. A word added to the table must itself be in that cleaned, folded form
    // or it will not be found.
    const auto found = words.constFind(CleanRosterText(cell).toCaseFolded());
    if (found == words.constEnd())
        return false;
    column = *found;
    return true;
}

bool classNumber(const QString &cell, int &number)
{
    // Full-width digits become ASCII ones here, so １２ reads as 12. Three digits at most keep toInt
    // far from overflow and set the upper limit of 999; 007 gives 7, while 000 fails the test for
    // at least 1.
    const QString plain = CleanRosterText(cell);
    if (plain.isEmpty() || plain.size() > 3
        || !std::all_of(plain.cbegin(), plain.cend(),
                        [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return false;
    number = plain.toInt();
    return number >= 1;
}

Roster refused(int line, const QString &reason)
{
    Roster roster;
    roster.errorLine = line;
    roster.error = line > 0 ? QStringLiteral("%1行目: %2").arg(line).arg(reason) : reason;
    return roster;
}

} // namespace

QString CleanRosterText(const QString &text)
{
    // Compatibility normalization turns full-width letters and digits into plain ones and
    // half-width kana into full-width, so that later comparisons see one spelling.
    const QList<uint> codes = text.normalized(QString::NormalizationForm_KC).toUcs4();
    QString clean;
    bool blank = false;
    for (const uint code : codes) {
        const char32_t c = char32_t(code);
        if (isBlank(c)) {
            // A blank is only noted here and written before the next visible character. Runs thus
            // shrink to one space, and blanks at either end disappear: "  はな   こ " becomes "はな こ".
            blank = !clean.isEmpty();
            continue;
        }
        if (blank)
            clean += QLatin1Char(' ');
        blank = false;
        clean += QString::fromUcs4(&c, 1);
    }
    return clean;
}

QString RosterNameProblem(const QString &name)
{
    // Counted in code points, a kanji outside the basic plane is one character, where
    // QString::size() would count two.
    const QList<uint> codes = name.toUcs4();
    if (codes.isEmpty())
        return QStringLiteral("名前がありません。");
    if (codes.size() > LongestRosterName)
        return QStringLiteral("名前は%1文字までです。").arg(LongestRosterName);
    if (!std::all_of(codes.begin(), codes.end(), [](uint c) { return nameLetter(char32_t(c)); }))
        return QStringLiteral("名前に使えない文字があります。");
    return QString();
}

QString RosterReadingProblem(const QString &reading)
{
    const QList<uint> codes = reading.toUcs4();
    if (codes.size() > LongestRosterName)
        return QStringLiteral("よみは%1文字までです。").arg(LongestRosterName);
    // An empty reading passes, since all_of holds for no characters: the reading is optional.
    if (!std::all_of(codes.begin(), codes.end(), [](uint c) { return isKana(char32_t(c)); }))
        return QStringLiteral("よみは かなで書いてください。");
    return QString();
}

QString ClassNameProblem(const QString &name)
{
    const QList<uint> codes = name.toUcs4();
    if (codes.isEmpty())
        return QStringLiteral("クラスの名前がありません。");
    if (codes.size() > LongestRosterName)
        return QStringLiteral("クラスの名前は%1文字までです。").arg(LongestRosterName);
    // Refuses control characters, line breaks among them; ParseRoster relies on this when it joins
    // class and number with a line break.
    if (!std::all_of(codes.begin(), codes.end(),
                     [](uint c) { return QChar::isPrint(char32_t(c)); }))
        return QStringLiteral("クラスの名前に使えない文字があります。");
    return QString();
}

bool ChildNameLetter(char32_t c)
{
    // Accepted before the tests below, which would turn them away: the long-vowel mark ー is a
    // letter but has the script Common, and the others are not letters.
    if (c == U'-' || c == U'\'' || c == U'・' || c == U'ー' || c == U' ')
        return true;
    // Nonspacing marks are let through to the script test because a combining accent or voicing
    // mark with no composed form stays a separate code point after normalization. Their script is
    // usually Inherited, hence that case below.
    if (!QChar::isLetter(c) && QChar::category(c) != QChar::Mark_NonSpacing)
        return false;
    switch (QChar::script(c)) {
    case QChar::Script_Latin:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Han:
    case QChar::Script_Inherited:
        return true;
    default:
        return false;
    }
}

Roster ParseRoster(const QStringList &lines)
{
    // Checked before any line is read, so an overlong list costs no parsing.
    if (lines.size() > MostRosterLines)
        return refused(0, QStringLiteral("%1行より長い名簿は読めません。").arg(MostRosterLines));
    Roster roster;
    // Without a header, the columns in their usual order.
    QList<Column> columns{Column::Number, Column::Name, Column::Reading, Column::Class};
    bool headerSeen = false;
    QHash<QString, int> numberLines; // class and number: the line that had them
    QStringList cells;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNumber = int(i) + 1;
        const QString &line = lines.at(i);
        if (line.size() > LongestRosterLine)
            return refused(lineNumber, QStringLiteral("行が長すぎます。"));
        if (line.trimmed().isEmpty())
            continue;
        // Chosen for each line on its own. A comma anywhere, even inside quotes, makes the comma
        // the separator; tabs separate only in a line without commas.
        const QChar separator = line.contains(QLatin1Char('\t')) && !line.contains(QLatin1Char(','))
                ? QLatin1Char('\t')
                : QLatin1Char(',');
        if (!splitCells(line, separator, cells))
            return refused(lineNumber, QStringLiteral("「\"」が閉じていません。"));
        // A spreadsheet's empty cells at the end of a line.
        while (cells.size() > 2 && CleanRosterText(cells.last()).isEmpty())
            cells.removeLast();
        // A header names its columns: a first cell without digits.
        const QString first = CleanRosterText(cells.first());
        // Only the first filled line can be a header, for after it either headerSeen is set or an
        // entry exists. An empty first cell also counts as having no digits, so such a line is
        // read as a header and refused for its unknown word.
        if (!headerSeen && roster.entries.isEmpty()
            && std::none_of(first.cbegin(), first.cend(), [](QChar c) { return c.isDigit(); })) {
            QList<Column> named;
            for (const QString &cell : std::as_const(cells)) {
                Column column;
                if (!headerColumn(cell, column))
                    return refused(lineNumber,
                                   QStringLiteral("見出しの「%1」は出席番号・名前・よみ・クラスの"
                                                  "どれでもありません。")
                                           .arg(CleanRosterText(cell)));
                if (named.contains(column))
                    return refused(lineNumber, QStringLiteral("見出しに同じ列が二つあります。"));
                named << column;
            }
            if (!named.contains(Column::Number) || !named.contains(Column::Name))
                return refused(lineNumber, QStringLiteral("見出しに出席番号と名前が要ります。"));
            // From here on a cell's place is looked up in the header's order, which also lowers
            // the number of cells a line may have: under a header of two columns, a third filled
            // cell is refused.
            columns = named;
            headerSeen = true;
            continue;
        }
        // A line may stop early, leaving its last columns unset, but more cells than columns would
        // read past the end of columns below.
        if (cells.size() < 2 || cells.size() > columns.size())
            return refused(lineNumber,
                           QStringLiteral("列の数が違います（%1列。出席番号・名前・よみ・クラスの"
                                          "%2列までです）。")
                                   .arg(cells.size())
                                   .arg(columns.size()));
        RosterEntry entry;
        entry.line = lineNumber;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const QString cell = CleanRosterText(cells.at(c));
            switch (columns.at(c)) {
            case Column::Number:
                // The message depends on the cell: 0 or 1000 is all digits and gets the one about
                // the range, while a word gets the one about not being a number. The isEmpty test
                // is needed because all_of also holds for an empty cell.
                if (!classNumber(cell, entry.number))
                    return refused(
                            lineNumber,
                            std::all_of(cell.cbegin(), cell.cend(),
                                        [](QChar c) { return c.isDigit(); })
                                            && !cell.isEmpty()
                                    ? QStringLiteral("出席番号「%1」は 1 から 999 までです。")
                                              .arg(cell)
                                    : QStringLiteral("出席番号「%1」が数ではありません。")
                                              .arg(cell));
                break;
            case Column::Name:
                entry.name = cell;
                break;
            case Column::Reading:
                entry.reading = cell;
                break;
            case Column::Class:
                entry.className = cell;
                break;
            }
        }
        // classNumber accepts nothing below 1, so 0 here means that the line ended before its
        // number column, as it can when the header puts the number third or fourth.
        if (entry.number == 0)
            return refused(lineNumber, QStringLiteral("出席番号がありません。"));
        // These checks wait until all the cells are read, so they run in the same order whatever
        // order the header gives the columns.
        if (const QString problem = RosterNameProblem(entry.name); !problem.isEmpty())
            return refused(lineNumber, problem);
        if (const QString problem = RosterReadingProblem(entry.reading); !problem.isEmpty())
            return refused(lineNumber, problem);
        if (!entry.className.isEmpty()) {
            if (const QString problem = ClassNameProblem(entry.className); !problem.isEmpty())
                return refused(lineNumber, problem);
        }
        // The line break keeps the two parts apart: without it class 1 with number 12 and class 11
        // with number 2 would both give 112. The same number in two classes is allowed.
        const QString key = entry.className + QLatin1Char('\n') + QString::number(entry.number);
        if (const auto earlier = numberLines.constFind(key); earlier != numberLines.constEnd())
            return refused(lineNumber,
                           QStringLiteral("出席番号 %1 が%2行目と同じです。")
                                   .arg(entry.number)
                                   .arg(*earlier));
        numberLines.insert(key, lineNumber);
        roster.entries << entry;
    }
    // Reached by an empty list, by one of blank lines only, and by a header with no children under
    // it.
    if (roster.entries.isEmpty())
        return refused(0, QStringLiteral("名簿に子どもが一人もいません。"));
    // A line cut short, or a cell forgotten, would put that child in a class of its own.
    const auto named = [](const RosterEntry &e) { return !e.className.isEmpty(); };
    // Needs the whole list, since the first class may be named on a later line than the child
    // without one. If no line names a class, the list is accepted as it is.
    if (std::any_of(roster.entries.cbegin(), roster.entries.cend(), named)) {
        for (const RosterEntry &entry : std::as_const(roster.entries)) {
            if (!named(entry))
                return refused(entry.line,
                               QStringLiteral("クラスがありません（ほかの行にはあります）。"));
        }
    }
    return roster;
}

} // namespace tovikbas
