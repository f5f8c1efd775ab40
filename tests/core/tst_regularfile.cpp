// A regular file is opened without blocking (a FIFO's open would wait) but
// handed on blocking: a FUSE or network file system may answer a
// non-blocking read with EAGAIN, which QFile takes for a read error.
#include <QtTest>

#include <QTemporaryDir>

#include <fcntl.h>

#include "core/regularfile.h"

class RegularFileTest : public QObject
{
    Q_OBJECT
private slots:
    void handedOnBlocking_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<int>("extra");
        QTest::newRow("file") << false << int(QIODevice::NotOpen);
        QTest::newRow("link to a file") << true << int(QIODevice::NotOpen);
        QTest::newRow("unbuffered") << false << int(QIODevice::Unbuffered);
    }
    void handedOnBlocking()
    {
        QFETCH(bool, throughLink);
        QFETCH(int, extra);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray content("three lines\nof text\nand an end\n");
        QString name = dir.filePath(QStringLiteral("notes.txt"));
        {
            QFile out(name);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(content), qint64(content.size()));
        }
        if (throughLink) {
            const QString link = dir.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(name, link));
            name = link;
        }

        QFile file(name);
        QString problem = QStringLiteral("unset");
        QVERIFY2(openRegularFile(&file, &problem, QIODevice::OpenMode(extra)), qPrintable(problem));
        QVERIFY(problem.isEmpty());
        const int flags = ::fcntl(file.handle(), F_GETFL);
        QVERIFY(flags >= 0);
        QCOMPARE(flags & O_NONBLOCK, 0);
        QCOMPARE(file.readAll(), content);
    }
};

QTEST_GUILESS_MAIN(RegularFileTest)
#include "tst_regularfile.moc"
