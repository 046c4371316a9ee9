#include "cardkeeper.h"

#include "windows/card/kukucard.h"
#include "windows/elements/uiscale.h"
#include "windows/main/form1.h"

void CardKeeper::install()
{
    Form1::setCardRequest([](Form1 &main) {
        auto *keeper = main.companion<CardKeeper>();
        if (!keeper) {
            auto made = std::make_unique<CardKeeper>(main);
            keeper = made.get();
            main.addCompanion(std::move(made));
        }
        keeper->open();
    });
}

KukuCard *CardKeeper::cardOf(const Form1 &main)
{
    const auto *keeper = main.companion<CardKeeper>();
    return keeper ? keeper->card() : nullptr;
}

CardKeeper::CardKeeper(Form1 &main) : m_main(main)
{
    setObjectName(QStringLiteral("CardKeeper"));
}

CardKeeper::~CardKeeper() = default;

void CardKeeper::open()
{
    if (!m_card) {
        m_card = std::make_unique<KukuCard>(m_main, m_main);
        uiscale::Follow(m_card.get());
    }
    m_card->open();
}
