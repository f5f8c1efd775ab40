// The core object base: user data it reads and the modal contract chooser.
#include "account/cabstractcoreobject.h"
#include "core/configv2.h"
#include "core/cpassword.h"
#include "core/csettingsv2rw.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QSignalSpy>
#include <QtTest>

namespace {
class CoreObject : public CAbstractCoreObject
{
public:
    void readSettings() override {}
};

QStringList logLines;
void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logLines << message;
}

void store(const QString &key, const QVariant &value)
{
    CSettingsV2RW settings;
    settings.beginGroup("UserSettings");
    settings.setValue(key, value);
}

Contract contract(const QString &name, const QString &id)
{
    return Contract(name, name + " title", "c" + id, "team", id, 10, 20, 40, false);
}
} // namespace

class TestAbstractCoreObject : public QObject
{
    Q_OBJECT
private:
    // Acts on the chooser once it runs modally; records what it showed.
    QString m_shown;
    bool m_hadIcon = false;
    bool m_plainWindow = false;

    void answerChooser(int index, bool accept)
    {
        QTimer::singleShot(0, this, [=] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return answerChooser(index, accept);
            auto *dialog = qobject_cast<QDialog *>(modal);
            auto *combo = dialog->findChild<QComboBox *>();
            m_shown = combo->currentText();
            m_hadIcon = !dialog->windowIcon().isNull();
            m_plainWindow = (dialog->windowFlags() & Qt::WindowType_Mask) == Qt::Window;
            combo->setCurrentIndex(index);
            accept ? dialog->accept() : dialog->reject();
        });
    }

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
    }

    void emptyListNeedsNoDialog()
    {
        logLines.clear();
        QtMessageHandler previous = qInstallMessageHandler(capture);
        CoreObject object;
        const Contract chosen = object.selectContract({});
        qInstallMessageHandler(previous);
        QVERIFY(chosen.isNull());
        QVERIFY(chosen.isPaused());
        QVERIFY(logLines.join('\n').contains(": contracts list is empty!"));
    }

    void choose_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pick");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("expected");

        QTest::newRow("one contract, accepted") << 1 << 0 << true << "1";
        QTest::newRow("second of three") << 3 << 1 << true << "2";
        QTest::newRow("cancelled") << 3 << 2 << false << "";
    }

    void choose()
    {
        QFETCH(int, count);
        QFETCH(int, pick);
        QFETCH(bool, accept);
        QFETCH(QString, expected);

        QList<Contract> contracts;
        for (int i = 1; i <= count; ++i)
            contracts << contract(QStringLiteral("Contract %1").arg(i), QString::number(i));
        CoreObject object;
        answerChooser(pick, accept);
        const Contract chosen = object.selectContract(contracts);
        // The first entry is selected when the chooser comes up.
        QCOMPARE(m_shown, QStringLiteral("Contract 1"));
        QVERIFY(m_hadIcon);
        QVERIFY(m_plainWindow);
        QCOMPARE(chosen.contractId(), expected);
        if (expected.isEmpty()) {
            QVERIFY(chosen.isNull());
            QVERIFY(chosen.isPaused());
            QCOMPARE(chosen.minutesWeeklyLimit(), 0u);
        } else {
            QCOMPARE(chosen.name(), QStringLiteral("Contract %1").arg(expected));
        }
    }

    void userData_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("plain");

        QTest::newRow("scrambled") << CPassword("s3cret pass").encrypted(CPassword::Tovani) << "s3cret pass";
        QTest::newRow("short is taken as stored") << "plain-one" << "plain-one";
    }

    void userData()
    {
        QFETCH(QString, stored);
        QFETCH(QString, plain);

        store("userId", "typed");
        store("userId_received", "from-server");
        store("password", stored);
        store("currentCompany", QVariant::fromValue(CTeam("42", "Acme", false)));
        CoreObject object;
        QCOMPARE(object.userId(), QStringLiteral("from-server"));
        QCOMPARE(object.password(), plain);
        QCOMPARE(object.currentCompany().id(), QStringLiteral("42"));
        QCOMPARE(object.currentCompany().name(), QStringLiteral("Acme"));
    }

    void exitRequest()
    {
        CoreObject object;
        QSignalSpy spy(&object, &CAbstractCoreObject::exitRequest);
        object.emitExitRequest();
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_MAIN(TestAbstractCoreObject)
#include "tst_abstractcoreobject.moc"
