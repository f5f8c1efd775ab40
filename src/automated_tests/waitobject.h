#ifndef WAITOBJECT_H
#define WAITOBJECT_H

#include <QString>
#include <QStringList>

// One answer that the automation runner accepts while it waits: the words
// an answer must start with ("*" matches the rest) and what a match means.
class WaitObject
{
public:
    enum Outcome { Ignore = 0, Next = 1, Failed = 2, Passed = 3 };

    WaitObject();
    WaitObject(const QStringList &words, int outcome);
    // outcome from its marker: "@next", "@failed", "@passed", else ignore.
    WaitObject(const QStringList &words, const QString &marker);
    WaitObject(const WaitObject &other) = default;
    WaitObject &operator=(const WaitObject &other) = default;

    QStringList words() const { return m_words; }
    int outcome() const { return m_outcome; }
    // "@next", "@failed", "@passed"; "@ignore" for anything else.
    QString marker() const;

    static int outcomeOf(const QString &marker);

    // True when the answer starts with the words; traces how it decided.
    bool matches(const QStringList &answer) const;

private:
    QStringList m_words;
    int m_outcome;
};

#endif // WAITOBJECT_H
