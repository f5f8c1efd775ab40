#include <QtTest>

#include "network/csslerror.h"
#include "shared/csslcertificateinfodialog.h"
#include "shared/csslerrorsdialog.h"
#include "support/testcertificates.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QSslSocket>
#include <QTcpServer>
#include <QTreeView>

// A TLS server on 127.0.0.1 that presents a given certificate chain.
class TlsPeer : public QTcpServer
{
public:
    QList<QSslCertificate> chain;
    QSslKey key;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificateChain(chain);
        socket->setPrivateKey(key);
        socket->startServerEncryption();
    }
};

class CSslErrorsDialogTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    TestSupport::CertificateChain m_files;
    CSslError m_problem;

    static QPushButton *viewButton(QWidget &dialog)
    {
        return dialog.findChild<QPushButton *>(QStringLiteral("viewButton"));
    }
    static QStringList chainLines(CSslCertificateInfoDialog *chainDialog)
    {
        QStringList lines;
        auto *list = chainDialog->findChild<QListWidget *>(QStringLiteral("certPathsWidget"));
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }

private slots:
    void initTestCase()
    {
        m_files = TestSupport::makeCertificateChain(m_dir.path());
        QVERIFY2(m_files.isValid(), qPrintable(m_files.error));

        // A real handshake with a server whose CA we do not trust.
        TlsPeer peer;
        peer.chain = m_files.chain();
        peer.key = m_files.key();
        QVERIFY(!peer.key.isNull());
        QVERIFY(peer.listen(QHostAddress::LocalHost));
        QSslSocket client;
        connect(&client, qOverload<const QList<QSslError> &>(&QSslSocket::sslErrors), this,
                [&](const QList<QSslError> &errors) {
                    m_problem = CSslError(client.sslConfiguration(), errors, QStringLiteral("127.0.0.1"));
                });
        client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), peer.serverPort());
        QTRY_VERIFY_WITH_TIMEOUT(!m_problem.isNull(), 10000);
        QVERIFY(!m_problem.errors().isEmpty());
        QCOMPARE(m_problem.configuration().peerCertificateChain().size(), 3);
    }

    void form()
    {
        CSslErrorsDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Security warning - Zirko Team"));
        QCOMPARE(viewButton(dialog)->text(), QStringLiteral("View certificate chain"));
        auto *view = dialog.findChild<QTreeView *>(QStringLiteral("errorsView"));
        QVERIFY(view && view->model());
        QVERIFY(view->isHeaderHidden());
        QCOMPARE(view->model()->rowCount(), 0);
        auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Cancel);
    }

    void listsTheErrors()
    {
        CSslErrorsDialog dialog;
        dialog.setError(m_problem);
        auto *model = dialog.findChild<QTreeView *>(QStringLiteral("errorsView"))->model();
        QCOMPARE(model->rowCount(), m_problem.errors().size());
        for (int row = 0; row < m_problem.errors().size(); ++row)
            QCOMPARE(model->index(row, 0).data().toString(), m_problem.errors().at(row).errorString());

        auto *cancel = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
                           ->button(QDialogButtonBox::Cancel);
        dialog.show();
        cancel->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void chainDialogIsReusedAndRefilled()
    {
        CSslErrorsDialog dialog;
        dialog.setError(m_problem);
        dialog.show();
        QTest::mouseClick(viewButton(dialog), Qt::LeftButton);
        const QList<CSslCertificateInfoDialog *> first = dialog.findChildren<CSslCertificateInfoDialog *>();
        QCOMPARE(first.size(), 1);
        QVERIFY(first.at(0)->isVisible());
        QCOMPARE(chainLines(first.at(0)), QStringList({
            QStringLiteral("Zirko Test Server (127.0.0.1)"),
            QStringLiteral("Issued by: Zirko Test Issuer (Zirko Test Issuing CA)"),
            QStringLiteral("Issued by: Zirko Test Root (Zirko Test Root CA)"),
        }));

        // A problem without peer certificates: the same dialog, now empty.
        dialog.setError(CSslError(QSslConfiguration(), {QSslError(QSslError::HostNameMismatch)},
                                  QStringLiteral("other.example.com")));
        QTest::mouseClick(viewButton(dialog), Qt::LeftButton);
        const QList<CSslCertificateInfoDialog *> second = dialog.findChildren<CSslCertificateInfoDialog *>();
        QCOMPARE(second, first);
        QVERIFY(chainLines(second.at(0)).isEmpty());

        // Closed, it is gone; the next press makes a new one.
        QPointer<CSslCertificateInfoDialog> closed = second.at(0);
        closed->close();
        QTRY_VERIFY(closed.isNull());
        dialog.setError(m_problem);
        QTest::mouseClick(viewButton(dialog), Qt::LeftButton);
        QCOMPARE(dialog.findChildren<CSslCertificateInfoDialog *>().size(), 1);
        QCOMPARE(chainLines(dialog.findChild<CSslCertificateInfoDialog *>()).size(), 3);
    }

    void chainDialogGoesWithTheErrorsDialog()
    {
        auto *dialog = new CSslErrorsDialog;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setError(m_problem);
        dialog->show();
        dialog->showCertificateChain();
        QPointer<CSslCertificateInfoDialog> chain = dialog->findChild<CSslCertificateInfoDialog *>();
        QVERIFY(chain);
        dialog->close();
        QTRY_VERIFY(chain.isNull());
    }
};

QTEST_MAIN(CSslErrorsDialogTest)
#include "tst_csslerrorsdialog.moc"
