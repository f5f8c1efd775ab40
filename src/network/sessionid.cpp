#include "sessionid.h"

#include "core/cbiasedtime.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/czirko.h"
#include "core/trace.h"

#include <QDataStream>
#include <QDebug>

namespace {
const char *const group = "Zirko";
const char *const key = "session_id";
// A session that ends sooner is replaced rather than used.
const qint64 minimumSecondsLeft = 61;
} // namespace

SessionId::SessionId(const QString &id, const QDateTime &validTill, const QString &uid)
    : m_id(id)
    , m_validTill(validTill)
    , m_uid(uid)
{
}

bool SessionId::isValid() const
{
    if (m_id.isEmpty() || !m_validTill.isValid())
        return false;
    if (CBiasedTime::currentDateTime().secsTo(m_validTill) < minimumSecondsLeft)
        return false;
    return m_uid == CZirko::userId();
}

void SessionId::clear()
{
    m_id.clear();
    m_validTill = QDateTime();
    m_uid.clear();
}

SessionId SessionId::load()
{
    registerMetaType();
    CSettingsV2RO settings;
    settings.beginGroup(QLatin1String(group));
    const QVariant value = settings.value(QLatin1String(key));
    settings.endGroup();
    if (value.userType() != qMetaTypeId<SessionId>()) {
        if (!value.isNull())
            qWarning() << Z_FUNC << ": stored value is not a session id, type" << value.typeName();
        return SessionId();
    }
    return value.value<SessionId>();
}

void SessionId::save() const
{
    registerMetaType();
    CSettingsV2RW settings;
    settings.beginGroup(QLatin1String(group));
    settings.setValue(QLatin1String(key), QVariant::fromValue(*this));
    settings.endGroup();
}

void SessionId::registerMetaType()
{
    static const int id = [] {
        qRegisterMetaTypeStreamOperators<SessionId>("SessionId");
        return qRegisterMetaType<SessionId>("SessionId");
    }();
    Q_UNUSED(id)
}

QDebug operator<<(QDebug debug, const SessionId &sessionId)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "SessionId (" << CZirko::passwordMask(sessionId.id()) << ' '
                              << sessionId.validTill().toString(Qt::ISODate) << " uid of "
                              << sessionId.uid().size() << " characters)";
    return debug;
}

QDataStream &operator<<(QDataStream &stream, const SessionId &sessionId)
{
    stream << sessionId.id() << sessionId.validTill() << sessionId.uid();
    return stream;
}

QDataStream &operator>>(QDataStream &stream, SessionId &sessionId)
{
    QString id;
    QDateTime validTill;
    QString uid;
    stream >> id >> validTill >> uid;
    if (stream.status() != QDataStream::Ok) {
        qWarning() << "SessionId: stored session id is cut or damaged, not used";
        sessionId = SessionId();
        return stream;
    }
    sessionId = SessionId(id, validTill, uid);
    return stream;
}
