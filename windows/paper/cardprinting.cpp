#include "cardprinting.h"

#include "windows/elements/carddrawing.h"
#include "windows/elements/windowfonts.h"

#include "drill/tovikbas.h"
#include "platform/handlers.h"
#include "platform/random.h"
#include "platform/wallclock.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <memory>

using tovikbas::Fact;
using tovikbas::FactState;

namespace cardprinting {

namespace {

// Every page is laid out in points on A4 within 15 mm margins, and scaled to other paper.
constexpr qreal PageWidth = 510;
constexpr qreal PageHeight = 757;
constexpr qreal MarginMm = 15;

// Black on white; colour only where the screen's colour says something: the teacher's red
// of はなまる and the stamps, the pink of もういちど, the yellow of a fact being practised.
const QColor Ink(0x00, 0x00, 0x00);
const QColor Grey(0x70, 0x70, 0x70);
const QColor Faint(0xB4, 0xB4, 0xB4);
const QColor HanamaruRed(0xE8, 0x1E, 0x2C);
const QColor AgainPink(0xD8, 0x4A, 0x86);
const QColor PractisingYellow(0xFF, 0xF1, 0xA8);
const QColor SakuraPink(0xFF, 0x8C, 0xB4);
const QColor Gold(0xF2, 0xC2, 0x30);
const QColor GoldEdge(0x9A, 0x70, 0x00);

// Text is laid out at ten times its size and drawn scaled down: at one unit a point the
// font's advances would be rounded to whole points and the letters would stagger.
constexpr qreal Fine = 10;

QFont paperFont(qreal points, bool bold)
{
    QFont font = windowfonts::Font(windowfonts::Gothic, 10, bold);
    // Named first, so that digits and signs come from the Japanese font too: left to the
    // substitutions, a desktop's own Latin font could set them and be embedded beside it.
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                      QString::fromUtf8(windowfonts::Gothic)});
    font.setPixelSize(int(std::lround(points * Fine)));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

qreal widthOf(const QString &text, qreal points, bool bold = false)
{
    return QFontMetricsF(paperFont(points, bold)).horizontalAdvance(text) / Fine;
}

void drawText(QPainter &painter, const QRectF &box, int flags, const QString &text, qreal points,
              bool bold = false, const QColor &colour = Ink)
{
    painter.save();
    painter.scale(1 / Fine, 1 / Fine);
    painter.setFont(paperFont(points, bold));
    painter.setPen(colour);
    painter.drawText(QRectF(box.topLeft() * Fine, box.size() * Fine), flags, text);
    painter.restore();
}

// Centred on its ink as the card's cells are, with a white halo where a mark lies beneath;
// the halo is a path, the text stays text.
void drawCentred(QPainter &painter, const QRectF &box, const QString &text, qreal points, bool bold,
                 const QColor &colour, qreal halo = 0)
{
    const QFont font = paperFont(points, bold);
    const QFontMetricsF metrics(font);
    const QPointF baseline(box.center().x() * Fine - metrics.horizontalAdvance(text) / 2,
                           box.center().y() * Fine + (metrics.ascent() - metrics.descent()) / 2);
    painter.save();
    painter.scale(1 / Fine, 1 / Fine);
    if (halo > 0) {
        QPainterPath path;
        path.addText(baseline, font, text);
        painter.strokePath(
                path, QPen(Qt::white, halo * Fine, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
    }
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(baseline, text);
    painter.restore();
}

// Where drawCentred puts the text's ink, for a mark to keep clear of it.
QRectF centredInk(const QRectF &box, const QString &text, qreal points, bool bold)
{
    const QFontMetricsF metrics(paperFont(points, bold));
    const QPointF baseline(box.center().x() * Fine - metrics.horizontalAdvance(text) / 2,
                           box.center().y() * Fine + (metrics.ascent() - metrics.descent()) / 2);
    const QRectF ink = metrics.tightBoundingRect(text).translated(baseline);
    return QRectF(ink.topLeft() / Fine, ink.size() / Fine);
}

// The marks are drawn with the pen on paper: a PDF strokes them itself, far smaller than
// their outlines would be.
QPen pen(const QColor &colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QString dateText(const QDate &date)
{
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

QString equation(const Fact &fact)
{
    return QStringLiteral("%1 × %2 =").arg(fact.a).arg(fact.b);
}

// One fact's box, drawn as the card draws it on screen but for paper: the marks in their
// colours, the rest in ink.
void drawCell(QPainter &painter, const QRectF &box, const QString &text, FactState state,
              qreal points)
{
    const qreal radius = box.height() * 0.22;
    painter.setBrush(Qt::NoBrush);
    switch (state) {
    case FactState::NotYet:
        painter.setPen(QPen(Faint, 0.7, Qt::DashLine));
        painter.drawRoundedRect(box, radius, radius);
        drawCentred(painter, box, text, points, true, Grey);
        break;
    case FactState::Practising:
        painter.setPen(QPen(Ink, 0.8));
        painter.setBrush(PractisingYellow);
        painter.drawRoundedRect(box, radius, radius);
        drawCentred(painter, box, text, points, true, Ink);
        break;
    case FactState::Again: {
        painter.setPen(QPen(AgainPink, 0.8));
        painter.drawRoundedRect(box, radius, radius);
        const QRectF ring = box.adjusted(box.width() * 0.09, box.height() * 0.14,
                                         -box.width() * 0.09, -box.height() * 0.14);
        painter.save();
        painter.setClipPath(carddrawing::AroundText(box.adjusted(-4, -4, 4, 4),
                                                    centredInk(box, text, points, true)));
        painter.strokePath(carddrawing::AgainRing(ring), pen(AgainPink, 1.6));
        painter.restore();
        drawCentred(painter, box, text, points, true, Ink, 3);
        break;
    }
    case FactState::Known: {
        // The flower alone, as a teacher's pen leaves it on the paper, round however narrow
        // the cell, and reaching a little into the gap beside it to go round the equation.
        QRectF flower = box.adjusted(-1, 1, 1, -1);
        flower.setHeight(std::min(flower.height(), flower.width() * 0.9));
        flower.moveCenter(box.center());
        painter.save();
        painter.setClipPath(carddrawing::AroundText(box.adjusted(-4, -4, 4, 4),
                                                    centredInk(box, text, points, true)));
        painter.strokePath(carddrawing::Hanamaru(flower, 0.13), pen(HanamaruRed, 1.3));
        painter.restore();
        drawCentred(painter, box, text, points, true, Ink, 3);
        break;
    }
    }
    painter.setBrush(Qt::NoBrush);
}

void drawRowStamp(QPainter &painter, const QRectF &box, int table, bool earned)
{
    if (!earned) {
        // Where the stamp will go, as on a school's card.
        painter.setPen(QPen(Faint, 0.6, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
        return;
    }
    painter.save();
    painter.translate(box.center());
    painter.rotate(table % 2 ? -14 : 9);
    painter.translate(-box.center());
    painter.setPen(QPen(HanamaruRed, 1.4));
    painter.setBrush(Qt::white);
    painter.drawEllipse(box.adjusted(0.7, 0.7, -0.7, -0.7));
    const qreal inset = box.width() * 0.14;
    painter.setPen(QPen(HanamaruRed, 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(SakuraPink);
    painter.drawPath(carddrawing::Sakura(box.adjusted(inset, inset, -inset, -inset)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(HanamaruRed);
    painter.drawEllipse(box.center(), box.width() * 0.07, box.width() * 0.07);
    painter.restore();
}

const QString TestKindNames[3] = {QStringLiteral("あがり"), QStringLiteral("さがり"),
                                  QStringLiteral("バラバラ")};

void drawTestStamp(QPainter &painter, const QRectF &box, int kind, TestMark mark)
{
    const QString letter = TestKindNames[kind].left(1);
    const qreal points = box.height() * 0.45;
    switch (mark) {
    case TestMark::None:
        painter.setPen(QPen(Faint, 0.6, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box);
        drawCentred(painter, box, letter, points, false, Faint);
        break;
    case TestMark::Passed:
        painter.setPen(QPen(HanamaruRed, 1.3));
        painter.setBrush(Qt::white);
        painter.drawEllipse(box);
        drawCentred(painter, box, letter, points, true, HanamaruRed);
        break;
    case TestMark::Gold:
        painter.setPen(QPen(GoldEdge, 1.3));
        painter.setBrush(Gold);
        painter.drawEllipse(box);
        painter.setPen(QPen(GoldEdge, 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box.adjusted(1.8, 1.8, -1.8, -1.8));
        drawCentred(painter, box, letter, points, true, Ink);
        break;
    }
}

void drawTitle(QPainter &painter, const QString &title)
{
    drawText(painter, QRectF(0, 0, PageWidth, 36), Qt::AlignHCenter | Qt::AlignVCenter, title, 24,
             true);
}

void drawCard(QPainter &painter, const CardPaper &paper)
{
    drawTitle(painter,
              paper.childName.isEmpty() ? QStringLiteral("くくカード")
                                        : paper.childName + QStringLiteral("の くくカード"));

    // The count of はなまる with its bar, and the day the card was printed.
    const int known = int(std::count(paper.states.begin(), paper.states.end(), FactState::Known));
    const QRectF icon(0, 46, 36, 30);
    painter.strokePath(carddrawing::Hanamaru(icon.adjusted(2, 2, -2, -2)), pen(HanamaruRed, 1.6));
    const QString label = QStringLiteral("はなまる %1 / 81").arg(known);
    drawText(painter, QRectF(44, 46, 170, 30), Qt::AlignLeft | Qt::AlignVCenter, label, 16, true);
    const qreal barLeft = 44 + widthOf(label, 16, true) + 12;
    const QRectF track(barLeft, 54, 340 - barLeft, 14);
    if (known > 0) {
        QRectF fill = track.adjusted(2, 2, -2, -2);
        fill.setWidth(std::max(fill.height(), fill.width() * known / 81.0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(HanamaruRed);
        painter.drawRoundedRect(fill, fill.height() / 2, fill.height() / 2);
    }
    painter.setPen(QPen(Ink, 0.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(track, 7, 7);
    drawText(painter, QRectF(350, 46, PageWidth - 350, 30), Qt::AlignRight | Qt::AlignVCenter,
             dateText(paper.date), 12);

    // The grid: each row named, its nine facts, its stamp, and its tests when they are kept.
    constexpr qreal LabelWidth = 58;
    constexpr qreal StampSide = 34;
    constexpr qreal TestSide = 20;
    constexpr qreal TestPitch = 25;
    constexpr qreal RowPitch = 54;
    constexpr qreal CellHeight = 38;
    constexpr qreal GridTop = 106;
    const bool withTests = paper.tests.has_value();
    const qreal testsLeft = PageWidth - 3 * TestPitch;
    const qreal stampLeft = (withTests ? testsLeft - 8 : PageWidth) - StampSide;
    const qreal cellPitch = (stampLeft - 8 - LabelWidth) / 9;
    const qreal cellWidth = cellPitch - 4;
    const qreal cellPoints = std::min(15.0, cellWidth / 2.9);
    if (withTests) {
        for (int kind = 0; kind < 3; ++kind)
            drawText(painter,
                     QRectF(testsLeft + kind * TestPitch - 4, GridTop - 16, TestPitch + 8, 12),
                     Qt::AlignCenter, TestKindNames[kind], 6.5);
    }
    for (int a = 1; a <= 9; ++a) {
        const qreal top = GridTop + (a - 1) * RowPitch;
        drawText(painter, QRectF(0, top, LabelWidth, CellHeight), Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral("%1のだん").arg(a), 13, true);
        bool allKnown = true;
        for (int b = 1; b <= 9; ++b) {
            const FactState state = paper.states[size_t((a - 1) * 9 + (b - 1))];
            allKnown = allKnown && state == FactState::Known;
            const QRectF cell(LabelWidth + (b - 1) * cellPitch, top, cellWidth, CellHeight);
            drawCell(painter, cell, QStringLiteral("%1×%2").arg(a).arg(b), state, cellPoints);
        }
        drawRowStamp(painter,
                     QRectF(stampLeft, top + (CellHeight - StampSide) / 2, StampSide, StampSide), a,
                     allKnown);
        if (withTests) {
            const RowTests &tests = (*paper.tests)[size_t(a - 1)];
            for (int kind = 0; kind < 3; ++kind) {
                const QRectF box(testsLeft + kind * TestPitch + (TestPitch - TestSide) / 2,
                                 top + (CellHeight - TestSide) / 2, TestSide, TestSide);
                drawTestStamp(painter, box, kind, tests[size_t(kind)]);
            }
        }
    }

    // What the marks mean, for whoever finds the card on the fridge.
    const qreal legendTop = GridTop + 9 * RowPitch + 16;
    painter.setPen(QPen(Faint, 0.5));
    painter.drawLine(QPointF(0, legendTop - 8), QPointF(PageWidth, legendTop - 8));
    // Laid out by the words' own widths, the room left over shared between the four: set in
    // equal quarters, れんしゅうちゅう ran into the sample after it.
    const FactState order[4] = {FactState::Known, FactState::Again, FactState::Practising,
                                FactState::NotYet};
    constexpr qreal SampleWidth = 40;
    constexpr qreal SampleGap = 6;
    constexpr qreal LegendPoints = 11;
    qreal used = 0;
    for (FactState state : order)
        used += SampleWidth + SampleGap + widthOf(tovikbas::FactStateName(state), LegendPoints);
    const qreal spacing = std::max(8.0, (PageWidth - used) / 3);
    qreal left = 0;
    for (FactState state : order) {
        const QString name = tovikbas::FactStateName(state);
        const qreal nameWidth = widthOf(name, LegendPoints);
        drawCell(painter, QRectF(left, legendTop, SampleWidth, 32), QStringLiteral("2×3"), state,
                 12);
        drawText(painter, QRectF(left + SampleWidth + SampleGap, legendTop, nameWidth + 2, 32),
                 Qt::AlignLeft | Qt::AlignVCenter, name, LegendPoints);
        left += SampleWidth + SampleGap + nameWidth + spacing;
    }
    const qreal stampsTop = legendTop + 42;
    drawRowStamp(painter, QRectF(0, stampsTop, 32, 32), 1, true);
    drawText(painter, QRectF(40, stampsTop, 200, 32), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("そのだんが ぜんぶ はなまる"), 11);
    if (withTests) {
        const QString passed = QStringLiteral("ごうかく");
        const QString gold = QStringLiteral("きんの ごうかく");
        const qreal left = PageWidth / 2;
        drawTestStamp(painter, QRectF(left, stampsTop + 5, 22, 22), 0, TestMark::Passed);
        drawText(painter, QRectF(left + 28, stampsTop, widthOf(passed, 11) + 2, 32),
                 Qt::AlignLeft | Qt::AlignVCenter, passed, 11);
        const qreal goldLeft = std::max(left + 110, left + 28 + widthOf(passed, 11) + 16);
        drawTestStamp(painter, QRectF(goldLeft, stampsTop + 5, 22, 22), 0, TestMark::Gold);
        drawText(painter, QRectF(goldLeft + 28, stampsTop, widthOf(gold, 11) + 2, 32),
                 Qt::AlignLeft | Qt::AlignVCenter, gold, 11);
    }
}

void drawWorksheet(QPainter &painter, const CardPaper &paper, bool withAnswers)
{
    drawTitle(painter,
              withAnswers ? QStringLiteral("にがて プリント こたえ")
                          : QStringLiteral("にがて プリント"));

    // The name, written in when the family keeps names, and the date.
    const QRectF nameRow(0, 48, 300, 32);
    drawText(painter, nameRow, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("なまえ"), 12);
    painter.setPen(QPen(Ink, 0.8));
    painter.drawLine(QPointF(48, nameRow.bottom()), QPointF(nameRow.right(), nameRow.bottom()));
    if (!paper.childName.isEmpty())
        drawText(painter, nameRow.adjusted(56, 0, 0, -2), Qt::AlignLeft | Qt::AlignVCenter,
                 paper.childName, 18, true);
    const QRectF dateRow(310, 48, withAnswers ? PageWidth - 310 : 110, 32);
    drawText(painter, dateRow, (withAnswers ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
             dateText(paper.date), 12);
    if (!withAnswers) {
        // Room for the parent's score.
        const QRectF score(PageWidth - 82, 44, 82, 40);
        painter.setPen(QPen(Ink, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(score, 6, 6);
        drawText(painter, score.adjusted(0, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter,
                 QStringLiteral("/ %1").arg(paper.worksheet.size()), 14);
    }
    painter.setPen(QPen(Ink, 0.6));
    painter.drawLine(QPointF(0, 96), QPointF(PageWidth, 96));

    // Two columns of fifteen, read down the first column and then the second.
    constexpr int PerColumn = WorksheetQuestions / 2;
    constexpr qreal Top = 110;
    constexpr qreal Pitch = (PageHeight - Top) / PerColumn;
    constexpr qreal BoxHeight = 34;
    constexpr qreal Column = PageWidth / 2;
    for (int i = 0; i < paper.worksheet.size() && i < WorksheetQuestions; ++i) {
        const Fact &fact = paper.worksheet.at(i);
        const qreal left = (i / PerColumn) * Column + 6;
        const qreal top = Top + (i % PerColumn) * Pitch + (Pitch - BoxHeight) / 2;
        drawText(painter, QRectF(left, top, 30, BoxHeight), Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral("(%1)").arg(i + 1), 10, false, Grey);
        drawText(painter, QRectF(left + 32, top, 120, BoxHeight), Qt::AlignLeft | Qt::AlignVCenter,
                 equation(fact), 24);
        const QRectF box(left + 136, top, 84, BoxHeight);
        painter.setPen(QPen(withAnswers ? Faint : Ink, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 5, 5);
        if (withAnswers)
            drawCentred(painter, box, QString::number(fact.a * fact.b), 24, true, Ink);
    }
}

} // namespace

namespace {

// Every order equally likely, drawn as the practice draws its own.
void shuffle(QList<Fact> &facts)
{
    for (qsizetype i = facts.size() - 1; i > 0; --i) {
        const auto j = qsizetype(std::floor(double(platform::Rnd()) * double(i + 1)));
        facts.swapItemsAt(i, std::clamp<qsizetype>(j, 0, i));
    }
}

} // namespace

QList<Fact> WorksheetFacts(const std::array<FactState, 81> &states, int tables)
{
    QList<Fact> facts = tovikbas::PracticeOrder(states, tables, platform::Rnd);
    QList<Fact> known;
    QList<Fact> beyond;
    for (qint16 i = 0; i < 81; ++i) {
        const Fact fact{qint16(i / 9 + 1), qint16(i % 9 + 1)};
        if (states[size_t(i)] == FactState::Known)
            known << fact;
        else if (!facts.contains(fact))
            beyond << fact;
    }
    for (QList<Fact> *more : {&known, &beyond}) {
        if (facts.size() >= WorksheetQuestions)
            break;
        shuffle(*more);
        facts << more->mid(0, WorksheetQuestions - facts.size());
    }
    return facts.mid(0, WorksheetQuestions);
}

CardPaper PaperFor(const std::array<FactState, 81> &states, const QString &childName,
                   const std::optional<std::array<RowTests, 9>> &tests, int tables)
{
    CardPaper paper;
    paper.childName = childName;
    paper.date = platform::WallToday();
    paper.states = states;
    paper.tests = tests;
    paper.worksheet = WorksheetFacts(states, tables);
    return paper;
}

namespace {

void drawLessons(QPainter &painter, const CardPaper &paper)
{
    const ganbari::Month &month = *paper.lessons;
    drawTitle(painter,
              paper.childName.isEmpty()
                      ? ganbari::Title(month.first)
                      : paper.childName + QStringLiteral("の ") + ganbari::Title(month.first));
    drawText(painter, QRectF(0, 46, 340, 30), Qt::AlignLeft | Qt::AlignVCenter,
             ganbari::RunText(month.run), 16, true, HanamaruRed);
    drawText(painter, QRectF(350, 46, PageWidth - 350, 30), Qt::AlignRight | Qt::AlignVCenter,
             dateText(paper.date), 12);

    constexpr qreal Top = 100;
    constexpr qreal HeadHeight = 26;
    const qreal pitch = PageWidth / 7;
    const int weeks = ganbari::WeeksOf(month.first);
    const qreal rowPitch = std::min(96.0, (PageHeight - 60 - Top - HeadHeight) / weeks);
    for (int column = 0; column < 7; ++column) {
        const QColor colour = column == 0 ? HanamaruRed
                : column == 6             ? QColor(0x20, 0x50, 0xD0)
                                          : Ink;
        drawCentred(painter, QRectF(column * pitch, Top, pitch, HeadHeight),
                    ganbari::WeekdayName(column), 13, true, colour);
    }
    const int lead = ganbari::ColumnOf(month.first);
    for (int index = 0; index < month.first.daysInMonth(); ++index) {
        const QDate day = month.first.addDays(index);
        const int place = lead + index;
        const QRectF box((place % 7) * pitch + 2, Top + HeadHeight + (place / 7) * rowPitch + 2,
                         pitch - 4, rowPitch - 4);
        painter.setPen(QPen(day == month.today ? Ink : Faint, day == month.today ? 1.4 : 0.8));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 4, 4);
        if (month.done(day))
            ganbari::DrawStamp(painter, box.adjusted(8, 14, -8, -4), day.day());
        drawText(painter, box.adjusted(5, 3, -4, -2), Qt::AlignLeft | Qt::AlignTop,
                 QString::number(day.day()), 11, day == month.today,
                 ganbari::ColumnOf(day) == 0 ? HanamaruRed : Ink);
    }
    const qreal foot = Top + HeadHeight + weeks * rowPitch + 16;
    drawText(painter, QRectF(0, foot, PageWidth, 24), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("できた日 %1日").arg(month.daysDone()), 13, true);
}

} // namespace

bool PaintPages(QPagedPaintDevice &device, const CardPaper &paper, int fromPage, int toPage)
{
    fromPage = std::max(fromPage, 1);
    toPage = std::min(toPage, paper.pageCount());
    QPainter painter;
    if (fromPage > toPage || !painter.begin(&device))
        return false;
    const qreal toDeviceX = device.logicalDpiX() / 72.0;
    const qreal toDeviceY = device.logicalDpiY() / 72.0;
    const qreal roomX = device.width() / toDeviceX;
    const qreal roomY = device.height() / toDeviceY;
    const qreal fit = std::min(roomX / PageWidth, roomY / PageHeight);
    for (int page = fromPage; page <= toPage; ++page) {
        if (page > fromPage)
            device.newPage();
        painter.resetTransform();
        painter.scale(toDeviceX, toDeviceY);
        // Centred across, from the top: other paper than A4 is filled as far as it goes.
        painter.translate((roomX - PageWidth * fit) / 2, 0);
        painter.scale(fit, fit);
        painter.setRenderHint(QPainter::Antialiasing);
        switch (page) {
        case 1:
            drawCard(painter, paper);
            break;
        case 2:
            drawWorksheet(painter, paper, false);
            break;
        case 3:
            drawWorksheet(painter, paper, true);
            break;
        default:
            drawLessons(painter, paper);
            break;
        }
    }
    return painter.end();
}

namespace {

void setUpPaper(QPrinter &printer, const CardPaper &paper)
{
    SetUpA4(printer, QPageLayout::Portrait, MarginMm,
            QStringLiteral("くくカード-%1").arg(paper.date.toString(QStringLiteral("yyyy-MM-dd"))));
}

} // namespace

void SetUpA4(QPrinter &printer, QPageLayout::Orientation orientation, qreal marginMm,
             const QString &docName)
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation);
    printer.setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm),
                           QPageLayout::Millimeter);
    printer.setColorMode(QPrinter::Color);
    printer.setDocName(docName);
    printer.setCreator(QStringLiteral("tovik"));
}

void PaintInBackground(const std::function<bool()> &paint,
                       const std::function<void(Printing outcome)> &done)
{
    QThreadPool::globalInstance()->start([paint, done] {
        const Printing outcome = paint() ? Printing::Printed : Printing::Failed;
        QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [done, outcome] { platform::RunHandler([&] { done(outcome); }); },
                Qt::QueuedConnection);
    });
}

bool PrintToPdf(const QString &path, const CardPaper &paper)
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPaper(printer, paper);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return PaintPages(printer, paper);
}

void OpenPrintDialog(QWidget *parent, const CardPaper &paper,
                     const std::function<void(Printing outcome)> &done)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    setUpPaper(*printer, paper);
    auto *dialog = new QPrintDialog(printer.get(), parent);
    dialog->setObjectName(QStringLiteral("dlgPrint"));
    dialog->setWindowTitle(QStringLiteral("くくカードを いんさつ"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMinMax(1, paper.pageCount());
    dialog->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
                       | QAbstractPrintDialog::PrintShowPageSize);
    platform::ConnectHandler(dialog, &QDialog::accepted, dialog, [printer, paper, done] {
        const bool range = printer->printRange() == QPrinter::PageRange;
        const int from = range ? printer->fromPage() : 1;
        const int to = range ? printer->toPage() : paper.pageCount();
        // Three pages take a good part of a second on a slow machine: the drills go on.
        PaintInBackground(
                [printer, paper, from, to] { return PaintPages(*printer, paper, from, to); }, done);
    });
    platform::ConnectHandler(dialog, &QDialog::rejected, dialog,
                             [done] { done(Printing::Cancelled); });
    dialog->open();
}

} // namespace cardprinting
