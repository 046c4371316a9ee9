// The words a child of six to eight reads in the program's own texts (those of the main window,
// the card and the drills, not the parent's page おうちのかたへ): kana, the kanji of the first two
// school years only, and the full-width ！ and ？. The texts are taken from the running program.
#include "recordsupport.h"
#include "playingchild.h"
#include "testsupport.h"

#include "drill/exercises/practice.h"
#include "drill/drilllisteners.h"
#include "drill/rules/testrule.h"
#include "drill/exercises/timedtest.h"
#include "drill/tovikbas.h"
#include "platform/virtualclock.h"
#include "windows/card/kukucard.h"
#include "windows/card/parent/parentpage.h"
#include "windows/elements/captionpanel.h"
#include "windows/main/form1.h"
#include "windows/main/testclock.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace testsupport;
using tovikbas::TestKind;

namespace {

// The kanji of the first and second school years.
const QString FirstGrade = QStringLiteral(
        "一右雨円王音下火花貝学気九休玉金空月犬見五口校左三山子四糸字耳七車手十出女小上森人水正生"
        "青夕石赤千川先早草足村大男竹中虫町天田土二日入年白八百文木本名目立力林六");
const QString SecondGrade = QStringLiteral(
        "引羽雲園遠何科夏家歌画回会海絵外角楽活間丸岩顔汽記帰弓牛魚京強教近兄形計元言原戸古午後"
        "語工公広交光考行高黄合谷国黒今才細作算止市矢姉思紙寺自時室社弱首秋週春書少場色食心新親"
        "図数西声星晴切雪船線前組走多太体台地池知茶昼長鳥朝直通弟店点電刀冬当東答頭同道読内南肉"
        "馬売買麦半番父風分聞米歩母方北毎妹万明鳴毛門夜野友用曜来里理話");

// The program's own texts that keep their ASCII marks as they always were.
const QStringList KeptAsTheyAre{
        QStringLiteral("こんにちは!"
                       "ぷ～ぷ～です。\r\nきょうもがんばって\r\nくくのれんしゅうをしましょう。"),
        QStringLiteral("おぼえたかな?"), QStringLiteral("よくできました!")};

bool isKanji(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF)
            || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// What a young reader would stumble on in text, empty when nothing.
QString stumbles(const QString &text)
{
    QStringList found;
    for (const char32_t c : text.toUcs4()) {
        const QString ch = QString::fromUcs4(&c, 1);
        if (isKanji(c) && !FirstGrade.contains(ch) && !SecondGrade.contains(ch))
            found << QStringLiteral("kanji %1").arg(ch);
        else if (c == u'!' || c == u'?')
            found << QStringLiteral("half-width %1").arg(ch);
        else if (c >= 0xFF61 && c <= 0xFF9F)
            found << QStringLiteral("half-width kana %1").arg(ch);
    }
    return found.join(QStringLiteral(", "));
}

bool onParentPage(const QObject *object)
{
    for (; object; object = object->parent()) {
        if (qobject_cast<const ParentPage *>(object))
            return true;
    }
    return false;
}

using Texts = QList<std::pair<QString, QString>>;

// Every text a widget shows or has read out, and its menus' items.
void textsOf(QWidget *window, const QString &where, Texts &texts)
{
    auto add = [&texts, &where](const QObject *of, const char *what, const QString &text) {
        if (!text.trimmed().isEmpty())
            texts.append(
                    {QStringLiteral("%1 %2 %3").arg(where, of->objectName(), QLatin1String(what)),
                     text});
    };
    add(window, "title", window->windowTitle());
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : std::as_const(widgets)) {
        if (onParentPage(w) || (w != window && w->window() != window))
            continue;
        add(w, "tooltip", w->toolTip());
        add(w, "name", w->accessibleName());
        add(w, "description", w->accessibleDescription());
        if (auto *label = qobject_cast<QLabel *>(w))
            add(w, "text", label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(w, "text", button->text());
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            add(w, "text", edit->text());
        if (auto *panel = qobject_cast<CaptionPanel *>(w))
            add(w, "caption", panel->caption());
    }
    for (QMenu *menu : window->findChildren<QMenu *>()) {
        add(menu, "title", menu->title());
        for (QAction *action : menu->actions()) {
            add(menu, "item", action->text());
            if (!action->isEnabled())
                add(menu, "item's tooltip", action->toolTip());
        }
    }
}

// A child taking a test or a practice, missing the second question; atSecond runs in the
// middle of its correction.
struct Taker
{
    explicit Taker(platform::VirtualClock &clock)
        : child(clock, 500, [](int n, qint16, qint16) {
              return n == 2 ? PlayingChild::Move::Wrong : PlayingChild::Move::Right;
          })
    {
        child.afterJudged = [this, &clock](int n) {
            if (n == 2 && atSecond)
                clock.after(1000, atSecond);
        };
    }

    PlayingChild child;
    std::function<void()> atSecond;
};

} // namespace

class ChildWordsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ignorePopupGrabWarnings(); }
    void checker_data();
    void checker();
    void words_data();
    void words();
};

// The check itself, on texts that must fail it and some that must pass.
void ChildWordsTest::checker_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");

    QTest::newRow("kana and full-width marks") << "ぜんぶ はなまる！ どうかな？" << true;
    QTest::newRow("first-grade kanji") << "3月21日" << true;
    QTest::newRow("second-grade kanji") << "ぜんぶ 答えた" << true;
    QTest::newRow("a third-grade kanji") << "くくの 練習" << false;
    QTest::newRow("ASCII exclamation mark") << "できたよ!" << false;
    QTest::newRow("ASCII question mark") << "どうかな?" << false;
    QTest::newRow("half-width katakana") << "ﾃｽﾄ" << false;
}

void ChildWordsTest::checker()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QCOMPARE(stumbles(text).isEmpty(), readable);
}

void ChildWordsTest::words_data()
{
    QTest::addColumn<QString>("text");

    Texts texts;
    // What the drills say and show, in each of their cases.
    for (int kind = 0; kind < tovikbas::TableKinds; ++kind)
        texts.append({QStringLiteral("test start %1").arg(kind),
                      tovikbas::TestStart(3, TestKind(kind))});
    texts.append({QStringLiteral("めいじん start"), tovikbas::TestStart(0, TestKind::Meijin)});
    const QList<std::pair<const char *, tovikbas::TestOutcome>> outcomes{
            {"gold", {true, true}}, {"passed", {true, false}}, {"failed", {false, false}}};
    for (const auto &[name, outcome] : outcomes) {
        texts.append({QStringLiteral("test result %1").arg(QLatin1String(name)),
                      tovikbas::TestResult(7, 9, 25300, outcome)});
    }
    texts.append({QStringLiteral("test result all right, slow"),
                  tovikbas::TestResult(9, 9, 45300, {false, false})});
    texts.append({QStringLiteral("practice caption"), tovikbas::PracticeCaption(5)});
    texts.append({QStringLiteral("practice result"), tovikbas::PracticeResult(8, 7)});
    texts.append({QStringLiteral("practice result all right"), tovikbas::PracticeResult(8, 8)});

    {
        FreshStart start;
        recordStates(QString(27, u'a') + QString(54, u'k'));
        Form1 &form = atTheMenu();
        KukuCard &card = openCard();
        textsOf(&form, QStringLiteral("main window"), texts);
        textsOf(&card, QStringLiteral("card"), texts);
        card.offerTests(2);
        textsOf(&card, QStringLiteral("card, tests offered"), texts);
        card.mnuTests()->hide();

        // Mid-test, during a correction: the stopwatch, its dots, the marked answer, and the
        // card saying why its buttons are greyed out.
        {
            Taker test(start.clock());
            test.atSecond = [&] {
                textsOf(&form, QStringLiteral("main window, test"), texts);
                card.offerTests(2);
                textsOf(&card, QStringLiteral("card, test"), texts);
                card.mnuTests()->hide();
            };
            form.startTest(3, TestKind::Barabara);
            for (const QString &text : std::as_const(test.child.heard))
                texts.append({QStringLiteral("said in a test"), text});
        }
        {
            Taker practice(start.clock());
            practice.atSecond = [&] {
                textsOf(&form, QStringLiteral("main window, practice"), texts);
            };
            card.cmdPractise()->click();
            for (const QString &text : std::as_const(practice.child.heard))
                texts.append({QStringLiteral("said in a practice"), text});
        }
    }

    QSet<QString> seen;
    for (const auto &[where, text] : std::as_const(texts)) {
        if (KeptAsTheyAre.contains(text) || seen.contains(text))
            continue;
        seen.insert(text);
        const QString shown = QString(text).replace(QLatin1String("\r\n"), QLatin1String("/"));
        QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(where, shown).replace(u'\n', u'/')))
                << text;
    }
}

void ChildWordsTest::words()
{
    QFETCH(QString, text);
    const QString found = stumbles(text);
    QVERIFY2(found.isEmpty(), qPrintable(found));
}

QTEST_MAIN(ChildWordsTest)
#include "tst_childwords.moc"
