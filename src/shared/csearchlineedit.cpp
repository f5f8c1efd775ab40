#include "csearchlineedit.h"
#include "csearchlineedit_p.h"

#include <QApplication>
#include <QPalette>

CSearchLineEditPrivate::CSearchLineEditPrivate(CSearchLineEdit *edit)
    : q_ptr(edit)
    , savedStyleSheet(edit->styleSheet())
{
}

bool CSearchLineEditPrivate::isFilterActive() const
{
    // setFilterFixedString() keeps its pattern as a QRegExp in Qt 5.15; an
    // owner may have set a QRegularExpression instead.
    return model
        && (!model->filterRegExp().pattern().isEmpty() || !model->filterRegularExpression().pattern().isEmpty());
}

void CSearchLineEditPrivate::showPlaceholder()
{
    Q_Q(CSearchLineEdit);
    if (isFilterActive())
        return;
    QFont italic = q->font();
    italic.setItalic(true);
    q->setFont(italic);
    QString sheet = QStringLiteral("QLineEdit { color: #textcolor#; } ");
    sheet.replace(QStringLiteral("#textcolor#"), QApplication::palette().color(QPalette::Dark).name());
    q->setStyleSheet(sheet);
    q->setText(QObject::tr("Quick search"));
}

void CSearchLineEditPrivate::connectModel(bool on)
{
    Q_Q(CSearchLineEdit);
    if (!model)
        return;
    if (on) {
        QObject::connect(q, SIGNAL(textEdited(QString)), model, SLOT(setFilterFixedString(QString)));
        QObject::connect(model, SIGNAL(rowsInserted(QModelIndex,int,int)), q,
                         SLOT(_q_handleRowsInserted(QModelIndex,int,int)));
        QObject::connect(model, SIGNAL(modelReset()), q, SLOT(_q_checkState()));
    } else {
        QObject::disconnect(q, SIGNAL(textEdited(QString)), model, SLOT(setFilterFixedString(QString)));
        QObject::disconnect(model, SIGNAL(rowsInserted(QModelIndex,int,int)), q,
                            SLOT(_q_handleRowsInserted(QModelIndex,int,int)));
        QObject::disconnect(model, SIGNAL(modelReset()), q, SLOT(_q_checkState()));
    }
}

void CSearchLineEditPrivate::_q_handleRowsInserted(const QModelIndex &parent, int first, int last)
{
    Q_UNUSED(parent);
    Q_UNUSED(first);
    Q_UNUSED(last);
    _q_checkState();
}

void CSearchLineEditPrivate::_q_checkState()
{
    Q_Q(CSearchLineEdit);
    if (!model || isFilterActive())
        return;
    q->setEnabled(model->rowCount() > 0);
}

void CSearchLineEditPrivate::_q_handleTextChanged(const QString &text)
{
    // clear() empties the edit without textEdited: drop the filter here.
    if (text.isEmpty() && model)
        model->setFilterFixedString(QString());
}

CSearchLineEdit::CSearchLineEdit(QWidget *parent)
    : CClearLineEdit(parent)
    , d_ptr(new CSearchLineEditPrivate(this))
{
    Q_D(CSearchLineEdit);
    d->showPlaceholder();
    connect(this, SIGNAL(textChanged(QString)), this, SLOT(_q_handleTextChanged(QString)));
}

CSearchLineEdit::~CSearchLineEdit() = default;

QSortFilterProxyModel *CSearchLineEdit::model() const
{
    Q_D(const CSearchLineEdit);
    return d->model;
}

void CSearchLineEdit::setModel(QSortFilterProxyModel *model)
{
    Q_D(CSearchLineEdit);
    d->connectModel(false);
    d->model = model;
    d->_q_checkState();
    d->connectModel(true);
}

void CSearchLineEdit::focusInEvent(QFocusEvent *event)
{
    Q_D(CSearchLineEdit);
    CClearLineEdit::focusInEvent(event);
    QFont plain = font();
    plain.setItalic(false);
    setFont(plain);
    setStyleSheet(d->savedStyleSheet);
    if (!d->isFilterActive())
        clear();
}

void CSearchLineEdit::focusOutEvent(QFocusEvent *event)
{
    Q_D(CSearchLineEdit);
    CClearLineEdit::focusOutEvent(event);
    if (isVisible())
        d->showPlaceholder();
}

#include "moc_csearchlineedit.cpp"
