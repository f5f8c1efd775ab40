#include <QtTest>
#include <QGuiApplication>
#include <QInputMethod>
#include <QThread>

#include "xmpp/cxmppmessage.h"

// The body's "xml:lang" comes from the input method, also when the message
// is written on the client's thread.
class MessageLanguageTest : public QObject
{
    Q_OBJECT

private slots:
    void languageFromInputMethod()
    {
        // Under X the input method reports the environment's language; the
        // offscreen platform reports none, and then the attribute is left out.
        const QLocale locale = QGuiApplication::inputMethod()->locale();
        const QByteArray body = locale.language() == QLocale::C
            ? QByteArray("<body>hallo</body>")
            : "<body xml:lang=\"" + locale.bcp47Name().toUtf8() + "\">hallo</body>";
        if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
            QCOMPARE(locale.name(), QStringLiteral("de_DE"));

        const CXmppMessage message(CXmppJid(QStringLiteral("bob@d")), CXmppJid(QStringLiteral("alice@d/r")),
                                   QStringLiteral("hallo"));
        QVERIFY2(message.toByteArray().contains(body), message.toByteArray().constData());

        QByteArray written;
        QScopedPointer<QThread> thread(QThread::create([&] { written = message.toByteArray(); }));
        thread->start();
        QVERIFY(thread->wait(10000));
        QCOMPARE(written, message.toByteArray());
    }

    void explicitLanguageWins()
    {
        CXmppMessage message(CXmppJid(QStringLiteral("bob@d")), CXmppJid(), QStringLiteral("hi"));
        message.setAttribute(XmppStanza::Lang, QStringLiteral("fr"));
        QVERIFY(message.toByteArray().contains("<body xml:lang=\"fr\">hi</body>"));
    }
};

int main(int argc, char **argv)
{
    // A language the input method can report whatever the machine's locale.
    qputenv("LC_ALL", "de_DE.UTF-8");
    qputenv("LANG", "de_DE.UTF-8");
    QGuiApplication app(argc, argv);
    MessageLanguageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_messagelanguage.moc"
