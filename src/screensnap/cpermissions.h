#ifndef CPERMISSIONS_H
#define CPERMISSIONS_H

#include <QDebug>
#include <QMetaType>
#include <QString>

// Who may open an uploaded screensnap: anybody with the link, the members of
// its team, or whoever knows the uploader's password.
//
// Two text forms: the settings form ("Public", "Team", "Password"), which
// the text constructor reads back without regard to case, and the wire form
// of toString() ("public", "team", "password:<password>") sent with an
// upload. The password never reaches the debug stream.
class CPermissions
{
public:
    // Of int width: a kind outside the three, read from elsewhere, stays a
    // value the text forms can refuse.
    enum Type : int { Public = 0, Team = 1, Password = 2 };

    CPermissions(Type type = Public);
    // The settings form; anything but "team" or "password" (whole word, any
    // case, no trimming) is Public. The password is always empty.
    explicit CPermissions(const QString &text);

    Type type() const { return m_type; }
    QString password() const { return m_password; }
    void setType(Type type) { m_type = type; }
    void setPassword(const QString &password) { m_password = password; }

    // The wire form; empty for a kind outside the three.
    QString toString() const;
    // The menu label of the kind: "Public", "Team" or "Password:"; never
    // the password.
    QString displayText() const;

    bool operator==(const CPermissions &other) const
    {
        return m_type == other.m_type && m_password == other.m_password;
    }
    bool operator!=(const CPermissions &other) const { return !(*this == other); }

private:
    Type m_type;
    QString m_password;
};

QDebug operator<<(QDebug debug, const CPermissions &permissions);

Q_DECLARE_METATYPE(CPermissions)

#endif // CPERMISSIONS_H
