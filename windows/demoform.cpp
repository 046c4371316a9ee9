#include "demoform.h"

#include "lineelement.h"
#include "svgpictures.h"
#include "windowfonts.h"

#include "platform/pacing.h"
#include "platform/programend.h"
#include "platform/screenplacement.h"
#include "platform/sound.h"
#include "platform/twips.h"

#include <QKeyEvent>
#include <QLabel>

using platform::Tick;
using platform::TwipsToPixels;

namespace {

QRect twips(int left, int top, int width, int height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                 TwipsToPixels(height));
}

// The mark's letters are drawn upright on a baseline, u along it and h above it, and
// leaned right by a quarter of their height.
constexpr int Baseline = 1320;

QLine slanted(int u1, int h1, int u2, int h2)
{
    const auto x = [](int u, int h) { return u + h / 4; };
    return QLine(TwipsToPixels(x(u1, h1)), TwipsToPixels(Baseline - h1), TwipsToPixels(x(u2, h2)),
                 TwipsToPixels(Baseline - h2));
}

struct Stroke
{
    int u1, h1, u2, h2;
};

// "Mivalo" in 19 strokes, capitals 960 twips high and small letters 540, one colour to a
// letter. Each letter takes the group whose stroke count suits it, so the i comes up
// before the M, and the o before the l. The mark keeps clear of the bottom right corner,
// where the opaque "2004" comes up last.
// clang-format off
constexpr Stroke Mark[Demoform::StrokeCount] = {
    // i (1, 2)
    {1695, 0, 1695, 540}, {1695, 690, 1695, 780},
    // M (3 to 6)
    {1080, 0, 1080, 960}, {1080, 960, 1320, 300}, {1320, 300, 1560, 960}, {1560, 960, 1560, 0},
    // v (7 to 9)
    {1830, 540, 1995, 0}, {1995, 0, 2160, 540}, {2160, 540, 2250, 600},
    // a (10 to 13)
    {2310, 540, 2595, 540}, {2595, 540, 2595, 0}, {2595, 330, 2295, 195}, {2295, 195, 2595, 0},
    // o (14 to 17)
    {2835, 0, 2835, 540}, {2835, 540, 3105, 540}, {3105, 540, 3105, 0}, {3105, 0, 2835, 0},
    // l (18, 19)
    {2685, 0, 2685, 960}, {2685, 0, 2745, 60},
};
// clang-format on

struct Group
{
    int first, last;
    QRgb colour;
};

constexpr Group Groups[] = {
        {1, 2, 0x00FFFF},   {3, 6, 0x00FF00},   {7, 9, 0xFFFFFF},
        {10, 13, 0xFF0000}, {14, 17, 0xFF00FF}, {18, 19, 0xFFFF00},
};

constexpr int StrokeWidth = 3;

QColor strokeColour(int index)
{
    for (const Group &group : Groups) {
        if (index >= group.first && index <= group.last)
            return QColor::fromRgb(group.colour);
    }
    return Qt::white;
}

void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption, const QColor &colour,
                  const QFont &font, const QRect &geometry, Qt::Alignment align)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setFont(font);
    label->setAlignment(align | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

} // namespace

Demoform::Demoform(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Demoform"));
    setWindowTitle(QStringLiteral("Mivalo Opening Demo"));
    // One size drawn once: a scalable icon would be drawn at four sizes before the window
    // could appear, for a window that shows its icon nowhere.
    setWindowIcon(QIcon(pictures::Render(QStringLiteral(":/pictures/tovik.svg"), QSize(32, 32))));
    setFixedSize(TwipsToPixels(4200), TwipsToPixels(1560));
    setFont(windowfonts::Font(windowfonts::Roman, 9));
    setBackground(this, Qt::black);

    // Created from the bottom of the drawing order up, so each covers the ones before.
    m_Image1 = new QLabel(this);
    m_Image1->setObjectName(QStringLiteral("Image1"));
    m_Image1->setGeometry(twips(120, 0, 900, 750));

    makeFrame(0, 120, 1920, 750);
    createMark();

    m_Label1 = makeLabel(this, "Label1", QStringLiteral("2004"), QColor(0x00, 0xFF, 0x00),
                         windowfonts::Font(windowfonts::Mincho, 14.25, true),
                         twips(3240, 1080, 855, 300), Qt::AlignHCenter);
    setBackground(m_Label1, Qt::black);

    m_Label2 = makeLabel(this, "Label2", QStringLiteral("for Kids!  "), QColor(0xFF, 0x80, 0x00),
                         windowfonts::Font(windowfonts::Roman, 9.75, true, true),
                         twips(2400, 120, 1695, 255), Qt::AlignRight);
    m_Label2->hide();

    for (int i = 4; i >= 1; --i)
        makeFrame(i, 120 + 960 * i, 1920, 750);
    for (int i = 7; i >= 5; --i)
        makeFrame(i, 120 + 960 * (i - 5), 2880, 1500);
}

Demoform::~Demoform() = default;

void Demoform::createMark()
{
    for (int i = StrokeCount; i >= 1; --i) {
        const Stroke &s = Mark[i - 1];
        auto *line = new LineElement(slanted(s.u1, s.h1, s.u2, s.h2), strokeColour(i), this,
                                     StrokeWidth);
        line->setObjectName(QStringLiteral("Line1_%1").arg(i));
        m_Line1[size_t(i - 1)] = line;
    }
}

void Demoform::makeFrame(int index, int left, int top, int height)
{
    // A picture store below the client area, out of sight.
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image2_%1").arg(index));
    image->setGeometry(twips(left, top, 900, height));
    image->setPixmap(
            pictures::Render(QStringLiteral(":/pictures/demo%1.svg").arg(index), image->size()));
    m_Image2[size_t(index)] = image;
}

void Demoform::Form_Load()
{
    platform::Pump();
    platform::CentreOnScreen(this);
    m_Label1->hide();
    for (LineElement *line : m_Line1)
        line->hide();
    m_Image1->move(m_Image1->x(), TwipsToPixels(650));
    showFrame(0);
    if (!NoPlayMode)
        platform::sndPlaySound(QStringLiteral("MVDEMO.WAV"), platform::SND_ASYNC);
    Animation();
}

void Demoform::Animation()
{
    show();
    // Keys go to the window itself, so it must have the keyboard.
    activateWindow();
    for (int i = 0; i < 10; ++i)
        Tick(100);
    showFrame(1);
    Tick(100);
    showStrokes(1, 2);
    showFrame(0);
    Tick(100);
    showFrame(1);
    Tick(100);
    Tick(100);
    showStrokes(3, 6);
    for (int i = 0; i < 3; ++i)
        Tick(100);
    showFrame(2);
    Tick(100);
    showFrame(3);
    Tick(100);
    showFrame(4);
    Tick(100);
    showFrame(1);
    Tick(50);
    showStrokes(7, 9);
    m_Image1->move(m_Image1->x(), 0);
    showFrame(5);
    for (int k = 15; k >= 1; k -= 2) {
        setBackground(this, QColor::fromRgb(QRgb(k * 0x111111)));
        Tick(40);
    }
    showStrokes(10, 13);
    setBackground(this, Qt::black);
    Tick(500);
    showStrokes(14, 17);
    showFrame(6);
    Tick(250);
    showStrokes(18, 19);
    Tick(250);
    showFrame(7);
    m_Label1->show();
    m_Label2->show();
    for (int i = 0; i < 25; ++i)
        Tick(100);
}

void Demoform::showFrame(int index)
{
    const QLabel *frame = m_Image2[size_t(index)];
    m_Image1->setPixmap(frame->pixmap());
    m_Image1->resize(frame->size());
}

void Demoform::showStrokes(int first, int last)
{
    for (int i = first; i <= last; ++i)
        Line1(i)->show();
}

void Demoform::keyPressEvent(QKeyEvent *event)
{
    // A modifier pressed by itself counts too: its own bit is part of the state then.
    const Qt::KeyboardModifiers held = event->modifiers();
    const int key = event->key();
    int shift = 0;
    if (held & Qt::ShiftModifier || key == Qt::Key_Shift)
        shift |= 1;
    if (held & Qt::ControlModifier || key == Qt::Key_Control)
        shift |= 2;
    if (held & Qt::AltModifier || key == Qt::Key_Alt)
        shift |= 4;
    platform::RunHandler([this, key, shift] { Form_KeyDown(key, shift); });
}

void Demoform::Form_KeyDown(int keyCode, int shift)
{
    Q_UNUSED(keyCode);
    if (shift != 0) {
        platform::sndPlaySound(QStringLiteral("Dummy.wav"),
                               platform::SND_ASYNC | platform::SND_NODEFAULT);
        NoPlayMode = true;
    }
}
