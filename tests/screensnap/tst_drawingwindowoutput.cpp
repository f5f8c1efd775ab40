// How the picture leaves the drawing window: copied to the clipboard (read
// back through xclip), saved on the desktop (hostile titles, formats and
// desktop folders included) or in a chosen file, uploaded with the team
// checked in the window and a password that is asked for and never written
// anywhere, and the closing rules through the ready dialog.
#include <QtTest>

#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QImageReader>
#include <QImageWriter>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include "account/cuserdata.h"
#include "app/startup.h"
#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "core/czirko.h"
#include "core/sssavedevent.h"
#include "network/contract.h"
#include "network/cteam.h"
#include "screensnap/cdrawingwindow.h"
#include "screensnap/cgetpassworddialog.h"
#include "screensnap/cscreensnapreadydialog.h"
#include "screensnap/drawing_tools/cgraphicsview.h"
#include "drawingwindowtesting.h"
#include "support/busrecorder.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"

using namespace DrawingWindowTesting;

namespace {
const CTeam Acme(QStringLiteral("acme"), QStringLiteral("Acme"));
const CTeam Beta(QStringLiteral("beta"), QStringLiteral("Beta labs"));

QString desktop()
{
    return QDir::homePath() + QStringLiteral("/Desktop");
}

// Clicks OK of the next message box and keeps its title and text.
void answerBox(QObject *owner, QStringList *seen)
{
    onModal<QMessageBox>(owner, [seen](QMessageBox *box) {
        *seen << box->windowTitle() << box->text();
        box->accept();
    });
}

// What another program reads from the clipboard in the given type.
QByteArray xclipOut(const QString &type)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", type, "-o"});
    // Our event loop must run meanwhile: it serves the clipboard.
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000))
        return QByteArray();
    return xclip.readAllStandardOutput();
}
} // namespace

class DrawingWindowOutputTest : public QObject
{
    Q_OBJECT

    QPointer<CDrawingWindow> m_window;

    // A window with a red rectangle drawn on a noise picture.
    CDrawingWindow *newWindow(const QString &title = QStringLiteral("my snap"))
    {
        delete m_window.data();
        m_window = new CDrawingWindow;
        const QPixmap picture = QPixmap::fromImage(TestSupport::noiseImage(QSize(160, 120)));
        m_window->setPixmap(picture);
        m_window->setCompaniesList({Acme, Beta});
        m_window->setTitle(title);
        m_window->setSurfacePixmap(picture);
        m_window->setCurrentTool(QStringLiteral("Rect"));
        m_window->setCurrentColor(Qt::red);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window))
            return nullptr;
        dragOnCanvas(m_window->view(), QPointF(20, 20), QPointF(100, 80));
        return m_window;
    }

private slots:
    void initTestCase()
    {
        registerMetaTypes();
        ConfigV2::set_path2files(TestSupport::configDir());
        CZirko::createLocations();
    }
    void init()
    {
        CUserData::setCurrentContract(Contract(QStringLiteral("c"), QStringLiteral("Dev"), QStringLiteral("1"),
                                               QStringLiteral("gamma")));
        CUserData::setCurrentCompany(Acme);
        TestSupport::storeSetting(QStringLiteral("Screensnap/defaultLocalImageFormat"), QStringLiteral("png"));
        QDir(desktop()).removeRecursively();
        QDir().mkpath(desktop());
    }
    void cleanup()
    {
        delete m_window.data();
        QFile::remove(desktop());
        QDir(desktop()).removeRecursively();
    }

    // The drawn picture, not the capture, is what leaves the window.
    void renderedPicture()
    {
        CDrawingWindow *window = newWindow();
        QVERIFY(window);
        const QImage picture = window->pixmap().toImage();
        QCOMPARE(picture.size(), QSize(160, 120));
        QTRY_COMPARE(window->pixmap().toImage().pixelColor(60, 20), QColor(Qt::red));
    }

    // Ctrl+C: another program reads the picture as PNG; exactly one event.
    void copy()
    {
        CDrawingWindow *window = newWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        BusRecorder bus({ZirkoEvent::SSClipboard});
        QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE(bus.count(ZirkoEvent::SSClipboard), 1);
        const QImage read = QImage::fromData(xclipOut(QStringLiteral("image/png")), "PNG");
        QCOMPARE(read.convertToFormat(QImage::Format_RGB32), window->pixmap().toImage().convertToFormat(QImage::Format_RGB32));
        QTest::qWait(100);
        QCOMPARE(bus.count(ZirkoEvent::SSClipboard), 1);
    }

    // Save to desktop: the title with "_" for " " and "/", the configured
    // format, quality 100; the file is the picture; one event; the recent
    // list hears of it with the checked team.
    void saveToDesktop_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("file");
        QTest::newRow("spaces") << "my snap" << "png" << "my_snap.png";
        QTest::newRow("slash") << "a/b" << "png" << "a_b.png";
        QTest::newRow("climbing") << "../../x" << "png" << ".._.._x.png";
        QTest::newRow("empty title") << "" << "png" << ".png";
        QTest::newRow("empty format") << "t" << "" << "t.png";
        QTest::newRow("bmp") << "t" << "bmp" << "t.bmp";
    }
    void saveToDesktop()
    {
        QFETCH(QString, title);
        QFETCH(QString, format);
        QFETCH(QString, file);
        TestSupport::storeSetting(QStringLiteral("Screensnap/defaultLocalImageFormat"), format);
        CDrawingWindow *window = newWindow(title);
        QVERIFY(window);
        window->selectTeam(Beta);
        BusRecorder bus({ZirkoEvent::SsSaved});
        QSignalSpy saved(window, &CDrawingWindow::pixmapSaved);
        window->handleSaveToDesktop();
        const QString path = desktop() + QLatin1Char('/') + file;
        QVERIFY2(QFileInfo::exists(path), qPrintable(QDir(desktop()).entryList(QDir::AllEntries | QDir::Hidden).join(',')));
        QCOMPARE(QDir(desktop()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), window->pixmap().toImage().convertToFormat(QImage::Format_RGB32));
        QTRY_COMPARE(bus.count(ZirkoEvent::SsSaved), 1);
        QCOMPARE(bus.events<SsSavedEvent>(ZirkoEvent::SsSaved).first()->fileName(), path);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().at(0).toString(), path);
        QCOMPARE(saved.first().at(1).toString(), QStringLiteral("beta"));
        QCOMPARE(saved.first().at(2).toString(), title);
        // Saving again replaces the file without asking.
        window->handleSaveToDesktop();
        QCOMPARE(saved.size(), 2);
        QCOMPARE(QDir(desktop()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // A save that cannot be done shows "Can't save image", sends nothing
    // and leaves no file behind.
    void saveFails_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("desktopKind");
        QTest::newRow("unknown format") << "xyz" << "folder";
        QTest::newRow("format with a path") << "png/../../../x" << "folder";
        // The path would reach the home folder through a folder on the
        // desktop named like the file.
        QTest::newRow("format leading out through a folder") << "png/../../x.png" << "folder of the name";
        QTest::newRow("desktop missing") << "png" << "missing";
        QTest::newRow("read-only desktop link") << "png" << "read-only link";
    }
    void saveFails()
    {
        QFETCH(QString, format);
        QFETCH(QString, desktopKind);
        TestSupport::storeSetting(QStringLiteral("Screensnap/defaultLocalImageFormat"), format);
        const QString target = QDir::homePath() + QStringLiteral("/locked");
        QDir().mkpath(target);
        if (desktopKind == QLatin1String("folder of the name"))
            QVERIFY(QDir().mkpath(desktop() + QStringLiteral("/my_snap.png")));
        else if (desktopKind != QLatin1String("folder"))
            QDir(desktop()).removeRecursively();
        if (desktopKind == QLatin1String("read-only link")) {
            QVERIFY(QFile::link(target, desktop()));
            QVERIFY(TestSupport::setUnwritable(target, true));
        }
        auto unlock = qScopeGuard([&] {
            if (desktopKind == QLatin1String("read-only link"))
                TestSupport::setUnwritable(target, false);
        });
        CDrawingWindow *window = newWindow();
        QVERIFY(window);
        BusRecorder bus({ZirkoEvent::SsSaved});
        QSignalSpy saved(window, &CDrawingWindow::pixmapSaved);
        QStringList box;
        answerBox(window, &box);
        window->handleSaveToDesktop();
        QCOMPARE(box, (QStringList{"Error", "Can't save image"}));
        QCOMPARE(saved.size(), 0);
        QTest::qWait(50);
        QCOMPARE(bus.count(ZirkoEvent::SsSaved), 0);
        QVERIFY(QDir(target).entryList(QDir::Files | QDir::Hidden).isEmpty());
        if (QFileInfo(desktop()).isDir())
            QVERIFY(QDir(desktop()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(QDir(QDir::homePath()).entryList({"x*"}, QDir::Files).isEmpty());
        QDir(target).removeRecursively();
    }

    // Pictures are written at quality 100: a JPEG on the desktop is what the
    // JPEG writer makes of the picture at that quality, not at a lower one.
    void saveQuality()
    {
        TestSupport::storeSetting(QStringLiteral("Screensnap/defaultLocalImageFormat"), QStringLiteral("jpeg"));
        CDrawingWindow *window = newWindow(QStringLiteral("q"));
        QVERIFY(window);
        window->handleSaveToDesktop();
        const QImage saved(desktop() + QStringLiteral("/q.jpeg"));
        QVERIFY(!saved.isNull());
        const auto atQuality = [window](int quality) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setQuality(quality);
            writer.write(window->pixmap().toImage());
            return QImage::fromData(buffer.data(), "JPEG");
        };
        QCOMPARE(saved, atQuality(100));
        QVERIFY(saved != atQuality(50));
    }

    // Save locally: the chosen filter's extension is added to the name; the
    // folder is remembered; a cancelled dialog changes nothing; a setting
    // changed while the dialog is open stays.
    void saveLocally()
    {
        TestSupport::storeSetting(QStringLiteral("CScreensnap/lastDirForSaveLocally"), QString());
        CDrawingWindow *window = newWindow();
        QVERIFY(window);
        const QString folder = QDir::homePath() + QStringLiteral("/chosen");
        QDir().mkpath(folder);
        BusRecorder bus({ZirkoEvent::SsSaved});
        onModal<QFileDialog>(window, [folder](QFileDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Save locally - Zirko Screensnap"));
            QCOMPARE(dialog->nameFilters(), (QStringList{".png", ".jpeg"}));
            QCOMPARE(dialog->directory().absolutePath(), QDir::homePath());
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            // Meanwhile the preferences change another key of the group.
            TestSupport::storeSetting(QStringLiteral("CScreensnap/otherKey"), QStringLiteral("changed"));
            dialog->selectNameFilter(QStringLiteral(".jpeg"));
            // The name goes into the name field itself: selectFile() leaves
            // the field alone once it has the focus, which the window
            // manager gives the dialog whenever it gets to it.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            dialog->setDirectory(folder);
            name->setText(QStringLiteral("plain"));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        window->handleSaveLocally();
        const QString path = folder + QStringLiteral("/plain.jpeg");
        QVERIFY(QFileInfo::exists(path));
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QTRY_COMPARE(bus.count(ZirkoEvent::SsSaved), 1);
        QCOMPARE(storedText(QStringLiteral("CScreensnap/lastDirForSaveLocally")), folder);
        QCOMPARE(storedText(QStringLiteral("CScreensnap/otherKey")), QStringLiteral("changed"));

        onModal<QFileDialog>(window, [folder](QFileDialog *dialog) {
            QCOMPARE(dialog->directory().absolutePath(), folder);
            TestSupport::storeSetting(QStringLiteral("CScreensnap/lastDirForSaveLocally"), QStringLiteral("/elsewhere"));
            dialog->reject();
        });
        window->handleSaveLocally();
        QCOMPARE(storedText(QStringLiteral("CScreensnap/lastDirForSaveLocally")), QStringLiteral("/elsewhere"));
        QCOMPARE(bus.count(ZirkoEvent::SsSaved), 1);
    }

    // Upload from the window: the checked team, else the current contract's;
    // the window hides.
    void upload_data()
    {
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("team");
        QTest::newRow("current company") << "" << "acme";
        QTest::newRow("picked team") << "beta" << "beta";
        QTest::newRow("none checked") << "none" << "gamma";
    }
    void upload()
    {
        QFETCH(QString, pick);
        QFETCH(QString, team);
        CDrawingWindow *window = newWindow();
        QVERIFY(window);
        if (pick == QLatin1String("beta"))
            window->selectTeam(Beta);
        else if (pick == QLatin1String("none"))
            window->setCompaniesList({Beta});
        window->setPermissions(QStringLiteral("public"));
        QSignalSpy asked(window, &CDrawingWindow::uploadRequest);
        window->handleUpload();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().at(4).toString(), team);
        QCOMPARE(asked.first().at(1).toString(), QStringLiteral("my snap"));
        QCOMPARE(asked.first().at(3).value<CPermissions>().type(), CPermissions::Public);
        QCOMPARE(asked.first().at(0).value<QPixmap>().toImage(), window->pixmap().toImage());
        QVERIFY(window->isHidden());
    }

    // A password permission asks for the password: cancelled, nothing goes
    // and the window stays; given, it goes with the request and nowhere
    // else (trace, settings file).
    void uploadWithPassword()
    {
        CDrawingWindow *window = newWindow();
        QVERIFY(window);
        window->setPermissions(QStringLiteral("password"));
        QSignalSpy asked(window, &CDrawingWindow::uploadRequest);
        onModal<CGetPasswordDialog>(window, [](CGetPasswordDialog *dialog) { dialog->reject(); });
        window->handleUpload();
        QCOMPARE(asked.size(), 0);
        QVERIFY(window->isVisible());

        TraceCapture trace;
        onModal<CGetPasswordDialog>(window, [](CGetPasswordDialog *dialog) {
            const QList<QLineEdit *> edits = dialog->findChildren<QLineEdit *>();
            for (QLineEdit *edit : edits)
                edit->setText(QStringLiteral("s3cret"));
            dialog->accept();
        });
        window->handleUpload();
        QCOMPARE(asked.size(), 1);
        const CPermissions sent = asked.first().at(3).value<CPermissions>();
        QCOMPARE(sent.type(), CPermissions::Password);
        QCOMPARE(sent.password(), QStringLiteral("s3cret"));
        window->handleExitRequext();
        QTRY_VERIFY(!window->isVisible() || !m_window);
        delete m_window.data();
        QVERIFY(!trace.contains(QStringLiteral("s3cret")));
        QFile file(userFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        QVERIFY(!stored.contains("s3cret"));
        QVERIFY(stored.contains("permissions=Password:"));
    }

    // Closing opens the ready dialog and keeps the window; Cancel, more
    // drawing and a second close show the same dialog with the new picture;
    // its Upload sends the team chosen in it; Exit closes the window.
    void closingRules()
    {
        CDrawingWindow *window = newWindow();
        QVERIFY(window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QSignalSpy asked(window, &CDrawingWindow::uploadRequest);
        // The dialog runs modally: the test acts on it from a timer.
        QPointer<CScreensnapReadyDialog> first;
        QString title;
        bool windowShown = false;
        onModal<CScreensnapReadyDialog>(window, [&](CScreensnapReadyDialog *dialog) {
            first = dialog;
            title = dialog->windowTitle();
            windowShown = window->isVisible();
            TestSupport::namedChild<QPushButton>(dialog, "discardButton")->click();
        });
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(first && !first->isVisible());
        QCOMPARE(title, QStringLiteral("Screensnap is ready - Zirko screensnap"));
        QVERIFY(windowShown);
        QVERIFY(window->isVisible());

        // More drawing (the rectangle goes), a second close: the same
        // dialog; its Upload sends the team chosen in it.
        window->view()->deleteLastObject();
        bool same = false;
        QString shownTeam;
        onModal<CScreensnapReadyDialog>(window, [&](CScreensnapReadyDialog *dialog) {
            same = dialog == first;
            auto *combo = TestSupport::namedChild<QComboBox>(dialog, "teamComboBox");
            shownTeam = combo->currentText();
            combo->setCurrentIndex(combo->findText(QStringLiteral("Beta labs")));
            dialog->handleTeamActivated(combo->currentIndex());
            TestSupport::namedChild<QRadioButton>(dialog, "publicRadio")->setChecked(true);
            TestSupport::namedChild<QPushButton>(dialog, "uploadButton")->click();
        });
        window->close();
        QTRY_COMPARE(asked.size(), 1);
        QVERIFY(same);
        QCOMPARE(shownTeam, QStringLiteral("Acme"));
        QCOMPARE(asked.first().at(4).toString(), QStringLiteral("beta"));
        QVERIFY(asked.first().at(0).value<QPixmap>().toImage().pixelColor(60, 20) != QColor(Qt::red));
        QCOMPARE(window->currentTeam().id(), QStringLiteral("beta"));
        QTRY_VERIFY(window->isHidden());

        // Shown again (as after a failed upload) it keeps the team picked.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->currentTeam().id(), QStringLiteral("beta"));
        // Exit closes the window for good.
        onModal<CScreensnapReadyDialog>(window, [](CScreensnapReadyDialog *dialog) {
            TestSupport::namedChild<QPushButton>(dialog, "exitButton")->click();
        });
        window->close();
        QTRY_VERIFY(!m_window);
        QCOMPARE(asked.size(), 1);
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN(DrawingWindowOutputTest)
#include "tst_drawingwindowoutput.moc"
