#include "catm.h"

#include "automated_tests/waitobject.h"
#include "core/atcommandevent.h"
#include "core/ateventevent.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/czirko.h"
#include "core/trace.h"
#include "core/zirkoeventmanager.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <limits>

namespace {

const char *const SuffixGroup = "Zirko";
const char *const SuffixKey = "AutomatedTestURLSuffix";
const char *const BlockedSuffix = ".nonexisting";

// Blank, tab, line feed, vertical tab, form feed and carriage return only.
bool isBlank(QChar c)
{
    switch (c.unicode()) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
        return true;
    default:
        return false;
    }
}

} // namespace

CATM::CATM(const QString &script, QObject *parent)
    : QObject(parent)
    , m_scriptPath(script)
{
    if (script.isEmpty()) {
        qDebug() << "CATM::CATM: at [1] return";
        return;
    }
    if (!QFileInfo::exists(script)) {
        qDebug() << "CATM::CATM: unable to locate test " << script;
        qDebug() << "CATM::CATM: at [2] return";
        return;
    }
    m_file.setFileName(script);
    if (!m_file.open(QIODevice::ReadOnly)) {
        qDebug() << "CATM::CATM: unable to open script " << script;
        qDebug() << "CATM::CATM: at [3] return";
        return;
    }
    ZirkoEventManager::instance()->registerReceiver(this, ZirkoEvent::ATevent);
    m_timeoutTimer = new QTimer(this);
    m_timeoutTimer->setSingleShot(true);
    connect(m_timeoutTimer, &QTimer::timeout, this, &CATM::handle_timeout);
    m_minuteTimer = new QTimer(this);
    connect(m_minuteTimer, &QTimer::timeout, this, &CATM::handle_1min_timeout);
    // The runner is made with the application object, before the settings
    // folder is chosen and before any component listens: start with the loop.
    QMetaObject::invokeMethod(this, "start_the_script", Qt::QueuedConnection);
    qDebug() << "CATM::CATM: at [4]";
}

CATM::~CATM()
{
    qDeleteAll(mp_wo_list);
    mp_wo_list.clear();
    // A blocked network must not stay blocked for later runs.
    if (m_networkBlocked)
        setNetworkBlocked(false);
}

bool CATM::clearLeftoverNetworkBlock()
{
    {
        CSettingsV2RO settings;
        settings.beginGroup(QLatin1String(SuffixGroup));
        const QString suffix = settings.value(QLatin1String(SuffixKey)).toString();
        settings.endGroup();
        if (suffix.isEmpty())
            return false;
    }
    qDebug() << Z_FUNC << ": at [1] clearing a network block left behind";
    CSettingsV2RW settings;
    settings.beginGroup(QLatin1String(SuffixGroup));
    settings.remove(QLatin1String(SuffixKey));
    settings.endGroup();
    return true;
}

int CATM::waitMs(const QString &seconds)
{
    const QString word = seconds.trimmed();
    bool ok = false;
    qint64 value = word.toLongLong(&ok);
    if (!ok) {
        // Digits beyond the 64-bit range are still a (huge) number.
        static const QRegularExpression digits(QStringLiteral("^\\+?[0-9]+$"));
        value = digits.match(word).hasMatch() ? std::numeric_limits<qint64>::max() : 0;
    }
    const qint64 maxSeconds = std::numeric_limits<int>::max() / 1000;
    if (value > maxSeconds)
        return std::numeric_limits<int>::max();
    return int(qMax<qint64>(0, value) * 1000);
}

void CATM::start_the_script()
{
    // A run that ended without unblocking (a crash) may have left its block.
    clearLeftoverNetworkBlock();
    continue_the_script();
}

QStringList CATM::parse_script_line(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return QStringList();
    if (trimmed.startsWith(QLatin1Char('#')))
        return QStringList{trimmed};

    enum State {
        Between,
        InDouble,
        AfterDouble,
        EscapeDouble,
        InSingle,
        AfterSingle,
        EscapeSingle,
        EscapeStart,
        InPlain
    };
    QStringList words;
    QString word;
    State state = Between;
    for (const QChar c : line) {
        switch (state) {
        case Between:
            if (isBlank(c))
                break;
            word.clear();
            if (c == QLatin1Char('"'))
                state = InDouble;
            else if (c == QLatin1Char('\''))
                state = InSingle;
            else if (c == QLatin1Char('\\'))
                state = EscapeStart;
            else {
                word.append(c);
                state = InPlain;
            }
            break;
        case InDouble:
        case InSingle: {
            const QChar quote = state == InDouble ? QLatin1Char('"') : QLatin1Char('\'');
            if (c == quote)
                state = state == InDouble ? AfterDouble : AfterSingle;
            else if (c == QLatin1Char('\\'))
                state = state == InDouble ? EscapeDouble : EscapeSingle;
            else
                word.append(c);
            break;
        }
        case AfterDouble:
        case AfterSingle: {
            const QChar quote = state == AfterDouble ? QLatin1Char('"') : QLatin1Char('\'');
            if (c == quote) {
                // Two quotes in a row stand for one quote in the word.
                word.append(c);
                state = state == AfterDouble ? InDouble : InSingle;
            } else if (isBlank(c)) {
                words << word;
                word.clear();
                state = Between;
            } else {
                words << word;
                word = QString(c);
                state = InPlain;
            }
            break;
        }
        case EscapeDouble:
            word.append(c);
            state = InDouble;
            break;
        case EscapeSingle:
            word.append(c);
            state = InSingle;
            break;
        case EscapeStart:
            word.append(c);
            state = InPlain;
            break;
        case InPlain:
            if (isBlank(c)) {
                words << word;
                word.clear();
                state = Between;
            } else {
                word.append(c);
            }
            break;
        }
    }
    if (!word.isEmpty())
        words << word;
    return words;
}

void CATM::postCommand(const QStringList &words)
{
    ZirkoEventManager::instance()->sendEvent(new ATcommandEvent(words));
}

void CATM::continue_the_script()
{
    if (!m_file.isOpen())
        return;
    while (!m_file.atEnd()) {
        const QString line = QString::fromLocal8Bit(m_file.readLine());
        ++m_lineNo;
        const QStringList sl = parse_script_line(line);
        qDebug() << Z_FUNC << ": at [2] lineNo=" << m_lineNo << " sl=" << ATcommandEvent::shownCommand(sl);

        if (sl.isEmpty() || sl.first().startsWith(QLatin1Char('#')))
            continue;

        const QString command = sl.first();
        if (command == QLatin1String("wait")) {
            int ms = m_defaultWaitMs;
            if (sl.size() > 1) {
                ms = waitMs(sl.at(1));
                qDebug() << Z_FUNC << ": at [2.1] tm=" << ms;
            }
            m_deadline = QDateTime::currentDateTimeUtc().addMSecs(ms);
            m_waiting = true;
            m_timeoutTimer->start(ms);
            return;
        }
        if (command == QLatin1String("settext") || command == QLatin1String("click") || command == QLatin1String("ping")
            || command == QLatin1String("choose") || command == QLatin1String("activate")
            || command == QLatin1String("verify")) {
            postCommand(sl);
        } else if (command == QLatin1String("exit")) {
            postCommand(sl);
            return;
        } else if (command == QLatin1String("passed")) {
            qDebug() << Z_FUNC << ": at [2.2] TEST PASSED";
            postCommand(QStringList{QStringLiteral("exit")});
        } else if (command == QLatin1String("network")) {
            if (sl.size() > 1 && sl.at(1) == QLatin1String("block"))
                setNetworkBlocked(true);
            else if (sl.size() > 1 && sl.at(1) == QLatin1String("unblock"))
                setNetworkBlocked(false);
        } else if (command == QLatin1String("keyboard_activity")) {
            startActivityFeed(sl, m_ka, &m_ka_num, &m_ka_index, ": at [2.3] warning: invalid ", ": at [2.4] sl2=");
        } else if (command == QLatin1String("mouse_activity")) {
            startActivityFeed(sl, m_ma, &m_ma_num, &m_ma_index, ": at [3.1] warning: invalid ", ": at [3.2] sl2=");
        } else if (command == QLatin1String("on")) {
            for (int i = 1; i < sl.size(); ++i) {
                if (sl.at(i).startsWith(QLatin1Char('@')))
                    mp_wo_list.append(new WaitObject(sl.mid(1, i - 1), sl.at(i)));
            }
        } else {
            qDebug() << Z_FUNC << ": at [7] unknown directive: " << command << " ignored";
        }
    }
    qDebug() << Z_FUNC << ": script complete TEST PASSED";
    postCommand(QStringList{QStringLiteral("exit")});
}

void CATM::startActivityFeed(const QStringList &words, int *values, int *count, int *index, const char *invalidTrace,
                             const char *sendTrace)
{
    if (words.size() < 2) {
        qDebug() << Z_FUNC << invalidTrace << words.first();
        return;
    }
    *count = qMin(words.size() - 1, int(MaxActivityValues));
    *index = 0;
    for (int i = 0; i < *count; ++i)
        values[i] = words.at(i + 1).toInt();
    const QStringList sl2{words.first(), QString::number(values[0])};
    qDebug() << Z_FUNC << sendTrace << sl2;
    postCommand(sl2);
    m_minuteTimer->start(m_activityIntervalMs);
}

void CATM::handle_1min_timeout()
{
    qDebug() << Z_FUNC << ": at [0], m_ka_num=" << m_ka_num << " m_ka_index=" << m_ka_index
             << " m_ma_num=" << m_ma_num << " m_ma_index=" << m_ma_index;
    bool sent = false;
    if (m_ka_index + 1 < m_ka_num) {
        ++m_ka_index;
        postCommand(QStringList{QStringLiteral("keyboard_activity"), QString::number(m_ka[m_ka_index])});
        sent = true;
    }
    if (m_ma_index + 1 < m_ma_num) {
        ++m_ma_index;
        postCommand(QStringList{QStringLiteral("mouse_activity"), QString::number(m_ma[m_ma_index])});
        sent = true;
    }
    if (!sent)
        m_minuteTimer->stop();
}

void CATM::setNetworkBlocked(bool blocked)
{
    qDebug() << Z_FUNC << ": blocked ==" << blocked;
    {
        CSettingsV2RW settings;
        settings.beginGroup(QLatin1String(SuffixGroup));
        settings.setValue(QLatin1String(SuffixKey), blocked ? QLatin1String(BlockedSuffix) : QLatin1String(""));
        settings.endGroup();
    }
    m_networkBlocked = blocked;
}

void CATM::print_wo_list() const
{
    qDebug() << Z_FUNC << ": at [0], mp_wo_list:";
    for (const WaitObject *wo : mp_wo_list)
        qDebug() << wo->words() << wo->marker();
    qDebug() << Z_FUNC << ": at [1] total:" << mp_wo_list.size();
}

void CATM::stopWaiting()
{
    m_waiting = false;
    m_timeoutTimer->stop();
}

void CATM::keepWaiting()
{
    const qint64 remaining = QDateTime::currentDateTimeUtc().msecsTo(m_deadline);
    if (remaining <= 0) {
        stopWaiting();
        qDebug() << Z_FUNC << ": at [5.1] TEST FAILED (timeout)";
        postCommand(QStringList{QStringLiteral("exit")});
        return;
    }
    m_timeoutTimer->start(int(remaining));
}

void CATM::customEvent(QEvent *event)
{
    if (event->type() != QEvent::Type(ZirkoEvent::ATevent)) {
        QObject::customEvent(event);
        return;
    }
    const QStringList sl = static_cast<ATeventEvent *>(event)->report();
    qDebug() << Z_FUNC << ": at [1] sl=" << sl;
    if (sl.isEmpty())
        return;
    // Outside a wait (before the first one, after a verdict) an answer has
    // nothing to decide: a late answer must not add a second verdict.
    if (!m_waiting) {
        qDebug() << Z_FUNC << ": at [1.1] not waiting, answer ignored";
        return;
    }

    for (WaitObject *wo : qAsConst(mp_wo_list)) {
        if (!wo->matches(sl))
            continue;
        switch (wo->outcome()) {
        case WaitObject::Next:
            stopWaiting();
            qDeleteAll(mp_wo_list);
            mp_wo_list.clear();
            continue_the_script();
            return;
        case WaitObject::Failed:
            stopWaiting();
            qDebug() << Z_FUNC << ": at [5.2] TEST FAILED";
            postCommand(QStringList{QStringLiteral("exit")});
            return;
        case WaitObject::Passed:
            stopWaiting();
            qDebug() << Z_FUNC << ": at [5.3] TEST PASSED";
            postCommand(QStringList{QStringLiteral("exit")});
            return;
        default:
            keepWaiting();
            return;
        }
    }
    qDebug() << Z_FUNC << ": at [6] warning: no more wayouts, what to do? lineNo==" << m_lineNo;
    print_wo_list();
    keepWaiting();
}

void CATM::handle_timeout()
{
    if (!m_waiting)
        return;
    print_wo_list();
    stopWaiting();
    qDebug() << Z_FUNC << ": at [1] TEST FAILED (timeout)";
    postCommand(QStringList{QStringLiteral("exit")});
}
