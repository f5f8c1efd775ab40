#include <QtTest>

#include "network/ctask.h"
#include "network/ctasklist.h"

class CTaskTest : public QObject
{
    Q_OBJECT
private slots:
    void identityIsTheId_data()
    {
        QTest::addColumn<CTask>("a");
        QTest::addColumn<CTask>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same id, other fields differ")
            << CTask("u1", "t1", "one", QUrl("http://a"), "A", "x")
            << CTask("u2", "t1", "two", QUrl(), "B", "y") << true;
        QTest::newRow("different ids") << CTask("u", "t1", "d", QUrl(), "c", "x")
                                       << CTask("u", "t2", "d", QUrl(), "c", "x") << false;
        QTest::newRow("two null tasks, other fields filled")
            << CTask("u", QString(), "d", QUrl("http://a"), "c", "x") << CTask() << true;
    }
    void identityIsTheId()
    {
        QFETCH(CTask, a);
        QFETCH(CTask, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        QCOMPARE(a != b, !equal);
    }

    void nullAndValid()
    {
        QVERIFY(CTask().isNull());
        QVERIFY(!CTask("u", "", "d", QUrl("http://a"), "c", "t").isValid());
        QVERIFY(CTask(QString(), "1", QString(), QUrl(), QString(), QString()).isValid());
        QVERIFY(QMetaType::type("CTask") != QMetaType::UnknownType);
    }

    void streamOrderIsIdFirst()
    {
        const CTask task("user", "id-1", "Describe", QUrl("https://example.com/t/1"), "C1", "kind");
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_5);
            out << task;
        }
        QByteArray expected;
        {
            QDataStream out(&expected, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_5);
            out << task.id() << task.userId() << task.url() << task.description() << task.code()
                << task.type();
        }
        QCOMPARE(bytes, expected);

        CTask back;
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_4_5);
        in >> back;
        QVERIFY(in.atEnd());
        QCOMPARE(back.id(), task.id());
        QCOMPARE(back.userId(), task.userId());
        QCOMPARE(back.url(), task.url());
        QCOMPARE(back.description(), task.description());
        QCOMPARE(back.code(), task.code());
        QCOMPARE(back.type(), task.type());
    }

    void debugForm()
    {
        QString out;
        QDebug(&out) << CTask("user", "id-1", "Describe", QUrl("https://example.com/t/1"), "C1", "kind");
        QCOMPARE(out, QString("CTask ( \"id-1\" \n \"user\" \n QUrl(\"https://example.com/t/1\") \n "
                              "\"Describe\" \"C1\" \n \"kind\" ) "));
    }

    // Both constructors register the type, so a task rides in a variant and
    // a queued signal before anything else registered it.
    void registeredByEitherConstructor()
    {
        QVERIFY(QMetaType::type("CTask") != QMetaType::UnknownType);
        const QVariant variant = QVariant::fromValue(CTask("u", "7", "d", QUrl(), "c", "t"));
        QCOMPARE(variant.typeName(), "CTask");
        QCOMPARE(variant.value<CTask>().description(), QString("d"));
    }

    void listSkipsDuplicateIds()
    {
        CTaskList list;
        list.setUrl(QUrl("https://example.com/all"));
        list.setContractId("c1");
        list.setHash("h");
        list.appendTask(CTask("u", "1", "first", QUrl(), "", ""));
        list.appendTask(CTask("u", "2", "second", QUrl(), "", ""));
        list.appendTask(CTask("u", "1", "again", QUrl(), "", ""));
        QCOMPARE(list.tasks().size(), 2);
        QCOMPARE(list.tasks().at(0).description(), QString("first"));

        list.clearTasks();
        QVERIFY(list.isEmpty());
        QCOMPARE(list.contractId(), QString("c1"));
        QCOMPARE(list.hash(), QString("h"));
        QCOMPARE(list.url(), QUrl("https://example.com/all"));
    }
};

QTEST_GUILESS_MAIN(CTaskTest)
#include "tst_ctask.moc"
