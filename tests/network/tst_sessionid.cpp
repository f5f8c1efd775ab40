#include <QtTest>

#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "network/sessionid.h"
#include "support/testsupport.h"

static void setUserId(const QString &entered, const QString &received = QString())
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("UserSettings"));
    settings.setValue(QStringLiteral("userId"), entered);
    settings.setValue(QStringLiteral("userId_received"), received);
    settings.endGroup();
}

// Milliseconds from now; the half second keeps whole-second counting away
// from the boundary while the test runs.
static QDateTime inMs(qint64 ms)
{
    return QDateTime::currentDateTime().addMSecs(ms);
}

class SessionIdTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        SessionId::registerMetaType();
        ConfigV2::set_path2files(TestSupport::configDir());
    }
    void init() { setUserId(QStringLiteral("alice")); }

    void validity_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<qint64>("msLeft");  // 0: null valid-till
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("valid");
        QTest::newRow("61 s left") << "abc" << qint64(61500) << "alice" << true;
        QTest::newRow("an hour left") << "abc" << qint64(3600000) << "alice" << true;
        QTest::newRow("60 s left") << "abc" << qint64(60500) << "alice" << false;
        QTest::newRow("expired") << "abc" << qint64(-5000) << "alice" << false;
        QTest::newRow("null valid-till") << "abc" << qint64(0) << "alice" << false;
        QTest::newRow("other user") << "abc" << qint64(3600000) << "bob" << false;
        QTest::newRow("empty id") << "" << qint64(3600000) << "alice" << false;
        QTest::newRow("default") << "" << qint64(0) << "" << false;
    }
    void validity()
    {
        QFETCH(QString, id);
        QFETCH(qint64, msLeft);
        QFETCH(QString, uid);
        QFETCH(bool, valid);
        const SessionId sessionId(id, msLeft ? inMs(msLeft) : QDateTime(), uid);
        QCOMPARE(sessionId.isValid(), valid);
    }

    // The id the server sent wins over the one the user typed.
    void receivedUserIdCounts()
    {
        setUserId(QStringLiteral("alice@example.com"), QStringLiteral("alice"));
        QVERIFY(SessionId(QStringLiteral("abc"), inMs(3600000), QStringLiteral("alice")).isValid());
        QVERIFY(!SessionId(QStringLiteral("abc"), inMs(3600000), QStringLiteral("alice@example.com")).isValid());
    }

    void saveAndLoad()
    {
        const QDateTime till = QDateTime::fromSecsSinceEpoch(4102444800);
        SessionId(QStringLiteral("s3cr3t"), till, QStringLiteral("alice")).save();
        const SessionId loaded = SessionId::load();
        QCOMPARE(loaded.id(), QStringLiteral("s3cr3t"));
        QCOMPARE(loaded.validTill(), till);
        QCOMPARE(loaded.uid(), QStringLiteral("alice"));
        QVERIFY(loaded.isValid());

        // In the user's file, as a value of the registered type, owner-only.
        const QString file = ConfigV2::instance()->userFileName();
        QVERIFY(TestSupport::readIniFile(file).value("Zirko/session_id").startsWith("@Variant("));
        QCOMPARE(QFile::permissions(file) & 0x0077, QFileDevice::Permissions());

        SessionId cleared = loaded;
        cleared.clear();
        QVERIFY(cleared.id().isEmpty() && cleared.uid().isEmpty() && cleared.validTill().isNull());
        cleared.save();
        QVERIFY(!SessionId::load().isValid());
    }

    void otherValueUnderTheKey()
    {
        {
            CSettingsV2RW settings;
            settings.setValue(QStringLiteral("Zirko/session_id"), QStringLiteral("plain text"));
        }
        const SessionId loaded = SessionId::load();
        QVERIFY(loaded.id().isEmpty());
        QVERIFY(!loaded.isValid());
    }

    void streamForm()
    {
        const SessionId value(QStringLiteral("id"), QDateTime::fromSecsSinceEpoch(1000), QStringLiteral("u"));
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_5);
            out << value;
        }
        // id, valid-till, uid in the stream's own encoding of each.
        QByteArray expected;
        {
            QDataStream out(&expected, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_5);
            out << QStringLiteral("id") << QDateTime::fromSecsSinceEpoch(1000) << QStringLiteral("u");
        }
        QCOMPARE(bytes, expected);

        SessionId back;
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_4_5);
        in >> back;
        QCOMPARE(back.id(), value.id());
        QCOMPARE(back.validTill(), value.validTill());
        QCOMPARE(back.uid(), value.uid());

        // A cut record gives the default value, not half of one.
        SessionId cut(QStringLiteral("old"), QDateTime::currentDateTime(), QStringLiteral("x"));
        QDataStream short_(bytes.left(bytes.size() - 3));
        short_.setVersion(QDataStream::Qt_4_5);
        short_ >> cut;
        QVERIFY(cut.id().isEmpty());
    }

    void traceMasksTheId()
    {
        QString text;
        QDebug(&text) << SessionId(QStringLiteral("x7z"), QDateTime(), QStringLiteral("alice"));
        QVERIFY2(text.startsWith(QLatin1String("SessionId (*** ")), qPrintable(text));
        // The uid is an answer value: only its size is traced.
        QVERIFY2(text.trimmed().endsWith(QLatin1String(" uid of 5 characters)")), qPrintable(text));
        QVERIFY(!text.contains(QLatin1String("x7z")));
        QVERIFY(!text.contains(QLatin1String("alice")));
    }
};

QTEST_GUILESS_MAIN(SessionIdTest)
#include "tst_sessionid.moc"
