#ifndef CDROPPEDSTANZAS_H
#define CDROPPEDSTANZAS_H

#include <QHash>
#include <QObject>
#include <QString>

class QTimer;

// Leaves a trace of stanzas dropped on purpose (a forged carbon copy, a
// roster push or presence from a stranger) without letting a flood of them
// flood the log: the first of a kind gets a line naming its sender at once;
// those that follow within interval() are counted, and one line with the
// count and the last sender follows when the interval ends. So each kind
// writes at most one line per interval (a minute).
//
// Lives in its owner's thread.
class CDroppedStanzas : public QObject
{
    Q_OBJECT
public:
    // owner names the lines ("CXmppClientStream").
    explicit CDroppedStanzas(const QString &owner, QObject *parent = nullptr);
    ~CDroppedStanzas() override;

    // kind in the plural ("forged carbon copies"); sender as the stanza
    // gave it.
    void note(const QString &kind, const QString &sender);

    // Milliseconds, 60000 unless set; tests shorten it.
    int interval() const { return mInterval; }
    void setInterval(int ms);

private:
    struct Kind
    {
        QTimer *timer = nullptr;
        int dropped = 0;
        QString lastSender;
    };
    void flush(const QString &kind);

    QString mOwner;
    QHash<QString, Kind> mKinds;
    int mInterval = 60000;

    Q_DISABLE_COPY(CDroppedStanzas)
};

#endif // CDROPPEDSTANZAS_H
