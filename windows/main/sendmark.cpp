#include "sendmark.h"

#include "platform/handlers.h"
#include "platform/record/schoollinkwatch.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Pale on the window's green: there to be found, not to be looked at.
const QColor Cloud(0xC8, 0xDC, 0xF0);
const QColor Arrow(0x00, 0x40, 0x00);
// Drawn in a box of 20 by 15, at whatever size the window gives it.
constexpr qreal BoxWidth = 20;
constexpr qreal BoxHeight = 15;

} // namespace

SendMark::SendMark(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sendMark"));
    setFocusPolicy(Qt::NoFocus);
    // Kana for a screen reader; the tooltip is for the grown-ups.
    setAccessibleName(QStringLiteral("がっこうに まだ おくって いない こたえ"));
    hide();
    platform::ConnectHandler(&platform::SchoolLinkWatch::instance(),
                             &platform::SchoolLinkWatch::changed, this, &SendMark::follow);
    follow();
}

void SendMark::follow()
{
    const platform::SchoolLink link = platform::SchoolLinkWatch::current();
    if (!link.holdsAnswers()) {
        hide();
        return;
    }
    QString tip;
    if (link.waiting > 0)
        tip = QStringLiteral("学校のサーバーにまだ届いていない答えが %1 件、このコンピューターに"
                             "あります。サーバーにつながりしだい送られます。")
                      .arg(link.waiting);
    else
        tip = QStringLiteral("学校のサーバーにつながっていません。答えはこのコンピューターに"
                             "ためて、つながりしだい送ります。");
    setToolTip(tip + QStringLiteral("（くわしくは先生用のページに）"));
    show();
}

void SendMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal scale = std::min(width() / BoxWidth, height() / BoxHeight);
    painter.translate((width() - BoxWidth * scale) / 2, (height() - BoxHeight * scale) / 2);
    painter.scale(scale, scale);
    // Three puffs on a flat foot.
    QPainterPath cloud;
    // The puffs overlap: filled as one, with no holes where they meet.
    cloud.setFillRule(Qt::WindingFill);
    cloud.addEllipse(QRectF(1, 6, 8, 8));
    cloud.addEllipse(QRectF(5, 1.5, 10, 10));
    cloud.addEllipse(QRectF(11, 5.5, 8, 8));
    cloud.addRoundedRect(QRectF(4, 9, 12, 5), 2, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Cloud);
    painter.drawPath(cloud);
    QPen pen(Arrow, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(10, 12.5), QPointF(10, 5.5));
    const QPointF head[] = {{7.5, 8}, {10, 5.5}, {12.5, 8}};
    painter.drawPolyline(head, 3);
}
