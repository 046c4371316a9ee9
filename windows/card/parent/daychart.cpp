#include "daychart.h"

#include "windows/elements/uiscale.h"
#include "windows/elements/windowfonts.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

const QColor BarColour(0x80, 0xFF, 0xFF);
const QColor ShareColour(0xFF, 0xC0, 0xFF);
const QColor AxisColour(0x9C, 0xC8, 0x9C);
const QColor TodayColour(0xFF, 0xFF, 0x80);
// Between two days' names, so that they read as two.
constexpr qreal LabelGap = 4;

// The top of the count scale: a round number at or above the busiest day, with a whole
// half.
int scaleTop(int busiest)
{
    for (const int step : {4, 10, 20, 30, 50, 100, 200, 300, 500, 1000, 2000, 5000}) {
        if (busiest <= step)
            return step;
    }
    return (busiest + 999) / 1000 * 1000;
}

} // namespace

DayChart::DayChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DayChart"));
    setFont(windowfonts::Font(windowfonts::Gothic, 7.5));
    setAccessibleName(QStringLiteral("日ごとの回答数と正答率"));
}

void DayChart::setDays(const QList<platform::DayRecord> &days)
{
    m_days = days;
    QStringList said;
    for (const platform::DayRecord &day : days) {
        if (day.answers > 0) {
            said << QStringLiteral("%1/%2 %3問 正答%4%")
                            .arg(day.day.month())
                            .arg(day.day.day())
                            .arg(day.answers)
                            .arg(qRound(100.0 * day.right / day.answers));
        }
    }
    setAccessibleDescription(said.isEmpty() ? QStringLiteral("回答はまだありません")
                                            : said.join(QStringLiteral("、")));
    update();
}

QList<QColor> DayChart::textColours()
{
    return {Qt::white, AxisColour, TodayColour};
}

QRectF DayChart::plotArea() const
{
    const qreal factor = uiscale::Factor(this);
    const qreal lineHeight = QFontMetricsF(uiscale::BaseFont(this)).height();
    // Legend on top, the count scale on the left, the share on the right, days below.
    return QRectF(26, lineHeight + 6, width() / factor - 26 - 34,
                  height() / factor - 2 * lineHeight - 10);
}

QList<DayChart::DayLabel> DayChart::dayLabels() const
{
    QList<DayLabel> all;
    if (m_days.isEmpty())
        return all;
    const QRectF plot = plotArea();
    QFont bold = uiscale::BaseFont(this);
    // Measured bold, as today's is drawn, so that none is narrower than it shows.
    bold.setBold(true);
    const QFontMetricsF metrics(bold);
    const qreal slot = plot.width() / qreal(m_days.size());
    const qreal right = width() / uiscale::Factor(this);
    for (qsizetype i = 0; i < m_days.size(); ++i) {
        const QDate day = m_days[i].day;
        const QString text = day.day() == 1 || i == 0
                ? QStringLiteral("%1/%2").arg(day.month()).arg(day.day())
                : QString::number(day.day());
        const qreal textWidth = metrics.horizontalAdvance(text) + 2;
        const qreal centre = plot.left() + slot * (qreal(i) + 0.5);
        QRectF box(centre - textWidth / 2, plot.bottom() + 2, textWidth, metrics.height());
        // Kept inside the chart at either end.
        box.moveLeft(std::clamp(box.left(), 0.0, right - box.width()));
        all.append({i, text, box});
    }
    auto rank = [&](const DayLabel &label) {
        if (label.day == m_days.size() - 1)
            return 0;
        return label.text.contains(QLatin1Char('/')) ? 1 : 2;
    };
    QList<DayLabel> kept;
    for (int wanted = 0; wanted <= 2; ++wanted) {
        for (const DayLabel &label : std::as_const(all)) {
            if (rank(label) != wanted)
                continue;
            const bool clear = std::none_of(kept.begin(), kept.end(), [&](const DayLabel &other) {
                return label.box.adjusted(-LabelGap, 0, LabelGap, 0).intersects(other.box);
            });
            if (clear)
                kept.append(label);
        }
    }
    std::sort(kept.begin(), kept.end(),
              [](const DayLabel &x, const DayLabel &y) { return x.day < y.day; });
    return kept;
}

void DayChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Laid out at the base size and drawn larger as a whole, margins and strokes with the text.
    const qreal factor = uiscale::Factor(this);
    painter.scale(factor, factor);
    const QFont chartFont = uiscale::BaseFont(this);
    painter.setFont(chartFont);
    const QFontMetricsF metrics(chartFont);
    const qreal lineHeight = metrics.height();

    const QRectF plot = plotArea();
    int busiest = 0;
    for (const platform::DayRecord &day : m_days)
        busiest = std::max(busiest, day.answers);
    const int top = scaleTop(busiest);

    painter.setPen(Qt::NoPen);
    painter.setBrush(BarColour);
    painter.drawRect(QRectF(plot.left(), 2 + lineHeight / 2 - 4, 8, 8));
    painter.setPen(textColours().first());
    const QString answered = QStringLiteral("回答数");
    painter.drawText(QPointF(plot.left() + 12, 2 + metrics.ascent()), answered);
    const qreal shareLegend = plot.left() + 12 + metrics.horizontalAdvance(answered) + 16;
    painter.setPen(QPen(ShareColour, 1.6));
    painter.drawLine(QPointF(shareLegend, 2 + lineHeight / 2),
                     QPointF(shareLegend + 14, 2 + lineHeight / 2));
    painter.setBrush(ShareColour);
    painter.drawEllipse(QPointF(shareLegend + 7, 2 + lineHeight / 2), 2.4, 2.4);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(shareLegend + 18, 2 + metrics.ascent()), QStringLiteral("正答率"));

    // Scale lines at nothing, half and all.
    for (const double level : {0.0, 0.5, 1.0}) {
        const qreal y = plot.bottom() - plot.height() * level;
        painter.setPen(QPen(AxisColour, level == 0.0 ? 1.0 : 0.6,
                            level == 0.0 ? Qt::SolidLine : Qt::DotLine));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(AxisColour);
        painter.drawText(QRectF(0, y - lineHeight / 2, plot.left() - 4, lineHeight),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(qRound(top * level)));
        painter.drawText(QRectF(plot.right() + 4, y - lineHeight / 2, 30, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("%1%").arg(qRound(100 * level)));
    }
    if (m_days.isEmpty())
        return;

    const qreal slot = plot.width() / qreal(m_days.size());
    const qreal barWidth = slot * 0.62;
    QPainterPath shareLine;
    QList<QPointF> sharePoints;
    bool lineOpen = false;
    for (qsizetype i = 0; i < m_days.size(); ++i) {
        const platform::DayRecord &day = m_days[i];
        const qreal centre = plot.left() + slot * (qreal(i) + 0.5);
        if (day.answers > 0) {
            const qreal h = plot.height() * qreal(day.answers) / top;
            painter.setPen(Qt::NoPen);
            painter.setBrush(BarColour);
            painter.drawRoundedRect(QRectF(centre - barWidth / 2, plot.bottom() - h, barWidth, h),
                                    1.5, 1.5);
            const QPointF point(centre,
                                plot.bottom() - plot.height() * qreal(day.right) / day.answers);
            // A day without answers breaks the line rather than pretending to know.
            if (lineOpen)
                shareLine.lineTo(point);
            else
                shareLine.moveTo(point);
            lineOpen = true;
            sharePoints << point;
        } else {
            lineOpen = false;
        }
    }
    for (const DayLabel &label : dayLabels()) {
        const bool today = label.day == m_days.size() - 1;
        QFont dayFont = chartFont;
        dayFont.setBold(today);
        painter.setFont(dayFont);
        painter.setPen(today ? TodayColour : AxisColour);
        painter.drawText(label.box, Qt::AlignHCenter | Qt::AlignTop, label.text);
    }
    painter.setFont(chartFont);
    painter.setPen(QPen(ShareColour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shareLine);
    painter.setPen(QPen(QColor(0x00, 0x40, 0x00), 1));
    painter.setBrush(ShareColour);
    for (const QPointF &point : sharePoints)
        painter.drawEllipse(point, 2.6, 2.6);
}
