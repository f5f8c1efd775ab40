#include "ttstartedballon.h"

#include "core/showmemodialogrequestevent.h"
#include "core/zirkoeventmanager.h"
#include "notifications/balloonbutton.h"

#include <QMouseEvent>
#include <QStylePainter>

namespace {
QFont titleFont(const QWidget *balloon)
{
    QFont font = balloon->font();
    font.setBold(true);
    font.setPointSize(11);
    return font;
}
} // namespace

TTStartedBallon::TTStartedBallon(QWidget *parent)
    : Popup(parent)
{
    setVisibleTime(7);
    setObjectName(QStringLiteral("TTStartedBallon"));
}

QRect TTStartedBallon::memoButtonRect() const
{
    const QSize size = BalloonButton::size(this, tr("Memo..."));
    return QRect(QPoint(rect().center().x() - size.width() / 2,
                        height() - size.height() - BalloonButton::margin(this)),
                 size);
}

void TTStartedBallon::setMemo(const QString &memo)
{
    mMemo = memo.isEmpty() ? tr("<no memo>") : memo;
}

void TTStartedBallon::paintEvent(QPaintEvent *event)
{
    Popup::paintEvent(event);
    QStylePainter painter(this);
    const QFont title = titleFont(this);
    painter.setFont(title);
    setupPainter(&painter);
    const QFontMetrics titleMetrics(title);
    const QRect titleRect(0, userInfoRect().height() + 2 * spacing(), width(), titleMetrics.height());
    painter.drawText(titleRect, Qt::AlignTop | Qt::AlignHCenter, tr("Memo:"));

    // Whole lines of the memo above the button.
    const QRect button = memoButtonRect();
    const QFontMetrics fm = fontMetrics();
    const int free = button.top() - titleRect.height() - titleRect.top();
    const int line = fm.height() + fm.leading();
    int memoHeight = 0;
    while (line + memoHeight + spacing() < free)
        memoHeight += line;
    painter.setFont(font());
    QRect memoRect = titleRect;
    memoRect.moveTop(titleRect.top() + titleMetrics.height() + titleMetrics.leading());
    memoRect.setHeight(memoHeight);
    painter.drawText(memoRect, Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap, mMemo);

    BalloonButton::paint(&painter, this, button, tr("Memo..."), mMemoButtonPressed);
}

void TTStartedBallon::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && memoButtonRect().contains(event->pos())) {
        mMemoButtonPressed = true;
        update(memoButtonRect());
        ZirkoEventManager::instance()->sendEvent(new ShowMemoDialogRequestEvent());
        return;
    }
    Popup::mousePressEvent(event);
}

void TTStartedBallon::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && memoButtonRect().contains(event->pos())) {
        mMemoButtonPressed = false;
        update(memoButtonRect());
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
