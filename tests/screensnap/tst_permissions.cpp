#include <QtTest>

#include "network/cteam.h"
#include "screensnap/cpermissions.h"
#include "screensnap/cscreensnap.h"

// The permissions value: the settings form read back, the wire form sent,
// the menu label and the log form, which never carry the password where
// they must not.
class PermissionsTest : public QObject
{
    Q_OBJECT

    static QString debugText(const CPermissions &permissions)
    {
        QString text;
        QDebug(&text) << permissions;
        return text.trimmed();
    }

private slots:
    void settingsForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::newRow("team") << "team" << int(CPermissions::Team);
        QTest::newRow("Team") << "Team" << int(CPermissions::Team);
        QTest::newRow("TEAM") << "TEAM" << int(CPermissions::Team);
        QTest::newRow("leading blank") << " team" << int(CPermissions::Public);
        QTest::newRow("trailing blank") << "team " << int(CPermissions::Public);
        QTest::newRow("letter added") << "teams" << int(CPermissions::Public);
        QTest::newRow("Password") << "Password" << int(CPermissions::Password);
        QTest::newRow("wire form of a password") << "password:p w%" << int(CPermissions::Public);
        QTest::newRow("display text of a password") << "Password:" << int(CPermissions::Public);
        QTest::newRow("Public") << "Public" << int(CPermissions::Public);
        QTest::newRow("empty") << "" << int(CPermissions::Public);
        QTest::newRow("other word") << "friends" << int(CPermissions::Public);
    }
    void settingsForm()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        const CPermissions permissions(text);
        QCOMPARE(int(permissions.type()), type);
        QVERIFY(permissions.password().isEmpty());
    }

    void textForms_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("wire");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("debug");
        QTest::newRow("public") << int(CPermissions::Public) << "" << "public" << "Public"
                                << "CPermissions ( CPermissions::Public )";
        QTest::newRow("team") << int(CPermissions::Team) << "" << "team" << "Team" << "CPermissions ( CPermissions::Team )";
        // Blanks and "%" stand as they are: the form field is encoded by the
        // request, not here.
        QTest::newRow("password") << int(CPermissions::Password) << "p w%" << "password:p w%" << "Password:"
                                  << "CPermissions ( CPermissions::Password )";
        QTest::newRow("empty password") << int(CPermissions::Password) << "" << "password:" << "Password:"
                                        << "CPermissions ( CPermissions::Password )";
        QTest::newRow("team with a password") << int(CPermissions::Team) << "s3cret" << "team" << "Team"
                                              << "CPermissions ( CPermissions::Team )";
        QTest::newRow("unknown kind") << 7 << "s3cret" << "" << "" << "CPermissions ( 7 )";
    }
    void textForms()
    {
        QFETCH(int, type);
        QFETCH(QString, password);
        QFETCH(QString, wire);
        QFETCH(QString, display);
        QFETCH(QString, debug);
        CPermissions permissions{CPermissions::Type(type)};
        permissions.setPassword(password);
        QCOMPARE(permissions.toString(), wire);
        QCOMPARE(permissions.displayText(), display);
        QCOMPARE(debugText(permissions), debug);
        if (!password.isEmpty())
            QVERIFY(!debugText(permissions).contains(password));
    }

    // Only the settings form is read back: Team survives its wire form, a
    // password does not.
    void wireFormReadBack()
    {
        QCOMPARE(CPermissions(CPermissions(CPermissions::Team).toString()).type(), CPermissions::Team);
        CPermissions password(CPermissions::Password);
        password.setPassword(QStringLiteral("pw"));
        const CPermissions back(password.toString());
        QCOMPARE(back.type(), CPermissions::Public);
        QVERIFY(back.password().isEmpty());
    }

    void equality()
    {
        CPermissions a(CPermissions::Password);
        CPermissions b(CPermissions::Password);
        QVERIFY(a == b);
        b.setPassword(QStringLiteral("x"));
        QVERIFY(a != b);
        a.setPassword(QStringLiteral("x"));
        QVERIFY(a == b);
        a.setType(CPermissions::Team);
        QVERIFY(a != b);
        CPermissions copy = a;
        QCOMPARE(copy, a);
        QCOMPARE(CPermissions().type(), CPermissions::Public);
    }

    // Both travel through queued connections by name.
    void metaTypes()
    {
        CScreensnap::registerMetaTypes();
        QVERIFY(QMetaType::type("CPermissions") != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("QList<CTeam>") != QMetaType::UnknownType);
        CPermissions permissions(CPermissions::Password);
        permissions.setPassword(QStringLiteral("pw"));
        const QVariant value = QVariant::fromValue(permissions);
        QCOMPARE(value.value<CPermissions>(), permissions);
    }
};

QTEST_GUILESS_MAIN(PermissionsTest)
#include "tst_permissions.moc"
