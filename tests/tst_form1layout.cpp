// The main window's elements as laid out after load: containers, places, colours,
// captions, visibility, drawing and focus order, fonts that have every glyph.
#include "testsupport.h"

#include "drill/tovikbas.h"
#include "platform/twips.h"
#include "windows/elements/captionpanel.h"
#include "windows/elements/lineelement.h"
#include "windows/elements/shapeelement.h"
#include "windows/main/form1.h"
#include "windows/main/passhanko.h"
#include "windows/main/sendmark.h"
#include "windows/main/speechlabel.h"
#include "windows/main/striplabel.h"
#include "windows/main/testclock.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRawFont>
#include <QtTest>

using namespace testsupport;
using platform::TwipsToPixels;

namespace {

QRect twips(int left, int top, int width, int height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                 TwipsToPixels(height));
}

// The element's container as the layout names it: a strip's label sits in its inside.
QString containerOf(const QWidget *element)
{
    const QWidget *parent = element->parentWidget();
    if (parent->objectName().endsWith(QLatin1String("_inside")))
        parent = parent->parentWidget();
    return parent->objectName();
}

QColor textColour(const QWidget *element)
{
    if (auto panel = qobject_cast<const CaptionPanel *>(element))
        return panel->captionColour();
    if (auto line = qobject_cast<const LineElement *>(element))
        return line->colour();
    if (auto shape = qobject_cast<const ShapeElement *>(element))
        return shape->colour();
    return element->palette().color(QPalette::WindowText);
}

QString captionOf(const QWidget *element)
{
    if (auto label = qobject_cast<const QLabel *>(element))
        return label->text();
    if (auto button = qobject_cast<const QPushButton *>(element))
        return button->text();
    if (auto panel = qobject_cast<const CaptionPanel *>(element))
        return panel->caption();
    if (auto edit = qobject_cast<const QLineEdit *>(element))
        return edit->text();
    return QString();
}

const QColor None;

} // namespace

class Form1LayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void elements_data();
    void elements();
    void lines_data();
    void lines();
    void drawingOrder();
    void tabOrder();
    void window();
    void settingsMenu();
    void japaneseGlyphs();
    void speechFitsTheBubble_data();
    void speechFitsTheBubble();
    void nextRowScrollsIntoPlace();
    void renderToPicture();
    void schoolMarkClearOfTheParts();

private:
    std::unique_ptr<FreshStart> m_start;
    Form1 *m_form = nullptr;
};

void Form1LayoutTest::init()
{
    m_start = std::make_unique<FreshStart>();
    tovikbas::LoadData();
    m_form = &tovikbas::form1();
}

void Form1LayoutTest::cleanup()
{
    m_form = nullptr;
    m_start.reset();
}

void Form1LayoutTest::elements_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<qreal>("points");

    const QColor blue(0x00, 0x00, 0xFF);
    auto row = [](const char *name, const char *container, QRect geometry, QColor colour,
                  const QString &caption, bool shown, qreal points) {
        QTest::newRow(name) << QString::fromLatin1(container) << geometry << colour << caption
                            << shown << points;
    };
    row("Frame2", "Form1", twips(4320, 3600, 3015, 3015), QColor(0xFF, 0, 0),
        QStringLiteral(" チャレンジ "), false, 9);
    row("Command4", "Frame2", twips(240, 2520, 2535, 375), None,
        QStringLiteral("もんだいを おわる"), true, 9.75);
    row("Command3", "Frame2", twips(1200, 1560, 1575, 615), None, QStringLiteral("あってるかな？"),
        true, 9.75);
    row("Text1", "Frame2", twips(1320, 720, 1335, 615), None, QString(), true, 27.75);
    row("Shape2", "Frame2", twips(840, 120, 2055, 2055), QColor(0xFF, 0, 0), QString(), false, 0);
    row("Label2", "Frame2", twips(120, 840, 1095, 375), QColor(0, 0, 0xC0),
        QStringLiteral("こたえ"), true, 20.25);
    row("Picture2", "Form1", twips(240, 1440, 8655, 975), None, QString(), true, 0);
    row("lblkuku2", "Picture2", twips(0, 0, 8655, 855), QColor(0x80, 0xFF, 0xFF), QString(), true,
        48);
    row("Picture1", "Form1", twips(240, 240, 8655, 975), None, QString(), true, 0);
    row("lblkuku1", "Picture1", twips(0, 0, 8655, 855), QColor(0xFF, 0xC0, 0xFF), QString(), true,
        48);
    row("Frame1", "Form1", twips(5760, 2640, 3015, 3015), QColor(0xFF, 0xFF, 0xFF),
        QStringLiteral("メニュー　ボタン"), false, 9);
    row("Command2", "Frame1", twips(120, 2400, 2655, 375), None,
        QStringLiteral("もんだいにチャレンジ！"), true, 9);
    static const int columns[] = {120, 1080, 2040};
    static const int rows[] = {600, 1080, 1560};
    static const char *const names[] = {"Command1_0", "Command1_1", "Command1_2",
                                        "Command1_3", "Command1_4", "Command1_5",
                                        "Command1_6", "Command1_7", "Command1_8"};
    for (int i = 0; i < 9; ++i) {
        row(names[i], "Frame1", twips(columns[i % 3], rows[i / 3], 855, 375), None,
            QStringLiteral("%1のだん").arg(i + 1), true, 9);
    }
    row("Label1_1", "Frame1", twips(120, 2160, 2415, 255), blue,
        QStringLiteral("うでだめしをしよう"), true, 9);
    row("Label1_0", "Frame1", twips(120, 360, 2415, 255), blue,
        QStringLiteral("こえにだしておぼえよう"), true, 9);
    row("lblkukuSerif", "Form1", twips(2280, 3720, 3135, 1335), QColor(0xFF, 0xFF, 0x80), QString(),
        false, 14.25);
    row("kuku_0", "Form1", twips(240, 6600, 1800, 2700), None, QString(), true, 0);
    row("kuku_1", "Form1", twips(1920, 6600, 1800, 2700), None, QString(), true, 0);
    row("kuku_2", "Form1", twips(3720, 6600, 1800, 2700), None, QString(), true, 0);
    row("kuku_3", "Form1", twips(5520, 6600, 1800, 2700), None, QString(), true, 0);
    row("kukupic", "Form1", twips(120, 3000, 1800, 2700), None, QString(), true, 0);
    row("Shape1", "Form1", twips(2160, 3480, 3375, 1695), QColor(0xFF, 0xFF, 0xFF), QString(),
        false, 0);
}

void Form1LayoutTest::elements()
{
    QFETCH(QString, container);
    QFETCH(QRect, geometry);
    QFETCH(QColor, colour);
    QFETCH(QString, caption);
    QFETCH(bool, shown);
    QFETCH(qreal, points);

    const QString name = QString::fromLatin1(QTest::currentDataTag());
    const QWidget *element = m_form->findChild<QWidget *>(name);
    QVERIFY2(element, qPrintable(name));
    QCOMPARE(containerOf(element), container);
    QCOMPARE(element->geometry(), geometry);
    if (colour.isValid())
        QCOMPARE(textColour(element), colour);
    QCOMPARE(captionOf(element), caption);
    QCOMPARE(!element->isHidden(), shown);
    if (points > 0)
        QCOMPARE(element->font().pixelSize(), qRound(points * 96 / 72));
}

void Form1LayoutTest::lines_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<QLine>("line");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("shown");

    auto line = [](int x1, int y1, int x2, int y2) {
        return QLine(TwipsToPixels(x1), TwipsToPixels(y1), TwipsToPixels(x2), TwipsToPixels(y2));
    };
    const QColor grey(0x80, 0x80, 0x80);
    const QColor white(0xFF, 0xFF, 0xFF);
    QTest::newRow("Line5") << "Frame2" << line(0, 2400, 3000, 2400) << grey << true;
    QTest::newRow("Line1_1") << "Frame1" << line(0, 240, 3000, 240) << grey << true;
    QTest::newRow("Line1_0") << "Frame1" << line(0, 2040, 3000, 2040) << grey << true;
    QTest::newRow("Line4") << "Form1" << line(2160, 4080, 2160, 4560) << QColor(0, 0x40, 0) << true;
    QTest::newRow("Line3") << "Form1" << line(2160, 4560, 2040, 4320) << white << false;
    QTest::newRow("Line2") << "Form1" << line(2160, 4080, 2040, 4320) << white << false;
}

void Form1LayoutTest::lines()
{
    QFETCH(QString, container);
    QFETCH(QLine, line);
    QFETCH(QColor, colour);
    QFETCH(bool, shown);

    const auto *element =
            m_form->findChild<LineElement *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(element);
    QCOMPARE(element->parentWidget()->objectName(), container);
    QCOMPARE(element->line(), line);
    QCOMPARE(element->colour(), colour);
    QCOMPARE(!element->isHidden(), shown);
    QVERIFY(element->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void Form1LayoutTest::drawingOrder()
{
    // Within the window, from the top of the drawing order down.
    const QStringList order = {
            QStringLiteral("Frame2"),  QStringLiteral("Picture2"),     QStringLiteral("Picture1"),
            QStringLiteral("Frame1"),  QStringLiteral("lblkukuSerif"), QStringLiteral("kuku_0"),
            QStringLiteral("Line4"),   QStringLiteral("Line3"),        QStringLiteral("Line2"),
            QStringLiteral("kukupic"), QStringLiteral("Shape1")};
    QStringList stacking;
    for (QObject *child : m_form->children()) {
        if (order.contains(child->objectName()))
            stacking.prepend(child->objectName());
    }
    QCOMPARE(stacking, order);

    // Inside the challenge panel the buttons cover the flashing circle.
    QStringList panel;
    for (QObject *child : m_form->Frame2()->children())
        panel.prepend(child->objectName());
    // The timed test's stopwatch is not in the panel but beside it, clear of the circle.
    QCOMPARE(panel, QStringList({"Command4", "Command3", "Text1", "Shape2", "Line5", "Label2"}));
}

void Form1LayoutTest::tabOrder()
{
    QStringList expected;
    for (int i = 0; i < 9; ++i)
        expected << QStringLiteral("Command1_%1").arg(i);
    expected << "Command2"
             << "Picture1"
             << "Picture2"
             << "Text1"
             << "Command3"
             << "Command4";

    QStringList chain;
    QWidget *w = m_form->Command1(0);
    for (int i = 0; i < expected.size(); ++i) {
        chain << w->objectName();
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus && w != m_form->Command1(0))
            w = w->nextInFocusChain();
    }
    QCOMPARE(chain, expected);
    for (const char *noFocus : {"Frame1", "Frame2", "lblkuku1", "lblkukuSerif", "kukupic"})
        QCOMPARE(m_form->findChild<QWidget *>(QLatin1String(noFocus))->focusPolicy(), Qt::NoFocus);
}

void Form1LayoutTest::window()
{
    QCOMPARE(m_form->size(), QSize(609, 385));
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    QVERIFY(!(m_form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(m_form->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(m_form->palette().color(QPalette::Window), QColor(0x00, 0x40, 0x00));
    QVERIFY(!m_form->windowTitle().isEmpty());
    QVERIFY(!m_form->windowIcon().isNull());
    QCOMPARE(m_form->kukupic()->toolTip(), QStringLiteral("ぷ～ぷ～"));
    QCOMPARE(m_form->kukupic()->accessibleName(), QStringLiteral("ぷ～ぷ～"));
    QCOMPARE(m_form->Frame1()->accessibleName(), QStringLiteral("メニュー　ボタン"));
    QCOMPARE(m_form->Text1()->maxLength(), 3);
    QVERIFY(m_form->Command3()->isDefault());

    // Opened in the middle of the screen.
    const QRect screen = m_form->screen()->geometry();
    const QRect frame = m_form->frameGeometry();
    QVERIFY(qAbs(frame.center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(frame.center().y() - screen.center().y()) <= 1);
}

void Form1LayoutTest::settingsMenu()
{
    const QMenu *menu = m_form->Pmenu();
    QCOMPARE(menu->title(), QStringLiteral("kPmenu"));
    const QList<QAction *> groups = menu->actions();
    // The submenus, then the くくカード item last.
    QVERIFY(groups.size() >= 3);
    QCOMPARE(groups.last(), m_form->mnuCard());
    QCOMPARE(groups[0]->menu()->objectName(), QStringLiteral("mnuAL"));
    QCOMPARE(groups[0]->text(), QStringLiteral("チャレンジのレベル"));
    QCOMPARE(groups[1]->menu()->objectName(), QStringLiteral("mnuAS"));
    QCOMPARE(groups[1]->text(), QStringLiteral("あんきのスピード"));
    const QStringList levels = {"レベル1(3のだんまで)", "レベル2(6のだんまで)",
                                "レベル3(9のだんまで)"};
    const QStringList speeds = {"はやい", "ふつう", "ゆっくり"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(groups[0]->menu()->actions().at(i), m_form->lvl(i));
        QCOMPARE(m_form->lvl(i)->text(), levels[i]);
        QCOMPARE(groups[1]->menu()->actions().at(i), m_form->spd(i));
        QCOMPARE(m_form->spd(i)->text(), speeds[i]);
    }
    QCOMPARE(groups[2]->menu()->objectName(), QStringLiteral("mnuVoice"));
    QCOMPARE(groups[2]->text(), QStringLiteral("こえ"));
    const QStringList voices = {"よみあげる", "よみあげない"};
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(groups[2]->menu()->actions().at(i), m_form->voice(i));
        QCOMPARE(m_form->voice(i)->text(), voices[i]);
    }
}

void Form1LayoutTest::japaneseGlyphs()
{
    // Every text the child can see, each in the font that shows it.
    QList<QPair<QFont, QString>> texts;
    for (QWidget *w : m_form->findChildren<QWidget *>()) {
        const QString caption = captionOf(w);
        if (!caption.isEmpty())
            texts.append({w->font(), caption});
    }
    QFont serifFont = m_form->lblkukuSerif()->font();
    texts.append(
            {serifFont,
             QStringLiteral(
                     "こんにちは!ぷ～ぷ～です。きょうもがんばってくくのれんしゅうをしましょう。"
                     "のだんを、こえにだしておぼえよう?キーボードでこたえてね。"
                     "よくできました!ちがうよ。またあとでおぼえなおそうね。チャレンジ")});
    QFont big = m_form->lblkuku1()->font();
    for (const QString &reading : shippedReadings())
        texts.append({big, reading + QStringLiteral("×＝？0123456789")});
    for (QAction *a : m_form->Pmenu()->findChildren<QAction *>())
        texts.append({m_form->Pmenu()->font(), a->text()});

    for (const auto &[font, text] : texts) {
        const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::Japanese);
        QVERIFY2(raw.isValid(), qPrintable(font.family()));
        QVERIFY2(raw.familyName().contains(QLatin1String("IPA")),
                 qPrintable(raw.familyName() + QLatin1String(" for ") + text));
        for (QChar c : text) {
            if (c.isSpace())
                continue;
            QVERIFY2(raw.supportsCharacter(c),
                     qPrintable(QString(c) + QLatin1String(" in ") + text));
        }
    }
}

void Form1LayoutTest::speechFitsTheBubble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("greeting, its long last line set closer")
            << "こんにちは!ぷ～ぷ～です。\r\nきょうもがんばって\r\nくくのれんしゅうをしましょう。"
            << QStringList{"こんにちは!ぷ～ぷ～です。", "きょうもがんばって",
                           "くくのれんしゅうをしましょう。"};
    QTest::newRow("announcement") << "くく 7のだんを、\r\nこえにだしておぼえよう"
                                  << QStringList{"くく 7のだんを、", "こえにだしておぼえよう"};
    QTest::newRow("correction breaks at its blank")
            << "ちがうよ。\r\nまたあとで おぼえなおそうね。"
            << QStringList{"ちがうよ。", "またあとで", "おぼえなおそうね。"};
    QTest::newRow("question") << "キーボードで こたえてね。"
                              << QStringList{"キーボードで こたえてね。"};
    QTest::newRow("far too long: between letters, never before 。")
            << "ああああああああああああああああああああ。" << QStringList();
}

void Form1LayoutTest::speechFitsTheBubble()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);

    auto *label = qobject_cast<SpeechLabel *>(m_form->lblkukuSerif());
    QVERIFY(label);
    label->setText(text);
    QStringList laidOut;
    qreal height = 0;
    for (const SpeechLabel::Line &line : label->layoutLines()) {
        laidOut << line.text;
        QFont font = label->font();
        font.setLetterSpacing(QFont::AbsoluteSpacing, line.letterSpacing);
        QVERIFY2(QFontMetricsF(font).horizontalAdvance(line.text) <= label->width(),
                 qPrintable(line.text));
        height += QFontMetricsF(font).lineSpacing();
    }
    QVERIFY(height <= label->height());
    // No lines given: only that nothing is lost and no line starts with a closing mark.
    if (lines.isEmpty()) {
        QCOMPARE(laidOut.join(QString()), text);
        QVERIFY(!laidOut.last().startsWith(QStringLiteral("。")));
        QVERIFY(laidOut.size() >= 2);
    } else {
        QCOMPARE(laidOut, lines);
    }
}

void Form1LayoutTest::nextRowScrollsIntoPlace()
{
    // After the last scroll step (800 twips) the second row stands where the first stood.
    for (QLabel *label : {m_form->lblkuku1(), m_form->lblkuku2()}) {
        auto *strip = qobject_cast<StripLabel *>(label);
        QVERIFY(strip);
        QVERIFY(qAbs(strip->rowPitch() + TwipsToPixels(-800)) < 0.5);
    }
}

void Form1LayoutTest::renderToPicture()
{
    // A picture of the main window in the build tree, for anyone to look at.
    tovikbas::SpeakHold(QStringLiteral("こんにちは!ぷ～ぷ～です。\r\nきょうもがんばって"), 1);
    m_form->Frame1()->show();
    m_form->lblkuku1()->setText(QStringLiteral("さんし じゅうに"));
    m_form->lblkuku2()->setText(QStringLiteral("3×4＝12"));
    const QPixmap picture = m_form->grab();
    QCOMPARE(picture.size() / picture.devicePixelRatio(), m_form->size());
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath("form1.png");
    QVERIFY(picture.save(path));
    // The dark green shows at the window's edge, and the mascot is drawn.
    const QImage image = picture.toImage();
    QCOMPARE(image.pixelColor(2, image.height() - 2), QColor(0x00, 0x40, 0x00));
    const QImage mascot = m_form->kukupic()->pixmap().toImage();
    QVERIFY(mascot.pixelColor(mascot.width() / 2, mascot.height() / 3).alpha() > 0);
    QCOMPARE(mascot.pixelColor(1, 1).alpha(), 0);
}

// The mark of answers waiting for a school's server: hidden with the family's file, never
// in the keyboard's way, in the corner where no element ever is, and drawn when shown.
void Form1LayoutTest::schoolMarkClearOfTheParts()
{
    SendMark *mark = m_form->sendMark();
    QVERIFY(mark->isHidden());
    QCOMPARE(mark->focusPolicy(), Qt::NoFocus);
    QVERIFY(!mark->accessibleName().isEmpty());
    QVERIFY(m_form->rect().contains(mark->geometry()));
    for (QWidget *other : m_form->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The pass's stamp comes down over everything, the mark too, for a moment.
        if (other == mark || other == m_form->passHanko() || other->isWindow())
            continue;
        QRect place = other->geometry();
        // A drill's panel stands where the menu panel was.
        if (other == m_form->Frame2())
            place.moveTopLeft(m_form->Frame1()->pos());
        QVERIFY2(!mark->geometry().intersects(place), qPrintable(other->objectName()));
    }
    m_form->showDrillPanel(tovikbas::Drill::Test);
    QVERIFY(!mark->geometry().intersects(m_form->testClock()->geometry()));
    QVERIFY(!mark->geometry().intersects(m_form->Frame2()->geometry()));
    m_form->showMenuPanel();

    // Shown, it draws a pale cloud on the window's green.
    mark->show();
    const QImage drawn = m_form->grab(mark->geometry()).toImage();
    int pale = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            pale += qGray(drawn.pixel(x, y)) > 160 ? 1 : 0;
    }
    QVERIFY2(pale > drawn.width() * drawn.height() / 4, qPrintable(QString::number(pale)));
    mark->hide();
}

QTEST_MAIN(Form1LayoutTest)
#include "tst_form1layout.moc"
