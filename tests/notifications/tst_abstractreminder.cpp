#include "notifications/cabstractreminder.h"

#include <QDataStream>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>


// The reminder kind's stored form: only the kinds there are read back; any
// other number (found by fuzzing the settings reader) is a damaged value.
class tst_AbstractReminder : public QObject
{
    Q_OBJECT

private slots:
    void storedKind_data()
    {
        QTest::addColumn<qint32>("stored");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<CAbstractReminder::ReminderType>("kind");
        QTest::newRow("dialog") << 0 << true << CAbstractReminder::Dialog;
        QTest::newRow("balloon") << 1 << true << CAbstractReminder::Balloon;
        QTest::newRow("none") << 2 << true << CAbstractReminder::None;
        QTest::newRow("one past the last") << 3 << false << CAbstractReminder::Dialog;
        QTest::newRow("negative") << -1 << false << CAbstractReminder::Dialog;
        QTest::newRow("fuzzed 805306368") << 805306368 << false << CAbstractReminder::Dialog;
    }
    void storedKind()
    {
        QFETCH(qint32, stored);
        QFETCH(bool, ok);
        QFETCH(CAbstractReminder::ReminderType, kind);
        QByteArray bytes;
        QDataStream(&bytes, QIODevice::WriteOnly) << stored;
        QDataStream in(bytes);
        CAbstractReminder::ReminderType read = CAbstractReminder::Balloon;
        in >> read;
        QCOMPARE(in.status() == QDataStream::Ok, ok);
        QCOMPARE(read, kind);
    }

    // Settings hold the kind as the type's variant (the defaults, this
    // client's writes) or as a plain number (the older client's import).
    void settingsValue_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<CAbstractReminder::ReminderType>("kind");
        QTest::newRow("variant none") << QVariant::fromValue(CAbstractReminder::None) << CAbstractReminder::None;
        QTest::newRow("variant balloon") << QVariant::fromValue(CAbstractReminder::Balloon)
                                         << CAbstractReminder::Balloon;
        QTest::newRow("number 2") << QVariant(2) << CAbstractReminder::None;
        QTest::newRow("text 1 as an INI file reads it") << QVariant(QStringLiteral("1")) << CAbstractReminder::Balloon;
        QTest::newRow("number 0") << QVariant(0) << CAbstractReminder::Dialog;
        QTest::newRow("number 3") << QVariant(3) << CAbstractReminder::Dialog;
        QTest::newRow("text") << QVariant(QStringLiteral("balloon")) << CAbstractReminder::Dialog;
        QTest::newRow("missing") << QVariant() << CAbstractReminder::Dialog;
    }
    void settingsValue()
    {
        QFETCH(QVariant, stored);
        QFETCH(CAbstractReminder::ReminderType, kind);
        QCOMPARE(CAbstractReminder::reminderType(stored), kind);
    }

    // The stored form of each kind through the settings' variant text.
    void variantRoundTrip()
    {
        qRegisterMetaTypeStreamOperators<CAbstractReminder::ReminderType>("CAbstractReminder::ReminderType");
        QTemporaryDir dir;
        const QString file = dir.filePath("kinds.conf");
        {
            QSettings settings(file, QSettings::IniFormat);
            settings.setValue("none", QVariant::fromValue(CAbstractReminder::None));
        }
        QSettings settings(file, QSettings::IniFormat);
        QCOMPARE(CAbstractReminder::reminderType(settings.value("none")), CAbstractReminder::None);
    }
};

QTEST_GUILESS_MAIN(tst_AbstractReminder)
#include "tst_abstractreminder.moc"
