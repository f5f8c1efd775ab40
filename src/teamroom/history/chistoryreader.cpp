#include "chistoryreader.h"
#include "chistoryreader_p.h"

#include <QDir>

#include "core/cgivenupthreads.h"
#include "core/czirko.h"
#include "core/trace.h"
#include "teamroom/history/jidhistorypath.h"

namespace {

CHistoryReader::FileTime &creationTimeSource()
{
    static CHistoryReader::FileTime source;
    return source;
}

// A conversation file is named by its start in seconds since 1970.
bool isConversationFileName(const QString &name)
{
    if (name.isEmpty() || name.size() > 10)
        return false;
    for (const QChar c : name) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return name.toULongLong() <= 4294967295ull;
}

} // namespace

CHistoryReaderPrivate::CHistoryReaderPrivate(CHistoryReader *q)
    : q_ptr(q)
    , engine(new CHistoryEngine)
{
    QObject::connect(engine, SIGNAL(finished()), q, SLOT(_q_handleEngineFinished()));
}

CHistoryReaderPrivate::~CHistoryReaderPrivate()
{
    // The chat windows go with the program: the wait shares the end's one
    // bound, and a read that outlasts it is the end's to await.
    engine->disconnect(q_ptr);
    engine->stop();
    CGivenUpThreads::deleteOrGiveUp(engine, "the history read");
}

QFileInfoList CHistoryReaderPrivate::conversationFiles(const QString &jid) const
{
    const QString folder = jidHistoryPath(jid);
    if (folder.isEmpty())
        return {};
    QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Time);
    for (auto it = files.begin(); it != files.end();) {
        if (isConversationFileName(it->fileName())) {
            ++it;
            continue;
        }
        qWarning().noquote() << "CHistoryReader: skipped" << it->absoluteFilePath()
                             << "- not a conversation file (its name is no number)";
        it = files.erase(it);
    }
    return files;
}

void CHistoryReaderPrivate::disownRuns()
{
    engine->stop();
    engine->wait();
    // finished() of the stopped run may still be queued.
    deliveredRuns = startedRuns;
}

void CHistoryReaderPrivate::forgetPages()
{
    fileNames.clear();
    page = HistoryPage();
    earlierStarts.clear();
}

void CHistoryReaderPrivate::load(const QStringList &files, int runMode, const QString &name,
                                 CHistoryEngine::Extent extent)
{
    fileNames = files;
    mode = runMode;
    interlocutorUserName = name;
    run(extent, HistoryPosition());
}

void CHistoryReaderPrivate::loadPage(const HistoryPosition &from)
{
    run(CHistoryEngine::PageFrom, from);
}

void CHistoryReaderPrivate::run(CHistoryEngine::Extent extent, const HistoryPosition &from)
{
    engine->stop();
    engine->wait();
    engine->setFileNames(fileNames);
    engine->setMode(mode);
    engine->setInterlocutorUserName(interlocutorUserName);
    engine->setExtent(extent, from);
    ++startedRuns;
    engine->start(QThread::InheritPriority);
}

// finished() of a run that a newer load stopped may come while the newer one
// runs, or after it: only the last run's text goes out, once.
void CHistoryReaderPrivate::_q_handleEngineFinished()
{
    Q_Q(CHistoryReader);
    if (engine->finishedRuns() != startedRuns || deliveredRuns == startedRuns)
        return;
    deliveredRuns = startedRuns;
    page = engine->page();
    const QString html = engine->html();
    if (!html.isEmpty())
        emit q->loadingFinished(html);
}

CHistoryReader::CHistoryReader(QObject *parent)
    : QObject(parent)
    , d_ptr(new CHistoryReaderPrivate(this))
{
}

CHistoryReader::~CHistoryReader() = default;

QDateTime CHistoryReader::lastConversationDateTime() const
{
    Q_D(const CHistoryReader);
    return d->lastConversationDateTime;
}

bool CHistoryReader::hasHistory() const
{
    const QString root = CZirko::location(CZirko::ChatHistoryLocation);
    if (root.isEmpty())
        return false;
    const QDir history(root);
    const QStringList partners = history.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &partner : partners) {
        const QDir folder(history.filePath(partner));
        if (!folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty())
            return true;
    }
    return false;
}

bool CHistoryReader::hasEarlierPage() const
{
    Q_D(const CHistoryReader);
    return d->page.earlier;
}

bool CHistoryReader::hasLaterPage() const
{
    Q_D(const CHistoryReader);
    return d->page.later;
}

int CHistoryReader::pageNumber() const
{
    Q_D(const CHistoryReader);
    return d->earlierStarts.size() + 1;
}

bool CHistoryReader::isLoading() const
{
    Q_D(const CHistoryReader);
    return d->isLoading();
}

void CHistoryReader::loadLaterPage()
{
    Q_D(CHistoryReader);
    if (d->isLoading() || !d->page.later)
        return;
    d->earlierStarts.append(d->page.start);
    d->loadPage(d->page.end);
}

void CHistoryReader::loadEarlierPage()
{
    Q_D(CHistoryReader);
    if (d->isLoading() || d->earlierStarts.isEmpty())
        return;
    d->loadPage(d->earlierStarts.takeLast());
}

void CHistoryReader::setCreationTimeSource(const FileTime &source)
{
    creationTimeSource() = source;
}

QDateTime CHistoryReader::creationTime(const QFileInfo &file)
{
    const FileTime &source = creationTimeSource();
    return source ? source(file) : file.metadataChangeTime();
}

void CHistoryReader::loadLastConversation(const QString &jid, const QString &interlocutorUserName)
{
    Q_D(CHistoryReader);
    d->disownRuns();
    d->forgetPages();
    d->lastConversationDateTime = QDateTime();
    const QFileInfoList files = d->conversationFiles(jid);
    if (files.isEmpty())
        return;
    const QFileInfo &newest = files.first();
    bool parsed = false;
    const uint start = newest.baseName().toUInt(&parsed, 10);
    if (parsed)
        d->lastConversationDateTime = QDateTime::fromSecsSinceEpoch(start);
    else
        qWarning() << "CHistoryReader: error while parse last conversation date time";
    d->load({newest.absoluteFilePath()}, CHistoryEngine::RecentMode, interlocutorUserName, CHistoryEngine::LastPage);
}

QDate CHistoryReader::loadHistory(const QString &jid, const QString &interlocutorUserName, const QDate &date)
{
    Q_D(CHistoryReader);
    d->disownRuns();
    d->forgetPages();
    QDate day = date;
    QStringList taken;
    const QFileInfoList files = d->conversationFiles(jid);
    for (const QFileInfo &file : files) {
        const QDate created = creationTime(file).date();
        if (day.isNull())
            day = created;
        if (created == day)
            taken << file.absoluteFilePath();
    }
    if (!taken.isEmpty())
        d->load(taken, CHistoryEngine::HistoryMode, interlocutorUserName, CHistoryEngine::PageFrom);
    return day;
}

void CHistoryReader::loadFile(const QString &fileName, const QString &interlocutorUserName)
{
    Q_D(CHistoryReader);
    d->disownRuns();
    d->forgetPages();
    if (fileName.isEmpty()) {
        qWarning() << "CHistoryReader: file name is empty!";
        return;
    }
    if (!QFileInfo::exists(fileName)) {
        qWarning().noquote().nospace() << "CHistoryReader: file " << fileName << " not exists";
        return;
    }
    d->load({fileName}, CHistoryEngine::HistoryMode, interlocutorUserName, CHistoryEngine::PageFrom);
}

QList<QDate> CHistoryReader::conversationsInThisMonth(const QString &jid, const QDate &date)
{
    Q_D(CHistoryReader);
    QList<QDate> days;
    const QFileInfoList files = d->conversationFiles(jid);
    for (const QFileInfo &file : files) {
        const QDate created = creationTime(file).date();
        if (created.year() == date.year() && created.month() == date.month() && !days.contains(created))
            days << created;
    }
    return days;
}

void CHistoryReader::setDateTimeFormat(const QString &format)
{
    Q_D(CHistoryReader);
    d->engine->setDateTimeFormat(format);
}

#include "moc_chistoryreader.cpp"
