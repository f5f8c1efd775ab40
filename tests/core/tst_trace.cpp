#include <QtTest>

#include "core/trace.h"

class TraceTest : public QObject
{
    Q_OBJECT
public:
    void member() { m_seen = Trace::functionName(Q_FUNC_INFO); }
    static QString staticMember() { return Trace::functionName(Q_FUNC_INFO); }
    QString m_seen;
    QList<QByteArray> m_buffers;

private slots:
    void functionName_data()
    {
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("name");
        QTest::newRow("member") << "void CFoo::bar(int, QString)" << "CFoo::bar";
        QTest::newRow("static") << "static void CFoo::baz()" << "CFoo::baz";
        QTest::newRow("virtual") << "virtual bool CFoo::event(QEvent*)" << "CFoo::event";
        QTest::newRow("static returning a pointer") << "static CFoo* CFoo::instance()" << "CFoo::instance";
        QTest::newRow("static template return type")
            << "static QHash<QString, QVariant> CFoo::all()" << "CFoo::all";
        QTest::newRow("static void CZirko::checkConfig") << "static void CZirko::checkConfig(const QString&)"
                                                         << "CZirko::checkConfig";
        QTest::newRow("constructor has no name left") << "CFoo::CFoo(QObject*)" << "";
        QTest::newRow("const member") << "QPair<QString, QVariant> CFoo::parse(const QString&) const" << "CFoo::parse";
        QTest::newRow("template note") << "void CFoo::f(T) [with T = int]" << "CFoo::f";
        QTest::newRow("nested parentheses") << "void CFoo::f(void (*)(int))" << "CFoo::f";
    }
    void functionName()
    {
        QFETCH(QString, signature);
        QFETCH(QString, name);
        // A fresh buffer per row, kept to the end (the cache is keyed on the
        // signature's address, so a freed one could be reused by a later row).
        m_buffers.append(signature.toLatin1());
        QCOMPARE(Trace::functionName(m_buffers.last().constData()), name);
    }
    void realSignatures()
    {
        member();
        QCOMPARE(m_seen, QStringLiteral("TraceTest::member"));
        QCOMPARE(staticMember(), QStringLiteral("TraceTest::staticMember"));
    }
    void nameIsWrittenUnquoted()
    {
        QString out;
        QDebug(&out) << Trace::Name{QStringLiteral("CFoo::bar")} << ": at [1]" << QStringLiteral("value");
        QCOMPARE(out.trimmed(), QStringLiteral("CFoo::bar : at [1] \"value\""));
    }
};

QTEST_GUILESS_MAIN(TraceTest)
#include "tst_trace.moc"
