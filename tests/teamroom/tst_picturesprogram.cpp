// Roster pictures in the whole program: memory follows what is shown. A
// picture host serves every member's four pictures at 4096 x 4096, and the
// own portrait in the portrait cache declares 20000 x 20000.
#include <QtTest>

#include <QDir>

#include "core/czirko.h"
#include "roomprogram.h"
#include "support/picturehost.h"
#include "support/procmemory.h"
#include "support/testsupport.h"
#include "support/xmpppeers.h"
#include "testpaths.h"

namespace {
const QString ServicePassword = QStringLiteral("servicepw");
// m1, m2 and four more members, four pictures each.
const int ExtraMembers = 4;
const int Pictures = 4 * (2 + ExtraMembers);

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed blocks in quarantine (256 MB by default) and
// its own shadow: there the bounds only tell pictures kept at the size they
// are shown from pictures kept whole (64 MB each).
const qint64 KeptKiB = 400 * 1024;
const qint64 PeakKiB = 1200 * 1024;
#else
const qint64 KeptKiB = 16 * 1024;
const qint64 PeakKiB = 400 * 1024;
#endif
} // namespace

class PicturesProgramTest : public QObject, protected RoomProgram
{
    Q_OBJECT
    PictureHost m_pictures;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startPeers(&error, ExtraMembers), qPrintable(error));
        QVERIFY2(m_prosody.addUser("service", ServicePassword), qPrintable(m_prosody.errorString()));
        QVERIFY2(m_pictures.start(), qPrintable(m_pictures.errorString()));
    }
    void init()
    {
        presetRoom();
        QDir(CZirko::location(CZirko::RosterPixmapsLocation)).removeRecursively();
    }

    // 24 pictures of 4096 x 4096 (55 KiB PNGs each) add a few MB: each is
    // kept at the size the roster draws it.
    void largePicturesKeptAsShown()
    {
        ClientProcess client;
        QVERIFY2(signedIn(client), qPrintable(trail()));
        const qint64 pid = client.pid();
        const QString taken = QStringLiteral("CImageLoader::handleDecoded : picture taken");
        const int takenBefore = log().count(taken);
        const qint64 before = TestSupport::memoryKiB(pid, "VmRSS");

        XmppContact service;
        QVERIFY2(service.start("service@localhost/push", ServicePassword, m_prosody.port()),
                 qPrintable(service.errorString()));
        QStringList members{"m1", "m2"};
        for (int n = 1; n <= ExtraMembers; ++n)
            members << TeamServer::extraMember(n);
        // One push for each member, all sent at once.
        QString pushes;
        int picture = 0;
        for (const QString &member : members) {
            QString pictures;
            for (const char *tag : {"portrait_img", "screenshot_img_thmb", "webcam_img_thmb", "online_presence_img"})
                pictures += QStringLiteral("<%1>%2</%1>")
                                .arg(QLatin1String(tag))
                                .arg(m_pictures.url(QStringLiteral("/large-4096.png?%1").arg(++picture)).toString());
            pushes += QStringLiteral("<message to='alice@localhost' type='headline'><snapshot>"
                                     "<company_id>acme</company_id><user_id>%1</user_id>"
                                     "<status>normal</status>%2</snapshot></message>")
                          .arg(member, pictures);
        }
        QVERIFY(service.sendRaw(pushes));
        QVERIFY2(waitFor(pid, [&] { return log().count(taken) - takenBefore >= Pictures; }, 120000),
                 qPrintable(trail()));
        const qint64 grown = TestSupport::memoryKiB(pid, "VmRSS") - before;
        QVERIFY2(grown < KeptKiB, qPrintable(QStringLiteral("%1 KiB more for %2 pictures").arg(grown).arg(Pictures)));
        // Each kind at its roster size.
        const QStringList lines = log().split('\n').filter(taken);
        for (const auto &kind : {qMakePair(QStringLiteral("_avatar"), QStringLiteral("43 x 43")),
                                 qMakePair(QStringLiteral("_screen"), QStringLiteral("74 x 74")),
                                 qMakePair(QStringLiteral("_camera"), QStringLiteral("37 x 37")),
                                 qMakePair(QStringLiteral("_activity"), QStringLiteral("17 x 17"))}) {
            const QStringList ofKind = lines.filter(QRegularExpression(kind.first + QStringLiteral("\"? size =")));
            QCOMPARE(ofKind.size(), members.size());
            for (const QString &line : ofKind)
                QVERIFY2(line.endsWith(kind.second), qPrintable(line));
        }
        client.process().terminate();
        QVERIFY(client.waitForFinished());
    }

    // The own portrait in the cache declares 20000 x 20000 in 632 bytes: it
    // is refused with a log line before any of it is decoded, and the
    // program shows the default portrait.
    void hugeCachedPortraitRefused()
    {
        const QString cache = CZirko::location(CZirko::RosterPixmapsLocation);
        QVERIFY(QDir().mkpath(cache));
        QVERIFY(QFile::copy(TestPaths::supportDir() + QStringLiteral("/data/hostile-pictures/declares-20000.jpg"),
                            cache + QStringLiteral("/alice.jpeg")));
        ClientProcess client;
        QVERIFY2(signedIn(client), qPrintable(trail()));
        const qint64 pid = client.pid();
        QVERIFY2(logHas(pid, "alice.jpeg refused: it declares 20000 x 20000"), qPrintable(trail()));
        const qint64 peak = TestSupport::memoryKiB(pid, "VmHWM");
        QVERIFY2(peak < PeakKiB, qPrintable(QStringLiteral("%1 KiB at the peak").arg(peak)));
        client.process().terminate();
        QVERIFY(client.waitForFinished());
    }
};

QTEST_MAIN(PicturesProgramTest)
#include "tst_picturesprogram.moc"
