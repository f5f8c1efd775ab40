#ifndef CELIDEDLABEL_H
#define CELIDEDLABEL_H

#include <QLabel>

class QMenu;

// A label that fits its text into whatever room it has: wrapped over as many
// lines as the height allows, the rest cut with "...". Given a link instead,
// it opens the link on a left click and offers "Copy link location" on other
// clicks. Only the text stored here is drawn, never the base label's.
class CElidedLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(Qt::TextElideMode textElideMode READ elideMode WRITE setElideMode)
public:
    explicit CElidedLabel(QWidget *parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());

    QString text() const { return mText; }
    Qt::TextElideMode elideMode() const { return mElideMode; }
    bool isLink() const { return mIsLink; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The text as drawn into a rectangle of width × height.
    QString fittedText(int width, int height) const;

public slots:
    void setElideMode(Qt::TextElideMode mode);
    void setText(const QString &text);
    void setLink(const QString &link);
    void copyLinkLocation();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString fittedParagraph(const QString &text, int width, int height) const;
    QString elidedRight(const QString &text, int width) const;
    void changed();

    Qt::TextElideMode mElideMode = Qt::ElideRight;
    QString mText;
    bool mIsLink = false;
    QMenu *mpMenu = nullptr;
};

#endif // CELIDEDLABEL_H
