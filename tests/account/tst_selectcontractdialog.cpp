// The select-contract dialog as the modal contract chooser shows it, on a
// display of the test's own with a window manager.
#include "account/cabstractcoreobject.h"
#include "core/configv2.h"
#include "account/cselectcontractdialog.h"
#include "support/clientprocess.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

namespace {
class CoreObject : public CAbstractCoreObject
{
public:
    void readSettings() override {}
};

Contract contract(const QString &name, const QString &contractId)
{
    return Contract(name, name + " title", "id" + contractId, "team", contractId, 0, 0, 0, false);
}

QSize windowSize(qulonglong window)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {"-id", QString::number(window)});
    info.waitForFinished(5000);
    const QString text = QString::fromLocal8Bit(info.readAllStandardOutput());
    const auto width = QRegularExpression(QStringLiteral("Width: (\\d+)")).match(text);
    const auto height = QRegularExpression(QStringLiteral("Height: (\\d+)")).match(text);
    return QSize(width.captured(1).toInt(), height.captured(1).toInt());
}
} // namespace

class TestSelectContractDialog : public QObject
{
    Q_OBJECT
private:
    QSize m_shownSize;
    QSize m_afterResize;
    QString m_shownText;

    // Once the chooser is on the screen: measure it, try to resize it and
    // confirm it with Return, as a user would.
    void confirmWithReturn()
    {
        QTimer::singleShot(0, this, [this] {
            const qulonglong window = ClientProcess::findWindow(QStringLiteral("Select contract - Zirko"),
                                                                QCoreApplication::applicationPid());
            QVERIFY(window);
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                m_shownText = dialog->findChild<QComboBox *>(QStringLiteral("contractList"))->currentText();
            m_shownSize = windowSize(window);
            ClientProcess::xdotool({"windowsize", QString::number(window), "600", "300"});
            QTest::qWait(300);
            m_afterResize = windowSize(window);
            ClientProcess::sendKeys(window, {"Return"});
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
    }

    void form()
    {
        CSelectContractDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select contract - Zirko"));
        QCOMPARE(dialog.size(), QSize(368, 80));
        QCOMPARE(dialog.minimumSize(), QSize(368, 80));
        QCOMPARE(dialog.maximumSize(), QSize(368, 80));
        auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("contractList"));
        QVERIFY(combo);
        QCOMPARE(combo->sizeAdjustPolicy(), QComboBox::AdjustToMinimumContentsLengthWithIcon);
        QVERIFY(combo->view()->alternatingRowColors());
        auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QCOMPARE(buttons->standardButtons(), QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
        QVERIFY(dialog.currentContract().isNull());
    }

    void setContracts_data()
    {
        QTest::addColumn<QList<Contract>>("contracts");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("current");

        QTest::newRow("three") << QList<Contract>{contract("One", "1"), contract("Two", "2"), contract("Three", "3")}
                               << QStringList{"One", "Two", "Three"} << "1";
        QTest::newRow("null dropped") << QList<Contract>{Contract("ghost"), contract("Two", "2")}
                                      << QStringList{"Two"} << "2";
        QTest::newRow("only nulls") << QList<Contract>{Contract("ghost"), Contract()} << QStringList() << "";
    }

    void setContracts()
    {
        QFETCH(QList<Contract>, contracts);
        QFETCH(QStringList, shown);
        QFETCH(QString, current);

        CSelectContractDialog dialog;
        dialog.setContracts(contracts);
        auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("contractList"));
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        QCOMPARE(texts, shown);
        QCOMPARE(dialog.currentContract().contractId(), current);
    }

    void chooserShowsFixedDialogAndReturnConfirms()
    {
        CoreObject object;
        confirmWithReturn();
        const Contract chosen = object.selectContract({contract("One", "1"), contract("Two", "2"), contract("Three", "3")});
        QCOMPARE(m_shownText, QStringLiteral("One"));
        QCOMPARE(m_shownSize, QSize(368, 80));
        QCOMPARE(m_afterResize, QSize(368, 80));
        QCOMPARE(chosen.contractId(), QStringLiteral("1"));
        QCOMPARE(chosen.name(), QStringLiteral("One"));
    }

    void onlyNullContractsGiveTheEmptyContract()
    {
        CoreObject object;
        confirmWithReturn();
        const Contract chosen = object.selectContract({Contract("ghost"), Contract()});
        QCOMPARE(m_shownText, QString());
        QVERIFY(chosen.isNull());
        QVERIFY(chosen.isPaused());
    }

    void emptyListShowsNoDialog()
    {
        CoreObject object;
        QTimer::singleShot(0, this, [] { QVERIFY(!QApplication::activeModalWidget()); });
        QVERIFY(object.selectContract({}).isNull());
        QVERIFY(!QApplication::activeModalWidget());
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN(TestSelectContractDialog)

#include "tst_selectcontractdialog.moc"
