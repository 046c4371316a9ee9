#include "testsupport.h"

#include "drill/exercises/dailylesson.h"
#include "drill/answerrecorder.h"
#include "drill/drilllisteners.h"
#include "drill/tovikbas.h"
#include "platform/wallclock.h"
#include "platform/programend.h"
#include "platform/random.h"
#include "platform/record/recordstore.h"
#include "platform/virtualclock.h"
#include "windows/card/kukucard.h"
#include "windows/card/parent/parentsection.h"
#include "windows/cardkeeper.h"
#include "windows/elements/captionpanel.h"
#include "windows/elements/holdbutton.h"
#include "windows/elements/lineelement.h"
#include "windows/elements/shapeelement.h"
#include "windows/elements/windowfonts.h"
#include "windows/main/form1.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

namespace testsupport {

const QString Prompt = QStringLiteral("キーボードで こたえてね。");
const QString Praise = QStringLiteral("よくできました!");
const QString Correction = QStringLiteral("ちがうよ。\r\nまたあとで おぼえなおそうね。");
const QString ComeBack = QStringLiteral("またチャレンジしてね。");

QString sourcePath(const QString &relative)
{
    return QDir(qEnvironmentVariable("TOVIK_SOURCE_DIR", QStringLiteral(".")))
            .absoluteFilePath(relative);
}

QStringList shippedReadings()
{
    static const QStringList lines = [] {
        QFile file(sourcePath(QStringLiteral("assets/kukuyomi.txt")));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read the shipped readings");
        QStringDecoder decoder("Shift_JIS");
        QString text = decoder.decode(file.readAll());
        QStringList read = text.split(QStringLiteral("\r\n"));
        if (!read.isEmpty() && read.last().isEmpty())
            read.removeLast();
        return read;
    }();
    return lines;
}

QString shippedReading(int a, int b)
{
    return shippedReadings().at((a - 1) * 9 + b - 1);
}

QByteArray shiftJis(const QStringList &lines, const QByteArray &lineEnd)
{
    QStringEncoder encoder("Shift_JIS");
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += QByteArray(encoder.encode(line)) + lineEnd;
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
}

void writeReadings(const QString &path, const QStringList &lines)
{
    writeFile(path, shiftJis(lines));
}

namespace {
QtMessageHandler g_previousHandler = nullptr;

void withoutPopupGrabWarnings(QtMsgType type, const QMessageLogContext &context,
                              const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    g_previousHandler(type, context, message);
}
} // namespace

void ignorePopupGrabWarnings()
{
    // Once only: a second install would pass messages on to itself.
    if (!g_previousHandler)
        g_previousHandler = qInstallMessageHandler(withoutPopupGrabWarnings);
}

FreshStart::FreshStart(bool withReadings)
    : m_previousDir(QDir::currentPath()),
      m_previousDataHome(qEnvironmentVariableIsSet("XDG_DATA_HOME")
                                 ? std::optional(qgetenv("XDG_DATA_HOME"))
                                 : std::nullopt)
{
    windowfonts::InstallSubstitutions();
    CardKeeper::install();
    platform::ResetProgramEnd();
    platform::SetRandomSource({});
    tovikbas::Unload();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    // The record of an earlier start is closed first; the next use opens this one's.
    platform::CloseRecordStore();
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    QDir::setCurrent(m_work.path());
    if (withReadings)
        writeReadings(m_work.filePath(QStringLiteral("kukuyomi.txt")), shippedReadings());
    m_clock = std::make_unique<platform::VirtualClock>();
    m_recorder = std::make_unique<tovikbas::AnswerRecorder>();
    tovikbas::AddDrillListener(m_recorder.get());
}

void FreshStart::setWallClock(std::function<QDateTime()> nowUtc)
{
    platform::SetWallClock(std::move(nowUtc));
}

void FreshStart::startWallClockAt(const QDateTime &base)
{
    setWallClock([this, base] { return base.addMSecs(m_clock->nowMs()); });
}

FreshStart::~FreshStart()
{
    platform::SetWallClock({});
    tovikbas::ForgetUnkeptLessons();
    tovikbas::Unload();
    tovikbas::RemoveDrillListener(m_recorder.get());
    platform::CloseRecordStore();
    platform::ResetProgramEnd();
    platform::SetRandomSource({});
    m_clock.reset();
    QDir::setCurrent(m_previousDir);
    if (m_previousDataHome)
        qputenv("XDG_DATA_HOME", *m_previousDataHome);
    else
        qunsetenv("XDG_DATA_HOME");
}

QString FreshStart::settingsFile() const
{
    return QDir(m_settings.path()).filePath(QStringLiteral("Mivalo.ini"));
}

QString FreshStart::recordFile() const
{
    return QDir(m_data.path()).filePath(QStringLiteral("Mivalo/tovik.sqlite"));
}

void FreshStart::storeSetting(const QString &key, const QString &value)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Mivalo"));
    settings.setValue(QStringLiteral("Tovik/") + key, value);
}

QString FreshStart::storedSetting(const QString &key) const
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Mivalo"));
    return settings.value(QStringLiteral("Tovik/") + key).toString();
}

bool runUntilEnd(const std::function<void()> &part)
{
    try {
        part();
    } catch (const platform::ProgramEnded &) {
        return true;
    }
    return false;
}

int pose(const Form1 &form)
{
    const qint64 key = form.kukupic()->pixmap().cacheKey();
    for (int i = 0; i < 4; ++i) {
        if (form.kuku(i)->pixmap().cacheKey() == key)
            return i;
    }
    return -1;
}

bool bubbleOpen(const Form1 &form)
{
    return !form.Shape1()->isHidden();
}

QString serif(const Form1 &form)
{
    return form.lblkukuSerif()->text();
}

std::optional<Question> questionShown()
{
    static const QRegularExpression asked(QStringLiteral("^(\\d)×(\\d)＝ ？$"));
    const auto match = asked.match(tovikbas::form1().lblkuku2()->text());
    if (!match.hasMatch())
        return std::nullopt;
    return Question{match.captured(1).toInt(), match.captured(2).toInt()};
}

std::vector<float> drawsFor(int a, int b, int level)
{
    return {(float(a) - 0.5f) / float(level), (float(b) - 0.5f) / 9.0f};
}

void askInTurn(std::vector<float> draws)
{
    auto next = std::make_shared<size_t>(0);
    platform::SetRandomSource([draws = std::move(draws), next] {
        const float r = draws.at(*next % draws.size());
        ++*next;
        return r;
    });
}

QList<int> checkedItems(QAction *(Form1::*item)(int) const)
{
    const Form1 &form = tovikbas::form1();
    QList<int> checked;
    for (int i = 0; i < 3; ++i) {
        if ((form.*item)(i)->isChecked())
            checked << i;
    }
    return checked;
}

Form1 &atTheMenu()
{
    tovikbas::LoadData();
    Form1 &form = tovikbas::form1();
    form.show();
    form.Frame1()->show();
    return form;
}

KukuCard &openCard()
{
    // The offscreen platform cannot raise windows and says so; no fault of the program's.
    ignorePopupGrabWarnings();
    tovikbas::form1().mnuCard()->trigger();
    QCoreApplication::processEvents();
    return *CardKeeper::cardOf(tovikbas::form1());
}

void clickAt(const QPoint &at, Qt::MouseButton button)
{
    QTest::mouseClick(tovikbas::form1().windowHandle(), button, {}, at);
}

QPoint centreOf(const QWidget *element)
{
    const Form1 &form = tovikbas::form1();
    return element->mapTo(&form, element->rect().center());
}

void click(QWidget *element, Qt::MouseButton button)
{
    clickAt(centreOf(element), button);
}

void typeInto(QWidget *target, const QString &text)
{
    // Each run of text arrives as it would: ASCII as key presses, the rest as one commit of
    // the input method, in the order typed.
    QString ascii;
    QString composed;
    auto flush = [&] {
        if (!ascii.isEmpty())
            QTest::keyClicks(target, ascii);
        if (!composed.isEmpty()) {
            QInputMethodEvent commit;
            commit.setCommitString(composed);
            QApplication::sendEvent(target, &commit);
        }
        ascii.clear();
        composed.clear();
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('\b')) {
            flush();
            QTest::keyClick(target, Qt::Key_Backspace);
        } else if (c.unicode() < 0x80) {
            if (!composed.isEmpty())
                flush();
            ascii += c;
        } else {
            if (!ascii.isEmpty())
                flush();
            composed += c;
        }
    }
    flush();
}

void typeAnswer(const QString &text)
{
    Form1 &form = tovikbas::form1();
    QWidget *target = form.focusWidget() ? form.focusWidget() : &form;
    typeInto(target, text);
    QTest::keyClick(target, Qt::Key_Return);
}

void requestClose()
{
    tovikbas::form1().windowHandle()->close();
}

void whenSaying(platform::VirtualClock &clock, const QString &prefix,
                const std::function<void()> &action)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&clock, prefix, action, poll] {
        if (tovikbas::form1Loaded() && serif(tovikbas::form1()).startsWith(prefix)) {
            action();
            *poll = nullptr;
            return;
        }
        clock.after(50, [poll] {
            if (*poll)
                (*poll)();
        });
    };
    clock.after(0, [poll] { (*poll)(); });
}

void holdDown(platform::VirtualClock &clock, QWidget *button, int ms)
{
    QWidget *top = button->window();
    const QPoint at = button->mapTo(top, button->rect().center());
    QTest::mousePress(top->windowHandle(), Qt::LeftButton, {}, at);
    clock.advance(ms);
    // The bar fills on the toolkit's timer, which runs in real time.
    QTest::qWait(80);
    QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
}

bool openParentPage(platform::VirtualClock &clock, KukuCard &card)
{
    holdDown(clock, card.cmdParents(), HoldButton::HoldMs + 100);
    return card.parentPageShown() && card.fraParents()->isVisible();
}

} // namespace testsupport
