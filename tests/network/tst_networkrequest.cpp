#include <QtTest>
#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <unistd.h>

#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "core/czirko.h"
#include "network/cmultipartbody.h"
#include "network/cnetworkrequest.h"
#include "support/craftedpng.h"
#include "support/testsupport.h"
#include "testpaths.h"

namespace {

const QByteArray B = CNetworkRequest::boundary();

// Bytes made with fromRawData() end at their size, with no zero after them:
// slices of longer text, and an array with no zero at all.
const char SliceSource[] = "\xc3\xa9t\xc3\xa9 and more";
const char CutSource[] = "a\xff\0zz and more";
const char Unterminated[] = {'\xc3', '\xa9', 't', '\xc3', '\xa9'};

QByteArray textPart(const QByteArray &name, const QByteArray &value, const QByteArray &boundary = B)
{
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

QByteArray binaryPart(const QByteArray &name, const QByteArray &fileName, const QByteArray &content)
{
    return "--" + B + "\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" + fileName
        + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n";
}

// Bytes of every value, from a fixed generator.
QByteArray filler(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (char &c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return bytes;
}

QByteArray closing(const QByteArray &boundary = B)
{
    return "--" + boundary + "--";
}

// A multipart reader of our own: the fields a server would see, as
// name -> content, in body order.
QList<QPair<QByteArray, QByteArray>> readForm(const QByteArray &body, const QByteArray &boundary)
{
    QList<QPair<QByteArray, QByteArray>> fields;
    const QByteArray delimiter = "--" + boundary;
    if (!body.startsWith(delimiter + "\r\n") || !body.endsWith(delimiter + "--"))
        return fields;
    QByteArray rest = body.mid(delimiter.size() + 2);
    rest.chop(delimiter.size() + 2);
    int from = 0;
    while (from < rest.size()) {
        int end = rest.indexOf("\r\n" + delimiter, from);
        if (end < 0)
            end = rest.size() - 2; // the last part's CR LF
        const QByteArray part = rest.mid(from, end - from);
        const int headersEnd = part.indexOf("\r\n\r\n");
        const QByteArray headers = part.left(headersEnd);
        const int nameAt = headers.indexOf("name=\"") + 6;
        fields << qMakePair(headers.mid(nameAt, headers.indexOf('"', nameAt) - nameAt), part.mid(headersEnd + 4));
        from = end + 2 + delimiter.size() + 2;
    }
    return fields;
}

QImage testImage()
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QPainter painter(&image);
    painter.fillRect(0, 0, 3, 3, Qt::yellow);
    return image;
}

// The request whose record is committed as data/request-v11.bin (written
// byte by byte by data/make_request_record.py).
CNetworkRequest goldenRequest()
{
    CNetworkRequest request(QUrl(QStringLiteral("https://team.example.com/client/receiver/?session=abc")),
                            CNetworkRequest::Post);
    request.setParameter(QStringLiteral("top"), 4294967294u);
    request.setParameter(QStringLiteral("a"), QStringLiteral("1"));
    request.setParameter(QStringLiteral("bytes"), QByteArray("raw\0tail", 8));
    request.setParameter(QStringLiteral("count"), -3);
    request.setParameter(QStringLiteral("flag"), true);
    request.setParameter(QStringLiteral("memo"), QStringLiteral("Caf\u00e9 \u20ac"));
    request.setParameter(QStringLiteral("time"),
                         QDateTime(QDate(2021, 1, 1), QTime(12, 30, 15), Qt::UTC));
    request.addFile(QStringLiteral("extra"), QStringLiteral("/tmp/\u00fcber.txt"));
    request.addFile(QStringLiteral("attachment"), QStringLiteral("/tmp/logs/zirko.tar.bz2"));
    request.setSize(42);
    request.setRequestId(QStringLiteral("SessionId"));
    request.setName(QStringLiteral("Screensnap"));
    request.setRawHeader(QStringLiteral("X-Trace"), QStringLiteral("on"));
    return request;
}

// Group "Snapshots", key "imageFormat"; empty restores the default.
void setImageFormat(const QString &format)
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("Snapshots"));
    settings.setValue(QStringLiteral("imageFormat"), format.isEmpty() ? QStringLiteral("jpeg") : format);
}

QByteArray golden()
{
    QFile file(TestPaths::testData() + QStringLiteral("/data/request-v11.bin"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}


// Hand-made records for the reader's hostile rows: parameters as the stream
// holds them, then the other fields of an ordinary request.
// A stored picture is answered within this: the hostile ones held the
// reader for seconds while it walked what they hold before it judged them.
const qint64 AnswerMs = 1000;

namespace hostile {

QByteArray u32(quint32 n)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << n;
    return bytes;
}

QByteArray string(const QString &text)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Version(CZirko::dataStreamVersion()));
    out << text;
    return bytes;
}

// Type id and null flag of a variant at stream version 11.
QByteArray head(quint32 type)
{
    return u32(type) + QByteArray(1, '\0');
}

QByteArray record(const QByteArray &parameters, const QMap<QString, QString> &files = {})
{
    QByteArray bytes = parameters;
    QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
    out.setVersion(QDataStream::Version(CZirko::dataStreamVersion()));
    out << qint32(1) << QUrl(QStringLiteral("https://team.example.com/")) << files << QString() << qint32(1);
    return bytes;
}

QByteArray oneParameter(const QByteArray &value)
{
    return u32(1) + string(QStringLiteral("p")) + value;
}

// A PNG whose header claims the given size; no pixel data follows.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    return CraftedPng::signature() + CraftedPng::header(width, height, 8, 6);
}

} // namespace hostile

} // namespace

class NetworkRequestTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ConfigV2::set_path2files(TestSupport::configDir()); }
    void cleanup() { setImageFormat(QString()); }

    void initialValues()
    {
        CNetworkRequest request;
        QCOMPARE(request.method(), int(CNetworkRequest::Post));
        QCOMPARE(request.size(), 0);
        QVERIFY(request.isEmpty());
        QVERIFY(request.url().isEmpty());
        QCOMPARE(B, QByteArray("----ZIIIRRRRKKKKOOOOOO"));
        QCOMPARE(CNetworkRequest::contentType(B), QByteArray("multipart/form-data; boundary=\"----ZIIIRRRRKKKKOOOOOO\""));

        const CNetworkRequest get(QUrl(QStringLiteral("https://www.example.com/x")), CNetworkRequest::Get);
        QCOMPARE(get.method(), int(CNetworkRequest::Get));
        QCOMPARE(get.url(), QUrl(QStringLiteral("https://www.example.com/x")));
    }

    void copiesAreDeep()
    {
        CNetworkRequest original = goldenRequest();
        CNetworkRequest copy(original);
        CNetworkRequest assigned;
        assigned = original;
        QCOMPARE(copy, original);
        QCOMPARE(assigned, original);
        copy.setParameter(QStringLiteral("a"), QStringLiteral("2"));
        assigned.addFile(QStringLiteral("more"), QStringLiteral("/tmp/x"));
        QCOMPARE(original.parameter(QStringLiteral("a")).toString(), QStringLiteral("1"));
        QCOMPARE(original.files().size(), 2);
        QVERIFY(copy != original);
        QVERIFY(assigned != original);
        assigned = assigned; // to itself: nothing happens
        QCOMPARE(assigned.files().size(), 3);
    }

    void parametersAndFiles()
    {
        CNetworkRequest request;
        request.setParameter(QStringLiteral("b"), 1);
        request.setParameter(QStringLiteral("a"), 2);
        request.setParameter(QStringLiteral("b"), 3);
        QCOMPARE(request.parameterNames(), QStringList({"a", "b"}));
        QCOMPARE(request.parameter(QStringLiteral("b")), QVariant(3));
        QVERIFY(request.parameter(QStringLiteral("missing")).isNull());
        request.removeParameter(QStringLiteral("a"));
        QCOMPARE(request.parameters().keys(), QStringList({"b"}));
        request.addFile(QStringLiteral("attachment"), QStringLiteral("/tmp/one"));
        request.addFile(QStringLiteral("attachment"), QStringLiteral("/tmp/two"));
        QCOMPARE(request.files().value(QStringLiteral("attachment")), QStringLiteral("/tmp/two"));
        QCOMPARE(request.files().size(), 1);
        request.setRawHeader(QStringLiteral("Accept"), QStringLiteral("text/xml"));
        request.setRawHeader(QStringLiteral("Accept"), QStringLiteral("application/xml"));
        QCOMPARE(request.rawHeaders().value(QStringLiteral("Accept")), QStringLiteral("application/xml"));

        CNetworkRequest onlyFile;
        onlyFile.addFile(QStringLiteral("f"), QStringLiteral("/tmp/one"));
        QVERIFY(!onlyFile.isEmpty());
    }

    void clearRestoresInitialValues()
    {
        CNetworkRequest request = goldenRequest();
        request.setMethod(CNetworkRequest::Get);
        request.clear();
        QCOMPARE(request, CNetworkRequest());
        QVERIFY(request.files().isEmpty());
        QVERIFY(request.rawHeaders().isEmpty());
        QCOMPARE(request.method(), int(CNetworkRequest::Post));
        QVERIFY(request.multipartBody().isEmpty());
    }

    void equality_data()
    {
        QTest::addColumn<int>("change");
        for (int i = 0; i < 8; ++i)
            QTest::addRow("change %d", i) << i;
    }
    void equality()
    {
        QFETCH(int, change);
        CNetworkRequest request = goldenRequest();
        bool equal = false;
        switch (change) {
        case 0: request.setParameter(QStringLiteral("count"), -4); break;
        case 1: request.setUrl(QUrl(QStringLiteral("https://team.example.com/"))); break;
        case 2: request.addFile(QStringLiteral("extra"), QStringLiteral("/tmp/other")); break;
        case 3: request.setName(QStringLiteral("ShortURL")); break;
        case 4: request.setRequestId(QStringLiteral("other")); break;
        case 5: request.setSize(43); break;
        case 6: request.setMethod(CNetworkRequest::Get); break;
        case 7: request.setRawHeader(QStringLiteral("X-Trace"), QStringLiteral("off")); equal = true; break;
        }
        QCOMPARE(request == goldenRequest(), equal);
    }

    // The body of a single parameter, to the byte.
    void singleParameterBody()
    {
        CNetworkRequest request;
        request.setParameter(QStringLiteral("a"), QStringLiteral("1"));
        QByteArray used;
        const QByteArray body = request.multipartBody(&used);
        QCOMPARE(body, QByteArray("------ZIIIRRRRKKKKOOOOOO\r\n"
                                  "Content-Disposition: form-data; name=\"a\"\r\n\r\n"
                                  "1\r\n"
                                  "------ZIIIRRRRKKKKOOOOOO--"));
        QCOMPARE(used, B);
    }

    void emptyBody()
    {
        QByteArray used;
        QCOMPARE(CNetworkRequest().multipartBody(&used), QByteArray());
        QCOMPARE(used, B);
    }

    void partsInNameOrderThenFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("file body");
        file.close();

        CNetworkRequest request;
        request.addFile(QStringLiteral("a_file"), path);
        request.setParameter(QStringLiteral("zeta"), QStringLiteral("z"));
        request.setParameter(QStringLiteral("Zeta"), QStringLiteral("Z"));
        request.setParameter(QStringLiteral("alpha"), QStringLiteral("x"));
        request.setParameter(QStringLiteral("_under"), QStringLiteral("u"));
        // UTF-16 order: "Zeta" < "_under" < "alpha" < "zeta"; the file comes last.
        QCOMPARE(request.multipartBody(),
                 textPart("Zeta", "Z") + textPart("_under", "u") + textPart("alpha", "x") + textPart("zeta", "z")
                     + binaryPart("a_file", "notes.txt", "file body") + closing());
    }

    void valueKinds_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("dropped"); // the debug line of a left-out value

        QTest::newRow("true") << QVariant(true) << QByteArray("true") << QString();
        QTest::newRow("false") << QVariant(false) << QByteArray("false") << QString();
        QTest::newRow("int") << QVariant(1234) << QByteArray("1234") << QString();
        QTest::newRow("negative int") << QVariant(-56) << QByteArray("-56") << QString();
        QTest::newRow("int minimum") << QVariant(int(-2147483647 - 1)) << QByteArray("-2147483648") << QString();
        QTest::newRow("unsigned") << QVariant(4294967295u) << QByteArray("4294967295") << QString();
        QTest::newRow("string") << QVariant(QStringLiteral("Window \u00e9\u20ac \"x\"")) << QByteArray("Window \xc3\xa9\xe2\x82\xac \"x\"") << QString();
        QTest::newRow("empty string") << QVariant(QString()) << QByteArray("") << QString();
        QTest::newRow("bytes cut at zero") << QVariant(QByteArray("ab\0cd", 5)) << QByteArray("ab") << QString();
        QTest::newRow("bytes as UTF-8") << QVariant(QByteArray("\xc3\xa9t\xc3\xa9")) << QByteArray("\xc3\xa9t\xc3\xa9") << QString();
        QTest::newRow("bytes not UTF-8") << QVariant(QByteArray("a\xffz")) << QByteArray("a\xef\xbf\xbdz") << QString();
        QTest::newRow("ASCII bytes") << QVariant(QByteArray("C_PING 7~")) << QByteArray("C_PING 7~") << QString();
        QTest::newRow("empty bytes") << QVariant(QByteArray()) << QByteArray("") << QString();
        QTest::newRow("raw slice as UTF-8") << QVariant(QByteArray::fromRawData(SliceSource, 5))
                                            << QByteArray("\xc3\xa9t\xc3\xa9") << QString();
        QTest::newRow("raw slice cut at zero") << QVariant(QByteArray::fromRawData(CutSource, 5))
                                               << QByteArray("a\xef\xbf\xbd") << QString();
        QTest::newRow("raw bytes without a zero") << QVariant(QByteArray::fromRawData(Unterminated, 5))
                                                  << QByteArray("\xc3\xa9t\xc3\xa9") << QString();
        QTest::newRow("utc date-time") << QVariant(QDateTime(QDate(2021, 1, 1), QTime(0, 0), Qt::UTC))
                                       << QByteArray("1609459200") << QString();
        QTest::newRow("offset date-time") << QVariant(QDateTime(QDate(2021, 1, 1), QTime(2, 0), Qt::OffsetFromUTC, 7200))
                                          << QByteArray("1609459200") << QString();
        QTest::newRow("epoch") << QVariant(QDateTime::fromSecsSinceEpoch(0, Qt::UTC)) << QByteArray("0") << QString();
        QTest::newRow("invalid date-time") << QVariant(QDateTime()) << QByteArray("4294967295") << QString();
        QTest::newRow("before 1970") << QVariant(QDateTime(QDate(1969, 12, 31), QTime(23, 59), Qt::UTC))
                                     << QByteArray("4294967295") << QString();
        QTest::newRow("last second") << QVariant(QDateTime::fromSecsSinceEpoch(4294967294LL, Qt::UTC))
                                     << QByteArray("4294967294") << QString();
        QTest::newRow("beyond 32 bits") << QVariant(QDateTime::fromSecsSinceEpoch(4294967296LL, Qt::UTC))
                                        << QByteArray("4294967295") << QString();
        QTest::newRow("double") << QVariant(1.5) << QByteArray() << "double";
        QTest::newRow("64-bit") << QVariant(qlonglong(7)) << QByteArray() << "qlonglong";
        QTest::newRow("unsigned 64-bit") << QVariant(qulonglong(7)) << QByteArray() << "qulonglong";
        QTest::newRow("list") << QVariant(QVariantList{1}) << QByteArray() << "QVariantList";
        QTest::newRow("map") << QVariant(QVariantMap{{"k", 1}}) << QByteArray() << "QVariantMap";
        QTest::newRow("date") << QVariant(QDate(2021, 1, 1)) << QByteArray() << "QDate";
    }
    void valueKinds()
    {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, text);
        QFETCH(QString, dropped);
        CNetworkRequest request;
        request.setParameter(QStringLiteral("v"), value);
        if (!dropped.isEmpty()) {
            QTest::ignoreMessage(QtDebugMsg,
                                 qPrintable(QStringLiteral("CNetworkRequestPrivate: unsupported value type (%1)").arg(dropped)));
            QCOMPARE(request.multipartBody(), QByteArray());
            // The other parts still go.
            request.setParameter(QStringLiteral("w"), 1);
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("unsupported value type"));
            QCOMPARE(request.multipartBody(), textPart("w", "1") + closing());
        } else {
            QCOMPARE(request.multipartBody(), textPart("v", text) + closing());
        }
    }

    void imagePart_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format"); // empty: the embedded default
        QTest::addColumn<int>("quality"); // -1: not set, the writer's default
        QTest::addColumn<QByteArray>("signature");
        QTest::newRow("image, default jpeg") << QVariant(testImage()) << QString() << -1 << QByteArray("\xff\xd8");
        QTest::newRow("pixmap, default jpeg") << QVariant(QPixmap::fromImage(testImage())) << QString() << -1
                                              << QByteArray("\xff\xd8");
        QTest::newRow("image, jpeg at 100") << QVariant(testImage()) << QString() << 100 << QByteArray("\xff\xd8");
        QTest::newRow("pixmap, jpeg at 30") << QVariant(QPixmap::fromImage(testImage())) << QString() << 30
                                            << QByteArray("\xff\xd8");
        QTest::newRow("image, png") << QVariant(testImage()) << "png" << -1 << QByteArray("\x89PNG\r\n");
        QTest::newRow("pixmap, png") << QVariant(QPixmap::fromImage(testImage())) << "png" << -1 << QByteArray("\x89PNG\r\n");
        // The writer fails: the part still goes, without bytes.
        QTest::newRow("unknown format") << QVariant(testImage()) << "nonsense" << 90 << QByteArray();
    }
    void imagePart()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(int, quality);
        QFETCH(QByteArray, signature);
        setImageFormat(format);
        const QString extension = format.isEmpty() ? QStringLiteral("jpeg") : format;
        CNetworkRequest request;
        if (quality >= 0)
            request.setImageQuality(quality);
        request.setParameter(QStringLiteral("screen"), value);
        request.setParameter(QStringLiteral("status"), QStringLiteral("C_NORMAL"));
        if (signature.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("formatImage : Can't save image in  \"nonsense\""));
        const QByteArray body = request.multipartBody();
        const QByteArray head = "--" + B + "\r\nContent-Disposition: form-data; name=\"screen\"; filename=\"screen."
            + extension.toLatin1() + "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
        const QByteArray tail = "\r\n" + textPart("status", "C_NORMAL") + closing();
        QVERIFY2(body.startsWith(head), body.left(200).constData());
        QVERIFY(body.endsWith(tail));
        const QByteArray content = body.mid(head.size(), body.size() - head.size() - tail.size());
        QVERIFY(content.startsWith(signature));
        if (signature.isEmpty()) {
            QVERIFY(content.isEmpty());
            return;
        }
        QImage decoded;
        QVERIFY(decoded.loadFromData(content));
        QCOMPARE(decoded.size(), testImage().size());
        if (format == QLatin1String("png"))
            QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32), testImage());
        // The image writer's own bytes at the asked quality.
        QByteArray written;
        QBuffer buffer(&written);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, extension.toLatin1());
        writer.setQuality(quality);
        QVERIFY(writer.write(value.userType() == QMetaType::QPixmap ? value.value<QPixmap>().toImage()
                                                                     : value.value<QImage>()));
        QCOMPARE(content, written);
    }

    void nullImagesAreLeftOut_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("image") << QVariant(QImage());
        QTest::newRow("pixmap") << QVariant(QPixmap());
    }
    void nullImagesAreLeftOut()
    {
        QFETCH(QVariant, value);
        CNetworkRequest request;
        request.setParameter(QStringLiteral("camera"), value);
        request.setParameter(QStringLiteral("status"), QStringLiteral("C_NORMAL"));
        QTest::ignoreMessage(QtDebugMsg, "CNetworkRequestPrivate: pixmap with key camera is null");
        QCOMPARE(request.multipartBody(), textPart("status", "C_NORMAL") + closing());
    }

    void fileParts_data()
    {
        QTest::addColumn<QString>("fileName"); // empty: the path names a folder; absolute: taken as it is
        QTest::addColumn<bool>("create");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("sentName");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("messageType");
        const int debug = QtDebugMsg;
        QTest::newRow("plain") << "report.txt" << true << QByteArray("a\0b\r\nc", 6) << QByteArray("report.txt")
                               << QString() << debug;
        QTest::newRow("non-ASCII name") << "B\u00fcro \u20ac.log" << true << QByteArray("x")
                                        << QString("B\u00fcro \u20ac.log").toUtf8() << QString() << debug;
        QTest::newRow("quote and line breaks in the name")
            << "a\"b\r\nX-Injected: yes\r\n\r\nc.log" << true << QByteArray("x")
            << QByteArray("abX-Injected: yesc.log") << QString() << debug;
        QTest::newRow("empty file") << "empty.bin" << true << QByteArray() << QByteArray("empty.bin") << QString()
                                    << debug;
        QTest::newRow("several MiB") << "capture.bin" << true << filler(5 * 1024 * 1024 + 123)
                                     << QByteArray("capture.bin") << QString() << debug;
        QTest::newRow("missing") << "gone.txt" << false << QByteArray() << QByteArray()
                                 << "CNetworkRequestPrivate: file %1 not exists" << debug;
        QTest::newRow("folder") << "" << false << QByteArray() << QByteArray()
                                << "CNetworkRequestPrivate: can't open file %1 for read" << debug;
        QTest::newRow("device") << "/dev/zero" << false << QByteArray() << QByteArray()
                                << "CNetworkRequestPrivate: file part attachment refused: %1 is not a regular file"
                                << int(QtWarningMsg);
    }
    void fileParts()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, create);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, sentName);
        QFETCH(QString, message);
        QFETCH(int, messageType);
        QTemporaryDir dir;
        const QString path = fileName.isEmpty()         ? dir.path()
                             : fileName.startsWith('/') ? fileName
                                                        : dir.filePath(fileName);
        if (create) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        CNetworkRequest request;
        request.addFile(QStringLiteral("attachment"), path);
        if (message.isEmpty()) {
            QCOMPARE(request.multipartBody(), binaryPart("attachment", sentName, content) + closing());
        } else {
            QTest::ignoreMessage(QtMsgType(messageType), qPrintable(message.arg(path)));
            QCOMPARE(request.multipartBody(), QByteArray());
        }
    }

    void unreadableFile()
    {
        if (geteuid() == 0)
            QSKIP("file modes do not stop root");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("secret"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(file.setPermissions(QFileDevice::Permissions()));
        CNetworkRequest request;
        request.addFile(QStringLiteral("attachment"), path);
        request.setParameter(QStringLiteral("a"), QStringLiteral("1"));
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("CNetworkRequestPrivate: can't open file %1 for read").arg(path)));
        QCOMPARE(request.multipartBody(), textPart("a", "1") + closing());
    }

    // A value or file that holds the boundary gets a body with a fresh
    // boundary, so that it cannot start fields of its own.
    void boundaryInsideAPart_data()
    {
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<bool>("inFile");
        const QByteArray forged = "x\r\n--" + B + "\r\nContent-Disposition: form-data; name=\"status\"\r\n\r\nC_EXIT";
        QTest::newRow("forged field in a title") << forged << false;
        QTest::newRow("bare boundary in a title") << QByteArray(B) << false;
        QTest::newRow("closing delimiter in a title") << QByteArray("--" + B + "--") << false;
        QTest::newRow("forged field in a file") << forged << true;
        // The file is read in 64 KiB slices: the boundary straddles the edge
        // of one, in a file large enough for the huge-page buffer.
        QTest::newRow("forged field across a slice edge of a large file")
            << filler(4 * 1024 * 1024 + 64 * 1024 - 5) + forged << true;
    }
    void boundaryInsideAPart()
    {
        QFETCH(QByteArray, title);
        QFETCH(bool, inFile);
        QTemporaryDir dir;
        CNetworkRequest request;
        request.setParameter(QStringLiteral("status"), QStringLiteral("C_NORMAL"));
        if (inFile) {
            QFile file(dir.filePath(QStringLiteral("log.txt")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(title);
            file.close();
            request.addFile(QStringLiteral("attachment"), file.fileName());
        } else {
            request.setParameter(QStringLiteral("window_title"), QString::fromUtf8(title));
        }
        QByteArray used;
        const QByteArray body = request.multipartBody(&used);
        QVERIFY(used != B);
        QVERIFY(used.startsWith(B));
        QVERIFY(used.size() <= 70);
        QVERIFY(!title.contains(used));

        const auto fields = readForm(body, used);
        QCOMPARE(fields.size(), 2);
        QCOMPARE(fields.at(0).first, QByteArray("status"));
        QCOMPARE(fields.at(0).second, QByteArray("C_NORMAL"));
        QCOMPARE(fields.at(1).first, inFile ? QByteArray("attachment") : QByteArray("window_title"));
        QCOMPARE(fields.at(1).second, title);

        // Each body draws its own boundary.
        QByteArray again;
        request.multipartBody(&again);
        QVERIFY(again != used);
    }

    // The body read as the socket would take it, in pieces of any size:
    // the announced size, the boundary and every field, also when a file
    // holds the boundary across a joint of the pieces it is read in.
    void streamedBody_data()
    {
        QTest::addColumn<int>("piece");
        QTest::addColumn<QByteArray>("content");
        const QByteArray plain = filler(300 * 1024 + 11);
        QByteArray forged = filler(64 * 1024 - 7);
        forged += "--" + B + "\r\n" + filler(100);
        QTest::newRow("one byte at a time") << 1 << filler(5000);
        QTest::newRow("odd pieces") << 1000 << plain;
        QTest::newRow("pieces larger than a file slice") << 70000 << plain;
        QTest::newRow("boundary in the file") << 4096 << forged;
    }
    void streamedBody()
    {
        QFETCH(int, piece);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("shot.bin")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        CNetworkRequest request;
        request.setParameter(QStringLiteral("status"), QStringLiteral("C_NORMAL"));
        request.addFile(QStringLiteral("attachment"), file.fileName());

        CMultipartBody source(request);
        QByteArray body;
        QByteArray buffer(piece, Qt::Uninitialized);
        while (!source.atEnd()) {
            const qint64 n = source.read(buffer.data(), piece);
            QVERIFY2(n > 0, qPrintable(source.errorString()));
            body.append(buffer.constData(), int(n));
        }
        QCOMPARE(qint64(body.size()), source.size());
        QCOMPARE(source.boundary() == B, !content.contains(B));
        const auto fields = readForm(body, source.boundary());
        QCOMPARE(fields.size(), 2);
        QCOMPARE(fields.at(1).first, QByteArray("attachment"));
        QCOMPARE(fields.at(1).second, content);
        if (source.boundary() == B)
            QCOMPARE(body, request.multipartBody());
    }

    // The size is announced before the file is read: a file that changes
    // size or goes away meanwhile fails the body, naming the file, and so
    // does multipartBody().
    void fileChangesWhileRead_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("shrinks") << "shrinks";
        QTest::newRow("grows") << "grows";
        QTest::newRow("vanishes") << "vanishes";
    }
    void fileChangesWhileRead()
    {
        QFETCH(QString, change);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("shot.bin")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(filler(200 * 1024));
        file.close();
        CNetworkRequest request;
        request.addFile(QStringLiteral("attachment"), file.fileName());
        CMultipartBody source(request);
        QByteArray buffer(1024, Qt::Uninitialized);
        QCOMPARE(source.read(buffer.data(), buffer.size()), qint64(buffer.size()));

        if (change == QLatin1String("shrinks")) {
            QVERIFY(file.resize(10 * 1024));
        } else if (change == QLatin1String("grows")) {
            QVERIFY(file.open(QIODevice::Append));
            file.write("more");
            file.close();
        } else {
            QVERIFY(file.remove());
        }
        qint64 n = 0;
        while ((n = source.read(buffer.data(), buffer.size())) > 0) {
        }
        QCOMPARE(n, qint64(-1));
        QVERIFY2(source.errorString().contains(file.fileName()), qPrintable(source.errorString()));
        QVERIFY(!source.atEnd());
    }

    void debugDump_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("password") << "password" << "abc" << "\"password\" ***";
        QTest::newRow("any passw name") << "proxyPassword" << "s3cr3t" << "\"proxyPassword\" ******";
        QTest::newRow("session id") << "session_id" << "0123456789" << "\"session_id\" **********";
        QTest::newRow("empty password") << "password" << "" << "\"password\"  \n";
        QTest::newRow("permission password") << "permissions" << "password:hunter 2" << "\"permissions\" == \"password:********\"";
        QTest::newRow("team permission") << "permissions" << "team" << "\"permissions\" == \"team\"";
        QTest::newRow("plain value") << "username" << "alice" << "\"username\" == \"alice\"";
    }
    void debugDump()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        CNetworkRequest request(QUrl(QStringLiteral("https://www.example.com/api/tasks?session=TOKEN42")), CNetworkRequest::Get);
        request.setParameter(name, value);
        request.setSize(3);
        request.setRequestId(QStringLiteral("SessionId"));
        QString out;
        QDebug(&out) << request;
        QVERIFY2(out.contains(shown), qPrintable(out));
        if (shown.contains(QLatin1Char('*')))
            QVERIFY2(!out.contains(value.section(QLatin1Char(':'), -1)), qPrintable(out));
        QVERIFY2(!out.contains(QLatin1String("TOKEN42")), qPrintable(out));
        QVERIFY(out.contains(QLatin1String("Url == \"https://www.example.com/api/tasks\"")));
        QVERIFY(out.contains(QLatin1String("Size in minutes == 3")));
        QVERIFY(out.contains(QLatin1String("Request id == \"SessionId\"")));
        QVERIFY(out.contains(QLatin1String("Method == CNetworkRequest::Get")));
    }

    void debugDumpMethodsAndFiles()
    {
        CNetworkRequest request;
        request.addFile(QStringLiteral("attachment"), QStringLiteral("/tmp/a.tar.bz2"));
        request.addFile(QStringLiteral("extra"), QStringLiteral("/tmp/b.txt"));
        QString out;
        QDebug(&out) << request;
        QVERIFY2(out.contains(QLatin1String("\"attachment\" == \"/tmp/a.tar.bz2\" \"extra\" == \"/tmp/b.txt\"")), qPrintable(out));
        QVERIFY(out.contains(QLatin1String("Method == CNetworkRequest::Post")));
        request.setMethod(7);
        out.clear();
        QDebug(&out) << request;
        QVERIFY(out.contains(QLatin1String("Method == Unknown request method")));
    }

    void streamMatchesGolden()
    {
        const QByteArray expected = golden();
        QVERIFY(!expected.isEmpty());
        QByteArray written;
        QDataStream out(&written, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Version(CZirko::dataStreamVersion()));
        out << goldenRequest();
        QCOMPARE(written.toHex(), expected.toHex());
    }

    void streamReadsGolden()
    {
        QByteArray record = golden();
        QDataStream in(&record, QIODevice::ReadOnly);
        in.setVersion(QDataStream::Version(CZirko::dataStreamVersion()));
        CNetworkRequest read;
        in >> read;
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(in.atEnd());
        CNetworkRequest expected = goldenRequest();
        QCOMPARE(read.parameters(), expected.parameters());
        QCOMPARE(read.size(), 42);
        QCOMPARE(read.url(), expected.url());
        QCOMPARE(read.files(), expected.files());
        QCOMPARE(read.requestId(), QStringLiteral("SessionId"));
        QCOMPARE(read.method(), int(CNetworkRequest::Post));
        // Name and extra headers are not stored.
        QVERIFY(read.name().isEmpty());
        QVERIFY(read.rawHeaders().isEmpty());
        expected.setName(QString());
        QCOMPARE(read, expected);
    }

    void streamRoundTripWithPictures()
    {
        CNetworkRequest request(QUrl(QStringLiteral("https://team.example.com/client/receiver/")), CNetworkRequest::Get);
        request.setParameter(QStringLiteral("screen"), testImage());
        request.setParameter(QStringLiteral("camera"), QPixmap::fromImage(testImage()));
        QByteArray data;
        {
            QDataStream out(&data, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Version(CZirko::dataStreamVersion()));
            out << request;
        }
        QDataStream in(&data, QIODevice::ReadOnly);
        in.setVersion(QDataStream::Version(CZirko::dataStreamVersion()));
        CNetworkRequest read;
        in >> read;
        QCOMPARE(in.status(), QDataStream::Ok);
        QCOMPARE(read.parameter(QStringLiteral("screen")).value<QImage>(), testImage());
        QCOMPARE(read.parameter(QStringLiteral("camera")).value<QPixmap>().toImage(), testImage());
        QCOMPARE(read.method(), int(CNetworkRequest::Get));
    }

    // The decoder inflates compressed text each time it reads a picture,
    // though nothing shown needs it: a stored picture is read without it,
    // and the stream goes on after it.
    void pictureWithCompressedTextReadsBack()
    {
        using namespace hostile;
        const QByteArray png = CraftedPng::withCompressedText(400, CraftedPng::compressedZeros(7 * 1024));
        QByteArray record = hostile::record(u32(2) + string(QStringLiteral("i")) + head(QMetaType::QImage) + u32(1) + png
                                            + string(QStringLiteral("d")) + head(QMetaType::Double)
                                            + QByteArray::fromHex("3ff8000000000000"));
        QDataStream in(&record, QIODevice::ReadOnly);
        in.setVersion(QDataStream::Version(CZirko::dataStreamVersion()));
        CNetworkRequest read;
        QElapsedTimer timer;
        timer.start();
        in >> read;
        const qint64 took = timer.elapsed();
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY2(took < AnswerMs, qPrintable(QStringLiteral("answered in %1 ms").arg(took)));
        QCOMPARE(read.parameter(QStringLiteral("i")).value<QImage>().size(), QSize(1, 1));
        QCOMPARE(read.parameter(QStringLiteral("d")).toDouble(), 1.5);
        QVERIFY(in.atEnd());
    }

    void readingMerges()
    {
        QByteArray record = golden();
        QDataStream in(&record, QIODevice::ReadOnly);
        in.setVersion(QDataStream::Version(CZirko::dataStreamVersion()));
        CNetworkRequest target;
        target.setParameter(QStringLiteral("a"), QStringLiteral("old"));
        target.setParameter(QStringLiteral("kept"), 5);
        target.addFile(QStringLiteral("own"), QStringLiteral("/tmp/own"));
        in >> target;
        QCOMPARE(target.parameter(QStringLiteral("a")).toString(), QStringLiteral("1"));
        QCOMPARE(target.parameter(QStringLiteral("kept")).toInt(), 5);
        QCOMPARE(target.files().size(), 3);
    }

    // A cut record leaves the target as it was and the stream in error.
    void truncatedRecord()
    {
        const QByteArray record = golden();
        QVERIFY(record.size() > 16);
        for (int length = 0; length < record.size(); length += 7) {
            QByteArray cut = record.left(length);
            QDataStream in(&cut, QIODevice::ReadOnly);
            in.setVersion(QDataStream::Version(CZirko::dataStreamVersion()));
            CNetworkRequest target;
            target.setRequestId(QStringLiteral("untouched"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("request record is unreadable"));
            in >> target;
            QVERIFY2(in.status() != QDataStream::Ok, qPrintable(QString::number(length)));
            QCOMPARE(target.requestId(), QStringLiteral("untouched"));
            QVERIFY(target.parameters().isEmpty());
        }
    }

    // Records that made the reader allocate what they claimed, or read a
    // device, are refused as damaged and leave the target as it was.
    void hostileRecords_data()
    {
        using namespace hostile;
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QStringList>("warnings");
        const QStringList refused = {QStringLiteral("refused"), QStringLiteral("unreadable")};
        const QStringList notRegular = {QStringLiteral("not a regular file")};
        QTest::newRow("list parameter counting 2^28")
            << record(oneParameter(head(QMetaType::QVariantList) + u32(1u << 28))) << refused;
        QTest::newRow("string list parameter counting 2^28")
            << record(oneParameter(head(QMetaType::QStringList) + u32(1u << 28))) << refused;
        QTest::newRow("map parameter")
            << record(oneParameter(head(QMetaType::QVariantMap) + u32(0))) << refused;
        QTest::newRow("polygon parameter growing without end")
            << record(oneParameter(head(127) + u32(10) + QByteArray("QPolygonF", 10) + u32(0x7FFFFFFF)))
            << refused;
        QTest::newRow("unknown own type")
            << record(oneParameter(head(127) + u32(6) + QByteArray("Nope!", 6) + u32(0)))
            << QStringList{QStringLiteral("unknown user type"), QStringLiteral("unreadable")};
        QTest::newRow("type name too long")
            << record(oneParameter(head(127) + u32(100000) + QByteArray(300, 'x'))) << refused;
        QTest::newRow("picture claiming 100000 x 100000")
            << record(oneParameter(head(QMetaType::QImage) + u32(1) + pngClaiming(100000, 100000))) << refused;
        QTest::newRow("picture whose text chunk declares 1.16 GB")
            << record(oneParameter(head(QMetaType::QImage) + u32(1) + CraftedPng::signature() + CraftedPng::header(1, 1)
                                   + CraftedPng::chunk("tEXt", "a", 1160000000)))
            << refused;
        // Refused for its size before its pixel data are inflated: 4 MiB of
        // them inflate to 4 GiB of zeros, within the rows of 1000000 x
        // 1000000, and past the rows of 1000000 x 1000, which inflating first
        // would refuse for that.
        const QByteArray zeros = CraftedPng::compressedZeros(4 * 1024 * 1024);
        QTest::newRow("picture declaring 1000000 x 1000000, its pixel data 4 MiB of compressed zeros")
            << record(oneParameter(head(QMetaType::QImage) + u32(1) + CraftedPng::withPixelData(1000000, 1000000, zeros)))
            << QStringList{QStringLiteral("refused: it declares 1000000 x 1000000, more than"), QStringLiteral("unreadable")};
        QTest::newRow("picture declaring 1000000 x 1000 whose pixel data inflate past its rows")
            << record(oneParameter(head(QMetaType::QImage) + u32(1) + CraftedPng::withPixelData(1000000, 1000, zeros)))
            << QStringList{QStringLiteral("refused: it declares 1000000 x 1000, more than"), QStringLiteral("unreadable")};
        // Nothing past the first header's rows is inflated.
        QTest::newRow("1 x 1 picture whose header comes again declaring 1000000 x 1000000, 4 MiB of compressed zeros")
            << record(oneParameter(head(QMetaType::QImage) + u32(1) + CraftedPng::withHeaderAgain(1000000, 1000000, zeros)))
            << QStringList{QStringLiteral("refused: its header comes again"), QStringLiteral("unreadable")};
        QTest::newRow("picture that is no PNG")
            << record(oneParameter(head(QMetaType::QImage) + u32(1) + QByteArray("GIF89a"))) << refused;
        QTest::newRow("count larger than the entries")
            << record(u32(0xFFFFFFFFu) + string(QStringLiteral("p")) + head(QMetaType::Int) + u32(5))
            << QStringList{QStringLiteral("unreadable")};
        QTest::newRow("file part naming a device")
            << record(u32(0), {{QStringLiteral("attachment"), QStringLiteral("/dev/zero")}})
            << notRegular;
        QTest::newRow("file part naming a folder")
            << record(u32(0), {{QStringLiteral("attachment"), QStringLiteral("/tmp")}})
            << notRegular;
    }
    void hostileRecords()
    {
        QFETCH(QByteArray, record);
        QFETCH(QStringList, warnings);
        QDataStream in(&record, QIODevice::ReadOnly);
        in.setVersion(QDataStream::Version(CZirko::dataStreamVersion()));
        CNetworkRequest target;
        target.setRequestId(QStringLiteral("untouched"));
        for (const QString &warning : warnings)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        QElapsedTimer timer;
        timer.start();
        in >> target;
        const qint64 took = timer.elapsed();
        QVERIFY(in.status() != QDataStream::Ok);
        QVERIFY2(took < AnswerMs, qPrintable(QStringLiteral("answered in %1 ms").arg(took)));
        QCOMPARE(target.requestId(), QStringLiteral("untouched"));
        QVERIFY(target.parameters().isEmpty());
        QVERIFY(target.files().isEmpty());
    }

    // Scalars, text, dates and pictures the writer produces read back.
    void ownKindsReadBack()
    {
        using namespace hostile;
        QByteArray record = hostile::record(u32(2) + string(QStringLiteral("d")) + head(QMetaType::Double)
                                            + QByteArray::fromHex("3ff8000000000000")
                                            + string(QStringLiteral("n")) + head(QMetaType::UnknownType)
                                            + string(QString()));
        QDataStream in(&record, QIODevice::ReadOnly);
        in.setVersion(QDataStream::Version(CZirko::dataStreamVersion()));
        CNetworkRequest read;
        in >> read;
        QCOMPARE(in.status(), QDataStream::Ok);
        QCOMPARE(read.parameter(QStringLiteral("d")).toDouble(), 1.5);
        QVERIFY(read.parameters().contains(QStringLiteral("n")));
        QVERIFY(!read.parameter(QStringLiteral("n")).isValid());
        QVERIFY(in.atEnd());
    }

    // A file part is sent only from a regular file within the size setting.
    void fileBound()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, 'x'));
        file.close();
        QCOMPARE(CNetworkRequest::maxFileSize(), qint64(64 * 1024 * 1024));
        QVERIFY(CNetworkRequest::isSendableFile(path));
        {
            CSettingsV2RW settings;
            settings.beginGroup(QStringLiteral("Advanced"));
            settings.setValue(QStringLiteral("Connection/maxFilePartSize"), 1024);
        }
        QString why;
        QVERIFY(!CNetworkRequest::isSendableFile(path, &why));
        QVERIFY2(why.contains(QLatin1String("larger than 1024")), qPrintable(why));
        QByteArray record = hostile::record(hostile::u32(0), {{QStringLiteral("attachment"), path}});
        QDataStream in(&record, QIODevice::ReadOnly);
        in.setVersion(QDataStream::Version(CZirko::dataStreamVersion()));
        CNetworkRequest read;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("larger than 1024"));
        in >> read;
        QVERIFY(in.status() != QDataStream::Ok);
        {
            CSettingsV2RW settings;
            settings.beginGroup(QStringLiteral("Advanced"));
            settings.setValue(QStringLiteral("Connection/maxFilePartSize"), CNetworkRequest::DefaultMaxFileSize);
        }
        QVERIFY(CNetworkRequest::isSendableFile(path));
        QVERIFY(!CNetworkRequest::isSendableFile(QStringLiteral("/dev/zero")));
    }
};

QTEST_MAIN(NetworkRequestTest)
#include "tst_networkrequest.moc"
