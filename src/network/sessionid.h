#ifndef SESSIONID_H
#define SESSIONID_H

#include <QDateTime>
#include <QMetaType>
#include <QString>

class QDataStream;
class QDebug;

// The web API's session for the signed-in user: the id the server issued,
// the moment until which it accepts it, and the user it belongs to. It is
// good for reuse while at least 61 seconds remain and the user is still the
// signed-in one. Kept in group "Zirko", key "session_id" of the settings;
// the id authenticates requests, so traces show it only masked.
class SessionId
{
public:
    SessionId(const QString &id = QString(), const QDateTime &validTill = QDateTime(),
              const QString &uid = QString());

    QString id() const { return m_id; }
    QDateTime validTill() const { return m_validTill; }
    QString uid() const { return m_uid; }

    bool isValid() const;
    void clear();

    static SessionId load();
    void save() const;

    // The meta type "SessionId" with its stream operators; settings values
    // of the type can only be read once it is registered.
    static void registerMetaType();

private:
    QString m_id;
    QDateTime m_validTill;
    QString m_uid;

    friend QDataStream &operator>>(QDataStream &stream, SessionId &sessionId);
};

Q_DECLARE_METATYPE(SessionId)

// "SessionId (***** <valid-till> <uid>)": the id as one "*" per character.
QDebug operator<<(QDebug debug, const SessionId &sessionId);
QDataStream &operator<<(QDataStream &stream, const SessionId &sessionId);
QDataStream &operator>>(QDataStream &stream, SessionId &sessionId);

#endif // SESSIONID_H
