// The mascot's voice as a timeline on the virtual clock: what is said, in which spoken
// form, and when it stops, with a recording speaker in place of the engine.
#include "recordsupport.h"
#include "testsupport.h"

#include "drill/exercises/practice.h"
#include "drill/rules/spokenform.h"
#include "drill/tovikbas.h"
#include "drill/voice.h"
#include "platform/programend.h"
#include "platform/sound.h"
#include "platform/twips.h"
#include "platform/virtualclock.h"
#include "platform/voicespeaker.h"
#include "windows/main/form1.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QtTest>

using namespace testsupport;

namespace {

class RecordingSpeaker final : public platform::Speaker
{
public:
    explicit RecordingSpeaker(platform::VirtualClock &clock) : m_clock(clock)
    {
        platform::SetSpeaker(this);
    }
    ~RecordingSpeaker() override { platform::SetSpeaker(nullptr); }

    void prepare(const QString &spoken, int withinMs) override
    {
        prepared << QStringLiteral("%1 %2 (%3)").arg(m_clock.nowMs()).arg(spoken).arg(withinMs);
    }
    void say(const QString &spoken, int withinMs) override
    {
        heard << QStringLiteral("%1 %2 (%3)").arg(m_clock.nowMs()).arg(spoken).arg(withinMs);
    }
    void stop() override { heard << QStringLiteral("%1 stop").arg(m_clock.nowMs()); }

    QStringList heard;
    QStringList prepared;

private:
    platform::VirtualClock &m_clock;
};

// The jingle has its own test; here it must not reach a sound server.
class SilentJingle final : public platform::SoundPlayer
{
public:
    SilentJingle() { platform::SetSoundPlayer(this); }
    ~SilentJingle() override { platform::SetSoundPlayer(nullptr); }
    void play(const QString &) override { }
    void stop() override { }
};

// A voice listening to a fresh start, heard by the recording speaker.
struct Listening
{
    FreshStart start;
    RecordingSpeaker speaker{start.clock()};
    SilentJingle jingle;
    tovikbas::Voice voice;
};

QString line(qint64 ms, const QString &spoken, int withinMs)
{
    return QStringLiteral("%1 %2 (%3)").arg(ms).arg(spoken).arg(withinMs);
}

QString stopAt(qint64 ms)
{
    return QStringLiteral("%1 stop").arg(ms);
}

// The right-click menu's voice items, chosen with the keyboard as a child would.
void chooseVoice(int item)
{
    // The green background left of the menu panel, below the strips.
    const QPoint background(platform::TwipsToPixels(3000), platform::TwipsToPixels(2550));
    clickAt(background, Qt::RightButton);
    auto key = [](Qt::Key k) {
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY2(popup, "no menu is open");
        QTest::keyClick(popup, k);
    };
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Down);
    key(Qt::Key_Right);
    for (int i = 0; i < item; ++i)
        key(Qt::Key_Down);
    key(Qt::Key_Return);
}

} // namespace

class VoiceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ignorePopupGrabWarnings(); }
    void spokenForms_data();
    void spokenForms();
    void presentation_data();
    void presentation();
    void speedChangeDuringAPresentation();
    void challenge_data();
    void challenge();
    void timedTest();
    void practiceScore();
    void greetingAndFarewell();
    void closingDuringAnUtterance_data();
    void closingDuringAnUtterance();
    void voiceOff();
    void turnedOffWhileSpeaking();
    void storedChoice_data();
    void storedChoice();
};

void VoiceTest::spokenForms_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("spoken");

    QTest::newRow("greeting: particle わ, name with long vowels, lines as pauses")
            << QStringLiteral("こんにちは!ぷ～ぷ～です。\r\nきょうもがんばって\r\n"
                              "くくのれんしゅうをしましょう。")
            << QStringLiteral("こんにちわ！ ぷうぷうです。 きょうもがんばって、 "
                              "くくのれんしゅうをしましょう。");
    QTest::newRow("announcement: the table's digit as kuku reads it")
            << QStringLiteral("くく 3のだんを、\r\nこえにだしておぼえよう")
            << QStringLiteral("くく さんのだんを、 こえにだしておぼえよう");
    QTest::newRow("announcement of 7 and 9") << QStringLiteral("くく 7のだんと9のだん")
                                             << QStringLiteral("くく しちのだんとくのだん");
    QTest::newRow("the lesson's and the tests' particle は read わ")
            << QStringLiteral("きょうは 20もん できたね。\r\nつぎは 3のだん さがり だよ！")
            << QStringLiteral("きょうわ 20もん できたね。 つぎわ さんのだん さがり だよ！");
    QTest::newRow("question mark asks")
            << QStringLiteral("おぼえたかな?") << QStringLiteral("おぼえたかな？");
    QTest::newRow("exclamation mark exclaims")
            << QStringLiteral("よくできました!") << QStringLiteral("よくできました！");
    QTest::newRow("correction: the line break after a full stop is a space")
            << QStringLiteral("ちがうよ。\r\nまたあとで おぼえなおそうね。")
            << QStringLiteral("ちがうよ。 またあとで おぼえなおそうね。");
    QTest::newRow("katakana long mark kept") << QStringLiteral("キーボードで こたえてね。")
                                             << QStringLiteral("キーボードで こたえてね。");
    QTest::newRow("a reading as written")
            << QStringLiteral("さんし じゅうに") << QStringLiteral("さんし じゅうに");
    QTest::newRow("wave after a vowel row other than う")
            << QStringLiteral("か～ね～") << QStringLiteral("かあねえ");
    QTest::newRow("numbers of two digits left to the engine")
            << QStringLiteral("12こ") << QStringLiteral("12こ");
}

void VoiceTest::spokenForms()
{
    QFETCH(QString, written);
    QFETCH(QString, spoken);
    QCOMPARE(tovikbas::SpokenForm(written), spoken);
}

void VoiceTest::presentation_data()
{
    QTest::addColumn<QString>("storedSpeed");
    QTest::addColumn<int>("table");
    QTest::addColumn<bool>("editedReadings");

    QTest::newRow("3のだん at はやい") << QStringLiteral(" 4") << 3 << false;
    QTest::newRow("9のだん at ゆっくり") << QStringLiteral(" 8") << 9 << false;
    QTest::newRow("a parent's edited readings are read as edited")
            << QStringLiteral(" 6") << 3 << true;
}

void VoiceTest::presentation()
{
    QFETCH(QString, storedSpeed);
    QFETCH(int, table);
    QFETCH(bool, editedReadings);

    Listening l;
    QStringList readings = shippedReadings();
    if (editedReadings) {
        for (int m = 1; m <= 9; ++m)
            readings[(table - 1) * 9 + m - 1] = QStringLiteral("%1かける%2 は").arg(table).arg(m);
        writeReadings(l.start.workingDir() + QStringLiteral("/kukuyomi.txt"), readings);
    }
    l.start.storeSetting(QStringLiteral("AnkiSpeed"), storedSpeed);
    Form1 &form = atTheMenu();
    const int still = storedSpeed.trimmed().toInt() * 500;
    click(form.Command1(table - 1));

    auto spokenReading = [&](int m) {
        return tovikbas::SpokenForm(readings[(table - 1) * 9 + m - 1]);
    };
    QStringList expected{line(0,
                              tovikbas::SpokenForm(QStringLiteral("くく %1のだんを、\r\n"
                                                                  "こえにだしておぼえよう")
                                                           .arg(table)),
                              4000),
                         stopAt(4000)};
    QStringList prepared;
    for (int m = 1; m <= 9; ++m) {
        const qint64 rest = 4000 + (m - 1) * (still + 450);
        expected << line(rest, spokenReading(m), 2000) << stopAt(rest + still);
        prepared << line(0, spokenReading(m), 2000);
    }
    const qint64 end = 4000 + 8 * (still + 450) + still;
    expected << line(end, QStringLiteral("おぼえたかな？"), 1500) << stopAt(end + 1500);
    QCOMPARE(l.speaker.heard, expected);
    // Every reading is ready long before its row comes to rest.
    QCOMPARE(l.speaker.prepared, prepared);
}

void VoiceTest::speedChangeDuringAPresentation()
{
    // ふつう, and はやい chosen while row 2 stands: row 2 keeps its 3 s, the rest stand 2 s.
    Listening l;
    Form1 &form = atTheMenu();
    l.start.clock().at(8000, [&] { form.spd(0)->trigger(); });
    click(form.Command1(1));

    QStringList expected{line(0, QStringLiteral("くく にのだんを、 こえにだしておぼえよう"), 4000),
                         stopAt(4000)};
    qint64 rest = 4000;
    for (int m = 1; m <= 9; ++m) {
        const int still = m <= 2 ? 3000 : 2000;
        expected << line(rest, tovikbas::SpokenForm(shippedReading(2, m)), 2000)
                 << stopAt(rest + still);
        rest += still + 450;
    }
    rest -= 450;
    expected << line(rest, QStringLiteral("おぼえたかな？"), 1500) << stopAt(rest + 1500);
    QCOMPARE(l.speaker.heard, expected);
}

void VoiceTest::challenge_data()
{
    QTest::addColumn<bool>("editedReadings");
    QTest::newRow("shipped readings") << false;
    QTest::newRow("a parent's edited readings") << true;
}

void VoiceTest::challenge()
{
    // 3 × 4 answered right at 1 s, 5 × 6 wrong at 4 s, 3 × 4 again, the finish button at 7 s.
    QFETCH(bool, editedReadings);
    Listening l;
    QStringList readings = shippedReadings();
    if (editedReadings) {
        readings[2 * 9 + 3] = QStringLiteral("さん よん じゅうに");
        readings[4 * 9 + 5] = QStringLiteral("ご ろく さんじゅう");
        writeReadings(l.start.workingDir() + QStringLiteral("/kukuyomi.txt"), readings);
    }
    Form1 &form = atTheMenu();
    askInTurn({drawsFor(3, 4)[0], drawsFor(3, 4)[1], drawsFor(5, 6)[0], drawsFor(5, 6)[1]});
    l.start.clock().at(1000, [] { typeAnswer(QStringLiteral("12")); });
    l.start.clock().at(4000, [] { typeAnswer(QStringLiteral("31")); });
    l.start.clock().at(7000, [&] { click(form.Command4()); });
    click(form.Command2());

    const QString r34 = readings[2 * 9 + 3];
    const QString r56 = readings[4 * 9 + 5];
    auto asked = [](const QString &reading) {
        return reading.left(reading.lastIndexOf(QLatin1Char(' '))) + QStringLiteral("、");
    };
    const QStringList expected{
            // The prompt before the first question only; never the answer.
            line(0, QStringLiteral("キーボードで こたえてね。 ") + asked(r34), 0),
            line(1000, QStringLiteral("よくできました！ ") + r34, 2000),
            stopAt(3000),
            line(3000, asked(r56), 0),
            // The fact before the comfort.
            line(4000, r56 + QStringLiteral("。 ちがうよ。 またあとでね。"), 2500),
            stopAt(6500),
            line(6500, asked(r34), 0),
            stopAt(7000),
            line(7000, QStringLiteral("またチャレンジしてね。"), 1500),
            stopAt(8500),
    };
    QCOMPARE(l.speaker.heard, expected);
}

// A timed test: the start said, each question read without the prompt, a miss corrected in
// short, within its 2 s, and no praise to wait for after a right answer.
void VoiceTest::timedTest()
{
    Listening l;
    Form1 &form = atTheMenu();
    // The start lasts 3 s; 2 × 1 answered right at 4 s, 2 × 2 (at 4.3 s) wrong at 5.3 s,
    // corrected until 7.3 s; the finish button during 2 × 3.
    l.start.clock().at(4000, [] { typeAnswer(QStringLiteral("2")); });
    l.start.clock().at(5300, [] { typeAnswer(QStringLiteral("5")); });
    l.start.clock().at(8000, [&] { click(form.Command4()); });
    form.startTest(2, tovikbas::TestKind::Agari);

    const QStringList readings = shippedReadings();
    auto asked = [&readings](int b) {
        const QString &reading = readings[9 + b - 1];
        return tovikbas::SpokenForm(reading.left(reading.lastIndexOf(QLatin1Char(' '))))
                + QStringLiteral("、");
    };
    const QStringList expected{
            line(0, tovikbas::SpokenForm(QStringLiteral("2のだん あがり。 よーい、スタート！")),
                 3000),
            stopAt(3000),
            line(3000, asked(1), 0),
            line(4300, asked(2), 0),
            line(5300, tovikbas::SpokenForm(readings[9 + 1]) + QStringLiteral("。 ちがうよ。"),
                 2000),
            stopAt(7300),
            line(7300, asked(3), 0),
            stopAt(8000),
            line(8000, QStringLiteral("またチャレンジしてね。"), 1500),
            stopAt(9500),
    };
    QCOMPARE(l.speaker.heard, expected);
}

// A practice's score is said as it is shown, for as long, before the challenge's goodbye.
void VoiceTest::practiceScore()
{
    Listening l;
    recordStates(QString(80, QLatin1Char('k')) + QStringLiteral("a"));
    Form1 &form = atTheMenu();
    // 9 × 9 missed at 1 s and corrected until 3.5 s, then right at 4.5 s and praised for 2 s.
    l.start.clock().at(1000, [] { typeAnswer(QStringLiteral("80")); });
    l.start.clock().at(4500, [] { typeAnswer(QStringLiteral("81")); });
    form.startPractice();

    const QString score = tovikbas::PracticeResult(2, 1);
    QCOMPARE(score, QStringLiteral("2もんちゅう 1もん せいかい\r\nよく がんばったね！"));
    const QStringList ending = l.speaker.heard.mid(l.speaker.heard.size() - 4);
    QCOMPARE(ending,
             QStringList({line(6500, tovikbas::SpokenForm(score), 3000), stopAt(9500),
                          line(9500, QStringLiteral("またチャレンジしてね。"), 1500),
                          stopAt(11000)}));
}

void VoiceTest::greetingAndFarewell()
{
    // The opening is the jingle's; the voice starts with the greeting.
    Listening l;
    QVERIFY(!runUntilEnd([] { tovikbas::Main(); }));
    const qint64 atMenu = OpeningMs + 4000;
    l.start.clock().advance(1000);
    requestClose();
    QVERIFY(platform::ProgramHasEnded());
    const QStringList expected{
            line(OpeningMs,
                 QStringLiteral("こんにちわ！ ぷうぷうです。 きょうもがんばって、 "
                                "くくのれんしゅうをしましょう。"),
                 4000),
            stopAt(atMenu),
            line(atMenu + 1000, QStringLiteral("またね。"), 1500),
            stopAt(atMenu + 2500),
    };
    QCOMPARE(l.speaker.heard, expected);
}

void VoiceTest::closingDuringAnUtterance_data()
{
    QTest::addColumn<bool>("inTheChallenge");
    QTest::addColumn<qint64>("closeAtMs");
    QTest::addColumn<QStringList>("before");

    QTest::newRow("while a row is read")
            << false << qint64(7950)
            << QStringList{
                       line(0, QStringLiteral("くく いちのだんを、 こえにだしておぼえよう"), 4000),
                       stopAt(4000), line(4000, QStringLiteral("いんいちが いち"), 2000),
                       stopAt(7000), line(7450, QStringLiteral("いんにが に"), 2000)};
    QTest::newRow("while a question waits")
            << true << qint64(500)
            << QStringList{line(0, QStringLiteral("キーボードで こたえてね。 さんし、"), 0)};
}

void VoiceTest::closingDuringAnUtterance()
{
    // The farewell's words replace what was being said, and stop when its bubble closes.
    QFETCH(bool, inTheChallenge);
    QFETCH(qint64, closeAtMs);
    QFETCH(QStringList, before);
    Listening l;
    Form1 &form = atTheMenu();
    askInTurn(drawsFor(3, 4));
    l.start.clock().at(closeAtMs, [] { requestClose(); });
    runUntilEnd([&] { click(inTheChallenge ? form.Command2() : form.Command1(0)); });
    QVERIFY(platform::ProgramHasEnded());

    QStringList expected = before;
    expected << line(closeAtMs, QStringLiteral("またね。"), 1500) << stopAt(closeAtMs + 1500);
    QCOMPARE(l.speaker.heard, expected);
}

void VoiceTest::voiceOff()
{
    // Stored off: a presentation, a challenge and the farewell without a word.
    Listening l;
    l.start.storeSetting(QStringLiteral("Voice"), QStringLiteral(" 0"));
    Form1 &form = atTheMenu();
    click(form.Command1(0));
    askInTurn(drawsFor(2, 2));
    l.start.clock().after(500, [] { typeAnswer(QStringLiteral("4")); });
    l.start.clock().after(3500, [] { typeAnswer(QStringLiteral("5")); });
    l.start.clock().after(7000, [&] { click(form.Command4()); });
    click(form.Command2());
    requestClose();
    QVERIFY(platform::ProgramHasEnded());
    QCOMPARE(l.speaker.heard, QStringList());
    QCOMPARE(l.speaker.prepared, QStringList());
    QCOMPARE(l.start.storedSetting(QStringLiteral("Voice")), QStringLiteral(" 0"));
}

void VoiceTest::turnedOffWhileSpeaking()
{
    // "よみあげない" while row 1 is read: silent there and then, and for the rest.
    Listening l;
    Form1 &form = atTheMenu();
    l.start.clock().at(4500, [] { chooseVoice(1); });
    click(form.Command1(0));
    const QStringList expected{
            line(0, QStringLiteral("くく いちのだんを、 こえにだしておぼえよう"), 4000),
            stopAt(4000), line(4000, QStringLiteral("いんいちが いち"), 2000), stopAt(4500)};
    QCOMPARE(l.speaker.heard, expected);
    QCOMPARE(int(tovikbas::state().Voice), 0);
    QVERIFY(form.voice(1)->isChecked() && !form.voice(0)->isChecked());

    // And back on: the next text is read again.
    chooseVoice(0);
    const qint64 again = l.start.clock().nowMs();
    click(form.Command1(0));
    // The announcement, nine rows and おぼえたかな?, each said and stopped.
    QCOMPARE(l.speaker.heard.size(), expected.size() + 2 * 11);
    QCOMPARE(l.speaker.heard.at(expected.size()),
             line(again, QStringLiteral("くく いちのだんを、 こえにだしておぼえよう"), 4000));
}

void VoiceTest::storedChoice_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("absent");
    QTest::addColumn<int>("voice");

    QTest::newRow("first start: on") << QString() << true << 1;
    QTest::newRow("stored on") << QStringLiteral(" 1") << false << 1;
    QTest::newRow("stored off") << QStringLiteral(" 0") << false << 0;
    QTest::newRow("empty falls back to on") << QString() << false << 1;
    QTest::newRow("without the sign's space falls back to on") << QStringLiteral("0") << false << 1;
    QTest::newRow("another number falls back to on") << QStringLiteral(" 2") << false << 1;
    QTest::newRow("words fall back to on") << QStringLiteral("off") << false << 1;
}

void VoiceTest::storedChoice()
{
    // What is read, checked, and written back with the other two in the farewell.
    QFETCH(QString, stored);
    QFETCH(bool, absent);
    QFETCH(int, voice);
    Listening l;
    if (!absent)
        l.start.storeSetting(QStringLiteral("Voice"), stored);
    Form1 &form = atTheMenu();
    QCOMPARE(int(tovikbas::state().Voice), voice);
    QCOMPARE(form.voice(0)->isChecked(), voice == 1);
    QCOMPARE(form.voice(1)->isChecked(), voice == 0);
    requestClose();
    QVERIFY(platform::ProgramHasEnded());
    QCOMPARE(l.start.storedSetting(QStringLiteral("Voice")),
             voice ? QStringLiteral(" 1") : QStringLiteral(" 0"));
    QCOMPARE(l.start.storedSetting(QStringLiteral("AnkiSpeed")), QStringLiteral(" 6"));
}

QTEST_MAIN(VoiceTest)
#include "tst_voice.moc"
