#include "csspopup.h"

#include "shared/czirkoservice.h"

#include <QMouseEvent>
#include <QStylePainter>

CSSPopup::CSSPopup(QWidget *parent)
    : Popup(parent)
{
}

QRect CSSPopup::titleRect() const
{
    const int m = margin();
    return QRect(m, m + font().pointSize(), width() - 2 * m, height() - m);
}

QRect CSSPopup::labelRect() const
{
    return titleRect().translated(0, 6 * margin());
}

QRect CSSPopup::linkRect() const
{
    return QRect(0, contentsRect().center().y(), width(), 2 * font().pointSize());
}

// From below the link down to the bottom margin, inside the side margins:
// the notice wraps there rather than being cut at both sides in a font
// wider than the balloon.
QRect CSSPopup::noticeRect() const
{
    const int top = linkRect().translated(0, margin() + font().pointSize()).top();
    return QRect(margin(), top, width() - 2 * margin(), height() - margin() - top);
}

QRect CSSPopup::linkHitRect() const
{
    return fontMetrics().boundingRect(linkRect(), Qt::AlignHCenter, mLink);
}

void CSSPopup::setLink(const QString &link)
{
    mLink = link;
    if (isVisible())
        update(labelRect());
}

void CSSPopup::paintEvent(QPaintEvent *event)
{
    Popup::paintEvent(event);
    QStylePainter painter(this);
    setupPainter(&painter);
    painter.drawText(titleRect(), Qt::AlignLeft | Qt::AlignTop, tr("Zirko Screensnap"));
    painter.drawText(labelRect(), Qt::AlignHCenter | Qt::AlignTop, tr("ShortURL"));
    painter.save();
    QFont underlined = painter.font();
    underlined.setUnderline(true);
    painter.setFont(underlined);
    painter.setPen(Qt::blue);
    const QRect link = linkRect();
    painter.drawText(link, Qt::AlignHCenter | Qt::AlignTop,
                     fontMetrics().elidedText(mLink, Qt::ElideRight, link.width()));
    painter.restore();
    painter.drawText(noticeRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     tr("has been placed to clipboard."));
}

void CSSPopup::mousePressEvent(QMouseEvent *event)
{
    Popup::mousePressEvent(event);
    // Only the schemes a link may have are opened.
    if (event->button() == Qt::LeftButton && !mLink.isEmpty() && linkHitRect().contains(event->pos()))
        CZirkoService::openUrl(QUrl(mLink));
}

void CSSPopup::mouseMoveEvent(QMouseEvent *event)
{
    Popup::mouseMoveEvent(event);
    setCursor(linkHitRect().contains(event->pos()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}
