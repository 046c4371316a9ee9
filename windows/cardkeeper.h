#pragma once

#include <QObject>

#include <memory>

class Form1;
class KukuCard;

// Pairs the main window with the くくカード, which know nothing of each other: the menu's
// くくカード opens the card, and the card starts its drills in the main window through the
// drills' door. A companion of the main window: it and the card go just before it.
class CardKeeper : public QObject
{
    Q_OBJECT

public:
    // Once, before the main window is made: every main window made from then on gets one.
    static void install();
    // The card of the main window once it has been opened, otherwise nullptr.
    static KukuCard *cardOf(const Form1 &main);

    explicit CardKeeper(Form1 &main);
    ~CardKeeper() override;

    // Shows the card, making it the first time.
    void open();
    KukuCard *card() const { return m_card.get(); }

private:
    Form1 &m_main;
    std::unique_ptr<KukuCard> m_card;
};
