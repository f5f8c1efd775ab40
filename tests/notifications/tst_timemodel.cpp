#include "notifications/cmemoreminder.h"
#include "notifications/csuspendreminder.h"
#include "notifications/ctimemodel.h"

#include <QSignalSpy>
#include <QtTest>

// The interval list of the reminder settings.
class tst_TimeModel : public QObject
{
    Q_OBJECT

    static QStringList texts(const CTimeModel &model)
    {
        QStringList result;
        for (int row = 0; row < model.rowCount(); ++row)
            result << model.data(model.index(row)).toString();
        return result;
    }

private slots:
    void memoList()
    {
        QScopedPointer<CTimeModel> model(CMemoReminder::createTimeModel(nullptr));
        QCOMPARE(texts(*model), QStringList({"15 minutes", "30 minutes", "1 hour", "2 hours"}));
        QList<int> values;
        for (int row = 0; row < model->rowCount(); ++row)
            values << model->value(model->index(row));
        QCOMPARE(values, QList<int>({900000, 1800000, 3600000, 7200000}));
        QCOMPARE(model->indexOfValue(1800000).row(), 1);
        QVERIFY(!model->indexOfValue(60000).isValid());
        QVERIFY(!model->indexOfValue(0).isValid());
    }

    void suspendList()
    {
        QScopedPointer<CTimeModel> model(CSuspendReminder::createTimeModel(nullptr));
        QCOMPARE(texts(*model), QStringList({"2 minutes", "5 minutes", "10 minutes", "15 minutes", "30 minutes"}));
        QCOMPARE(model->indexOfValue(600000).row(), 2);
    }

    void createdWithParent()
    {
        QObject owner;
        CTimeModel *model = CMemoReminder::createTimeModel(&owner);
        QCOMPARE(model->parent(), &owner);
    }

    void neverRow()
    {
        QScopedPointer<CTimeModel> model(CMemoReminder::createTimeModel(nullptr));
        model->addMinute(-1, QStringLiteral("never"), QString());
        QCOMPARE(model->rowCount(), 5);
        QCOMPARE(model->data(model->index(4)).toString(), QStringLiteral("never"));
        QCOMPARE(model->value(model->index(4)), 0);
        QCOMPARE(model->indexOfValue(0).row(), 4);
    }

    void values_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("2 hours") << 2 << int(CTimeModel::Hour) << 7200000;
        QTest::newRow("5 minutes") << 5 << int(CTimeModel::Minute) << 300000;
        QTest::newRow("never") << -1 << int(CTimeModel::Minute) << 0;
        QTest::newRow("zero hours") << 0 << int(CTimeModel::Hour) << 0;
    }
    void values()
    {
        QFETCH(int, value);
        QFETCH(int, type);
        QFETCH(int, milliseconds);
        CTimeModel model;
        model.addValue(value, QStringLiteral("w"), CTimeModel::ItemType(type));
        QCOMPARE(model.value(model.index(0)), milliseconds);
    }

    void equalRowsKeptOnceAndViewsToldEachTime()
    {
        CTimeModel model;
        QSignalSpy resets(&model, &CTimeModel::modelReset);
        model.addMinute(15);
        model.addMinute(15);
        model.addMinute(15, QStringLiteral("minutes"), QStringLiteral("in"));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(resets.count(), 3);
        model.addHour(15, QStringLiteral("minutes"));
        QCOMPARE(model.rowCount(), 2);
        model.clear();
        QCOMPARE(model.rowCount(), 0);
    }

    void invalidIndexesAndRoles()
    {
        CTimeModel model;
        model.addMinutes({2, 5});
        QVERIFY(!model.index(2).isValid());
        QVERIFY(!model.index(0, 1).isValid());
        QVERIFY(!model.index(0, 0, model.index(1)).isValid());
        QCOMPARE(model.value(QModelIndex()), 0);
        QVERIFY(!model.data(model.index(0), Qt::ToolTipRole).isValid());
        QCOMPARE(model.rowCount(model.index(0)), 0);
        QCOMPARE(model.columnCount(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_TimeModel)
#include "tst_timemodel.moc"
