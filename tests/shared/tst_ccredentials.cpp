#include <QtTest>

#include "shared/ccredentials.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Runs the dialog modally and lets the given step play the user.
template<typename Step>
int runDialog(CCredentials &dialog, Step step)
{
    QTimer::singleShot(0, &dialog, [&dialog, step] {
        QTRY_VERIFY(dialog.isVisible());
        step(dialog);
    });
    return dialog.exec();
}

template<typename T>
T *child(QWidget &dialog, const char *name)
{
    return dialog.findChild<T *>(QLatin1String(name));
}

class CCredentialsTest : public QObject
{
    Q_OBJECT
private slots:
    void form()
    {
        CCredentials dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Proxy requires username/password"));
        QCOMPARE(dialog.windowModality(), Qt::WindowModal);
        QVERIFY(!dialog.parentWidget());
        QCOMPARE(child<QLineEdit>(dialog, "le_password")->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QLineEdit>(dialog, "le_username")->echoMode(), QLineEdit::Normal);
        QCOMPARE(child<QCheckBox>(dialog, "cb_remember")->text(), QStringLiteral("Remember the credentials"));
        QCOMPARE(child<QPushButton>(dialog, "pb_ok")->text(), QStringLiteral("OK"));
        QCOMPARE(child<QPushButton>(dialog, "pb_cancel")->text(), QStringLiteral("Cancel"));
        QCOMPARE(child<QLabel>(dialog, "label")->text(), QStringLiteral("Username"));
        QCOMPARE(child<QLabel>(dialog, "label_2")->text(), QStringLiteral("Password"));
    }

    void realmLabel_data()
    {
        QTest::addColumn<QString>("realm");
        QTest::newRow("plain") << QStringLiteral("corp");
        QTest::newRow("empty") << QString();
        QTest::newRow("markup stays text") << QStringLiteral("<b>Proxy</b> & <a href=\"x\">co</a>");
        QTest::newRow("placeholder in realm") << QStringLiteral("%1 %2");
    }
    void realmLabel()
    {
        QFETCH(QString, realm);
        CCredentials dialog;
        dialog.setCredentials(realm, nullptr, nullptr, nullptr);
        auto *label = child<QLabel>(dialog, "lb_label1");
        QCOMPARE(label->text(), QStringLiteral("Realm '") + realm + QStringLiteral("' requires the authentication"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void prefillsFromTheCallersVariables_data()
    {
        QTest::addColumn<bool>("withRemember");
        QTest::addColumn<bool>("remember");
        QTest::addColumn<bool>("checked");
        QTest::newRow("remember on") << true << true << true;
        QTest::newRow("remember off") << true << false << false;
        QTest::newRow("no remember variable") << false << true << false;
    }
    void prefillsFromTheCallersVariables()
    {
        QFETCH(bool, withRemember);
        QFETCH(bool, remember);
        QFETCH(bool, checked);
        QString user = QStringLiteral("alice");
        QString password = QStringLiteral("s3cret");
        CCredentials dialog;
        dialog.setCredentials(QStringLiteral("corp"), &user, &password, withRemember ? &remember : nullptr);
        QCOMPARE(child<QLineEdit>(dialog, "le_username")->text(), user);
        QCOMPARE(child<QLineEdit>(dialog, "le_password")->text(), password);
        QCOMPARE(child<QCheckBox>(dialog, "cb_remember")->isChecked(), checked);
    }

    void answer_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("written");
        QTest::newRow("OK") << "ok" << 1 << true;
        QTest::newRow("Enter") << "enter" << 1 << true;
        QTest::newRow("Cancel") << "cancel" << 0 << false;
        QTest::newRow("Escape") << "escape" << 0 << false;
        QTest::newRow("window closed") << "close" << 0 << false;
    }
    void answer()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        QFETCH(bool, written);
        QString user = QStringLiteral("alice");
        QString password = QStringLiteral("old");
        bool remember = false;
        CCredentials dialog;
        dialog.setCredentials(QStringLiteral("corp"), &user, &password, &remember);
        const int answer = runDialog(dialog, [how](CCredentials &d) {
            auto *name = child<QLineEdit>(d, "le_username");
            name->clear();
            QTest::keyClicks(name, QStringLiteral("bob"));
            auto *pass = child<QLineEdit>(d, "le_password");
            pass->clear();
            QTest::keyClicks(pass, QStringLiteral("n3w pass"));
            child<QCheckBox>(d, "cb_remember")->setChecked(true);
            if (how == QLatin1String("ok"))
                QTest::mouseClick(child<QPushButton>(d, "pb_ok"), Qt::LeftButton);
            else if (how == QLatin1String("enter"))
                QTest::keyClick(pass, Qt::Key_Return);
            else if (how == QLatin1String("cancel"))
                QTest::mouseClick(child<QPushButton>(d, "pb_cancel"), Qt::LeftButton);
            else if (how == QLatin1String("escape"))
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.close();
        });
        QCOMPARE(answer, result);
        if (written) {
            QCOMPARE(user, QStringLiteral("bob"));
            QCOMPARE(password, QStringLiteral("n3w pass"));
            QCOMPARE(remember, true);
        } else {
            QCOMPARE(user, QStringLiteral("alice"));
            QCOMPARE(password, QStringLiteral("old"));
            QCOMPARE(remember, false);
        }
    }

    void nullPointersAreLeftAlone()
    {
        QString password = QStringLiteral("old");
        CCredentials dialog;
        dialog.setCredentials(QStringLiteral("corp"), nullptr, &password, nullptr);
        QVERIFY(!child<QCheckBox>(dialog, "cb_remember")->isChecked());
        const int answer = runDialog(dialog, [](CCredentials &d) {
            child<QLineEdit>(d, "le_username")->setText(QStringLiteral("ignored"));
            child<QLineEdit>(d, "le_password")->setText(QStringLiteral("fresh"));
            child<QCheckBox>(d, "cb_remember")->setChecked(true);
            QTest::mouseClick(child<QPushButton>(d, "pb_ok"), Qt::LeftButton);
        });
        QCOMPARE(answer, 1);
        QCOMPARE(password, QStringLiteral("fresh"));
    }
};

QTEST_MAIN(CCredentialsTest)
#include "tst_ccredentials.moc"
