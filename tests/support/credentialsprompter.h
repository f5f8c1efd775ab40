#ifndef CREDENTIALSPROMPTER_H
#define CREDENTIALSPROMPTER_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QDialog;

// Plays the user in front of the proxy credentials dialog: it watches for
// each credentials dialog that opens (also inside a nested modal loop),
// notes what it shows and answers it with the next scripted answer; with
// no answer left it cancels.
class CredentialsPrompter : public QObject
{
    Q_OBJECT
public:
    struct Answer
    {
        bool accept = false;
        bool fill = false;
        QString user;
        QString password;
        bool remember = false;
    };
    static Answer accept(const QString &user, const QString &password, bool remember = false);
    // OK with the fields as the dialog showed them.
    static Answer acceptAsShown();
    static Answer cancel();

    // What a dialog showed when it opened.
    struct Seen
    {
        QString label;
        QString user;
        QString password;
        bool remember = false;
    };

    explicit CredentialsPrompter(const QList<Answer> &answers = {}, QObject *parent = nullptr);

    void setAnswers(const QList<Answer> &answers) { m_answers = answers; }
    QList<Seen> seen() const { return m_seen; }
    int count() const { return m_seen.size(); }

private slots:
    void look();

private:
    QTimer m_timer;
    QList<Answer> m_answers;
    QList<Seen> m_seen;
    QPointer<QDialog> m_last;
};

#endif // CREDENTIALSPROMPTER_H
