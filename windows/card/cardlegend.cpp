#include "cardlegend.h"

#include "kukucell.h"
#include "teststamp.h"
#include "windows/elements/elements.h"
#include "windows/elements/windowfonts.h"

#include "drill/rules/factrule.h"

#include <QFontMetrics>
#include <QLabel>

using tovikbas::FactState;

namespace {

const QColor White(0xFF, 0xFF, 0xFF);

// Smaller than the grid's cells, so that the legend takes one row and the card fits a
// small screen.
constexpr int SampleWidth = 40;
constexpr int SampleHeight = 24;
constexpr int StampSide = 24;
constexpr int NameGap = 4;

} // namespace

CardLegend::CardLegend(int width, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CardLegend"));
    const QFont nameFont = windowfonts::Font(windowfonts::Gothic, 9.75, true);
    const QFontMetrics metrics(nameFont);
    auto name = [&](const char *objectName, const QString &text, const QColor &colour, int left,
                    int top, int height) {
        const int textWidth = metrics.horizontalAdvance(text) + 4;
        auto *label =
                elements::SetUpLabel(new QLabel(this), objectName, text, colour, nameFont,
                                     QRect(left, top, textWidth, height), Qt::AlignLeft, false);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return label;
    };

    // The four marks and the tests' two stamps in one row, spread over the width by their
    // names' own lengths.
    const FactState order[4] = {FactState::Known, FactState::Again, FactState::Practising,
                                FactState::NotYet};
    const QString passedName = QStringLiteral("ごうかく");
    const QString goldName = QStringLiteral("きんの ごうかく");
    int used = 2 * (StampSide + NameGap) + metrics.horizontalAdvance(passedName)
            + metrics.horizontalAdvance(goldName) + 8;
    for (FactState state : order)
        used += SampleWidth + NameGap + metrics.horizontalAdvance(tovikbas::FactStateName(state))
                + 4;
    const int spacing = std::max(6, (width - used) / 5);
    int left = 0;
    for (int i = 0; i < 4; ++i) {
        auto *cell = new KukuCell(2, 3, this);
        cell->setLoneSample(true);
        cell->setObjectName(QStringLiteral("legendCell_%1").arg(i));
        // Smaller type than the grid's, so the mark shows round it in the smaller box.
        cell->setFont(windowfonts::Font(windowfonts::Gothic, 9, true));
        cell->setState(order[i]);
        cell->setGeometry(left, 0, SampleWidth, SampleHeight);
        m_samples[size_t(i)] = cell;
        const QString text = tovikbas::FactStateName(order[i]);
        QLabel *label = name(QStringLiteral("lblLegend_%1").arg(i).toLatin1().constData(), text,
                             White, left + SampleWidth + NameGap, 0, SampleHeight);
        left = label->geometry().right() + 1 + spacing;
    }

    auto stamp = [&](bool gold, int at) {
        auto *sample = new TestStamp(1, tovikbas::TestKind::Agari, this);
        platform::TestBest best;
        best.passed = true;
        best.gold = gold;
        sample->setBest(best);
        sample->setObjectName(gold ? QStringLiteral("legendGold") : QStringLiteral("legendPassed"));
        sample->setAccessibleName(gold ? goldName : passedName);
        sample->setToolTip(sample->accessibleName());
        sample->setGeometry(at, (SampleHeight - StampSide) / 2, StampSide, StampSide);
        return sample;
    };
    m_passed = stamp(false, left);
    QLabel *passed = name("lblLegendPassed", passedName, White,
                          m_passed->geometry().right() + 1 + NameGap, 0, SampleHeight);
    m_gold = stamp(true, passed->geometry().right() + 1 + spacing);
    name("lblLegendGold", goldName, White, m_gold->geometry().right() + 1 + NameGap, 0,
         SampleHeight);
    setFixedSize(width, SampleHeight);
}
