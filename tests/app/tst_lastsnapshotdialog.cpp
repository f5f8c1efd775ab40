#include <QtTest>

#include "app/clastsnapshotdialog.h"
#include "core/configv2.h"
#include "shared/csnapshotpreviewgraphicsview.h"
#include "shared/csnapshotpreviewwindow.h"
#include "account/cuserdata.h"
#include "network/cdiskcache.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "tracker/ccacheremovedialog.h"

#include <QDialogButtonBox>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace {
const QDateTime Moment = QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30), Qt::UTC);

CNetworkRequest request(const QString &id, const QString &status)
{
    CNetworkRequest request(QUrl(QStringLiteral("https://www.example.com/zirko/snapshot")), 1);
    request.setRequestId(id);
    request.setParameter(QStringLiteral("timestamp"), Moment);
    request.setParameter(QStringLiteral("user"), QStringLiteral("tester"));
    request.setParameter(QStringLiteral("company"), QStringLiteral("Acme"));
    request.setParameter(QStringLiteral("status"), status);
    return request;
}

CNetworkRequest snapshot(const QString &perMinute, const QImage &camera = QImage())
{
    CNetworkRequest shot = request(QStringLiteral("snapshot"), QStringLiteral("C_NORMAL"));
    QImage screen(1920, 1080, QImage::Format_RGB32);
    screen.fill(Qt::darkBlue);
    shot.setParameter(QStringLiteral("screen"), screen);
    shot.setParameter(QStringLiteral("camera"), camera);
    shot.setParameter(QStringLiteral("activewintitle"), QStringLiteral("Editor - notes.txt"));
    shot.setParameter(QStringLiteral("keyev"), QStringLiteral("5"));
    shot.setParameter(QStringLiteral("mousev"), QStringLiteral("7"));
    shot.setParameter(QStringLiteral("events_per_minute"), perMinute);
    return shot;
}

QString minute(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().toString(QStringLiteral("hh:mm:ss"));
}

QStringList lines(CLastSnapshotDialog &dialog)
{
    return dialog.findChild<QTextEdit *>(QStringLiteral("textView"))->toPlainText().split(QLatin1Char('\n'));
}

template<typename T>
T *child(QWidget &dialog, const char *name)
{
    return dialog.findChild<T *>(QLatin1String(name));
}
} // namespace

class LastSnapshotDialogTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_cache;

    QStringList templateLines(const QString &status, const QString &type) const
    {
        return {QStringLiteral("Time: ") + Moment.toString(QStringLiteral("hh:mm:ss")),
                QStringLiteral("Status: ") + status,
                QStringLiteral("Server: www.example.com"),
                QStringLiteral("Protocol: HTTPS"),
                QStringLiteral("Company: Acme"),
                QStringLiteral("User: tester"),
                QStringLiteral("Version: Linux/3.12.19"),
                QStringLiteral("Transimission type: ") + type};
    }

    void writeCacheFile(int n)
    {
        CNetworkRequest cached = request(QStringLiteral("snapshot"), QStringLiteral("C_NORMAL"));
        cached.setParameter(QStringLiteral("timestamp"), Moment.addSecs(n));
        QVERIFY(CDiskCache().insert(cached));
    }

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        QCoreApplication::setApplicationVersion(QStringLiteral("Linux/3.12.19"));
        QVERIFY(m_cache.isValid());
        CUserData::setUserIdReceived(QStringLiteral("1001"));
        CDiskCache::setCacheDirectory(m_cache.path());
        CDiskCache::setCapacity(120);
    }

    void cleanup()
    {
        for (const QFileInfo &file : QDir(m_cache.path()).entryInfoList(QDir::Files))
            QFile::remove(file.absoluteFilePath());
    }

    void beforeAnyRequest()
    {
        CLastSnapshotDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Last snapshot - Zirko Team"));
        QCOMPARE(lines(dialog), QStringList{"No last snapshot"});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
        for (const char *name : {"desktopLabel", "cameraLabel", "desktopTitleLabel", "cameraTitleLabel"})
            QVERIFY2(!child<QLabel>(dialog, name)->isEnabled(), name);
        QCOMPARE(child<QLabel>(dialog, "desktopLabel")->size(), QSize(96, 90));
        QCOMPARE(child<QLabel>(dialog, "snapsCountLabel")->text(), QStringLiteral("0"));
        QVERIFY(!child<QPushButton>(dialog, "clearCacheButton")->isEnabled());
    }

    void loginAndLogout_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("type");
        QTest::newRow("login") << "login" << "C_LOGIN" << "login";
        QTest::newRow("logout") << "logout" << "C_EXIT" << "exit";
    }

    void loginAndLogout()
    {
        QFETCH(QString, id);
        QFETCH(QString, status);
        QFETCH(QString, type);
        CLastSnapshotDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
        dialog.setRequest(request(id, status), QStringLiteral("Ok"));
        QStringList shown = lines(dialog);
        if (shown.last().isEmpty())
            shown.removeLast();
        QCOMPARE(shown, templateLines(QStringLiteral("Ok"), type));
        QVERIFY(!child<QWidget>(dialog, "detailsWidget")->isVisible());
        // Fixed to its size hint.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    }

    void unknownStatus()
    {
        CLastSnapshotDialog dialog;
        dialog.setRequest(request(QStringLiteral("login"), QStringLiteral("C_LOGIN")));
        QCOMPARE(lines(dialog).at(1), QStringLiteral("Status: Unknown"));
    }

    void snapshotDetails_data()
    {
        QTest::addColumn<QString>("perMinute");
        QTest::addColumn<QStringList>("minutes");
        QTest::addColumn<int>("warnings");
        const QString first = minute(1700000000) + " - 3 kbd event(s),4 mouse event(s)";
        const QString second = minute(1700000060) + " - 5 kbd event(s),6 mouse event(s)";
        QTest::newRow("two entries") << "1700000000,3,4,\r\n1700000060,5,6" << QStringList{first, second} << 0;
        QTest::newRow("one entry") << "1700000000,3,4" << QStringList{first} << 0;
        QTest::newRow("entry of two numbers") << "1700000000,3,4,\r\n1700000060,5"
                                              << QStringList{first} << 1;
        QTest::newRow("trailing line break") << "1700000000,3,4,\r\n" << QStringList{first} << 1;
        QTest::newRow("no entries") << "" << QStringList() << 0;
    }

    void snapshotDetails()
    {
        QFETCH(QString, perMinute);
        QFETCH(QStringList, minutes);
        QFETCH(int, warnings);
        CLastSnapshotDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
        TraceCapture trace([](const QString &line) { return line.contains(QLatin1String("CLastSnapshotDialog")); });
        dialog.setRequest(snapshot(perMinute), QStringLiteral("Cached"));
        QStringList expected = templateLines(QStringLiteral("Cached"), QStringLiteral("active"));
        expected << "Active window: Editor - notes.txt"
                 << "Active process: " + QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                 << "Desktop: fullscreen"
                 << "Camera: no"
                 << "Totals: 5 kbd event(s),7 mouse event(s)";
        if (!perMinute.isEmpty())
            expected << "Events/min:" << minutes;
        QStringList shown = lines(dialog);
        if (shown.last().isEmpty())
            shown.removeLast();
        for (QString &line : shown)
            line = line.trimmed();
        QCOMPARE(shown, expected);
        QCOMPARE(trace.matching(QStringLiteral("error while parsing event info")).size(), warnings);

        QVERIFY(child<QWidget>(dialog, "detailsWidget")->isVisible());
        auto *desktop = child<QLabel>(dialog, "desktopLabel");
        QCOMPARE(desktop->pixmap(Qt::ReturnByValue).size(), QSize(1920, 1080));
        QCOMPARE(desktop->size(), QSize(96, 90));
        QCOMPARE(desktop->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(child<QLabel>(dialog, "cameraLabel")->cursor().shape(), Qt::ArrowCursor);
    }

    void cameraPicture()
    {
        CLastSnapshotDialog dialog;
        QImage camera(640, 480, QImage::Format_RGB32);
        camera.fill(Qt::red);
        dialog.setRequest(snapshot(QString(), camera), QStringLiteral("Ok"));
        QVERIFY(lines(dialog).contains(QStringLiteral("Camera: yes")));
        QCOMPARE(child<QLabel>(dialog, "cameraLabel")->cursor().shape(), Qt::PointingHandCursor);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
        QVERIFY(child<QLabel>(dialog, "cameraTitleLabel")->isEnabled());
    }

    void requestValuesStayText_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("line");
        QTest::newRow("window title") << "activewintitle" << "<b>x</b><img src=\"x.png\">"
                                      << "Active window: <b>x</b><img src=\"x.png\">";
        QTest::newRow("user") << "user" << "<i>me</i> & co" << "User: <i>me</i> & co";
        QTest::newRow("company") << "company" << "<a href=\"http://x\">A</a>" << "Company: <a href=\"http://x\">A</a>";
        // Placeholders are filled in their order, so a later one is filled in a value too.
        QTest::newRow("placeholder in the user") << "user" << "{version}" << "User: Linux/3.12.19";
    }

    void requestValuesStayText()
    {
        QFETCH(QString, parameter);
        QFETCH(QString, value);
        QFETCH(QString, line);
        CLastSnapshotDialog dialog;
        CNetworkRequest shot = snapshot(QString());
        shot.setParameter(parameter, value);
        dialog.setRequest(shot, QStringLiteral("<b>Ok</b>"));
        QVERIFY2(lines(dialog).contains(line), qPrintable(lines(dialog).join(QLatin1Char('|'))));
        QVERIFY(lines(dialog).contains(QStringLiteral("Status: <b>Ok</b>")));
    }

    void cacheCountFollowsTheFolder()
    {
        CLastSnapshotDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
        auto *count = child<QLabel>(dialog, "snapsCountLabel");
        auto *clear = child<QPushButton>(dialog, "clearCacheButton");
        QCOMPARE(count->text(), QStringLiteral("0"));
        QVERIFY(!clear->isEnabled());
        writeCacheFile(1);
        writeCacheFile(2);
        QTRY_COMPARE(count->text(), QStringLiteral("2"));
        QVERIFY(clear->isEnabled());
        // Not a cache file: not counted.
        QFile stray(m_cache.path() + QStringLiteral("/stray.txt"));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write("hello");
        stray.close();
        const QStringList cached = QDir(m_cache.path()).entryList({"*.zazevozar.cache"}, QDir::Files);
        QCOMPARE(cached.size(), 2);
        QVERIFY(QFile::remove(m_cache.path() + QLatin1Char('/') + cached.first()));
        QTRY_COMPARE(count->text(), QStringLiteral("1"));

        // "Clear cache" offers the remove dialog; Ok deletes and the count follows.
        QTest::mouseClick(clear, Qt::LeftButton);
        QVERIFY(dialog.cacheRemoveDialog());
        QTRY_VERIFY(dialog.cacheRemoveDialog()->isVisible());
        auto *buttons = dialog.cacheRemoveDialog()->findChild<QDialogButtonBox *>();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QTRY_COMPARE(count->text(), QStringLiteral("0"));
        QVERIFY(!clear->isEnabled());
        QTRY_VERIFY(!dialog.cacheRemoveDialog());
    }

    void thumbnailClicks()
    {
        CLastSnapshotDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
        // An empty thumbnail swallows the click and opens nothing.
        QTest::mouseClick(child<QLabel>(dialog, "desktopLabel"), Qt::LeftButton);
        QTest::mouseClick(child<QLabel>(dialog, "cameraLabel"), Qt::LeftButton);
        QVERIFY(!dialog.previewWindow());

        QImage camera(640, 480, QImage::Format_RGB32);
        camera.fill(Qt::red);
        dialog.setRequest(snapshot(QString(), camera), QStringLiteral("Ok"));
        QTest::mouseClick(child<QLabel>(dialog, "cameraLabel"), Qt::LeftButton);
        CSnapshotPreviewWindow *preview = dialog.previewWindow();
        QVERIFY(preview);
        QTRY_VERIFY(preview->isVisible());
        QVERIFY(preview->windowState() & Qt::WindowMaximized);
        QVERIFY(preview->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(preview->scene()->sceneRect(), QRectF(0, 0, 1920, 1080));
        QVERIFY(preview->cameraItem());
        QCOMPARE(preview->cameraItem()->pixmap().size(), QSize(720, 540));
        QCOMPARE(preview->findChild<CSnapshotPreviewGraphicsView *>()->foregroundText(), QStringLiteral("Last\nsnapshot"));
        // The same window serves the next click.
        QTest::mouseClick(child<QLabel>(dialog, "desktopLabel"), Qt::LeftButton);
        QCOMPARE(dialog.previewWindow(), preview);
        preview->close();
        QTRY_VERIFY(!dialog.previewWindow());
    }
};

QTEST_MAIN(LastSnapshotDialogTest)
#include "tst_lastsnapshotdialog.moc"
