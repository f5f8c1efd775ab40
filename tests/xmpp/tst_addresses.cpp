#include <QtTest>

#include "support/tracecapture.h"
#include "xmpp/cxmppconfiguration.h"
#include "xmpp/cxmppjid.h"

class AddressesTest : public QObject
{
    Q_OBJECT

private slots:
    void parseJid_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("resource");

        QTest::newRow("full") << "u@d/r" << "u" << "d" << "r";
        QTest::newRow("bare") << "u@d" << "u" << "d" << "";
        QTest::newRow("slash at the end") << "u@d/" << "u" << "d" << "";
        QTest::newRow("slash in the resource") << "u@d/r/s" << "u" << "d" << "r/s";
        QTest::newRow("domain only") << "d" << "" << "" << "";
        QTest::newRow("empty node") << "@d" << "" << "" << "";
        QTest::newRow("nothing after the at-sign") << "u@" << "" << "" << "";
        QTest::newRow("empty domain") << "u@/r" << "" << "" << "";
        QTest::newRow("empty") << "" << "" << "" << "";
        QTest::newRow("lone at-sign") << "@" << "" << "" << "";
        QTest::newRow("non-ASCII") << QString::fromUtf8("jürgen@dömäne.example/Тест 1")
                                   << QString::fromUtf8("jürgen") << QString::fromUtf8("dömäne.example")
                                   << QString::fromUtf8("Тест 1");
        // Hostile texts: taken by position, never a crash.
        QTest::newRow("two at-signs") << "@@" << "" << "" << "";
        QTest::newRow("at-sign in the domain") << "a@b@c" << "a" << "b@c" << "";
        QTest::newRow("lone slash") << "/" << "" << "" << "";
        QTest::newRow("64 KiB") << (QString(65536, QLatin1Char('n')) + "@d/" + QString(65536, QLatin1Char('/')))
                                << QString(65536, QLatin1Char('n')) << "d" << QString(65536, QLatin1Char('/'));
    }

    void parseJid()
    {
        QFETCH(QString, text);
        QFETCH(QString, node);
        QFETCH(QString, domain);
        QFETCH(QString, resource);

        const CXmppJid jid(text);
        QCOMPARE(jid.node(), node);
        QCOMPARE(jid.domain(), domain);
        QCOMPARE(jid.resource(), resource);

        const QString bare = node + '@' + domain;
        QCOMPARE(jid.bare(), bare);
        QCOMPARE(jid.full(), resource.isEmpty() ? bare : bare + '/' + resource);

        // Both texts read back as the same address.
        const CXmppJid again(jid.full());
        QCOMPARE(again.full(), jid.full());
        QCOMPARE(CXmppJid(jid.bare()).bare(), jid.bare());
        QCOMPARE(CXmppJid(jid.bare()).resource(), QString());
    }

    void partsAreTakenUnchanged()
    {
        const CXmppJid jid(QStringLiteral(" U "), QString(), QStringLiteral("r"));
        QCOMPARE(jid.full(), QStringLiteral(" U @/r"));
        QCOMPARE(CXmppJid(QStringLiteral("U@D/R")).bare(), QStringLiteral("U@D"));
    }

    void configurationDefaults()
    {
        const CXmppConfiguration configuration(QStringLiteral("alice"), QStringLiteral("pw"),
                                               QStringLiteral("chat.example.com"), QStringLiteral("example.com"),
                                               QStringLiteral("TeamRoomClientOnbox"), 5222);
        QCOMPARE(configuration.tlsMode(), CXmppConfiguration::TLSEnabled);
        QCOMPARE(configuration.saslMode(), CXmppConfiguration::SASLPlain);
        QCOMPARE(configuration.priority(), -129);
        QCOMPARE(configuration.jid().full(), QStringLiteral("alice@example.com/TeamRoomClientOnbox"));
        QVERIFY(QMetaType::type("CXmppConfiguration") != QMetaType::UnknownType);

        CXmppConfiguration other;
        QCOMPARE(other.port(), quint16(5222));
        QVERIFY(!other.isValid());
        other = configuration;
        QVERIFY(other == configuration);
        QCOMPARE(CXmppConfiguration(configuration), configuration);
    }

    void configurationValidity_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("hostName");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("valid");

        QTest::newRow("complete") << "u" << "p" << "h" << "d" << 5222 << true;
        QTest::newRow("empty domain") << "u" << "p" << "h" << "" << 5222 << true;
        QTest::newRow("empty user") << "" << "p" << "h" << "d" << 5222 << false;
        QTest::newRow("empty password") << "u" << "" << "h" << "d" << 5222 << false;
        QTest::newRow("empty host") << "u" << "p" << "" << "d" << 5222 << false;
        QTest::newRow("port 0") << "u" << "p" << "h" << "d" << 0 << false;
    }

    void configurationValidity()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, hostName);
        QFETCH(QString, domain);
        QFETCH(int, port);
        QFETCH(bool, valid);
        QCOMPARE(CXmppConfiguration(user, password, hostName, domain, QString(), quint16(port)).isValid(), valid);
    }

    void configurationEquality_data()
    {
        QTest::addColumn<int>("field");
        for (int field = 0; field < 7; ++field)
            QTest::newRow(qPrintable(QStringLiteral("field %1").arg(field))) << field;
    }

    // Every field takes part in the comparison.
    void configurationEquality()
    {
        QFETCH(int, field);
        const CXmppConfiguration a(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("h"), QStringLiteral("d"),
                                   QStringLiteral("r"), 5222);
        CXmppConfiguration b(a);
        QVERIFY(a == b);
        QVERIFY(!(a != b));
        switch (field) {
        case 0: b.setUser(QStringLiteral("x")); break;
        case 1: b.setPassword(QStringLiteral("x")); break;
        case 2: b.setHostName(QStringLiteral("x")); break;
        case 3: b.setDomain(QStringLiteral("x")); break;
        case 4: b.setResource(QStringLiteral("x")); break;
        case 5: b.setPort(5223); break;
        case 6: b.setPriority(5); break;
        }
        QVERIFY(a != b);
        QVERIFY(!(a == b));
    }

    void configurationDebugHidesPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << "s3cr3t-Pa55";
        QTest::newRow("blanks and quotes") << "pass \"word\" x";
        QTest::newRow("non-ASCII") << QString::fromUtf8("пароль-ü");
        QTest::newRow("long") << QString(4096, QLatin1Char('Q'));
    }

    void configurationDebugHidesPassword()
    {
        QFETCH(QString, password);
        CXmppConfiguration configuration(QStringLiteral("alice"), password, QStringLiteral("chat.example.com"),
                                         QStringLiteral("example.com"), QStringLiteral("res"), 5223);
        configuration.setPriority(7);
        QString text;
        QDebug(&text) << configuration;
        QVERIFY2(!text.contains(password), qPrintable(text));
        QVERIFY(text.startsWith(QLatin1String("CXmppConfiguration (")));
        for (const char *part : {"alice", "chat.example.com", "example.com", "res", "5223",
                                 "CXmppConfiguration::TLSEnabled", "CXmppConfiguration::SASLPlain", "7"})
            QVERIFY2(text.contains(QLatin1String(part)), qPrintable(text));

        // Nor in a trace line the toolkit writes.
        TraceCapture trace;
        qDebug() << configuration;
        QVERIFY(!trace.lines().join('\n').contains(password));
    }
};

QTEST_GUILESS_MAIN(AddressesTest)
#include "tst_addresses.moc"
