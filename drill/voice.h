#pragma once

#include "drilllisteners.h"

#include <QString>

namespace tovikbas {

// The mascot's voice: reads aloud what the drills show, when they show it, through the
// platform's speaker. It only listens: nothing of the drills waits for it, and whatever
// it says stops when its text leaves the screen.
class Voice final : public DrillListener
{
public:
    // Listens from now on.
    Voice();
    ~Voice() override;

    void presentationStarting(qint16 n) override;
    void bubbleOpened(const QString &text, Pose pose, int shownMs) override;
    void bubbleClosed() override;
    void rowAtRest(qint16 n, qint16 m) override;
    void rowsLeaving() override;
    void questionPosed(qint16 a, qint16 b, bool first) override;
    void answerJudged(qint16 a, qint16 b, const QString &typed, qint16 value, bool right) override;
    void programEnding() override;

    // The longest each text may be said for: as long as it stays on the screen.
    static constexpr int RowMs = 2000; // the shortest still time, at "はやい"
    static constexpr int PraiseMs = 2000;
    static constexpr int CorrectionMs = 2500;

    // What is said for a question, and for its judged answer with the bubble's text.
    static QString QuestionUtterance(const QString &reading, const QString &prompt, bool first);
    static QString JudgedUtterance(const QString &reading, const QString &bubble, bool right);

private:
    // What the next bubble to open belongs to: itself, or the question or answer just told.
    enum class Next { Bubble, Question, Judged };

    bool on();
    void say(const QString &spoken, int withinMs);
    void stop();

    Next m_next = Next::Bubble;
    qint16 m_a = 0;
    qint16 m_b = 0;
    bool m_first = false;
    bool m_right = false;
    qint16 m_table = 0;
    bool m_speaking = false;
};

} // namespace tovikbas
