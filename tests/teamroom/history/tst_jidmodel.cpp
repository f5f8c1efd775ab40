// The partner list: which folders are listed, a first conversation file
// appearing while the list is shown, names, pictures and the model's edges.
#include <QtTest>

#include "historyfixture.h"
#include "teamroom/history/cjidmodel.h"

using namespace HistoryFixture;

class JidModelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setUp();
    }

    void init()
    {
        emptyHistory();
    }

    void folderNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("listed");
        QTest::newRow("jid") << "bob@x.org" << true;
        QTest::newRow("digits and dots") << "u1.b_2@chat.x.org" << true;
        QTest::newRow("capital at the end") << "Bad@X.ORG" << false;
        QTest::newRow("one character") << "a" << false;
        QTest::newRow("ends in a digit") << "bob@x.org1" << false;
        QTest::newRow("ends in 2") << "bob@x2" << true;
        QTest::newRow("backslash") << "b\\b@x.org" << false;
        QTest::newRow("dots") << ".." << false;
        QTest::newRow("leading dot") << ".bob@x.org" << false;
    }

    void folderNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, listed);
        QCOMPARE(CJidModel::isPartnerFolderName(name), listed);
    }

    // "bob@x.org", "Bad@X.ORG" and "a" with files: only bob; an empty
    // carl@x.org appears, sorted, once its first file is written.
    void listAndWatch()
    {
        for (const QString &jid : {QStringLiteral("bob@x.org"), QStringLiteral("Bad@X.ORG"), QStringLiteral("a"),
                                   QStringLiteral("dan@x.org")})
            writeFile(partnerFolder(jid) + "/1400000000", record(1400000000, '<', "hi"));
        partnerFolder("carl@x.org");
        CJidModel model;
        QCOMPARE(model.rowCount(), 0);
        model.loadJids();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(0, 0).data(55).toString(), QStringLiteral("bob@x.org"));
        QCOMPARE(model.index(1, 0).data(55).toString(), QStringLiteral("dan@x.org"));

        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        writeFile(partnerFolder("carl@x.org") + "/1400000100", record(1400000100, '>', "first"));
        QVERIFY(inserted.wait(10000));
        QCOMPARE(inserted.first().at(1).toInt(), 1);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(1, 0).data(55).toString(), QStringLiteral("carl@x.org"));
        // A second file changes nothing: carl is listed once.
        writeFile(partnerFolder("carl@x.org") + "/1400000200", record(1400000200, '>', "again"));
        model.handleDirrectoryChanged(QString());
        QCOMPARE(model.rowCount(), 3);
    }

    void namesAndPictures()
    {
        writeFile(partnerFolder("erin@x.org") + "/1", record(1, '<', "hi"));
        writeFile(partnerFolder("fred@x.org") + "/1", record(1, '<', "hi"));
        CJidModel model;
        model.loadJids();
        CJidModel::setUserName("erin@x.org", "Erin");
        CJidModel::setUserName("fred@x.org", QString());
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Erin"));
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("fred@x.org"));
        QCOMPARE(CJidModel::userName("nobody@x.org"), QStringLiteral("nobody@x.org"));
        CJidModel::setUserName("erin@x.org", "Erin E.");
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Erin E."));
        const QPixmap picture = model.index(0, 0).data(Qt::DecorationRole).value<QPixmap>();
        QVERIFY(!picture.isNull());
        QVERIFY(picture.width() <= 24 && picture.height() <= 24);
        QVERIFY(picture.width() == 24 || picture.height() == 24);
        QVERIFY(!model.index(0, 0).data(Qt::ToolTipRole).isValid());
        QVERIFY(!model.index(2, 0).isValid());
        QVERIFY(!model.index(0, 1).isValid());
        QCOMPARE(model.columnCount(), 1);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("User"));
        QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
        model.sort(0, Qt::DescendingOrder);
        QCOMPARE(model.index(0, 0).data(55).toString(), QStringLiteral("fred@x.org"));
    }

    void missingHistoryFolder()
    {
        QDir(historyRoot()).removeRecursively();
        CJidModel model;
        model.loadJids();
        QCOMPARE(model.rowCount(), 0);
        writeFile(partnerFolder("gus@x.org") + "/1", record(1, '<', "hi"));
        model.loadJids();
        QCOMPARE(model.rowCount(), 1);
    }
};

QTEST_MAIN(JidModelTest)
#include "tst_jidmodel.moc"
