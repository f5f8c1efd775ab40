#include "clineedit.h"

#include <QKeyEvent>
#include <QToolTip>

CLineEdit::CLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void CLineEdit::setDisabledChars(const QString &chars)
{
    mDisabledChars = chars;
}

void CLineEdit::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    if (!mDisabledChars.isEmpty() && !text.isEmpty() && mDisabledChars.contains(text, Qt::CaseInsensitive)) {
        event->ignore();
        QString tip = tr("<p align=\"center\"><b></>Zirko Preferences</p>\n"
                         "'Computer name' contains characters which are not allowed\n"
                         "Characters which are not allowed include:'%1'");
        tip.replace(QLatin1String("%1"), mDisabledChars);
        QToolTip::showText(mapToGlobal(contentsRect().bottomLeft()), tip, this);
        return;
    }
    QLineEdit::keyPressEvent(event);
}
