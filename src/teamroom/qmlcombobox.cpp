#include "qmlcombobox.h"

#include "account/contractslistdelegate.h"
#include "account/contractsmodel.h"
#include "account/cuserdata.h"
#include "core/imagehelpers.h"
#include "core/signedin.h"
#include "core/trace.h"
#include "teamroom/qmlcomboboxpopup.h"
#include "teamroom/quickitemoption.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

QmlComboBox::QmlComboBox(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , mpDelegate(new ContractsListDelegate(this))
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAntialiasing(true);
    setHeight(BoxHeight);
}

Contract QmlComboBox::currentContract() const
{
    if (!mpModel) {
        qDebug() << Z_FUNC << ": model is null";
        return Contract();
    }
    if (m_currentIndex == -1) {
        qDebug() << Z_FUNC << ": current index is not set";
        return Contract();
    }
    return mpModel->contractAt(m_currentIndex);
}

bool QmlComboBox::currentContractIsNull() const
{
    return currentContract().isNull();
}

bool QmlComboBox::currentContractIsActive() const
{
    return !currentContract().isPaused();
}

void QmlComboBox::setCurrentIndex(int index)
{
    if (index != m_currentIndex)
        update();
    m_currentIndex = index;
    const Contract contract = currentContract();
    qDebug() << Z_FUNC << ": current " << contract;
    if (index != -1) {
        CUserData::setCurrentContract(contract);
        Q_EMIT currentIndexChanged(m_currentIndex);
    }
    Q_EMIT contractChanged(QVariant::fromValue(contract));
}

void QmlComboBox::setModel(ContractsModel *model)
{
    if (mpModel)
        disconnect(mpModel, &ContractsModel::modelReset, this, &QmlComboBox::handleModelReset);
    mpModel = model;
    if (mpPopup)
        mpPopup->setModel(model);
    if (model) {
        connect(model, &ContractsModel::modelReset, this, &QmlComboBox::handleModelReset);
        setCurrentIndex(-1);
    } else {
        update();
    }
}

void QmlComboBox::setCurrentItem(const QModelIndex &index)
{
    if (index.isValid())
        setCurrentIndex(index.row());
    else
        qDebug() << "QmlComboBox: index is invalid";
}

void QmlComboBox::handleModelReset()
{
    if (!mpModel) {
        setCurrentIndex(-1);
    } else if (mpModel->rowCount() == 1) {
        setCurrentIndex(0);
    } else {
        const Contract last = CUserData::currentContract();
        qDebug() << Z_FUNC << ": last " << last;
        const QModelIndex index = mpModel->indexOf(last);
        if (index.isValid()) {
            qDebug() << Z_FUNC << ": row " << index.row();
            setCurrentIndex(index.row());
            update();
        } else {
            qDebug() << Z_FUNC << ": index is invalid";
            setCurrentIndex(-1);
        }
    }
    selectLastSavedContract();
}

void QmlComboBox::selectLastSavedContract()
{
    const Contract last = CUserData::currentContract();
    if (!last.isValid()) {
        setCurrentIndex(-1);
        qDebug() << Z_FUNC << ": last selected contract is invalid";
        return;
    }
    if (!mpModel) {
        qDebug() << Z_FUNC << ": model is null";
        return;
    }
    const QModelIndex index = mpModel->indexOf(last);
    if (index.isValid())
        setCurrentIndex(index.row());
    else
        qDebug() << Z_FUNC << ": model index corresponding to last selected contract is invalid";
}

void QmlComboBox::set_contract_by_name(const QString &name)
{
    if (!mpModel)
        return;
    for (int row = 0; row < mpModel->rowCount(); ++row) {
        if (mpModel->contractAt(row).name().contains(name)) {
            setCurrentIndex(row);
            return;
        }
    }
    qDebug() << Z_FUNC << name << " not found";
}

void QmlComboBox::handlePopupClosed()
{
    // The list closed by itself (a choice, a press elsewhere, the window
    // losing activation): the box looks closed again, so the next press opens.
    m_open = false;
    forceActiveFocus();
    update();
}

void QmlComboBox::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!mpModel) {
        qDebug() << Z_FUNC << ": model is null";
        return;
    }
    if (mpModel->rowCount() == 0) {
        qDebug() << Z_FUNC << ": model is empty";
        return;
    }
    m_open = !m_open;
    if (m_open) {
        openPopup();
    } else if (mpPopup) {
        mpPopup->setVisible(false);
    }
    update();
}

void QmlComboBox::openPopup()
{
    if (!mpPopup) {
        mpPopup = new QmlComboBoxPopup(this);
        mpPopup->setOwner(this);
        connect(mpPopup, &QmlComboBoxPopup::selectedItem, this, &QmlComboBox::setCurrentItem);
        connect(mpPopup, &QmlComboBoxPopup::aboutToBeClose, this, &QmlComboBox::handlePopupClosed);
    }
    // Shown in the scene's top item, so that items after the box in the
    // scene do not cover the list.
    QQuickItem *top = window() ? window()->contentItem() : parentItem();
    if (top && mpPopup->parentItem() != top)
        mpPopup->setParentItem(top);
    mpPopup->setZ(1e6);
    mpPopup->setWidth(int(width()));
    const QPointF below = boundingRect().bottomLeft() + QPointF(0, 1);
    mpPopup->setPosition(top ? mapToItem(top, below) : below);
    mpPopup->setModel(mpModel);
    mpPopup->setDelegate(mpDelegate);
    mpPopup->setHeight(QmlComboBoxPopup::RowHeight * qMin(mpModel->rowCount(), 3));
    mpPopup->setVisible(true);
}

void QmlComboBox::geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChanged(newGeometry, oldGeometry);
    if (newGeometry.height() != BoxHeight)
        setHeight(BoxHeight);
}

void QmlComboBox::paint(QPainter *painter)
{
    const QRect r = boundingRect().toRect();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPainterPath frame;
    frame.addRoundedRect(r, 8, 8);
    painter->setPen(QPen(QColor(m_open ? QStringLiteral("#d3d5d4") : QStringLiteral("#0092F0")), 2));
    painter->drawPath(frame);
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, QColor(QStringLiteral("#FFFFFF")));
    gradient.setColorAt(0.5, QColor(QStringLiteral("#FDFDFD")));
    gradient.setColorAt(1, QColor(QStringLiteral("#F1F2F0")));
    QPainterPath inner;
    inner.addRoundedRect(r.adjusted(1, 1, -1, -1), 8, 8);
    painter->fillPath(inner, gradient);
    painter->drawPixmap(r.width() - 25, r.height() / 2 + (m_open ? 2 : 0),
                        resourcePixmap(QStringLiteral("NSDownThumb.png")));
    painter->restore();

    QModelIndex index;
    if (m_currentIndex != -1 && mpModel)
        index = mpModel->index(m_currentIndex, 0);
    else if (m_currentIndex != -1)
        qDebug() << "QmlComboBox: model is null";
    mpDelegate->paint(painter, QuickItemOption::viewItem(r), index);

    // An empty box fills itself from the cache file; not while painting,
    // which may run on the scene's render thread. Only while somebody is
    // signed in: after a sign-out the box stays empty.
    if (mpModel && mpModel->rowCount() == 0 && isSignedIn())
        QMetaObject::invokeMethod(mpModel, &ContractsModel::loadCache, Qt::QueuedConnection);
}
