// The conversation view with the newest conversation of 20,000 messages:
// putting its HTML into the view against QTextBrowser::setHtml of the same
// HTML, one live line appended to that full view against the same append
// to an empty view, and painting a search text's matches against a
// QTextDocument::find loop over the same document.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTextBrowser>
#include <cstdio>

#include "account/cuserdata.h"
#include "app/startup.h"
#include "core/configv2.h"
#include "core/czirko.h"
#include "shared/cdefaulthighlighter.h"
#include "support/benchutil.h"
#include "teamroom/cmessageview.h"
#include "teamroom/history/chistoryreader.h"
#include "teamroom/history/jidhistorypath.h"

namespace {
const QString Ann = QStringLiteral("ann@example.com");
// A text of a few hundred matches: each find() copies the whole block the
// history puts its lines in, so the reference grows with every match.
const QString Pattern = QStringLiteral("thanks meeting");

void printFigure(const char *what, const QVector<double> &ours, const QVector<double> &reference)
{
    const double o = Bench::median(ours), r = Bench::median(reference);
    std::printf("%-62s %10.3f ms  reference %10.3f ms  ratio %.2fx\n", what, o, r, o / r);
}

template<typename F>
double timed(F &&work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        qFatal("usage: bench_conversation_view CONFIG_DIR HISTORY_FILE");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    registerMetaTypes();
    ConfigV2::set_path2files(QString::fromLocal8Bit(argv[1]));
    CUserData::setUserIdReceived(QStringLiteral("me"));
    CUserData::setUserName(QStringLiteral("Bo"));
    CZirko::createLocations();
    const QString folder = jidHistoryPath(Ann);
    QDir().mkpath(folder);
    QFile::copy(QString::fromLocal8Bit(argv[2]), folder + QStringLiteral("/1700000000"));
    const int runs = 10;

    QString html;
    {
        CHistoryReader reader;
        reader.setDateTimeFormat(QStringLiteral("(hh:mm:ss)"));
        QEventLoop loop;
        QObject::connect(&reader, &CHistoryReader::loadingFinished, &loop, [&](const QString &text) {
            html = text;
            loop.quit();
        });
        reader.loadLastConversation(Ann, QStringLiteral("Ann"));
        loop.exec();
    }

    QVector<double> loadMs, setHtmlMs, fullAppendMs, emptyAppendMs, paintMs, findMs;
    for (int run = 0; run < runs; ++run) {
        CMessageView view;
        QTextBrowser plain;
        const auto ours = [&] { loadMs << timed([&] { view.handleHistoryLoadingFinished(html); }); };
        const auto reference = [&] { setHtmlMs << timed([&] { plain.setHtml(html); }); };
        Bench::inTurns(run, ours, reference);

        CMessageView empty;
        empty.addMessage(QStringLiteral("first"), QStringLiteral("Ann"), true);
        view.addMessage(QStringLiteral("first"), QStringLiteral("Ann"), true);
        const QString line = QStringLiteral("one more line, see www.example.org/%1").arg(run);
        // Each side starts with nothing posted (the new empty view's polish
        // requests would land in whichever append is timed first), and the
        // two take turns at going first: the first to run meets the caches
        // the full view's first line left cold (it lays out the history).
        const auto full = [&] {
            QCoreApplication::processEvents();
            fullAppendMs << timed([&] { view.addMessage(line, QStringLiteral("Ann"), true); });
        };
        const auto fresh = [&] {
            QCoreApplication::processEvents();
            emptyAppendMs << timed([&] { empty.addMessage(line, QStringLiteral("Ann"), true); });
        };
        Bench::inTurns(run, full, fresh);

        auto *highlighter = view.document()->findChild<CDefaultHighlighter *>();
        paintMs << timed([&] {
            view.setHigihlightedMatches(Pattern, QTextDocument::FindFlags());
            highlighter->rehighlight();
        });
        int found = 0;
        findMs << timed([&] {
            QTextCursor cursor(view.document());
            while (!(cursor = view.document()->find(Pattern, cursor)).isNull())
                ++found;
        });
        if (found == 0)
            qFatal("the search text is not in the conversation");
    }
    std::printf("%d characters of HTML\n", int(html.size()));
    printFigure("newest conversation into the view vs QTextBrowser::setHtml", loadMs, setHtmlMs);
    printFigure("one live line, full view vs empty view", fullAppendMs, emptyAppendMs);
    printFigure("painting a search text vs QTextDocument::find loop", paintMs, findMs);
    return 0;
}
