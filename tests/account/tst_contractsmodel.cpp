// The contracts model of the contract choosers and the delegate that draws
// one contract.
#include "account/contractslistdelegate.h"
#include "account/contractsmodel.h"
#include "support/tracecapture.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>


namespace {
Contract contract(const QString &name, const QString &contractId, const QString &title = QStringLiteral("Developer"))
{
    return Contract(name, title, "id" + contractId, "team", contractId, 1, 2, 3, false);
}

QStringList contractIds(const ContractsModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.contractAt(row).contractId();
    return ids;
}

QStyleOptionViewItem option(const QRect &rect)
{
    QStyleOptionViewItem option;
    option.font = QApplication::font();
    option.fontMetrics = QFontMetrics(option.font);
    option.rect = rect;
    option.textElideMode = Qt::ElideRight;
    return option;
}

// Dark pixels per column, so a test can see how far the text reaches.
int rightmostInk(const QImage &image, int top, int bottom)
{
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = top; y < bottom; ++y) {
            if (qGray(image.pixel(x, y)) < 128)
                return x;
        }
    }
    return -1;
}
} // namespace

class TestContractsModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void setContracts_data()
    {
        QTest::addColumn<QList<Contract>>("given");
        QTest::addColumn<QStringList>("held");

        QTest::newRow("empty") << QList<Contract>() << QStringList();
        QTest::newRow("order kept") << QList<Contract>{contract("B", "2"), contract("A", "1")}
                                    << QStringList{"2", "1"};
        QTest::newRow("null dropped in place")
            << QList<Contract>{contract("A", "1"), Contract("no id", "t", "x"), contract("C", "3"), Contract()}
            << QStringList{"1", "3"};
        QTest::newRow("only nulls") << QList<Contract>{Contract(), Contract("n")} << QStringList();
    }

    void setContracts()
    {
        QFETCH(QList<Contract>, given);
        QFETCH(QStringList, held);

        ContractsModel model;
        model.setContracts({contract("old", "9")});
        QSignalSpy reset(&model, &ContractsModel::modelReset);
        model.setContracts(given);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(contractIds(model), held);
        QCOMPARE(model.columnCount(), 1);
        if (!held.isEmpty()) {
            QCOMPARE(model.rowCount(model.index(0)), 0);
            QCOMPARE(model.columnCount(model.index(0)), 0);
        }
    }

    void indexOfFindsTheFirst()
    {
        ContractsModel model;
        model.setContracts({contract("A", "1"), contract("B", "2"), contract("B again", "2")});
        QCOMPARE(model.indexOf(contract("whatever", "2")).row(), 1);
        QCOMPARE(model.indexOf(contract("A", "1")).column(), 0);
        QVERIFY(!model.indexOf(contract("X", "7")).isValid());
        QVERIFY(!model.indexOf(Contract()).isValid());
    }

    void indexRange_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("valid");

        QTest::newRow("first") << 0 << 0 << true;
        QTest::newRow("last") << 1 << 0 << true;
        QTest::newRow("row -1") << -1 << 0 << false;
        QTest::newRow("row count") << 2 << 0 << false;
        QTest::newRow("column 1") << 0 << 1 << false;
    }

    void indexRange()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, valid);

        ContractsModel model;
        model.setContracts({contract("A", "1"), contract("B", "2")});
        QCOMPARE(model.index(row, column).isValid(), valid);
        QVERIFY(!model.index(0, 0, model.index(0)).isValid());
    }

    void data_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<bool>("outOfRange");

        QTest::newRow("display") << 1 << int(Qt::DisplayRole) << QVariant("Beta") << false;
        QTest::newRow("role 33") << 0 << 33 << QVariant::fromValue(contract("Alpha", "1")) << false;
        QTest::newRow("other role") << 0 << int(Qt::ToolTipRole) << QVariant() << false;
        QTest::newRow("row -1") << -1 << int(Qt::DisplayRole) << QVariant() << true;
        QTest::newRow("row count") << 2 << int(Qt::DisplayRole) << QVariant() << true;
    }

    void data()
    {
        QFETCH(int, row);
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        QFETCH(bool, outOfRange);

        ContractsModel model;
        model.setContracts({contract("Alpha", "1"), contract("Beta", "2")});
        // Row -1 is what an invalid index reports; an index of a larger
        // model reaches the row count.
        QStandardItemModel larger(4, 1);
        const QModelIndex index = row < 0 ? QModelIndex() : row < 2 ? model.index(row) : larger.index(row, 0);
        TraceCapture trace;
        const QVariant value = model.data(index, role);
        QCOMPARE(trace.contains("ContractsModel: index row out of range"), outOfRange);
        if (role == 33 && !outOfRange) {
            const Contract got = value.value<Contract>();
            QCOMPARE(got.contractId(), expected.value<Contract>().contractId());
            QCOMPARE(got.name(), QStringLiteral("Alpha"));
            QCOMPARE(got.title(), QStringLiteral("Developer"));
        } else {
            QCOMPARE(value, expected);
        }
    }

    void setData_data()
    {
        QTest::addColumn<bool>("validIndex");
        QTest::addColumn<int>("role");
        QTest::addColumn<Contract>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("line");

        const Contract fresh("Alpha", "Lead", "id1", "team", "1", 30, 60, 120, false);
        QTest::newRow("edit role") << true << int(Qt::EditRole) << fresh << true << ": row ";
        QTest::newRow("display role") << true << int(Qt::DisplayRole) << fresh << false << ": role is not Qt::EditRole";
        QTest::newRow("empty contract") << true << int(Qt::EditRole) << Contract() << false << ": value is invalid contract!";
        QTest::newRow("invalid index") << false << int(Qt::EditRole) << fresh << false << ": index is invalid";
    }

    void setData()
    {
        QFETCH(bool, validIndex);
        QFETCH(int, role);
        QFETCH(Contract, value);
        QFETCH(bool, accepted);
        QFETCH(QString, line);

        ContractsModel model;
        model.setContracts({contract("Alpha", "1"), contract("Beta", "2")});
        QSignalSpy changed(&model, &ContractsModel::dataChanged);
        TraceCapture trace;
        const QModelIndex index = validIndex ? model.index(0) : QModelIndex();
        QCOMPARE(model.setData(index, QVariant::fromValue(value), role), accepted);
        QVERIFY2(trace.contains(line), qPrintable(trace.lines().join('\n')));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(model.contractAt(0).minutesWorkedToday(), accepted ? 30u : 1u);
        QCOMPARE(model.contractAt(0).title(), accepted ? QStringLiteral("Lead") : QStringLiteral("Developer"));
    }

    void contractAtOutside()
    {
        ContractsModel model;
        model.setContracts({contract("Alpha", "1")});
        for (int row : {-1, 1, 100}) {
            const Contract c = model.contractAt(row);
            QVERIFY(c.isNull());
            QVERIFY(c.isPaused());
            QVERIFY(c.name().isEmpty());
        }
    }

    void clearResets()
    {
        ContractsModel model;
        model.setContracts({contract("Alpha", "1")});
        QSignalSpy reset(&model, &ContractsModel::modelReset);
        model.clear();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.rowCount(), 0);
    }

    void delegatePromptForNoContract()
    {
        ContractsListDelegate delegate;
        const QStyleOptionViewItem opt = option(QRect(0, 0, 300, 45));
        QCOMPARE(delegate.sizeHint(opt, QModelIndex()), QSize(20, 45));

        QImage image(300, 45, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, opt, QModelIndex());
        painter.end();
        // The prompt is centred: ink on both sides of the middle, none at the edges.
        QFont font = QApplication::font();
        font.setPixelSize(14);
        font.setBold(true);
        const int textWidth = QFontMetrics(font).horizontalAdvance(QObject::tr("Select a contract..."));
        const int right = rightmostInk(image, 0, 45);
        QVERIFY(right > 150);
        QVERIFY(qAbs(right - (150 + textWidth / 2)) <= 3);
    }

    void delegateSizeHint()
    {
        ContractsModel model;
        model.setContracts({contract("A fairly long contract name", "1", "T")});
        ContractsListDelegate delegate;
        const QStyleOptionViewItem opt = option(QRect(0, 0, 300, 45));
        QFont bold = opt.font;
        bold.setPixelSize(14);
        bold.setBold(true);
        const int nameWidth = QFontMetrics(bold).horizontalAdvance("A fairly long contract name");
        QCOMPARE(delegate.sizeHint(opt, model.index(0)), QSize(nameWidth + 20, 45));
    }

    void delegateElidesNameNotTitle()
    {
        const QString longText(80, QLatin1Char('W'));
        ContractsModel model;
        model.setContracts({contract(longText, "1", longText)});
        ContractsListDelegate delegate;
        QImage image(400, 45, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The row is narrower than the picture: the name is shortened, the
        // title runs on to the picture's edge.
        delegate.paint(&painter, option(QRect(0, 0, 200, 45)), model.index(0));
        painter.end();
        const int nameRight = rightmostInk(image, 0, 20);
        const int titleRight = rightmostInk(image, 24, 45);
        QVERIFY2(nameRight > 100 && nameRight < 300, qPrintable(QString::number(nameRight)));
        QCOMPARE(titleRight, 399);
    }
};

QTEST_MAIN(TestContractsModel)
#include "tst_contractsmodel.moc"
