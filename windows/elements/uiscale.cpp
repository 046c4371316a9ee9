#include "uiscale.h"

#include "scaledmenustyle.h"
#include "svgpictures.h"

#include "platform/screenplacement.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QToolTip>
#include <QVariant>

#include <algorithm>

namespace uiscale {

namespace {

// Kept on the widgets themselves, so that they go with them.
constexpr const char *BaseKey = "uiscaleBase";
constexpr const char *FontKey = "uiscaleFont";
constexpr const char *PictureKey = "uiscalePicture";
constexpr const char *FactorKey = "uiscaleFactor";
constexpr const char *LineWidthKey = "uiscaleLineWidth";

qreal g_chosen = 1.0;
QList<QPointer<QWidget>> g_followers;

QSize scaledSize(const QSize &base, qreal factor)
{
    return Scaled(QRect(QPoint(0, 0), base), factor).size();
}

QFont scaledFont(QFont font, qreal factor)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * factor)));
    else
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

void applyGeometry(QWidget *widget, const QRect &geometry)
{
    // An element of a fixed size is fixed at the new one.
    if (widget->minimumSize() == widget->maximumSize())
        widget->setFixedSize(geometry.size());
    // A move alone, as the drills' scrolling is, stays a move.
    if (geometry.size() == widget->size())
        widget->move(geometry.topLeft());
    else
        widget->setGeometry(geometry);
}

void drawPicture(QLabel *label)
{
    const QString resource = label->property(PictureKey).toString();
    if (!resource.isEmpty())
        label->setPixmap(pictures::Render(resource, label->size()));
}

// The font a widget set for itself, as it was at the base size.
void scaleFont(QWidget *widget, qreal factor)
{
    if (!widget->testAttribute(Qt::WA_SetFont))
        return;
    QVariant base = widget->property(FontKey);
    if (!base.isValid()) {
        base = widget->font();
        widget->setProperty(FontKey, base);
    }
    widget->setFont(scaledFont(base.value<QFont>(), factor));
}

void scaleElement(QWidget *widget, qreal factor);

// What a container holds, but not its popups and dialogs, nor Qt's own inner parts.
void scaleElements(QWidget *container, qreal factor)
{
    for (QObject *child : container->children()) {
        auto *element = qobject_cast<QWidget *>(child);
        if (element && !element->isWindow()
            && !element->objectName().startsWith(QLatin1String("qt_")))
            scaleElement(element, factor);
    }
}

void scaleElement(QWidget *widget, qreal factor)
{
    const QRect base = BaseGeometry(widget);
    widget->setProperty(BaseKey, base);
    const QSize before = widget->size();
    applyGeometry(widget, Scaled(base, factor));
    scaleFont(widget, factor);
    if (auto *label = qobject_cast<QLabel *>(widget); label && label->size() != before)
        drawPicture(label);
    // The sunken edges of the display strips.
    if (auto *frame = qobject_cast<QFrame *>(widget); frame && frame->lineWidth() > 1) {
        QVariant lineWidth = frame->property(LineWidthKey);
        if (!lineWidth.isValid()) {
            lineWidth = frame->lineWidth();
            frame->setProperty(LineWidthKey, lineWidth);
        }
        frame->setLineWidth(qRound(lineWidth.toInt() * factor));
    }
    // A spin box lays out its own parts.
    if (qobject_cast<QAbstractSpinBox *>(widget))
        return;
    scaleElements(widget, factor);
}

QSize baseSize(const QWidget *window)
{
    const QVariant base = window->property(BaseKey);
    return base.isValid() ? base.toRect().size() : window->size();
}

QSize decorationOf(const QWidget *window)
{
    return window->frameGeometry().size() - window->size();
}

void scaleWindow(QWidget *window, qreal wanted)
{
    // The base size needs no room looked for.
    if (wanted == 1.0 && Factor(window) == 1.0)
        return;
    const QSize base = baseSize(window);
    const qreal factor =
            FittingFactor(base, decorationOf(window), platform::AvailableArea(window), wanted);
    if (factor == Factor(window))
        return;
    const QRect frameBefore = window->frameGeometry();
    window->setProperty(BaseKey, QRect(QPoint(0, 0), base));
    window->setProperty(FactorKey, factor);
    scaleFont(window, factor);
    scaleElements(window, factor);
    window->setFixedSize(scaledSize(base, factor));

    // Grown or shrunk about its middle, and kept on the screen.
    QRect frame(QPoint(0, 0), window->size() + decorationOf(window));
    frame.moveCenter(frameBefore.center());
    const QRect area = platform::AvailableArea(window);
    if (!area.isEmpty()) {
        frame.moveLeft(std::clamp(frame.left(), area.left(),
                                  std::max(area.left(), area.right() + 1 - frame.width())));
        frame.moveTop(std::clamp(frame.top(), area.top(),
                                 std::max(area.top(), area.bottom() + 1 - frame.height())));
    }
    window->move(frame.topLeft());
}

// Until a window is framed its frame is not known, and a size that fits bare may not fit
// framed: the size is looked at again when it is shown and when it gets its frame.
class Refit final : public QObject
{
public:
    explicit Refit(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("uiscaleRefit"));
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window
            && (event->type() == QEvent::Show
                || (event->type() == QEvent::Move
                    && m_window->frameGeometry().size() != m_window->size())))
            scaleWindow(m_window, g_chosen);
        return false;
    }

private:
    QWidget *m_window;
};

// Tooltips are drawn at the factor of the window they tell about: the toolkit keeps one font
// for all of them, set before each is shown.
class TipScaler final : public QObject
{
public:
    TipScaler() : QObject(qApp), m_base(QToolTip::font())
    {
        setObjectName(QStringLiteral("uiscaleTips"));
        qApp->installEventFilter(this);
    }

    static void Install()
    {
        static TipScaler *scaler = nullptr;
        if (!scaler)
            scaler = new TipScaler;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
            const qreal factor = Factor(static_cast<QWidget *>(watched));
            if (factor != m_factor) {
                m_factor = factor;
                QToolTip::setFont(scaledFont(m_base, factor));
            }
        }
        return false;
    }

private:
    QFont m_base;
    qreal m_factor = 1.0;
};

void scaleMenu(QMenu *menu, qreal factor)
{
    // At the base size the menu keeps the program's style untouched, and the start pays for
    // no style of its own.
    if (factor != 1.0 && menu->style() != ScaledMenuStyle::Instance())
        menu->setStyle(ScaledMenuStyle::Instance());
    if (menu->property(FactorKey).toReal() != factor) {
        menu->setProperty(FactorKey, factor);
        // The menu measures its items again.
        QEvent changed(QEvent::StyleChange);
        QCoreApplication::sendEvent(menu, &changed);
    }
    for (QAction *action : menu->actions()) {
        if (QMenu *sub = action->menu())
            scaleMenu(sub, factor);
    }
}

} // namespace

void FollowMenu(QMenu *menu, const QWidget *window)
{
    TipScaler::Install();
    const QPointer<const QWidget> owner(window);
    auto follow = [menu, owner] { scaleMenu(menu, owner ? Factor(owner) : 1.0); };
    // Before it measures itself for the popup.
    QObject::connect(menu, &QMenu::aboutToShow, menu, follow);
    follow();
}

void Choose(qreal factor)
{
    g_chosen = factor;
    g_followers.removeAll(nullptr);
    for (const QPointer<QWidget> &window : std::as_const(g_followers))
        scaleWindow(window, factor);
}

qreal Chosen()
{
    return g_chosen;
}

void Follow(QWidget *window)
{
    TipScaler::Install();
    g_followers.removeAll(nullptr);
    if (!g_followers.contains(window)) {
        g_followers.append(window);
        new Refit(window);
    }
    scaleWindow(window, g_chosen);
}

qreal Factor(const QWidget *widget)
{
    const QVariant factor = widget->window()->property(FactorKey);
    return factor.isValid() ? factor.toReal() : 1.0;
}

bool Fits(const QWidget *window, qreal factor)
{
    return FittingFactor(baseSize(window), decorationOf(window), platform::AvailableArea(window),
                         factor)
            == factor;
}

qreal FittingFactor(const QSize &base, const QSize &decoration, const QRect &area, qreal wanted)
{
    for (auto it = Factors.rbegin(); it != Factors.rend(); ++it) {
        const QSize outer = scaledSize(base, *it) + decoration;
        const bool fits = area.isEmpty()
                || (outer.width() <= area.width() && outer.height() <= area.height());
        if (*it <= wanted && fits)
            return *it;
    }
    // The base size is the window's own, room or not.
    return Factors.front();
}

QRect Scaled(const QRect &base, qreal factor)
{
    if (factor == 1.0)
        return base;
    // Edges, not sizes, are rounded, so that elements that meet at the base size still meet.
    const int left = qRound(base.x() * factor);
    const int top = qRound(base.y() * factor);
    const int right = qRound((base.x() + base.width()) * factor);
    const int bottom = qRound((base.y() + base.height()) * factor);
    return QRect(left, top, right - left, bottom - top);
}

QFont BaseFont(const QWidget *widget)
{
    const qreal factor = Factor(widget);
    if (factor == 1.0)
        return widget->font();
    // Scaled from a whole pixel size, and so found again by rounding.
    QFont font = widget->font();
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, qRound(font.pixelSize() / factor)));
    else
        font.setPointSizeF(font.pointSizeF() / factor);
    return font;
}

QRect BaseGeometry(const QWidget *widget)
{
    const QVariant base = widget->property(BaseKey);
    return base.isValid() ? base.toRect() : widget->geometry();
}

void SetGeometry(QWidget *widget, const QRect &base)
{
    const qreal factor = Factor(widget);
    if (factor == 1.0 && !widget->property(BaseKey).isValid()) {
        applyGeometry(widget, base);
        return;
    }
    widget->setProperty(BaseKey, base);
    const QSize before = widget->size();
    applyGeometry(widget, Scaled(base, factor));
    if (auto *label = qobject_cast<QLabel *>(widget); label && label->size() != before)
        drawPicture(label);
}

void SetTop(QWidget *widget, int top)
{
    QRect base = BaseGeometry(widget);
    base.moveTop(top);
    SetGeometry(widget, base);
}

void Resize(QWidget *widget, const QSize &base)
{
    SetGeometry(widget, QRect(BaseGeometry(widget).topLeft(), base));
}

void SetFixedSize(QWidget *window, const QSize &base)
{
    const qreal factor = Factor(window);
    if (factor != 1.0 || window->property(BaseKey).isValid())
        window->setProperty(BaseKey, QRect(QPoint(0, 0), base));
    window->setFixedSize(scaledSize(base, factor));
    // Grown past the room, it takes a smaller size; shrunk again, the chosen one.
    if (g_followers.contains(window))
        scaleWindow(window, g_chosen);
}

void SetPicture(QLabel *label, const QString &resource)
{
    label->setProperty(PictureKey, resource);
    drawPicture(label);
}

void CopyPicture(QLabel *to, const QLabel *from)
{
    // Not drawn again on the way: the copy comes at the size of the picture it copies.
    to->setProperty(PictureKey, QVariant());
    Resize(to, BaseGeometry(from).size());
    to->setProperty(PictureKey, from->property(PictureKey));
    to->setPixmap(from->pixmap());
}

} // namespace uiscale
