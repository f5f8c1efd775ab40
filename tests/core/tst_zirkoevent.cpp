#include <QtTest>

#include "core/zirkoevent.h"

namespace {
class PlainEvent : public ZirkoEvent
{
public:
    PlainEvent() : ZirkoEvent(ZirkoEvent::Meter) {}
    ZirkoEvent *clone() const override { return withAcceptedFlag(new PlainEvent); }
};

QString printed(int type)
{
    QString out;
    QDebug(&out) << "[" << ZirkoEvent::ZirkoType(type) << "]";
    return out.trimmed();
}
} // namespace

class ZirkoEventTest : public QObject
{
    Q_OBJECT

private slots:
    void printer_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("line");
        QTest::newRow("first") << 1000 << "[ ZirkoEvent::Memo ]";
        QTest::newRow("user api data has its own prefix") << 1010 << "[ Zirko::UserApiData ]";
        QTest::newRow("server response keeps Event") << 1013 << "[ ZirkoEvent::ServerResponseEvent ]";
        QTest::newRow("odd spelling kept") << 1031 << "[ ZirkoEvent::ContractsListLodaed ]";
        QTest::newRow("SSClipboard before DelayedSS") << 1023 << "[ ZirkoEvent::SSClipboard ]";
        QTest::newRow("last") << 1035 << "[ ZirkoEvent::CurrentActivityIsWrong ]";
        QTest::newRow("null") << 1100 << "[ ZirkoEvent::Null ]";
        QTest::newRow("gap after last") << 1036 << "[ ]";
        QTest::newRow("gap before null") << 1099 << "[ ]";
        QTest::newRow("below first") << 999 << "[ ]";
        QTest::newRow("other user type") << 2000 << "[ ]";
    }
    void printer()
    {
        QFETCH(int, type);
        QFETCH(QString, line);
        QCOMPARE(printed(type), line);
    }

    void everyTypeHasAName()
    {
        for (int type = 1000; type <= 1035; ++type)
            QVERIFY2(ZirkoEvent::typeName(type), qPrintable(QString::number(type)));
        QVERIFY(ZirkoEvent::typeName(1100));
    }

    void acceptedFlag_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("fresh event") << false;
        QTest::newRow("accepted event") << true;
    }
    void acceptedFlag()
    {
        QFETCH(bool, accept);
        PlainEvent event;
        QVERIFY(!event.isAccepted());
        QCOMPARE(event.type(), QEvent::Type(ZirkoEvent::Meter));
        if (accept)
            event.accept();
        QScopedPointer<ZirkoEvent> copy(event.clone());
        QCOMPARE(copy->isAccepted(), accept);
        QCOMPARE(copy->type(), event.type());
    }
};

QTEST_GUILESS_MAIN(ZirkoEventTest)
#include "tst_zirkoevent.moc"
