#include <QtTest>

#include "core/trace.h"

class TraceTest : public QObject
{
    Q_OBJECT
public:
    void member() { m_seen = Trace::functionName(Q_FUNC_INFO); }
    static QString staticMember() { return Trace::functionName(Q_FUNC_INFO); }
    QString m_seen;

private slots:
    void functionName_data()
    {
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("name");
        QTest::newRow("member") << "void CFoo::bar(int, QString)" << "CFoo::bar";
        QTest::newRow("static keeps return type") << "static void CFoo::baz()" << "void CFoo::baz";
        QTest::newRow("virtual keeps return type") << "virtual bool CFoo::event(QEvent*)" << "bool CFoo::event";
        QTest::newRow("constructor has no name left") << "CFoo::CFoo(QObject*)" << "";
        QTest::newRow("const member") << "QPair<QString, QVariant> CFoo::parse(const QString&) const" << "CFoo::parse";
        QTest::newRow("template note") << "void CFoo::f(T) [with T = int]" << "CFoo::f";
        QTest::newRow("nested parentheses") << "void CFoo::f(void (*)(int))" << "CFoo::f";
    }
    void functionName()
    {
        QFETCH(QString, signature);
        QFETCH(QString, name);
        // A fresh buffer per row: the cache is keyed on the signature's address.
        QByteArray copy = signature.toLatin1();
        QCOMPARE(Trace::functionName(qstrdup(copy.constData())), name);
    }
    void realSignatures()
    {
        member();
        QCOMPARE(m_seen, QStringLiteral("TraceTest::member"));
        QCOMPARE(staticMember(), QStringLiteral("QString TraceTest::staticMember"));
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
