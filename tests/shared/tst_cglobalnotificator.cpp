#include <QtTest>

#include "core/configv2.h"
#include "core/imagehelpers.h"
#include "network/csslerror.h"
#include "shared/cglobalnotificator.h"
#include "shared/csecuritywarningdialog.h"
#include "support/testsupport.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace {
QList<CSecurityWarningDialog *> openWarnings()
{
    QList<CSecurityWarningDialog *> result;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<CSecurityWarningDialog *>(widget))
            if (dialog->isVisible())
                result << dialog;
    }
    return result;
}

QList<QMessageBox *> messageBoxes()
{
    QList<QMessageBox *> result;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget))
            result << box;
    }
    return result;
}

CSslError problem(const QString &host)
{
    return CSslError(QSslConfiguration(), {QSslError(QSslError::SelfSignedCertificate)}, host);
}

// Plays the user once the modal warning is up; a failed check here leaves
// the warning to its (test-length) auto-reject.
template<typename Step>
void whenWarningOpens(Step step)
{
    QTimer::singleShot(0, qApp, [step] {
        QTRY_COMPARE(openWarnings().size(), 1);
        CSecurityWarningDialog *dialog = openWarnings().at(0);
        QTRY_VERIFY(QApplication::activeModalWidget() == dialog);
        step(dialog);
    });
}
} // namespace

class CGlobalNotificatorTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        QVERIFY(!applicationIcon().isNull());
        QVERIFY(CGlobalNotificator::instance());
        QCOMPARE(CGlobalNotificator::instance(), CGlobalNotificator::instance());
    }
    void init()
    {
        CSecurityWarningDialog::setAutoRejectInterval(15000);
    }

    void answer_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("proceed anyway") << "accept" << 1;
        QTest::newRow("cancel button") << "cancel" << 0;
        QTest::newRow("escape") << "escape" << 0;
        QTest::newRow("window closed") << "close" << 0;
        QTest::newRow("nobody answers") << "wait" << 0;
    }
    void answer()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        if (how == QLatin1String("wait"))
            CSecurityWarningDialog::setAutoRejectInterval(150);
        QPointer<CSecurityWarningDialog> shown;
        QString message;
        whenWarningOpens([&](CSecurityWarningDialog *dialog) {
            shown = dialog;
            QCOMPARE(dialog->windowIcon().pixmap(32).toImage(), applicationIcon().pixmap(32).toImage());
            message = dialog->findChild<QLabel *>(QStringLiteral("messageLabel"))->text();
            if (how == QLatin1String("accept"))
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("acceptButton")), Qt::LeftButton);
            else if (how == QLatin1String("cancel"))
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("rejectButton")), Qt::LeftButton);
            else if (how == QLatin1String("escape"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else if (how == QLatin1String("close"))
                dialog->close();
        });
        QCOMPARE(CGlobalNotificator::instance()->displaySecurityWarning(problem(QStringLiteral("api.example.com"))),
                 result);
        QVERIFY(message.contains(QStringLiteral("server at api.example.com,")));
        QVERIFY(!message.contains(QStringLiteral("{hostname}")));
        QVERIFY(shown.isNull()); // deleted when closed
        QVERIFY(openWarnings().isEmpty());
    }

    void oneWarningAtATime()
    {
        int second = -1;
        QPointer<CSecurityWarningDialog> first;
        whenWarningOpens([&](CSecurityWarningDialog *dialog) {
            first = dialog;
            // Asked again while the first is open: cancelled at once, no dialog.
            second = CGlobalNotificator::instance()->displaySecurityWarning(problem(QStringLiteral("b.example.com")));
            QCOMPARE(openWarnings().size(), 1);
            dialog->findChild<QPushButton *>(QStringLiteral("acceptButton"))->click();
        });
        QCOMPARE(CGlobalNotificator::instance()->displaySecurityWarning(problem(QStringLiteral("a.example.com"))), 1);
        QCOMPARE(second, 0);
        QVERIFY(first.isNull());

        // Once closed, the next question gets a new dialog.
        bool asked = false;
        whenWarningOpens([&](CSecurityWarningDialog *dialog) {
            asked = true;
            dialog->findChild<QPushButton *>(QStringLiteral("acceptButton"))->click();
        });
        QCOMPARE(CGlobalNotificator::instance()->displaySecurityWarning(problem(QStringLiteral("c.example.com"))), 1);
        QVERIFY(asked);
    }

    void messageBoxes_keyedAndReused()
    {
        CGlobalNotificator *notificator = CGlobalNotificator::instance();
        notificator->showMessage(QStringLiteral("CTeamRoomPrivate"), QStringLiteral("Xmpp error"),
                                 QStringLiteral("Xmpp error: <b>bad</b> & worse"));
        QCOMPARE(messageBoxes().size(), 1);
        QPointer<QMessageBox> box = messageBoxes().at(0);
        QVERIFY(box->isVisible());
        QVERIFY(!box->parentWidget());
        QVERIFY(!box->isModal());
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->windowTitle(), QStringLiteral("Xmpp error"));
        QCOMPARE(box->text(), QStringLiteral("Xmpp error: <b>bad</b> & worse"));
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QVERIFY(box->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(box->windowIcon().pixmap(32).toImage(), applicationIcon().pixmap(32).toImage());
        const QRect screen = QGuiApplication::screenAt(QCursor::pos())->geometry();
        QVERIFY2((box->frameGeometry().center() - screen.center()).manhattanLength() < 80,
                 qPrintable(QStringLiteral("box at %1,%2").arg(box->x()).arg(box->y())));

        // Same id while open: the same box, new title and text.
        notificator->showMessage(QStringLiteral("CTeamRoomPrivate"), QStringLiteral("Network error"),
                                 QStringLiteral("Network error: network operation timeout expired"));
        QCOMPARE(messageBoxes(), QList<QMessageBox *>{box.data()});
        QCOMPARE(box->windowTitle(), QStringLiteral("Network error"));
        QCOMPARE(box->text(), QStringLiteral("Network error: network operation timeout expired"));

        // Ids are exact: another id (or another letter case) opens its own box.
        notificator->showMessage(QStringLiteral("cteamroomprivate"), QStringLiteral("Other"), QStringLiteral("other"));
        QCOMPARE(messageBoxes().size(), 2);
        QPointer<QMessageBox> other = messageBoxes().at(0) == box ? messageBoxes().at(1) : messageBoxes().at(0);

        // Closed by the user, the id gets a new box next time.
        box->close();
        QTRY_VERIFY(box.isNull());
        notificator->showMessage(QStringLiteral("CTeamRoomPrivate"), QStringLiteral("Zirko Team - Zirko Error"),
                                 QStringLiteral("Zirko error: again"));
        QCOMPARE(messageBoxes().size(), 2);
        QVERIFY(messageBoxes().contains(other.data()));
        for (QMessageBox *shown : messageBoxes()) {
            if (shown != other)
                QCOMPARE(shown->text(), QStringLiteral("Zirko error: again"));
        }
        other->close();
        QTRY_VERIFY(other.isNull());
    }
};

QTEST_MAIN(CGlobalNotificatorTest)
#include "tst_cglobalnotificator.moc"
