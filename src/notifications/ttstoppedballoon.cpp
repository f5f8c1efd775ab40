#include "ttstoppedballoon.h"

TTStoppedBalloon::TTStoppedBalloon(QWidget *parent)
    : MessageBalloon(parent)
{
    QFont title = font();
    title.setBold(true);
    title.setPointSize(11);
    setMessageFont(title);
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    setMessage(QStringLiteral("Time traking\n has been\n stopped"));
    setObjectName(QStringLiteral("TTStoppedBalloon"));
}
