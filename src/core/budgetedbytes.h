#ifndef BUDGETEDBYTES_H
#define BUDGETEDBYTES_H

#include <QByteArray>
#include <QIODevice>

// Bytes for a decoder, given only while the reading thread has used less
// CPU time than a budget since the device was opened: once it is spent the
// device gives nothing more, as a file that ends there, and says so. The
// decoder then stops at its next read, so what no check foresaw costs at
// most the budget, a millisecond and one read's work. CPU time, not wall time: a loaded
// machine slows the decode, yet spends no more of the budget.
//
// Opened by its constructor, read-only, in the thread that is to decode.
class BudgetedBytes : public QIODevice
{
    Q_OBJECT
public:
    BudgetedBytes(const QByteArray &bytes, qint64 budgetMs, QObject *parent = nullptr);

    // Whether the budget ran out: a read was refused for it, or the thread
    // has used it up by now.
    bool spent() const;

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }
    bool seek(qint64 pos) override;

    // The CPU time the calling thread has used, in nanoseconds.
    static qint64 threadCpuNs();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray m_bytes;
    const qint64 m_deadlineNs;
    mutable bool m_spent = false;
    // When the thread's CPU clock is next looked at, in wall time.
    mutable qint64 m_nextLookNs = 0;
};

#endif // BUDGETEDBYTES_H
