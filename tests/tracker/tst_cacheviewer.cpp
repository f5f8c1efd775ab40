#include <QtTest>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

#include "core/configv2.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "app/startup.h"
#include "network/cdiskcache.h"
#include "support/modaldialog.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "tracker/ccachecorrupteddialog.h"
#include "tracker/ccachemanager.h"
#include "tracker/ccachemodel.h"
#include "tracker/ccachepresencedialog.h"
#include "tracker/ccacheremovedialog.h"

using TestSupport::visibleTopLevel;

namespace {
const QDateTime Base = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);

QPushButton *button(QWidget *dialog, QDialogButtonBox::StandardButton which)
{
    return dialog->findChild<QDialogButtonBox *>("buttonBox")->button(which);
}

// Lets the test make an index past the rows.
struct IndexingModel : CCacheModel
{
    using CCacheModel::createIndex;
};

// Rows of the model as "company:count".
QStringList rows(const QAbstractItemModel &model)
{
    QStringList found;
    for (int row = 0; row < model.rowCount(); ++row)
        found << model.index(row, 0).data().toString() + ":" + model.index(row, 1).data().toString();
    return found;
}
} // namespace

class CacheViewerTest : public QObject
{
    Q_OBJECT

    QScopedPointer<QTemporaryDir> m_cache;
    int m_written = 0;

    // A cached request of the company, as the tracker's session writes it.
    void write(const QString &company)
    {
        CNetworkRequest request(QUrl("https://localhost/client/receiver/"), CNetworkRequest::Post);
        request.setParameter("status", "C_NORMAL");
        request.setParameter("timestamp", Base.addSecs(++m_written));
        request.setParameter("user", "vera");
        request.setCompany(company);
        request.setSize(2);
        QVERIFY(CDiskCache().insert(request));
    }
    QStringList files() const
    {
        return QDir(m_cache->path()).entryList(QDir::Files, QDir::Name);
    }
    // Companies of the cache files left, sorted.
    QStringList companiesOnDisk() const
    {
        QStringList found;
        for (const QFileInfo &file : QDir(m_cache->path()).entryInfoList({"*.zazevozar.cache"}, QDir::Files)) {
            bool ok = false;
            found << CDiskCache::readCopmanyFromHeader(file.absoluteFilePath(), &ok);
        }
        found.sort();
        return found;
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
        TestSupport::storeSetting("UserSettings/userId", "vera");
        TestSupport::storeSetting("UserSettings/userName", "Vera <i>Test</i>");
        m_cache.reset(new QTemporaryDir);
        QVERIFY(m_cache->isValid());
        CDiskCache::setCacheDirectory(m_cache->path());
        CDiskCache::setCapacity(120);
    }

    void cleanup()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog *>(widget))
                delete widget;
        }
    }

    void emptyFolder()
    {
        CCacheModel model;
        QSignalSpy sizes(&model, &CCacheModel::cacheSizeChanged);
        model.readCache();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(sizes.size(), 1);
        QCOMPARE(sizes.at(0).at(0).toInt(), 0);
    }

    // One row per company in ascending order, files that are not cache files
    // logged and left alone.
    void rowsPerCompany()
    {
        write("beta");
        write("acme");
        write(QString());
        write("acme");
        QFile stray(m_cache->path() + "/notes.txt");
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write("not a cache file");
        stray.close();

        TraceCapture trace;
        IndexingModel model;
        QSignalSpy sizes(&model, &CCacheModel::cacheSizeChanged);
        model.readCache();
        QCOMPARE(rows(model), (QStringList{":1", "acme:2", "beta:1"}));
        QCOMPARE(model.cacheSize(), 4);
        QCOMPARE(sizes.at(0).at(0).toInt(), 4);
        QVERIFY(trace.contains("notes.txt"));
        QVERIFY(QFile::exists(stray.fileName()));
        for (int row = 0; row < model.rowCount(); ++row) {
            QCOMPARE(model.index(row, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
            QVERIFY(model.flags(model.index(row, 0)) & Qt::ItemIsUserCheckable);
            QVERIFY(!model.index(row, 1).data(Qt::CheckStateRole).isValid());
        }
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("Company"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Snapshots count"));
        QCOMPARE(model.columnCount(model.index(0, 0)), 2);
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);

        trace.clear();
        QVERIFY(!model.data(model.createIndex(7, 0)).isValid());
        QVERIFY(trace.contains("CCacheModel: index out of range"));
    }

    // Unchecked companies keep their files; the folder's change rebuilds the
    // rows, every box checked again.
    void removeCheckedOnly()
    {
        write("acme");
        write("beta");
        write("acme");
        write("gamma");
        CCacheModel model;
        model.readCache();
        QCOMPARE(rows(model), (QStringList{"acme:2", "beta:1", "gamma:1"}));
        QVERIFY(model.setData(model.index(1, 0), int(Qt::Unchecked), Qt::CheckStateRole));
        QVERIFY(model.setData(model.index(2, 0), int(Qt::Unchecked), Qt::CheckStateRole));
        QVERIFY(!model.setData(model.index(1, 1), int(Qt::Unchecked), Qt::CheckStateRole));
        model.removeSelectedCache();
        QCOMPARE(companiesOnDisk(), (QStringList{"beta", "gamma"}));
        QTRY_COMPARE(rows(model), (QStringList{"beta:1", "gamma:1"}));
        QCOMPARE(model.index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    }

    void nobodySignedIn()
    {
        write("acme");
        TestSupport::storeSetting("UserSettings/userId", "");
        CCacheModel model;
        model.readCache();
        QCOMPARE(model.rowCount(), 0);
    }

    void presenceDialogText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line");
        QTest::newRow("stored name") << "Vera <i>Test</i>" << "Last login info - user: Vera &lt;i&gt;Test&lt;/i&gt;";
        QTest::newRow("no name") << "" << "<br>Last login info - user: ";
    }
    void presenceDialogText()
    {
        QFETCH(QString, name);
        QFETCH(QString, line);
        TestSupport::storeSetting("UserSettings/userName", name);
        CachePresenceDialog dialog;
        QCOMPARE(dialog.windowTitle(), QString("Cache - Zirko Team"));
        QCOMPARE(button(&dialog, QDialogButtonBox::Ok)->text(), QString("Continue"));
        QCOMPARE(button(&dialog, QDialogButtonBox::Cancel)->text(), QString("Clear cache and continue"));
        QVERIFY(dialog.text().startsWith("Zirko Team will try to upload cached activity logs to the server.<br>"));
        QVERIFY2(dialog.text().endsWith(line), qPrintable(dialog.text()));
        // Outside text never becomes markup.
        QVERIFY(!dialog.text().contains("<i>"));
    }

    // Escape and the window's close do nothing; "Clear cache and continue"
    // only tells; close() closes.
    void presenceDialogWaysOut()
    {
        CachePresenceDialog dialog;
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        static_cast<QWidget &>(dialog).close();
        QTest::qWait(100);
        QVERIFY(dialog.isVisible());
        QCOMPARE(accepted.size() + rejected.size(), 0);

        QTest::mouseClick(button(&dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
        QCOMPARE(rejected.size(), 1);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.close());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(accepted.size(), 0);
    }

    void corruptedDialog_data()
    {
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("open work diary") << "openWdButton" << true;
        QTest::newRow("close") << "closeButton" << false;
    }
    void corruptedDialog()
    {
        QFETCH(QString, pressed);
        QFETCH(bool, accepted);
        CCacheCorruptedDialog dialog;
        QCOMPARE(dialog.windowTitle(), QString("Activity cache upload - Zirko Team"));
        QCOMPARE(dialog.findChild<QLabel *>("label")->text(),
                 QString("We are sorry,activity cache is corrupted.\nPlease check your Work Diary and update it if necesarry"));
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton *>(pressed), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }

    // At sign-in with a cache: "Clear cache and continue" lists the entries
    // by company; Ok removes the checked ones and closes the offer, Cancel
    // leaves it open.
    void clearCacheAndContinue_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("Ok with beta unchecked") << true << QStringList{"beta"};
        QTest::newRow("Cancel") << false << QStringList{"acme", "acme", "beta"};
    }
    void clearCacheAndContinue()
    {
        QFETCH(bool, confirm);
        QFETCH(QStringList, left);
        write("acme");
        write("beta");
        write("acme");
        TestSupport::storeSetting("UserSettings/userName", "Vera");
        CCacheManager manager;
        manager.showCachePresenceDialog();
        auto *offer = visibleTopLevel<CachePresenceDialog>();
        QVERIFY(offer);
        QPointer<CachePresenceDialog> guard(offer);

        QStringList listed;
        QString userLine;
        TestSupport::onModal<CCacheRemoveDialog>(this, [&](CCacheRemoveDialog *remove) {
            QCOMPARE(remove->windowTitle(), QString("Clear cache - Zirko Team"));
            listed = rows(*remove->model());
            userLine = remove->findChild<QLabel *>("userNameLabel")->text();
            remove->model()->setData(remove->model()->index(1, 0), int(Qt::Unchecked), Qt::CheckStateRole);
            QTest::mouseClick(button(remove, confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        QTest::mouseClick(button(offer, QDialogButtonBox::Cancel), Qt::LeftButton);
        QCOMPARE(listed, (QStringList{"acme:2", "beta:1"}));
        QCOMPARE(userLine, QString("You (user: Vera) are about clearing cache"));
        QCOMPARE(companiesOnDisk(), left);
        if (confirm) {
            QTRY_VERIFY(!guard);
        } else {
            QVERIFY(guard && guard->isVisible());
            QVERIFY(button(offer, QDialogButtonBox::Ok)->isEnabled());
            QVERIFY(button(offer, QDialogButtonBox::Cancel)->isEnabled());
        }
    }

    // Without cache files nothing is offered; reset() hides the offer, and
    // the next sign-in shows the same one again.
    void offerOnlyWithCache()
    {
        CCacheManager manager;
        manager.showCachePresenceDialog();
        QVERIFY(!visibleTopLevel<CachePresenceDialog>());
        write("acme");
        manager.showCachePresenceDialog();
        QPointer<CachePresenceDialog> offer = visibleTopLevel<CachePresenceDialog>();
        QVERIFY(offer);
        QCOMPARE(offer->windowModality(), Qt::WindowModal);
        QVERIFY(offer->testAttribute(Qt::WA_DeleteOnClose));
        manager.reset();
        QVERIFY(offer && !offer->isVisible());
        manager.showCachePresenceDialog();
        QCOMPARE(visibleTopLevel<CachePresenceDialog>(), offer.data());
    }
};

QTEST_MAIN(CacheViewerTest)
#include "tst_cacheviewer.moc"
