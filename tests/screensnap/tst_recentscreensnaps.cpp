#include <QtTest>

#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "account/cuserdata.h"
#include "core/configv2.h"
#include "core/czirko.h"
#include "screensnap/crecentscreensnapsmodel.h"
#include "screensnap/cscreensnap.h"
#include "support/craftedpng.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "testpaths.h"

// The recent screensnaps store: its index file "screensnaps.rc" against
// byte fixtures (the data stream of version 11, with the Qt 4.5 form of the
// creation time), the picture copies beside it, damaged and hostile
// indexes, and the check-box selection.
namespace {
const QString Fixture = TestPaths::testData() + QStringLiteral("/data/screensnaps-v11.rc");

QByteArray qstr(const QString &text)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_5);
    out << text;
    return bytes;
}

QByteArray u64(quint64 value)
{
    QByteArray bytes(8, 0);
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray u32(quint32 value)
{
    QByteArray bytes(4, 0);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// The fixture's creation times: 2024-03-05 13:14:15 and 13:14:16 local
// time, Julian day, milliseconds, and -1 for a local time.
QByteArray createdOn(quint32 milliseconds)
{
    return u32(2460375) + u32(milliseconds) + QByteArray(1, char(0xFF));
}

QByteArray entry(quint64 id, const QByteArray &teamId, const QByteArray &created, const QByteArray &rest)
{
    return u64(id) + teamId + created + rest;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QPixmap picture(const QSize &size, const QColor &color)
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

ino_t inodeOf(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Opens a FIFO's writing end when nobody else has after a long while, so
// that a reader stuck in open() comes back; whether it had to is the
// finding.
class FifoRelease
{
public:
    explicit FifoRelease(const QString &path)
        : m_thread(QThread::create([this, path] {
            struct stat info = {};
            if (m_done.tryAcquire(1, 20000) || ::lstat(QFile::encodeName(path).constData(), &info) != 0
                || !S_ISFIFO(info.st_mode))
                return;
            // Fails at once when no reader waits.
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                m_released = true;
                ::close(fd);
            }
        }))
    {
        m_thread->start();
    }
    ~FifoRelease()
    {
        m_done.release();
        m_thread->wait();
    }
    bool released() const { return m_released; }

private:
    QSemaphore m_done;
    std::atomic<bool> m_released{false};
    QScopedPointer<QThread> m_thread;
};
} // namespace

class RecentScreensnapsTest : public QObject
{
    Q_OBJECT

    QString indexFile() const { return CRecentScreensnapsModel::indexFilePath(); }
    QString folder() const { return CRecentScreensnapsModel::folderPath(); }

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        CZirko::createLocations();
        CScreensnap::registerMetaTypes();
    }
    void init()
    {
        CUserData::setUserIdReceived(QStringLiteral("alice"));
        QDir(CZirko::location(CZirko::RecentScreensnapsLocation)).removeRecursively();
    }

    // A user without folder: made at once; the first entry is id 1, its
    // picture copy is named by its second and the index written.
    void firstEntry()
    {
        CRecentScreensnapsModel model;
        QVERIFY(QFileInfo(folder()).isDir());
        QCOMPARE(folder(), QDir::homePath() + QStringLiteral("/.zirko/cache/screensnaps/alice"));
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.hasIndexFile());

        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        const QDateTime before = QDateTime::currentDateTime();
        const quint64 id = model.addScreensnap(QStringLiteral("/tmp/mine.png"), QStringLiteral("acme"),
                                               QStringLiteral("A title"), QStringLiteral("A description"),
                                               picture(QSize(40, 30), Qt::red));
        QCOMPARE(id, quint64(1));
        QCOMPARE(inserted.size(), 1);
        QVERIFY(model.hasIndexFile());
        const QModelIndex row = model.index(0, 0);
        QCOMPARE(model.localPath(row), QStringLiteral("/tmp/mine.png"));
        QCOMPARE(model.teamId(row), QStringLiteral("acme"));
        QCOMPARE(model.title(row), QStringLiteral("A title"));
        QCOMPARE(model.description(row), QStringLiteral("A description"));
        QVERIFY(model.isNotUploaded(row));
        QCOMPARE(model.pixmap(row).size(), QSize(40, 30));
        QCOMPARE(model.pixmap(row).toImage().pixelColor(5, 5), QColor(Qt::red));

        const QStringList files = filesIn(folder());
        QCOMPARE(files.size(), 2);
        QVERIFY(files.contains(QStringLiteral("screensnaps.rc")));
        const qint64 seconds = files.filter(QStringLiteral(".png")).value(0).chopped(4).toLongLong();
        QVERIFY(seconds >= before.toSecsSinceEpoch() && seconds <= QDateTime::currentSecsSinceEpoch());

        // The same again from the file.
        CRecentScreensnapsModel reread;
        QCOMPARE(reread.rowCount(), 1);
        QCOMPARE(reread.id(reread.index(0, 0)), quint64(1));
        QCOMPARE(reread.pixmap(reread.index(0, 0)).size(), QSize(40, 30));
        QCOMPARE(reread.addScreensnap(QPixmap(), QString(), QString(), QString()), quint64(2));
    }

    // The fixture reads field by field, the creation time as local time;
    // written back after a change, it is the same bytes but that field.
    void fixtureRoundTrip()
    {
        const QByteArray fixture = readFile(Fixture);
        writeFile(indexFile(), fixture);
        CRecentScreensnapsModel model;
        QCOMPARE(model.rowCount(), 2);
        const QModelIndex first = model.index(0, 0);
        QCOMPARE(model.id(first), quint64(1));
        QCOMPARE(model.teamId(first), QStringLiteral("acme"));
        QCOMPARE(model.description(first), QStringLiteral("First one"));
        QCOMPARE(model.localPath(first), QStringLiteral("/home/u/shot.png"));
        QCOMPARE(model.shortUrl(first), QStringLiteral("https://zrk.example.com/abc"));
        QCOMPARE(model.title(first), QStringLiteral("Title one"));
        QVERIFY(!model.isNotUploaded(first));
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("05/03/2024 13:14:15"));
        const QModelIndex second = model.index(1, 0);
        QVERIFY(model.teamId(second).isNull());
        QVERIFY(model.localPath(second).isNull());
        QCOMPARE(model.title(second), QString::fromUtf8("T\xC3\xA4st"));
        QVERIFY(model.isNotUploaded(second));
        QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("05/03/2024 13:14:16"));

        // Nothing changed: nothing written.
        QVERIFY(!model.submit());
        QCOMPARE(readFile(indexFile()), fixture);

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setShortUrl(2, QStringLiteral("https://zrk.example.com/x"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex(), second);
        QCOMPARE(readFile(indexFile()), fixture); // only submit() writes
        QVERIFY(model.submit());
        QByteArray expected = fixture;
        const QByteArray nullUrl = QByteArray(4, char(0xFF)) + qstr(QString::fromUtf8("T\xC3\xA4st"));
        QVERIFY(expected.endsWith(nullUrl));
        expected.chop(nullUrl.size());
        expected += qstr(QStringLiteral("https://zrk.example.com/x")) + qstr(QString::fromUtf8("T\xC3\xA4st"));
        QCOMPARE(readFile(indexFile()).toHex(), expected.toHex());
        QCOMPARE(model.addScreensnap(QPixmap(), QString(), QString(), QString()), quint64(3));
    }

    // Each opening reads the index again: what changed since, even to a
    // string of the same length, a null one or the creation time alone,
    // reads as a store made afresh reads it; check marks start cleared.
    void reloadReadsChanges()
    {
        const QByteArray none(4, char(0xFF));
        writeFile(indexFile(), readFile(Fixture));
        CRecentScreensnapsModel model;
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("05/03/2024 13:14:15"));
        QVERIFY(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));

        const QList<QByteArray> indexes = {
            u64(3) + entry(1, none, createdOn(47656000), qstr("First one") + qstr("/home/u/shot.png") + none
                           + qstr("https://zrk.example.com/abd") + qstr("Title One"))
                + entry(2, qstr("acme"), createdOn(47656000), none + qstr("") + qstr("") + none + qstr(""))
                + entry(3, qstr("acme"), createdOn(1000), qstr("d") + qstr("") + qstr("") + qstr("") + qstr("t")),
            u64(3) + entry(3, qstr("acme"), createdOn(2000), qstr("d") + qstr("") + qstr("") + qstr("") + qstr("t")),
        };
        for (const QByteArray &bytes : indexes) {
            writeFile(indexFile(), bytes);
            model.loadScreensnaps();
            CRecentScreensnapsModel fresh;
            QCOMPARE(model.rowCount(), fresh.rowCount());
            for (int row = 0; row < fresh.rowCount(); ++row) {
                const QModelIndex ours = model.index(row, 0);
                const QModelIndex theirs = fresh.index(row, 0);
                QCOMPARE(model.id(ours), fresh.id(theirs));
                for (auto field : {&CRecentScreensnapsModel::teamId, &CRecentScreensnapsModel::description,
                                   &CRecentScreensnapsModel::localPath, &CRecentScreensnapsModel::pixmapPath,
                                   &CRecentScreensnapsModel::shortUrl, &CRecentScreensnapsModel::title}) {
                    QCOMPARE((model.*field)(ours), (fresh.*field)(theirs));
                    QCOMPARE((model.*field)(ours).isNull(), (fresh.*field)(theirs).isNull());
                }
                QCOMPARE(model.data(model.index(row, 1)), fresh.data(fresh.index(row, 1)));
                QCOMPARE(model.data(ours, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
            }
        }
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("05/03/2024 00:00:02"));
        // Written back as read.
        model.setShortUrl(3, QStringLiteral(""));
        QVERIFY(model.submit());
        QCOMPARE(readFile(indexFile()).toHex(), indexes.at(1).toHex());
    }

    // A new entry's creation time goes out in the same form: Julian day,
    // milliseconds of the day, -1.
    void createdOnForm()
    {
        CRecentScreensnapsModel model;
        model.addScreensnap(QPixmap(), QStringLiteral("t"), QString(), QStringLiteral("acme"));
        const QDateTime now = QDateTime::currentDateTime();
        const QByteArray bytes = readFile(indexFile());
        // Header, id, team id ("acme": 4 + 8 bytes), then the time.
        const QByteArray time = bytes.mid(8 + 8 + 12, 9);
        QCOMPARE(qFromBigEndian<quint32>(time.constData()), quint32(now.date().toJulianDay()));
        QVERIFY(qAbs(qint64(qFromBigEndian<quint32>(time.constData() + 4)) - now.time().msecsSinceStartOfDay()) < 60000);
        QCOMPARE(time.at(8), char(0xFF));
    }

    // Damaged and hostile indexes: the whole entries before the damage are
    // kept, the counter too, and the file as it was is set aside before the
    // next write replaces it.
    void badIndex_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("rows");
        QTest::addColumn<quint64>("nextId");
        QTest::addColumn<bool>("setAside");
        QTest::addColumn<QString>("logged");

        const QByteArray fixture = readFile(Fixture);
        const QByteArray one = entry(1, qstr("acme"), createdOn(47655000), qstr("d") + qstr("") + qstr("") + qstr("") + qstr("t"));
        QTest::newRow("empty index") << QByteArray() << 0 << quint64(1) << false << "is empty";
        QTest::newRow("header only") << u64(7) << 0 << quint64(8) << false << "at end ==  true";
        QTest::newRow("header cut") << u64(7).left(5) << 0 << quint64(1) << true << "cut inside its header";
        QTest::newRow("cut mid-entry") << fixture.left(fixture.size() - 3) << 1 << quint64(3) << true
                                       << "read error of item [ 2 ]";
        QTest::newRow("cut inside the time") << u64(9) + one + u64(4) + qstr("acme") + createdOn(1).left(5) << 1
                                             << quint64(10) << true << "read error of item [ 4 ]";
        QTest::newRow("length 0xFFFFFFFE") << u64(5) + one + u64(2) + u32(0xFFFFFFFEu) + QByteArray(64, 'a') << 1
                                           << quint64(6) << true << "read error of item [ 2 ]";
        QTest::newRow("odd length") << u64(5) + one + u64(2) + u32(3) + QByteArray(64, 'a') << 1 << quint64(6) << true
                                    << "read error of item [ 2 ]";
        QTest::newRow("stray bytes after the last entry") << u64(5) + one + QByteArray(3, 'x') << 1 << quint64(6) << true
                                                          << "read error of item [ 0 ]";
        // A counter behind its entries would hand out their ids again.
        QTest::newRow("counter behind") << u64(0) + one << 1 << quint64(2) << false << "at end ==  false";
    }
    void badIndex()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, rows);
        QFETCH(quint64, nextId);
        QFETCH(bool, setAside);
        QFETCH(QString, logged);
        writeFile(indexFile(), bytes);
        TraceCapture trace;
        CRecentScreensnapsModel model;
        QCOMPARE(model.rowCount(), rows);
        QVERIFY2(trace.contains(logged), qPrintable(trace.lines().join('\n')));
        QCOMPARE(readFile(indexFile()), bytes); // reading changes nothing

        const quint64 id = model.addScreensnap(QPixmap(), QStringLiteral("new"), QString(), QString());
        QCOMPARE(id, nextId);
        const QString damaged = indexFile() + QStringLiteral(".damaged");
        QCOMPARE(QFileInfo::exists(damaged), setAside);
        if (setAside)
            QCOMPARE(readFile(damaged), bytes);

        // The rewritten index holds the kept entries and the new one, and
        // is set aside no second time.
        CRecentScreensnapsModel reread;
        QCOMPARE(reread.rowCount(), rows + 1);
        QCOMPARE(reread.id(reread.index(rows, 0)), nextId);
        reread.setShortUrl(nextId, QStringLiteral("u"));
        QVERIFY(reread.submit());
        QVERIFY(!QFileInfo::exists(damaged + QStringLiteral(".1")));
    }

    // An earlier damaged copy is kept: the next one takes a free name.
    void secondDamagedCopy()
    {
        writeFile(indexFile() + QStringLiteral(".damaged"), "earlier");
        writeFile(indexFile(), u64(3) + QByteArray(5, 'x'));
        CRecentScreensnapsModel model;
        model.addScreensnap(QPixmap(), QString(), QString(), QString());
        QCOMPARE(readFile(indexFile() + QStringLiteral(".damaged")), QByteArray("earlier"));
        QCOMPARE(readFile(indexFile() + QStringLiteral(".damaged.1")), u64(3) + QByteArray(5, 'x'));
    }

    // Picture copies are never overwritten: an entry made in a second whose
    // name is taken gets "<secs>-1.png", and the index names that file.
    void pictureCopyNames()
    {
        const QString base = folder() + QLatin1Char('/');
        QDir().mkpath(folder());
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        for (qint64 second = now; second < now + 60; ++second)
            writeFile(base + QString::number(second) + QStringLiteral(".png"), "earlier copy");
        CRecentScreensnapsModel model;
        model.addScreensnap(picture(QSize(8, 8), Qt::blue), QStringLiteral("one"), QString(), QString());
        model.addScreensnap(picture(QSize(9, 9), Qt::green), QStringLiteral("two"), QString(), QString());
        for (qint64 second = now; second < now + 60; ++second)
            QCOMPARE(readFile(base + QString::number(second) + QStringLiteral(".png")), QByteArray("earlier copy"));
        const QStringList copies = filesIn(folder()).filter(QRegularExpression(QStringLiteral("^\\d+-\\d\\.png$")));
        QCOMPARE(copies.size(), 2);
        CRecentScreensnapsModel reread;
        QCOMPARE(reread.pixmap(reread.index(0, 0)).size(), QSize(8, 8));
        QCOMPARE(reread.pixmap(reread.index(1, 0)).size(), QSize(9, 9));
        QVERIFY(readFile(indexFile()).contains(qstr(base + copies.at(0)).mid(4)));
    }

    // The index is replaced through a new file, never rewritten in place;
    // an unchanged submit() leaves it alone.
    void replacedWhole()
    {
        CRecentScreensnapsModel model;
        model.addScreensnap(QPixmap(), QStringLiteral("one"), QString(), QString());
        const ino_t first = inodeOf(indexFile());
        const QDateTime written = QFileInfo(indexFile()).lastModified();
        QVERIFY(first != 0);
        model.setLocalPath(1, QStringLiteral("/tmp/x.png"));
        model.submit();
        QVERIFY(inodeOf(indexFile()) != first);
        QVERIFY(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size() == 1);

        CRecentScreensnapsModel unchanged;
        const ino_t second = inodeOf(indexFile());
        const QDateTime before = QFileInfo(indexFile()).lastModified();
        QVERIFY(!unchanged.submit());
        QCOMPARE(inodeOf(indexFile()), second);
        QCOMPARE(QFileInfo(indexFile()).lastModified(), before);
        Q_UNUSED(written);
    }

    // No folder outside the screensnaps cache, whatever the user id.
    void unsafeUserId_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::newRow("parent") << "../x";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("separator") << "a/b";
        QTest::newRow("empty") << "";
    }
    void unsafeUserId()
    {
        QFETCH(QString, userId);
        CUserData::setUserIdReceived(userId);
        CUserData::setUserIdEntered(userId);
        const QString root = CZirko::location(CZirko::RecentScreensnapsLocation);
        const QString cache = CZirko::location(CZirko::CacheLocation);
        const QStringList cacheBefore = QDir(cache).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        TraceCapture trace;
        CRecentScreensnapsModel model;
        QVERIFY(CRecentScreensnapsModel::folderPath().isEmpty());
        QCOMPARE(model.addScreensnap(picture(QSize(4, 4), Qt::red), QStringLiteral("t"), QString(), QString()),
                 quint64(1));
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(!model.hasIndexFile());
        QVERIFY(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        QCOMPARE(QDir(cache).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), cacheBefore);
        QVERIFY(trace.contains(QStringLiteral("index not written")));
        QVERIFY(trace.contains(QStringLiteral("picture copy not saved")));
        CUserData::setUserIdEntered(QString());
    }

    // Another user signs in while the program runs: that user's list is
    // loaded and its folder made when first needed; neither list gets the
    // other's entries.
    void anotherUser()
    {
        CRecentScreensnapsModel model;
        model.addScreensnap(QPixmap(), QStringLiteral("alice's"), QString(), QString());
        model.addScreensnap(QPixmap(), QStringLiteral("alice's too"), QString(), QString());
        const QString aliceIndex = indexFile();
        const QByteArray alice = readFile(aliceIndex);
        CUserData::setUserIdReceived(QStringLiteral("bob"));
        QVERIFY(!QFileInfo::exists(folder()));
        QCOMPARE(model.addScreensnap(picture(QSize(4, 4), Qt::red), QStringLiteral("bob's"), QString(), QString()),
                 quint64(1));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.title(model.index(0, 0)), QStringLiteral("bob's"));
        QVERIFY(QFileInfo::exists(folder() + QStringLiteral("/screensnaps.rc")));
        QCOMPARE(filesIn(folder()).size(), 2);
        QCOMPARE(readFile(aliceIndex), alice);

        // A change to alice's entry after the switch is not written into
        // bob's index.
        CUserData::setUserIdReceived(QStringLiteral("alice"));
        CRecentScreensnapsModel aliceModel;
        aliceModel.setShortUrl(1, QStringLiteral("u"));
        CUserData::setUserIdReceived(QStringLiteral("bob"));
        const QByteArray bob = readFile(indexFile());
        QVERIFY(!aliceModel.submit());
        QCOMPARE(readFile(indexFile()), bob);
        QCOMPARE(readFile(aliceIndex), alice);
        QCOMPARE(aliceModel.rowCount(), 1);
    }

    // A missing copy gives a null picture and the entry stays; a path that
    // names no file faithfully (an unpaired UTF-16 half, a NUL) is neither
    // read nor lost: it is written back as it was.
    void pathsThatNameNoFile()
    {
        // A file at what the NUL would cut the name to.
        const QString home = QDir::homePath();
        const QString lone = home + QStringLiteral("/a") + QChar(0xD800) + QStringLiteral(".png");
        const QString withNul = home + QStringLiteral("/b") + QChar(0) + QStringLiteral(".png");
        QVERIFY(picture(QSize(4, 4), Qt::red).save(home + QStringLiteral("/b"), "png"));
        const QByteArray bytes = u64(3)
            + entry(1, qstr("acme"), createdOn(1000), qstr("") + qstr(lone) + qstr(QStringLiteral("/nowhere/1.png")) + qstr("") + qstr("t"))
            + entry(2, qstr("acme"), createdOn(2000), qstr("") + qstr("") + qstr(lone) + qstr("") + qstr("t"))
            + entry(3, qstr("acme"), createdOn(3000), qstr("") + qstr("") + qstr(withNul) + qstr("") + qstr("t"));
        writeFile(indexFile(), bytes);
        TraceCapture trace;
        CRecentScreensnapsModel model;
        QCOMPARE(model.rowCount(), 3);
        QVERIFY(trace.contains(QStringLiteral("names no file faithfully")));
        QCOMPARE(model.localPath(model.index(0, 0)), lone);
        QVERIFY(!CRecentScreensnapsModel::isUsablePath(lone));
        QVERIFY(!CRecentScreensnapsModel::isUsablePath(withNul));
        QVERIFY(CRecentScreensnapsModel::isUsablePath(QString::fromUtf8("/tmp/\xC3\xA4.png")));
        for (int row = 0; row < 3; ++row)
            QVERIFY(model.pixmap(model.index(row, 0)).isNull());
        QVERIFY(trace.contains(QStringLiteral("is missing or unreadable")));
        model.setShortUrl(1, QStringLiteral(""));
        QVERIFY(model.submit());
        QCOMPARE(readFile(indexFile()).toHex(), bytes.toHex());
    }

    // What a picture copy's path names is refused before it is read when
    // it is no regular file or declares more than a desktop: no picture,
    // the entry stays, nothing waits on a FIFO, and the refusal costs no
    // memory worth the name.
    void hostilePictureCopies_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        const QSize none(0, 0);
        QTest::newRow("the copy written") << "kept" << QByteArray() << QSize(30, 20);
        QTest::newRow("20000 x 20000") << "file" << CraftedPng::blank(20000, 20000) << none;
        QTest::newRow("a side of 16385") << "file" << CraftedPng::blank(16385, 1) << none;
        QTest::newRow("text chunk beyond the file")
            << "file" << CraftedPng::signature() + CraftedPng::header(1, 1) + CraftedPng::chunk("tEXt", "a", 1160000000)
            << none;
        QTest::newRow("fifo") << "fifo" << QByteArray() << none;
        QTest::newRow("link to the zero device") << "zero" << QByteArray() << none;
        QTest::newRow("folder") << "folder" << QByteArray() << none;
    }
    void hostilePictureCopies()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        CRecentScreensnapsModel model;
        model.addScreensnap(picture(QSize(30, 20), Qt::red), QStringLiteral("t"), QString(), QStringLiteral("acme"));
        const QString copy = model.pixmapPath(model.index(0, 0));
        if (kind != QLatin1String("kept"))
            QVERIFY(QFile::remove(copy));
        if (kind == QLatin1String("file"))
            writeFile(copy, bytes);
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(copy).constData(), 0600), 0);
        else if (kind == QLatin1String("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), copy));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(copy));
        TraceCapture trace;
        const qint64 pid = QCoreApplication::applicationPid();
        const bool peakReset = TestSupport::resetPeakMemory(pid);
        const qint64 before = TestSupport::memoryKiB(pid, "VmRSS");
        QPixmap shown;
        {
            FifoRelease release(copy);
            shown = model.pixmap(model.index(0, 0));
            QVERIFY(!release.released());
        }
        const qint64 added = TestSupport::memoryKiB(pid, "VmHWM") - before;
        if (peakReset)
            QVERIFY2(added <= 16 * 1024, qPrintable(QStringLiteral("%1 KiB added").arg(added)));
        QCOMPARE(shown.size(), size);
        if (size.isEmpty())
            QVERIFY(trace.contains(QStringLiteral("is missing or unreadable")));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.title(model.index(0, 0)), QStringLiteral("t"));
    }

    void cells()
    {
        writeFile(indexFile(), readFile(Fixture));
        CUserData::setUserName(QStringLiteral("Alice <A>"));
        CRecentScreensnapsModel model;
        model.addScreensnap(QPixmap(), QStringLiteral("<b>bold</b>"), QString(), QStringLiteral("t&t"));
        QCOMPARE(model.data(model.index(2, 0), Qt::ToolTipRole).toString().count(QStringLiteral("<b>")), 4);
        QVERIFY(model.data(model.index(2, 0), Qt::ToolTipRole).toString().contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt;")));
        QVERIFY(model.data(model.index(2, 0), Qt::ToolTipRole).toString().contains(QStringLiteral("t&amp;t</ul>")));
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
        QCOMPARE(model.columnCount(model.index(0, 0)), 0);
        QCOMPARE(model.data(model.index(0, 0)), QVariant());
        QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("Title one"));
        QCOMPARE(model.data(model.index(0, 3)).toString(), QStringLiteral("acme"));
        QCOMPARE(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(model.data(model.index(0, 1), Qt::CheckStateRole), QVariant());
        QCOMPARE(model.data(model.index(0, 2), Qt::ToolTipRole).toString(),
                 QStringLiteral("<ul><li><b>Created On</b> 05/03/2024 13:14:15<li><b>Title</b> Title one"
                                "<li><b>User</b> Alice &lt;A&gt;<li><b>Company</b> acme</ul>"));
        // No team id: no tool tip.
        QCOMPARE(model.data(model.index(1, 0), Qt::ToolTipRole).toString(), QString());
        QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
        QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Created on"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Title"));
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Team"));
        QCOMPARE(model.headerData(0, Qt::Horizontal), QVariant());
        // Unusable indexes answer empty.
        QCOMPARE(model.id(QModelIndex()), quint64(0));
        QVERIFY(!model.isNotUploaded(QModelIndex()));
        QVERIFY(model.pixmap(model.index(5, 0)).isNull());
    }

    // Checked entries form the selection; only those without a short link
    // are sent, and then the selection is cleared.
    void selection()
    {
        writeFile(indexFile(), readFile(Fixture));
        CRecentScreensnapsModel model;
        QSignalSpy checked(&model, &CRecentScreensnapsModel::checkStateChanged);
        QSignalSpy upload(&model, &CRecentScreensnapsModel::uploadRequest);
        QSignalSpy cleared(&model, &CRecentScreensnapsModel::selectionCleared);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        // Only the uploaded entry: nothing is sent, the selection stays.
        QVERIFY(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(!model.setData(model.index(0, 1), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(checked.size(), 1);
        model.sendUploadRequestForSelectedItems(CPermissions(CPermissions::Team), true);
        QCOMPARE(upload.size(), 0);
        QCOMPARE(model.selectedItems(), QModelIndexList{model.index(0, 0)});

        // With the other one: only it is sent; both are unchecked.
        QVERIFY(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
        CPermissions permissions(CPermissions::Password);
        permissions.setPassword(QStringLiteral("pw"));
        model.sendUploadRequestForSelectedItems(permissions, true);
        QCOMPARE(upload.size(), 1);
        QCOMPARE(upload.at(0).at(0).value<QModelIndexList>(), QModelIndexList{model.index(1, 0)});
        QCOMPARE(upload.at(0).at(1).value<CPermissions>(), permissions);
        QCOMPARE(upload.at(0).at(2).toBool(), true);
        QCOMPARE(cleared.size(), 1);
        QVERIFY(model.selectedItems().isEmpty());
        QCOMPARE(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

        // Unchecking takes an entry out; a reload drops the check marks but
        // not the selection, which clearSelection() then empties.
        model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole);
        model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole);
        model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
        QCOMPARE(model.selectedItems(), QModelIndexList{model.index(1, 0)});
        model.loadScreensnaps();
        QCOMPARE(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(model.selectedItems(), QModelIndexList{model.index(1, 0)});
        model.clearSelection();
        QVERIFY(model.selectedItems().isEmpty());
        QCOMPARE(changed.size(), 0);

        // Unknown ids change nothing.
        TraceCapture trace;
        model.setShortUrl(99, QStringLiteral("x"));
        model.setLocalPath(99, QStringLiteral("x"));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(trace.matching(QStringLiteral("can't find item by id ( 99 )")).size(), 2);
        QVERIFY(!model.submit());
    }
};

QTEST_MAIN(RecentScreensnapsTest)
#include "tst_recentscreensnaps.moc"
