#include "chistorymanager.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/trace.h"

CHistoryManager::CHistoryManager(QWidget *parent)
    : QDialog(parent)
    , mpLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("CHistoryManager"));
    setWindowTitle(tr("Message history"));
    mpLabel->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mpLabel);
    resize(400, 300);
}

CHistoryManager::~CHistoryManager() = default;

void CHistoryManager::setJid(const QString &jid)
{
    mJid = jid;
    mpLabel->setText(jid);
}

void CHistoryManager::loadHistory()
{
    qDebug() << Z_FUNC << ": jid" << mJid;
}
