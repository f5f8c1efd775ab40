#include "celidedlabel.h"

#include "shared/czirkoservice.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

CElidedLabel::CElidedLabel(QWidget *parent, Qt::WindowFlags f)
    : QLabel(parent, f)
    , mpMenu(new QMenu(this))
{
    QAction *copy = mpMenu->addAction(QCoreApplication::translate("CElidedLabel", "Copy link location"));
    connect(copy, &QAction::triggered, this, &CElidedLabel::copyLinkLocation);
}

void CElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    if (mode == mElideMode)
        return;
    mElideMode = mode;
    changed();
}

void CElidedLabel::setText(const QString &text)
{
    mText = text;
    mIsLink = false;
    changed();
}

void CElidedLabel::setLink(const QString &link)
{
    setCursor(Qt::PointingHandCursor);
    mText = link;
    mIsLink = true;
    changed();
}

void CElidedLabel::copyLinkLocation()
{
    QApplication::clipboard()->setText(mText, QClipboard::Clipboard);
}

void CElidedLabel::changed()
{
    updateGeometry();
    update();
}

QSize CElidedLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(mText), fm.height());
}

QSize CElidedLabel::minimumSizeHint() const
{
    if (mElideMode == Qt::ElideNone)
        return sizeHint();
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(QStringLiteral("...")), fm.height());
}

void CElidedLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    if (!mIsLink)
        return;
    if (event->button() == Qt::LeftButton)
        CZirkoService::openUrl(QUrl(mText));
    else
        mpMenu->popup(event->globalPos());
}

void CElidedLabel::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    drawFrame(&painter);
    const QRect rect = contentsRect();
    const QString text = fittedText(rect.width(), rect.height());
    if (mIsLink) {
        painter.setPen(QColor(0, 0, 14));
        if (!font().underline()) {
            QFont underlined = font();
            underlined.setUnderline(true);
            setFont(underlined); // takes effect from the next paint on
        }
    }
    painter.drawText(rect, int(alignment()), text);
}

QString CElidedLabel::fittedText(int width, int height) const
{
    QString result;
    if (mText.contains(QLatin1Char('\n'))) {
        const QFontMetrics fm(font());
        const QStringList lines = mText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        int h = height - fm.xHeight() / 2;
        for (const QString &line : lines) {
            result += QLatin1Char('\n') + fittedParagraph(line, width, h);
            h -= fm.lineSpacing();
        }
    } else {
        result = fittedParagraph(mText, width, height);
    }
    return result.trimmed();
}

QString CElidedLabel::fittedParagraph(const QString &text, int width, int height) const
{
    const QFontMetrics fm(font());
    const int ls = fm.lineSpacing();
    if (height < ls || text.isEmpty())
        return QString();
    if (width >= fm.horizontalAdvance(text))
        return text;
    if (height < 2 * ls) {
        if (mElideMode == Qt::ElideRight)
            return elidedRight(text, width);
        return fm.elidedText(text, mElideMode, width, int(alignment()));
    }

    if (text.contains(QLatin1Char(' '))) {
        const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString first;
        int i = 0;
        for (; i < words.size(); ++i) {
            if (fm.horizontalAdvance(first) + fm.horizontalAdvance(words.at(i)) > width)
                break;
            first += (first.isEmpty() ? QString() : QStringLiteral(" ")) + words.at(i);
        }
        QString rest;
        if (i == 0) {
            // Not even the first word fits: break inside it, as a single word
            // is broken, rather than leave every line empty.
            const QString word = words.at(0);
            int k = 0;
            while (k < word.size() && fm.horizontalAdvance(first) < width)
                first += word.at(k++);
            rest = word.mid(k);
            i = 1;
        }
        for (int j = i; j < words.size(); ++j)
            rest += QLatin1Char(' ') + words.at(j);
        return (first + QLatin1Char('\n') + fittedParagraph(rest, width, height - ls)).trimmed();
    }

    QString first;
    int i = 0;
    while (i < text.size() && fm.horizontalAdvance(first) < width)
        first += text.at(i++);
    if (i >= text.size())
        return first.trimmed();
    return (first + QLatin1Char('\n') + fittedParagraph(text.mid(i), width, height - ls)).trimmed();
}

QString CElidedLabel::elidedRight(const QString &text, int width) const
{
    const QFontMetrics fm(font());
    if (width >= fm.horizontalAdvance(text))
        return text;
    if (width > 2) {
        QString copy = text;
        while (!copy.isEmpty() && fm.horizontalAdvance(copy) > width)
            copy.chop(1);
        if (copy.size() > 3)
            copy.replace(copy.size() - 3, 3, QStringLiteral("..."));
        return copy;
    }
    return text.size() < 4 ? text : text.left(3);
}
