#ifndef CATM_H
#define CATM_H

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QObject>
#include <QStringList>

class QTimer;
class WaitObject;

// The automation runner: reads a test script line by line, posts commands to
// the components as ATcommandEvent and waits for their ATeventEvent answers,
// matched against the patterns of the script's "on" lines. The verdict,
// "TEST PASSED" or "TEST FAILED", goes to the log, and the runner ends the
// program with the command "exit". Without a script it stays idle.
//
// The script starts once the event loop runs, so that the settings folder
// and the components that take commands are in place.
class CATM : public QObject
{
    Q_OBJECT
public:
    CATM(const QString &script, QObject *parent);
    ~CATM() override;

    // Performs lines until one makes the runner wait or stop, or the end.
    void continue_the_script();
    // Splits one script line into words (quotes and backslashes as a shell).
    static QStringList parse_script_line(const QString &line);
    void print_wo_list() const;

    bool isIdle() const { return !m_file.isOpen(); }
    bool isWaiting() const { return m_waiting; }

    // Timings, for tests: the wait without a time (30000 ms) and the
    // activity feed's period (60000 ms). Set them before the event loop runs.
    void setDefaultWaitMs(int ms) { m_defaultWaitMs = ms; }
    void setActivityIntervalMs(int ms) { m_activityIntervalMs = ms; }

    static const int MaxActivityValues = 19;

    // Removes a network block that a scripted run left in the settings (one
    // that was killed before it could unblock); true when there was one.
    static bool clearLeftoverNetworkBlock();
    // The milliseconds a "wait" word stands for: seconds × 1000, clamped to
    // what a timer takes; a word that is not a number counts as 0.
    static int waitMs(const QString &seconds);

public slots:
    void handle_timeout();
    void handle_1min_timeout();

protected:
    void customEvent(QEvent *event) override;

private slots:
    void start_the_script();

private:
    void postCommand(const QStringList &words);
    void stopWaiting();
    void keepWaiting();
    void startActivityFeed(const QStringList &words, int *values, int *count, int *index, const char *invalidTrace,
                           const char *sendTrace);
    void setNetworkBlocked(bool blocked);

    QString m_scriptPath;
    QFile m_file;
    QTimer *m_timeoutTimer = nullptr;
    QTimer *m_minuteTimer = nullptr;
    int m_ka[MaxActivityValues] = {};
    int m_ka_num = 0;
    int m_ka_index = 0;
    int m_ma[MaxActivityValues] = {};
    int m_ma_num = 0;
    int m_ma_index = 0;
    QList<WaitObject *> mp_wo_list;
    int m_lineNo = 0;
    QDateTime m_deadline;
    bool m_waiting = false;
    bool m_networkBlocked = false;
    int m_defaultWaitMs = 30000;
    int m_activityIntervalMs = 60000;
};

#endif // CATM_H
