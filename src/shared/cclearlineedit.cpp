#include "cclearlineedit.h"
#include "cclearlineedit_p.h"

#include <QCoreApplication>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

CClearLineEditPrivate::CClearLineEditPrivate(CClearLineEdit *edit)
    : q_ptr(edit)
{
}

void CClearLineEditPrivate::_q_handleTextEdited(const QString &text)
{
    Q_Q(CClearLineEdit);
    // The icon comes with the first showing: looking it up reads the icon
    // theme, which the windows at start-up need not wait for.
    if (!text.isEmpty() && clearButton->icon().isNull() && q->style())
        clearButton->setIcon(q->style()->standardIcon(QStyle::SP_DialogResetButton, nullptr, q));
    clearButton->setVisible(!text.isEmpty());
}

CClearLineEdit::CClearLineEdit(QWidget *parent)
    : QLineEdit(parent)
    , d_ptr(new CClearLineEditPrivate(this))
{
    Q_D(CClearLineEdit);
    d->clearButton = new QToolButton(this);
    d->clearButton->setObjectName(QStringLiteral("clearButton"));
    d->clearButton->setStyleSheet(QStringLiteral("border: none;"));
    d->clearButton->setCursor(Qt::ArrowCursor);
    d->clearButton->setFocusPolicy(Qt::NoFocus);
    d->clearButton->setShortcut(QKeySequence(QCoreApplication::translate("CClearLineEdit", "Esc")));
    d->clearButton->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->clearButton, 0, Qt::AlignRight);

    connect(this, SIGNAL(textEdited(QString)), this, SLOT(_q_handleTextEdited(QString)));
    connect(d->clearButton, &QToolButton::clicked, this, &QLineEdit::clear);
    connect(d->clearButton, &QToolButton::clicked, d->clearButton, &QWidget::hide);
}

CClearLineEdit::~CClearLineEdit() = default;

#include "moc_cclearlineedit.cpp"
