#include <QtTest>

#include "core/czirko.h"
#include "notifications/cresourcemanager.h"
#include "testpaths.h"

class ResourceManagerTest : public QObject
{
    Q_OBJECT
    QString target() const
    {
        return CZirko::location(CZirko::ServiceLocation) + QStringLiteral("/sounds/IncomingMessage.wav");
    }
    static int cmp(const QString &a, const QString &b)
    {
        return QProcess::execute(QStringLiteral("cmp"), {a, b});
    }

private slots:
    void names()
    {
        QCOMPARE(CResourceManager::soundNames, QStringList{"IncomingMessage.wav"});
        QCOMPARE(CResourceManager::soundPath("IncomingMessage.wav"), target());
    }

    // Without the storage root, both folders are made and the copy is
    // byte for byte the one in the sources.
    void installsIntoAMissingRoot()
    {
        QDir(CZirko::location(CZirko::ServiceLocation)).removeRecursively();
        CResourceManager::installSounds();
        QCOMPARE(cmp(target(), TestPaths::sourceDir() + QStringLiteral("/resources/sounds/IncomingMessage.wav")), 0);
    }

    void installsTheSoundOnce()
    {
        QFile::remove(target());
        CResourceManager::installSounds();
        QFile installed(target());
        QVERIFY(installed.open(QIODevice::ReadOnly));
        QFile builtIn(QStringLiteral(":/resources/sounds/IncomingMessage.wav"));
        QVERIFY(builtIn.open(QIODevice::ReadOnly));
        QCOMPARE(installed.readAll(), builtIn.readAll());
    }

    void keepsAnExistingFile()
    {
        CResourceManager::installSounds();
        {
            QFile own(target());
            QVERIFY(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
            own.write("user's own sound");
        }
        CResourceManager::installSounds();
        QFile kept(target());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("user's own sound"));
    }

    void blockedFolderOnlyLogs()
    {
        // A plain file where the folder should be: nothing is written, nothing crashes.
        const QString folder = CZirko::location(CZirko::ServiceLocation) + QStringLiteral("/sounds");
        QDir(folder).removeRecursively();
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTest::ignoreMessage(QtDebugMsg, "CResourceManager: can't create sounds dir");
        CResourceManager::installSounds();
        QVERIFY(QFileInfo(folder).isFile());
        QFile::remove(folder);
    }
};

QTEST_GUILESS_MAIN(ResourceManagerTest)
#include "tst_resourcemanager.moc"
