#include <QtTest>

#include "shared/csslcertificateinfodialog.h"
#include "support/testcertificates.h"

#include <QListWidget>
#include <QTextEdit>

class CSslCertificateInfoDialogTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QList<QSslCertificate> m_chain;

    static QStringList pathLines(CSslCertificateInfoDialog &dialog)
    {
        QStringList lines;
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("certPathsWidget"));
        for (int i = 0; list && i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    static QTextEdit *info(CSslCertificateInfoDialog &dialog)
    {
        return dialog.findChild<QTextEdit *>(QStringLiteral("certInfo"));
    }

private slots:
    void initTestCase()
    {
        TestSupport::CertificateSubjects subjects;
        // The server's names carry markup and an ampersand: shown, never rendered.
        subjects.leaf = QStringLiteral("/C=DE/ST=Bavaria/L=Munich/O=<b>Evil & Co<\\/b>/OU=<i>Unit<\\/i>/CN=127.0.0.1");
        const TestSupport::CertificateChain chain = TestSupport::makeCertificateChain(m_dir.path(), subjects);
        QVERIFY2(chain.isValid(), qPrintable(chain.error));
        m_chain = chain.chain();
        QCOMPARE(m_chain.size(), 3);
    }

    void form()
    {
        CSslCertificateInfoDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Security warning - Zirko Team"));
        QVERIFY(info(dialog));
        QVERIFY(info(dialog)->isReadOnly());
        QVERIFY(pathLines(dialog).isEmpty());
    }

    void chainLines()
    {
        CSslCertificateInfoDialog dialog;
        dialog.setCertificates(m_chain);
        QCOMPARE(pathLines(dialog), QStringList({
            QStringLiteral("<b>Evil & Co</b> (127.0.0.1)"),
            QStringLiteral("Issued by: Zirko Test Issuer (Zirko Test Issuing CA)"),
            QStringLiteral("Issued by: Zirko Test Root (Zirko Test Root CA)"),
        }));
        // Filling again replaces the lines.
        dialog.setCertificates(m_chain.mid(1, 1));
        QCOMPARE(pathLines(dialog), QStringList{QStringLiteral("Zirko Test Issuer (Zirko Test Issuing CA)")});
        dialog.setCertificates({});
        QVERIFY(pathLines(dialog).isEmpty());
    }

    void details_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("lines"); // empty: the pane stays empty
        QTest::newRow("issuing CA") << 1 << QStringList{
            "Organization Zirko Test Issuer", "Subunit: Issuer Unit", "Country: DE", "Locality: Munich",
            "State/Province: Bavaria", "Common Name: Zirko Test Issuing CA", "",
            "Issuer Organization: Zirko Test Root", "Issuer Unit Name: Root Unit", "Issuer Country: DE",
            "Issuer Locality: Munich", "Issuer State/Province: Bavaria", "Issuer Common Name: Zirko Test Root CA", ""};
        QTest::newRow("server, markup shown as text") << 0 << QStringList{
            "Organization <b>Evil & Co</b>", "Subunit: <i>Unit</i>", "Country: DE", "Locality: Munich",
            "State/Province: Bavaria", "Common Name: 127.0.0.1", "",
            "Issuer Organization: Zirko Test Issuer", "Issuer Unit Name: Issuer Unit", "Issuer Country: DE",
            "Issuer Locality: Munich", "Issuer State/Province: Bavaria", "Issuer Common Name: Zirko Test Issuing CA", ""};
        QTest::newRow("cleared list") << -1 << QStringList();
        QTest::newRow("past the chain") << 3 << QStringList();
        QTest::newRow("far below") << -7 << QStringList();
    }
    void details()
    {
        QFETCH(int, row);
        QFETCH(QStringList, lines);
        CSslCertificateInfoDialog dialog;
        dialog.setCertificates(m_chain);
        dialog.updateCertificateInfo(2); // something to clear first
        QVERIFY(!info(dialog)->toPlainText().isEmpty());
        dialog.updateCertificateInfo(row);

        const QString text = info(dialog)->toPlainText();
        if (lines.isEmpty()) {
            QVERIFY(text.isEmpty());
            return;
        }
        const QStringList shown = text.split(QLatin1Char('\n'));
        QVERIFY2(shown.size() >= lines.size() + 1, qPrintable(text));
        QCOMPARE(shown.mid(0, lines.size()), lines);
        // The PEM text follows; inside HTML its own line breaks are blanks.
        const QString pem = QString::fromLatin1(m_chain.at(row).toPem()).simplified();
        QCOMPARE(shown.at(lines.size()).simplified(), pem);
        // No markup of the certificate reached the document.
        QVERIFY(!info(dialog)->toHtml().contains(QStringLiteral("<b>Evil")));
        QVERIFY(!info(dialog)->toHtml().contains(QStringLiteral("<i>Unit")));
    }

    void currentRowDrivesThePane()
    {
        CSslCertificateInfoDialog dialog;
        dialog.setCertificates(m_chain);
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("certPathsWidget"));
        list->setCurrentRow(2);
        QVERIFY(info(dialog)->toPlainText().startsWith(QStringLiteral("Organization Zirko Test Root\n")));
        // Refilling clears the list, so the current row becomes -1: empty pane.
        dialog.setCertificates(m_chain);
        QVERIFY(info(dialog)->toPlainText().isEmpty());
    }
};

QTEST_MAIN(CSslCertificateInfoDialogTest)
#include "tst_csslcertificateinfodialog.moc"
