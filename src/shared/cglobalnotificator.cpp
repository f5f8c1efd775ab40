#include "cglobalnotificator.h"
#include "cglobalnotificator_p.h"

#include "core/czirko.h"
#include "core/imagehelpers.h"
#include "core/trace.h"
#include "network/csslerror.h"
#include "shared/csecuritywarningdialog.h"

#include <QMessageBox>

CGlobalNotificatorPrivate::CGlobalNotificatorPrivate(CGlobalNotificator *q)
    : q_ptr(q)
{
}

QMessageBox *CGlobalNotificatorPrivate::newMessageBox(const QString &title, const QString &text) const
{
    auto *box = new QMessageBox;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setIcon(QMessageBox::Critical);
    // Messages carry server and protocol texts: never read them as markup.
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(title);
    box->setText(text);
    box->setWindowIcon(applicationIcon());
    box->show();
    CZirko::centerOnCursorScreen(box);
    box->raise();
    box->activateWindow();
    return box;
}

CGlobalNotificator::CGlobalNotificator()
    : d_ptr(new CGlobalNotificatorPrivate(this))
{
}

CGlobalNotificator::~CGlobalNotificator() = default;

CGlobalNotificator *CGlobalNotificator::instance()
{
    static CGlobalNotificator notificator;
    return &notificator;
}

int CGlobalNotificator::displaySecurityWarning(const CSslError &error)
{
    Q_D(CGlobalNotificator);
    qDebug() << Z_FUNC;
    int result = 0;
    if (!d->securityWarning) {
        auto *dialog = new CSecurityWarningDialog;
        d->securityWarning = dialog;
        // Modal from its first show: a window that is already visible when
        // the modal loop starts would leave the other windows usable.
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        dialog->setError(error);
        dialog->setWindowIcon(applicationIcon());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        result = dialog->exec();
    }
    qDebug() << Z_FUNC << ": result == " << result;
    return result;
}

void CGlobalNotificator::showMessage(const QString &id, const QString &title, const QString &text)
{
    Q_D(CGlobalNotificator);
    for (auto &entry : d->messageBoxes) {
        if (entry.first != id)
            continue;
        if (entry.second) {
            entry.second->setWindowTitle(title);
            entry.second->setText(text);
        } else {
            entry.second = d->newMessageBox(title, text);
        }
        return;
    }
    d->messageBoxes.append(qMakePair(id, QPointer<QMessageBox>(d->newMessageBox(title, text))));
}
