#include <QtTest>

#include <unistd.h>
#include <QDataStream>
#include <QImage>
#include <QTemporaryDir>

#include "network/cdiskcache.h"

namespace {

const QString Suffix = QStringLiteral(".zazevozar.cache");
const QByteArray MagicBytes = QByteArray::fromHex("0000000987654321");

QDateTime utc(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

CNetworkRequest makeRequest(int size, const QVariant &timestamp, const QString &id = QStringLiteral("snapshot"))
{
    CNetworkRequest request(QUrl(QStringLiteral("https://api.example.com/snapshot")), CNetworkRequest::Post);
    request.setParameter(QStringLiteral("status"), QStringLiteral("C_NORMAL"));
    request.setParameter(QStringLiteral("user"), QStringLiteral("jdoe"));
    request.setParameter(QStringLiteral("password"), QStringLiteral("s3cr3t-Pässwörd"));
    if (timestamp.isValid())
        request.setParameter(QStringLiteral("timestamp"), timestamp);
    request.setRequestId(id);
    request.setSize(size);
    return request;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray qtString(const QString &text)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_5);
    out << text;
    return bytes;
}

QStringList entryNames(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestDiskCache : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    QString m_dir;
    // Writes one entry through the cache and returns the new file.
    QString insertOne(const CNetworkRequest &request);

private slots:
    void init();
    void fileBytes_data();
    void fileBytes();
    void noPasswordInAnyEncoding();
    void capacityAndSize_data();
    void capacityAndSize();
    void sameSecondTakesNextFreeName_data();
    void sameSecondTakesNextFreeName();
    void listingOrderAndSize();
    void listingSkipsInvalid_data();
    void listingSkipsInvalid();
    void unfinishedWriteIsNeverAnEntry();
    void emptyOrMissingDirectory();
    void removeLowersSize();
    void setCacheDirectory();
    void cacheInfoValue();
    void insertReportsWhatItStored_data();
    void insertReportsWhatItStored();
    void unreadableFileIsKept();
};

void TestDiskCache::init()
{
    QVERIFY(m_root.isValid());
    static int round = 0;
    m_dir = m_root.path() + QStringLiteral("/cache%1").arg(++round);
    CDiskCache::setCacheDirectory(m_dir);
    CDiskCache::setCapacity(120);
    bool ok = false;
    QVERIFY(CDiskCache::cacheFiles(&ok).isEmpty());
    QVERIFY(ok);
    QCOMPARE(CDiskCache::size(), 0);
}

QString TestDiskCache::insertOne(const CNetworkRequest &request)
{
    const QStringList before = entryNames(m_dir);
    CDiskCache cache;
    const bool stored = cache.insert(request);
    QStringList after = entryNames(m_dir);
    for (const QString &name : before)
        after.removeOne(name);
    const QString path = after.size() == 1 ? m_dir + QLatin1Char('/') + after.first() : QString();
    // What insert() says is what happened on disk.
    if (stored == path.isEmpty())
        qWarning("insert() reported %d, files added: %d", int(stored), int(after.size()));
    return stored ? path : QString();
}

void TestDiskCache::fileBytes_data()
{
    QTest::addColumn<QVariant>("company");
    QTest::addColumn<bool>("asField");
    QTest::addColumn<QByteArray>("companyBytes");
    const QByteArray acme = QByteArray::fromHex("00000008" "00610063006d0065");
    QTest::newRow("company field") << QVariant(QStringLiteral("acme")) << true << acme;
    // The tracker's requests carry their company for the cache only.
    QTest::newRow("company for the cache") << QVariant(QStringLiteral("acme")) << false << acme;
    QTest::newRow("no company: null string") << QVariant() << true << QByteArray::fromHex("ffffffff");
    QTest::newRow("empty company") << QVariant(QString("")) << true << QByteArray::fromHex("00000000");
}

void TestDiskCache::fileBytes()
{
    QFETCH(QVariant, company);
    QFETCH(bool, asField);
    QFETCH(QByteArray, companyBytes);

    CNetworkRequest request = makeRequest(7, utc(1700000000));
    if (company.isValid() && asField)
        request.setParameter(QStringLiteral("company"), company);
    else if (company.isValid())
        request.setCompany(company.toString());
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    request.setParameter(QStringLiteral("screen"), picture);
    request.addFile(QStringLiteral("log"), QStringLiteral("/tmp/activity.log"));

    const QDateTime before = QDateTime::currentDateTime();
    const QString path = insertOne(request);
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("1700000000.zazevozar.cache"));
    QCOMPARE(CDiskCache::size(), 7);

    const QByteArray bytes = readAll(path);
    QCOMPARE(bytes.left(8), MagicBytes);
    QCOMPARE(bytes.mid(8, 4), QByteArray::fromHex("00000007"));
    int at = 12;
    QCOMPARE(bytes.mid(at, companyBytes.size()), companyBytes);
    at += companyBytes.size();
    const QByteArray userBytes = qtString(QStringLiteral("jdoe"));
    QCOMPARE(bytes.mid(at, userBytes.size()), userBytes);
    at += userBytes.size();

    // Time of writing: Julian day, milliseconds since midnight, time-spec
    // byte; local time.
    QDataStream header(bytes.mid(at, 9));
    header.setVersion(QDataStream::Qt_4_5);
    QDateTime written;
    header >> written;
    QCOMPARE(header.status(), QDataStream::Ok);
    QVERIFY(header.atEnd());
    QCOMPARE(written.timeSpec(), Qt::LocalTime);
    QVERIFY2(written >= before.addMSecs(-1) && written <= after.addMSecs(1), qPrintable(written.toString(Qt::ISODateWithMs)));
    at += 9;

    // Then the request's own form, which reads back as the request without
    // its password.
    CNetworkRequest expected(request);
    expected.removeParameter(QStringLiteral("password"));
    QDataStream rest(bytes.mid(at));
    rest.setVersion(QDataStream::Qt_4_5);
    CNetworkRequest stored;
    rest >> stored;
    QCOMPARE(rest.status(), QDataStream::Ok);
    QVERIFY(rest.atEnd());
    QVERIFY(stored == expected);

    bool ok = false;
    const CNetworkRequest read = CDiskCache::requestFromFile(QFileInfo(path), &ok);
    QVERIFY(read == expected);
    QVERIFY(ok);
    // It comes back filed under the header's company.
    QCOMPARE(read.company(), company.toString());
    QCOMPARE(read.parameterNames().contains(QStringLiteral("company")), asField && company.isValid());
    ok = false;
    QCOMPARE(CDiskCache::readCopmanyFromHeader(path, &ok), company.toString());
    QCOMPARE(CDiskCache::readCopmanyFromHeader(path).isNull(), !company.isValid());
    QVERIFY(ok);
}

void TestDiskCache::noPasswordInAnyEncoding()
{
    const QString password = QStringLiteral("s3cr3t-Pässwörd");
    const QByteArray bytes = readAll(insertOne(makeRequest(1, utc(1700000100))));
    QVERIFY(!bytes.isEmpty());
    const QList<QByteArray> forms = {
        password.toUtf8(),
        password.toLatin1(),
        QByteArray(reinterpret_cast<const char *>(password.utf16()), password.size() * 2), // UTF-16 LE
        qtString(password).mid(4), // UTF-16 BE
        password.toUtf8().toBase64(),
        password.toUtf8().toHex(),
        qtString(QStringLiteral("password")).mid(4), // not even the parameter's name
        QByteArray("s3cr3t"),
    };
    for (const QByteArray &form : forms)
        QVERIFY2(!bytes.contains(form), form.toHex().constData());
}

void TestDiskCache::capacityAndSize_data()
{
    QTest::addColumn<qint64>("capacity");
    QTest::addColumn<int>("alreadyCached"); // size of one entry written first
    QTest::addColumn<int>("requestSize");
    QTest::addColumn<bool>("written");
    QTest::addColumn<qint64>("sizeAfter");
    QTest::addColumn<bool>("fullAfter");

    QTest::newRow("room left") << qint64(120) << 30 << 10 << true << qint64(40) << false;
    QTest::newRow("one unit left, bigger request fits") << qint64(120) << 119 << 10 << true << qint64(129) << true;
    QTest::newRow("exactly full after") << qint64(120) << 100 << 20 << true << qint64(120) << true;
    QTest::newRow("size equals capacity") << qint64(120) << 120 << 1 << false << qint64(120) << true;
    QTest::newRow("capacity 0") << qint64(0) << 0 << 1 << false << qint64(0) << true;
    QTest::newRow("negative capacity") << qint64(-5) << 0 << 1 << false << qint64(0) << true;
    QTest::newRow("request of size 0") << qint64(120) << 0 << 0 << true << qint64(0) << false;
    QTest::newRow("beyond 32 bits") << qint64(5000000000LL) << 2000000000 << 2000000000 << true << qint64(4000000000LL) << false;
}

void TestDiskCache::capacityAndSize()
{
    QFETCH(qint64, capacity);
    QFETCH(int, alreadyCached);
    QFETCH(int, requestSize);
    QFETCH(bool, written);
    QFETCH(qint64, sizeAfter);
    QFETCH(bool, fullAfter);

    if (alreadyCached) {
        CDiskCache::setCapacity(qMax<qint64>(capacity, alreadyCached + 1));
        QVERIFY(!insertOne(makeRequest(alreadyCached, utc(1700000000), QStringLiteral("first"))).isEmpty());
    }
    CDiskCache::setCapacity(capacity);
    const int filesBefore = entryNames(m_dir).size();

    CDiskCache cache;
    QSignalSpy full(&cache, &CDiskCache::cacheFull);
    cache.insert(makeRequest(requestSize, utc(1700000500), QStringLiteral("second")));
    QCOMPARE(full.count(), written ? 0 : 1);
    QCOMPARE(entryNames(m_dir).size(), filesBefore + (written ? 1 : 0));
    QCOMPARE(CDiskCache::size(), sizeAfter);
    QCOMPARE(CDiskCache::isFull(), fullAfter);

    // A listing counts the same total from the files.
    CDiskCache::cacheFiles();
    QCOMPARE(CDiskCache::size(), sizeAfter);
}

void TestDiskCache::sameSecondTakesNextFreeName_data()
{
    QTest::addColumn<QVariant>("timestamp");
    QTest::addColumn<quint64>("firstName");
    QTest::newRow("same second") << QVariant(utc(1700000000).addMSecs(250)) << quint64(1700000000);
    QTest::newRow("no timestamp") << QVariant() << quint64(4294967295u);
    QTest::newRow("not a time") << QVariant(QStringLiteral("yesterday")) << quint64(4294967295u);
    QTest::newRow("before 1970") << QVariant(utc(-100)) << quint64(4294967295u);
}

void TestDiskCache::sameSecondTakesNextFreeName()
{
    QFETCH(QVariant, timestamp);
    QFETCH(quint64, firstName);

    const QString first = insertOne(makeRequest(1, timestamp, QStringLiteral("r0")));
    const QByteArray firstBytes = readAll(first);
    QCOMPARE(QFileInfo(first).fileName(), QString::number(firstName) + Suffix);
    // A stray file already holding the third number is skipped too.
    writeFile(m_dir + QLatin1Char('/') + QString::number(firstName + 2) + Suffix, "not ours");

    QCOMPARE(QFileInfo(insertOne(makeRequest(1, timestamp, QStringLiteral("r1")))).fileName(),
             QString::number(firstName + 1) + Suffix);
    QCOMPARE(QFileInfo(insertOne(makeRequest(1, timestamp, QStringLiteral("r2")))).fileName(),
             QString::number(firstName + 3) + Suffix);
    QCOMPARE(readAll(first), firstBytes);

    bool ok = true;
    QStringList ids;
    for (const CCacheInfo &info : CDiskCache::cacheFiles(&ok))
        ids << info.request().requestId();
    ids.sort();
    QCOMPARE(ids, QStringList({"r0", "r1", "r2"}));
    QVERIFY(!ok); // the stray file
    QCOMPARE(CDiskCache::size(), 3);
}

void TestDiskCache::listingOrderAndSize()
{
    const QString a = insertOne(makeRequest(2, utc(1700000000), QStringLiteral("a")));
    const QString b = insertOne(makeRequest(3, utc(1700000600), QStringLiteral("b")));
    const QString c = insertOne(makeRequest(4, utc(1700001200), QStringLiteral("c")));
    const QDateTime base = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 100);
    const auto touch = [](const QString &path, const QDateTime &time) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
    };
    touch(a, base.addSecs(50));
    // b and c share one second; c is newer by milliseconds only, b's name
    // sorts first.
    touch(b, base.addMSecs(10300));
    touch(c, base.addMSecs(10700));

    bool ok = false;
    const QList<CCacheInfo> list = CDiskCache::cacheFiles(&ok);
    QVERIFY(ok);
    QStringList ids;
    for (const CCacheInfo &info : list)
        ids << info.request().requestId();
    // Newest modification first; within one second by name.
    QCOMPARE(ids, QStringList({"a", "b", "c"}));
    QCOMPARE(CDiskCache::size(), 9);
    QVERIFY(CDiskCache::hasCache());
    QCOMPARE(list.first().fileInfo().absoluteFilePath(), QFileInfo(a).absoluteFilePath());
}

void TestDiskCache::listingSkipsInvalid_data()
{
    // A whole entry is cut at a byte offset (negative: from its end).
    QTest::addColumn<int>("cut");
    QTest::addColumn<bool>("setAside"); // else deleted as a stranger
    QTest::addColumn<bool>("companyReadable");

    QTest::newRow("empty file") << 0 << false << false;
    QTest::newRow("inside the magic") << 5 << false << false;
    QTest::newRow("after the magic") << 8 << true << false;
    QTest::newRow("inside the company") << 16 << true << false;
    QTest::newRow("inside the time of writing") << 12 + 12 + 12 + 4 << true << true;
    QTest::newRow("inside the request") << -40 << true << true;
    QTest::newRow("one byte short") << -1 << true << true;
}

void TestDiskCache::listingSkipsInvalid()
{
    QFETCH(int, cut);
    QFETCH(bool, setAside);
    QFETCH(bool, companyReadable);

    CNetworkRequest request = makeRequest(5, utc(1700000000), QStringLiteral("kept"));
    request.setParameter(QStringLiteral("company"), QStringLiteral("acme")); // 12 bytes, like "jdoe"
    const QString whole = insertOne(request);
    const QByteArray bytes = readAll(whole);
    const QString cutPath = m_dir + QStringLiteral("/1700000001") + Suffix;
    const QByteArray cutBytes = bytes.left(cut >= 0 ? cut : bytes.size() + cut);
    writeFile(cutPath, cutBytes);
    const QString text = m_dir + QStringLiteral("/notes.txt");
    writeFile(text, "my own notes, 12345678\n");

    bool ok = true;
    QCOMPARE(CDiskCache::requestFromFile(QFileInfo(cutPath), &ok), CNetworkRequest());
    QVERIFY(!ok);
    ok = !companyReadable;
    QCOMPARE(CDiskCache::readCopmanyFromHeader(cutPath, &ok), companyReadable ? QStringLiteral("acme") : QString());
    QCOMPARE(ok, companyReadable);

    ok = true;
    const QList<CCacheInfo> list = CDiskCache::cacheFiles(&ok);
    QVERIFY(!ok);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().request().requestId(), QStringLiteral("kept"));
    QCOMPARE(CDiskCache::size(), 5);
    QCOMPARE(entryNames(m_dir), QStringList({QFileInfo(whole).fileName()}));

    const QString aside = m_dir + QStringLiteral("/damaged/1700000001") + Suffix;
    QCOMPARE(QFileInfo::exists(aside), setAside);
    if (setAside)
        QCOMPARE(readAll(aside), cutBytes);

    // Reported once: the next listing is clean.
    CDiskCache::cacheFiles(&ok);
    QVERIFY(ok);
}

void TestDiskCache::unfinishedWriteIsNeverAnEntry()
{
    // What a crash during a write leaves: a hidden partial file.
    const QByteArray bytes = readAll(insertOne(makeRequest(3, utc(1700000000))));
    const QString leftover = m_dir + QStringLiteral("/.zazevozar.cache.Ab12Cd");
    writeFile(leftover, bytes.left(bytes.size() / 2));
    const QString otherHidden = m_dir + QStringLiteral("/.directory");
    writeFile(otherHidden, "[Desktop Entry]\n");

    bool ok = false;
    QCOMPARE(CDiskCache::cacheFiles(&ok).size(), 1);
    QVERIFY(ok);
    QCOMPARE(CDiskCache::size(), 3);
    QVERIFY(!QFileInfo::exists(leftover));
    QVERIFY(QFileInfo::exists(otherHidden));
}

void TestDiskCache::emptyOrMissingDirectory()
{
    bool ok = false;
    QVERIFY(CDiskCache::cacheFiles(&ok).isEmpty());
    QVERIFY(ok);
    QVERIFY(!CDiskCache::hasCache());

    insertOne(makeRequest(4, utc(1700000000)));
    QCOMPARE(CDiskCache::size(), 4);
    QVERIFY(QDir(m_dir).removeRecursively());
    for (bool preset : {false, true}) {
        ok = preset;
        QVERIFY(CDiskCache::cacheFiles(&ok).isEmpty());
        QCOMPARE(ok, preset); // left alone
        QCOMPARE(CDiskCache::size(), 0);
    }

    // Without a folder nothing is written anywhere.
    CDiskCache::setCacheDirectory(QString());
    CDiskCache cache;
    QSignalSpy full(&cache, &CDiskCache::cacheFull);
    cache.insert(makeRequest(1, utc(1700000000)));
    QCOMPARE(CDiskCache::size(), 0);
    QCOMPARE(full.count(), 0);
    QVERIFY(!QFileInfo::exists(QStringLiteral("/1700000000") + Suffix));

    // Nor is an empty request.
    CDiskCache::setCacheDirectory(m_dir);
    cache.insert(CNetworkRequest(QUrl(QStringLiteral("https://api.example.com/")), CNetworkRequest::Get));
    QVERIFY(entryNames(m_dir).isEmpty());
}

void TestDiskCache::removeLowersSize()
{
    const QString a = insertOne(makeRequest(5, utc(1700000000)));
    const QString b = insertOne(makeRequest(7, utc(1700000600)));
    QCOMPARE(CDiskCache::size(), 12);

    CDiskCache::remove(QFileInfo(a));
    QVERIFY(!QFileInfo::exists(a));
    QCOMPARE(CDiskCache::size(), 7);

    // A file that is not an entry goes without touching the size.
    const QString stranger = m_dir + QStringLiteral("/stranger");
    writeFile(stranger, "hello");
    CDiskCache::remove(QFileInfo(stranger));
    QVERIFY(!QFileInfo::exists(stranger));
    QCOMPARE(CDiskCache::size(), 7);

    // Never below zero: the size was recounted without b.
    const QString elsewhere = m_dir + QStringLiteral("/../b-moved");
    QVERIFY(QFile::rename(b, elsewhere));
    CDiskCache::cacheFiles();
    QCOMPARE(CDiskCache::size(), 0);
    CDiskCache::remove(QFileInfo(elsewhere));
    QCOMPARE(CDiskCache::size(), 0);
}

void TestDiskCache::setCacheDirectory()
{
    // A plain file in the way is replaced by the folder.
    const QString blocked = m_root.path() + QStringLiteral("/blocked");
    writeFile(blocked, "x");
    CDiskCache::setCacheDirectory(blocked);
    QVERIFY(QFileInfo(blocked).isDir());
    QCOMPARE(CDiskCache::cacheDirectory(), blocked);

    // Only the last component is made.
    const QString deep = m_root.path() + QStringLiteral("/missing/parent/12345");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
        QStringLiteral("CDiskCache::setCacheDirectory : unable to create the directory %1 all the future snapshots will be lost$")
            .arg(QRegularExpression::escape(deep))));
    CDiskCache::setCacheDirectory(deep);
    QVERIFY(!QFileInfo::exists(deep));
    QCOMPARE(CDiskCache::cacheDirectory(), deep);

    CDiskCache cache;
    cache.insert(makeRequest(1, utc(1700000000)));
    QCOMPARE(CDiskCache::size(), 0);
}

void TestDiskCache::cacheInfoValue()
{
    const CNetworkRequest request = makeRequest(1, utc(1700000000));
    const QString x = m_dir + QStringLiteral("/x");
    const QString y = m_dir + QStringLiteral("/y");
    writeFile(x, "x");
    writeFile(y, "y");
    const CCacheInfo info(request, QFileInfo(x));
    CCacheInfo copy;
    QVERIFY(copy != info);
    QVERIFY(copy.request() == CNetworkRequest());
    copy = info;
    QVERIFY(copy == info);
    QVERIFY(CCacheInfo(info) == info);
    QVERIFY(CCacheInfo(makeRequest(2, utc(1700000000)), info.fileInfo()) != info);
    QVERIFY(CCacheInfo(request, QFileInfo(y)) != info);
}

QTEST_MAIN(TestDiskCache)

// insert() tells whether the request is on disk.
void TestDiskCache::insertReportsWhatItStored_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<qint64>("capacity");
    QTest::addColumn<bool>("stored");
    QTest::newRow("written") << QString() << qint64(120) << true;
    QTest::newRow("full") << QString() << qint64(0) << false;
    QTest::newRow("no folder") << QStringLiteral("missing/deeper") << qint64(120) << false;
    // Nothing can be created in /proc, not even by root.
    QTest::newRow("read-only folder") << QStringLiteral("/proc/self") << qint64(120) << false;
}

void TestDiskCache::insertReportsWhatItStored()
{
    QFETCH(QString, folder);
    QFETCH(qint64, capacity);
    QFETCH(bool, stored);
    if (!folder.isEmpty())
        CDiskCache::setCacheDirectory(folder.startsWith(QLatin1Char('/')) ? folder : m_dir + QLatin1Char('/') + folder);
    CDiskCache::setCapacity(capacity);
    CDiskCache cache;
    QCOMPARE(cache.insert(makeRequest(3, utc(1700000000))), stored);
    QCOMPARE(CDiskCache::size(), stored ? 3 : 0);
    CDiskCache::setCacheDirectory(m_dir);
}

// A file the listing cannot open is neither counted nor deleted.
void TestDiskCache::unreadableFileIsKept()
{
    if (::geteuid() == 0)
        QSKIP("root opens any file");
    const QString good = insertOne(makeRequest(2, utc(1700000000)));
    const QString locked = insertOne(makeRequest(5, utc(1700000600)));
    QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    bool ok = false;
    const QList<CCacheInfo> listed = CDiskCache::cacheFiles(&ok);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.first().fileInfo().absoluteFilePath(), QFileInfo(good).absoluteFilePath());
    QVERIFY(QFileInfo::exists(locked));
    QVERIFY(ok);
}

#include "tst_diskcache.moc"
