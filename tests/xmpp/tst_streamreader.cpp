#include <QtTest>

#include "xmpp/cxmppmessage.h"
#include "xmpp/cxmppstreamreader.h"

// The read path of the chat stream, fed as a socket would: whatever the
// reads' boundaries, each top-level element comes out once, whole and in
// order; hostile input ends the reading instead of growing without bound.
namespace {
const QByteArray Header = "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
                          "xmlns:stream='http://etherx.jabber.org/streams' id='s42' from='localhost' version='1.0'>";
const QByteArray Features = "<stream:features><starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'><required/>"
                            "</starttls></stream:features>";
const QByteArray Message = "<message from='bob@localhost/b' to='alice@localhost/a' type='chat'>"
                           "<body>Gr\xc3\xbc\xc3\x9f" "e &amp; &lt;hallo&gt;</body><thread>t1</thread></message>";
const QByteArray Iq = "<iq type='result' id='r1'><query xmlns='jabber:iq:roster'/></iq>";

// "tag ns" of each element, "!header" for the header.
QStringList describe(CXmppStreamReader &reader, const QList<QDomElement> &elements)
{
    QStringList out;
    if (!reader.takeHeader().isNull())
        out << QStringLiteral("!header");
    for (const QDomElement &e : elements)
        out << e.tagName() + QLatin1Char(' ') + e.namespaceURI();
    return out;
}

// Feeds pieces one by one; the description of each feed's output.
QList<QStringList> feedPieces(CXmppStreamReader &reader, const QList<QByteArray> &pieces)
{
    QList<QStringList> outputs;
    for (const QByteArray &piece : pieces) {
        QList<QDomElement> elements;
        reader.feed(piece, &elements);
        outputs << describe(reader, elements);
    }
    return outputs;
}

QList<QByteArray> split(const QByteArray &data, int size)
{
    QList<QByteArray> pieces;
    for (int i = 0; i < data.size(); i += size)
        pieces << data.mid(i, size);
    return pieces;
}
} // namespace

class StreamReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void dispatch_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QList<QStringList>>("outputs");
        const QString features = QStringLiteral("features http://etherx.jabber.org/streams");
        const QString message = QStringLiteral("message jabber:client");
        const QString iq = QStringLiteral("iq jabber:client");

        QTest::newRow("header and features in one read")
            << QList<QByteArray>{Header + Features} << QList<QStringList>{{"!header", features}};
        QTest::newRow("features in three reads")
            << QList<QByteArray>{Header + Features.left(20), Features.mid(20, 40), Features.mid(60)}
            << QList<QStringList>{{"!header"}, {}, {features}};
        QTest::newRow("two stanzas in one read")
            << QList<QByteArray>{Header, Message + Iq} << QList<QStringList>{{"!header"}, {message, iq}};
        QTest::newRow("one and a half, then the rest")
            << QList<QByteArray>{Header, Message + Iq.left(10), Iq.mid(10) + Message}
            << QList<QStringList>{{"!header"}, {message}, {iq, message}};
        QTest::newRow("split waits for its end, then goes with those after it")
            << QList<QByteArray>{Header, Message.left(30), Message.mid(30) + Iq + Iq}
            << QList<QStringList>{{"!header"}, {}, {message, iq, iq}};
        QTest::newRow("white space only")
            << QList<QByteArray>{Header, " \n\t ", " "} << QList<QStringList>{{"!header"}, {}, {}};
        QTest::newRow("stanzas then the closing tag")
            << QList<QByteArray>{Header, Iq + Message + "</stream:stream>"}
            << QList<QStringList>{{"!header"}, {iq, message}};
        QTest::newRow("a UTF-8 letter split between reads")
            << QList<QByteArray>{Header, Message.left(Message.indexOf("\xc3\xbc") + 1),
                                 Message.mid(Message.indexOf("\xc3\xbc") + 1)}
            << QList<QStringList>{{"!header"}, {}, {message}};
        QTest::newRow("header split inside its declaration")
            << QList<QByteArray>{Header.left(9), Header.mid(9) + Iq} << QList<QStringList>{{}, {"!header", iq}};
        QTest::newRow("a comment and a processing instruction between stanzas")
            << QList<QByteArray>{Header + "<!-- x -->" + Iq + "<?pi y?>" + Iq}
            << QList<QStringList>{{"!header", iq, iq}};
    }
    void dispatch()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QList<QStringList>, outputs);
        CXmppStreamReader reader;
        QCOMPARE(feedPieces(reader, pieces), outputs);
        QVERIFY2(reader.status() != CXmppStreamReader::Failed, qPrintable(reader.errorString()));
    }

    // Every way to cut the bytes gives the same elements with the same
    // content as one read.
    void everySplitReadsTheSame()
    {
        const QByteArray stream = Header + Features + Message + " " + Iq + Message;
        for (int size : {1, 2, 3, 7, 64, 1000}) {
            CXmppStreamReader reader;
            QList<QDomElement> elements;
            for (const QByteArray &piece : split(stream, size))
                reader.feed(piece, &elements);
            QCOMPARE(elements.size(), 4);
            CXmppMessage message;
            QVERIFY(message.parse(elements.at(1), CXmppJid(QStringLiteral("alice@localhost/a"))));
            QCOMPARE(message.body(), QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e & <hallo>"));
            QCOMPARE(message.thread(), QStringLiteral("t1"));
            QCOMPARE(message.from().full(), QStringLiteral("bob@localhost/b"));
            QCOMPARE(elements.at(2).attribute(QStringLiteral("id")), QStringLiteral("r1"));
            QCOMPARE(elements.at(2).firstChildElement(QStringLiteral("query")).namespaceURI(),
                     QStringLiteral("jabber:iq:roster"));
        }
    }

    void header()
    {
        CXmppStreamReader reader;
        QList<QDomElement> elements;
        reader.feed(Header, &elements);
        const QDomElement header = reader.takeHeader();
        QCOMPARE(header.attribute(QStringLiteral("id")), QStringLiteral("s42"));
        QCOMPARE(header.attribute(QStringLiteral("version")), QStringLiteral("1.0"));
        QVERIFY(reader.takeHeader().isNull());
    }

    void ends_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("dispatched");
        QTest::newRow("closing tag") << QByteArray(Iq + "</stream:stream>") << int(CXmppStreamReader::Ended) << ""
                                     << 1;
        QTest::newRow("mismatched tags") << QByteArray(Iq + "<message><body>x</message>")
                                         << int(CXmppStreamReader::Failed) << "malformed XML" << 1;
        QTest::newRow("undeclared prefix") << QByteArray("<x:iq/>") << int(CXmppStreamReader::Failed)
                                           << "malformed XML" << 0;
        QTest::newRow("unknown entity") << QByteArray("<message><body>&bogus;</body></message>")
                                        << int(CXmppStreamReader::Failed) << "malformed XML" << 0;
        QTest::newRow("a second declaration") << QByteArray("<?xml version='1.0'?>") << int(CXmppStreamReader::Failed)
                                              << "malformed XML" << 0;
        QTest::newRow("65 levels") << QByteArray(QByteArray("<a>").repeated(64)) << int(CXmppStreamReader::Failed)
                                   << "nested deeper than 64" << 0;
        QTest::newRow("64 levels") << QByteArray(QByteArray("<a>").repeated(63) + QByteArray("</a>").repeated(63))
                                   << int(CXmppStreamReader::Reading) << "" << 1;
        QTest::newRow("a DTD inside the stream") << QByteArray(Iq + "<!DOCTYPE x [<!ENTITY a 'aaaa'>]>")
                                                 << int(CXmppStreamReader::Failed) << "" << 1;
        QTest::newRow("10000 levels") << QByteArray(QByteArray("<a>").repeated(10000))
                                      << int(CXmppStreamReader::Failed) << "nested deeper than 64" << 0;
    }
    void ends()
    {
        QFETCH(QByteArray, tail);
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(int, dispatched);
        CXmppStreamReader reader;
        QList<QDomElement> elements;
        reader.feed(Header, &elements);
        QCOMPARE(int(reader.feed(tail, &elements)), status);
        QVERIFY2(reader.errorString().contains(error), qPrintable(reader.errorString()));
        QCOMPARE(elements.size(), dispatched);
        // Nothing more is read once it ended.
        QCOMPARE(int(reader.feed(Iq, &elements)), status == CXmppStreamReader::Reading ? 0 : status);
    }

    void badRoots_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("stanza without a header") << Iq;
        QTest::newRow("stream in another namespace") << QByteArray("<stream:stream xmlns:stream='urn:other'>");
        QTest::newRow("a DTD") << QByteArray("<!DOCTYPE x [<!ENTITY a 'aaaa'>]><stream:stream "
                                             "xmlns:stream='http://etherx.jabber.org/streams'>");
    }
    void badRoots()
    {
        QFETCH(QByteArray, data);
        CXmppStreamReader reader;
        QList<QDomElement> elements;
        QCOMPARE(reader.feed(data, &elements), CXmppStreamReader::Failed);
        QVERIFY(elements.isEmpty());
    }

    // A stanza over 1 MiB ends the reading whether it arrives at once or in
    // pieces, and whether the bytes are text or one endless start tag.
    void sizeBound_data()
    {
        QTest::addColumn<QByteArray>("stanza");
        QTest::addColumn<int>("pieceSize");
        QTest::addColumn<bool>("fails");
        const QByteArray big = "<message><body>" + QByteArray(2 * 1024 * 1024, 'x') + "</body></message>";
        const QByteArray tag = "<message a='" + QByteArray(2 * 1024 * 1024, 'x') + "'/>";
        const QByteArray fits = "<message><body>" + QByteArray(1000 * 1000, 'x') + "</body></message>";
        QTest::newRow("2 MiB in one read") << big << big.size() << true;
        QTest::newRow("2 MiB in 4 KiB reads") << big << 4096 << true;
        QTest::newRow("2 MiB start tag in 4 KiB reads") << tag << 4096 << true;
        QTest::newRow("2 MiB start tag in one read") << tag << tag.size() << true;
        // Nothing but the bound on what waits for its end stops these.
        const QByteArray endless = "<message><body>" + QByteArray(2 * 1024 * 1024, 'x');
        const QByteArray endlessTag = "<message a='" + QByteArray(2 * 1024 * 1024, 'x');
        QTest::newRow("2 MiB never ending, in 4 KiB reads") << endless << 4096 << true;
        QTest::newRow("2 MiB never ending, in one read") << endless << endless.size() << true;
        QTest::newRow("2 MiB start tag never ending, in 4 KiB reads") << endlessTag << 4096 << true;
        QTest::newRow("1,000,000 bytes in 512-byte reads") << fits << 512 << false;
    }
    void sizeBound()
    {
        QFETCH(QByteArray, stanza);
        QFETCH(int, pieceSize);
        QFETCH(bool, fails);
        CXmppStreamReader reader;
        QList<QDomElement> elements;
        reader.feed(Header, &elements);
        for (const QByteArray &piece : split(stanza, pieceSize)) {
            if (reader.feed(piece, &elements) != CXmppStreamReader::Reading)
                break;
        }
        QCOMPARE(reader.status() == CXmppStreamReader::Failed, fails);
        QCOMPARE(elements.size(), fails ? 0 : 1);
        if (fails)
            QVERIFY2(reader.errorString().contains("larger than 1048576"), qPrintable(reader.errorString()));
    }

    // Keep-alive white space between stanzas never adds up to the bound.
    void whiteSpaceDoesNotCount()
    {
        CXmppStreamReader reader;
        QList<QDomElement> elements;
        reader.feed(Header, &elements);
        for (int i = 0; i < 300; ++i)
            QCOMPARE(reader.feed(QByteArray(8192, ' '), &elements), CXmppStreamReader::Reading);
        reader.feed(Iq, &elements);
        QCOMPARE(elements.size(), 1);
    }

    void resetStartsAnewStream()
    {
        CXmppStreamReader reader;
        QList<QDomElement> elements;
        reader.feed(Header + Message.left(20), &elements);
        reader.reset();
        reader.feed(Header + Iq, &elements);
        QCOMPARE(describe(reader, elements), (QStringList{"!header", "iq jabber:client"}));
        reader.feed("</stream:stream>", &elements);
        QCOMPARE(reader.status(), CXmppStreamReader::Ended);
        reader.reset();
        QCOMPARE(reader.status(), CXmppStreamReader::Reading);
    }
};

QTEST_GUILESS_MAIN(StreamReaderTest)
#include "tst_streamreader.moc"
