#include "cnetworkresponse.h"

#include <QStringList>
#include <QUrl>

#include "core/czirko.h"
#include "core/trace.h"
#include "network/cxmlflattener.h"
#include "network/jsonparser.h"

namespace {

const QString kSessionId = QStringLiteral("session_id");

void registerType()
{
    static const int type = qRegisterMetaType<CNetworkResponse>("CNetworkResponse");
    Q_UNUSED(type)
}

QVariantHash asHash(const QVariant &value)
{
    return value.userType() == QMetaType::QVariantHash ? value.toHash() : QVariantHash();
}

QVariantList asList(const QVariant &value)
{
    return value.userType() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

const char *kindName(const QVariant &value)
{
    return value.isValid() ? value.typeName() : "null";
}

// The session id never reaches the log in clear.
// Answer values (names, messages, task texts, ids) stay out of the trace:
// their size shows what came, the session id only masked.
QString traced(const QString &key, const QString &value)
{
    return key == kSessionId ? CZirko::passwordMask(value) : QStringLiteral("<%1 characters>").arg(value.size());
}

QStringList tracedValues(const QMap<QString, QString> &values)
{
    QStringList keys;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        keys << it.key() + QLatin1Char(' ') + traced(it.key(), it.value());
    return keys;
}

} // namespace

CNetworkResponse::CNetworkResponse()
    : m_format(UnknownFormat)
    , m_httpStatusCode(0)
{
    registerType();
    qDebug() << "default CNetworkResponse::CNetworkResponse()";
}

void CNetworkResponse::setFormat(const QVariant &contentType)
{
    const QString type = contentType.toString();
    qDebug() << Z_FUNC << ": at [0] fmt=" << type;
    if (type.contains(QLatin1String("application/json")))
        m_format = JsonFormat;
    else if (type.contains(QLatin1String("text/html")))
        m_format = TextFormat;
    else if (type.contains(QLatin1String("text/xml")) || type.contains(QLatin1String("application/xml")))
        m_format = XmlFormat;
    else
        qDebug() << Z_FUNC << ": at [1] m_format==" << m_format;
}

void CNetworkResponse::setRequestId(const QString &id)
{
    if (!m_taskList.isEmpty() && m_taskList.contractId().isEmpty())
        m_taskList.setContractId(id);
    m_requestId = id;
}

void CNetworkResponse::parseAccording2DetectedFormat()
{
    m_taskList.clearTasks();
    m_taskSetHash.clear();
    qDebug() << Z_FUNC << ": at [0] m_format==" << m_format << "size =" << m_rawData.size();

    switch (m_format) {
    case TextFormat:
        parseText();
        break;
    case HtmlFormat:
        parseHtml();
        break;
    case XmlFormat:
        parseXml();
        break;
    case JsonFormat:
        parseJSON();
        break;
    default:
        qWarning() << Z_FUNC << ": unkonwn response format";
        break;
    }

    if (m_format != UnknownFormat)
        m_serverError = CZirkoNetworkError(value(QStringLiteral("status")), value(QStringLiteral("errmsg")));
    qDebug() << Z_FUNC << ": at [1] server status" << m_serverError.code();
}

CNetworkResponse::Action CNetworkResponse::action() const
{
    if (!m_values.contains(QStringLiteral("action")))
        return NoAction;
    const QString action = m_values.value(QStringLiteral("action")).toLower();
    if (action == QLatin1String("sync_time"))
        return SyncTimeAction;
    if (action == QLatin1String("redo"))
        return RedoAction;
    return NoAction;
}

void CNetworkResponse::parseText()
{
    m_values.clear();
    const QStringList lines = rawContent().split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Servers may end lines with CR LF; the CR is no part of the value
        // ("S_PAUSE\r" must still read as S_PAUSE).
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringList parts = line.split(QLatin1Char('='));
        if (parts.size() >= 2 && !parts.first().isEmpty())
            m_values.insert(parts.at(0), parts.at(1));
    }
}

void CNetworkResponse::parseHtml()
{
    qDebug("%s: Do nothing yet", qPrintable(Trace::functionName(Q_FUNC_INFO)));
}

void CNetworkResponse::parseXml()
{
    const CXmlFlattener flattener(rawContent());
    m_values = flattener.values();
    // Only a document that was read replaces the body: a malformed answer keeps
    // its bytes, so that it still counts as an answer that arrived.
    if (flattener.isLoaded())
        setRawContent(flattener.toString());
}

void CNetworkResponse::parseJSON()
{
    const QString content = rawContent();
    qDebug() << Z_FUNC << ": at [0] rawContent()== <" << content.size() << "characters>";
    Json::ParseError error;
    const QVariant v = Json::Parser(content).parse(&error);
    if (v.isNull()) {
        qDebug() << Z_FUNC << ": at [1.1] v is null, return";
        return;
    }
    qDebug() << Z_FUNC << ": at [1.2] v=" << v.typeName();

    const QVariantHash top = asHash(v);
    const QVariant response = top.value(QStringLiteral("response"));
    QVariantHash answer;
    if (top.contains(QStringLiteral("response")) && !response.isNull()) {
        answer = asHash(response);
    } else {
        qWarning() << Z_FUNC << ": warning: at [2] response is null or outer structure is not the 'response'";
        answer = top;
    }

    for (auto it = answer.constBegin(); it != answer.constEnd(); ++it) {
        const QString &name = it.key();
        const QVariant &member = it.value();
        switch (member.userType()) {
        case QMetaType::Bool: {
            const QString text = member.toBool() ? QStringLiteral("true") : QStringLiteral("false");
            qDebug() << Z_FUNC << "/bool/" << name << traced(name, text);
            m_values.insert(name, text);
            break;
        }
        case QMetaType::ULongLong: {
            const QString text = QString::number(member.toULongLong());
            qDebug() << Z_FUNC << "/qulonglong/" << name << traced(name, text);
            m_values.insert(name, text);
            break;
        }
        case QMetaType::Int: {
            const QString text = QString::number(member.toInt());
            qDebug() << Z_FUNC << "/int/" << name << traced(name, text);
            m_values.insert(name, text);
            break;
        }
        case QMetaType::QString: {
            const QString text = member.toString();
            qDebug() << Z_FUNC << "/string/" << name << traced(name, text);
            m_values.insert(name, text);
            break;
        }
        case QMetaType::QVariantList: {
            // Containers are answer content: their size is traced, not their text.
            const QVariantList list = member.toList();
            qDebug() << Z_FUNC << "/list/" << name << "size =" << list.size();
            if (name == QLatin1String("contracts"))
                parseContracts(list);
            else if (name == QLatin1String("teams"))
                parseTeams(list);
            break;
        }
        case QMetaType::QVariantHash: {
            const QVariantHash hash = member.toHash();
            if (name == QLatin1String("session") || name == QLatin1String("auth_user")) {
                qDebug() << Z_FUNC << "/hash/" << name;
                parsePlainMembers(hash);
            } else {
                qDebug() << Z_FUNC << "/hash/" << name << "size =" << hash.size();
                if (name == QLatin1String("meter"))
                    parseMeter(hash);
                else if (name == QLatin1String("task_sets"))
                    parseTaskSets(hash);
                else if (name == QLatin1String("ticket"))
                    qDebug() << Z_FUNC << ": val " << hash.keys();
                else
                    qDebug() << Z_FUNC << ": at [4] unknown hash " << name << ", ignored";
            }
            break;
        }
        default:
            qDebug() << Z_FUNC << qPrintable(QStringLiteral("/%1/").arg(QLatin1String(kindName(member))))
                               << name << "(hadn't added to m_values)";
            break;
        }
    }

    qDebug() << Z_FUNC << " at [9] m_values=" << tracedValues(m_values);
}

void CNetworkResponse::parseContracts(const QVariantList &list)
{
    m_contracts.clear();
    for (const QVariant &element : list)
        m_contracts.append(Contract::fromJson(element));
}

void CNetworkResponse::parseTeams(const QVariantList &list)
{
    m_teams.clear();
    for (const QVariant &element : list) {
        const QVariantHash t = asHash(element);
        m_teams.append(CTeam(t.value(QStringLiteral("id")).toString(),
                             t.value(QStringLiteral("name")).toString(), false));
    }
}

void CNetworkResponse::parseTaskSets(const QVariantHash &sets)
{
    m_taskList.setContractId(m_requestId);
    const QString userId = CZirko::userId();

    for (const QVariant &setValue : sets) {
        const QVariantHash set = asHash(setValue);
        QString type;
        if (set.contains(QStringLiteral("hash"))) {
            m_taskSetHash = set.value(QStringLiteral("hash")).toString();
            m_taskList.setHash(m_taskSetHash);
        }
        if (set.contains(QStringLiteral("type")))
            type = set.value(QStringLiteral("type")).toString();

        for (const QVariant &memberValue : set) {
            const QVariantHash member = asHash(memberValue);
            const QVariant task = member.value(QStringLiteral("task"));
            if (task.userType() == QMetaType::QVariantList) {
                for (const QVariant &array : member) {
                    for (const QVariant &entry : asList(array))
                        addTask(asHash(entry), type, userId);
                }
            } else {
                addTask(asHash(task), type, userId);
            }
        }
    }
}

void CNetworkResponse::addTask(const QVariantHash &entry, const QString &type, const QString &userId)
{
    const CTask task(userId, entry.value(QStringLiteral("id")).toString(),
                     entry.value(QStringLiteral("description")).toString(),
                     QUrl(entry.value(QStringLiteral("url")).toString()),
                     entry.value(QStringLiteral("code")).toString(), type);
    qDebug() << Z_FUNC << ": task of type" << type << "valid =" << task.isValid();
    if (task.isValid())
        m_taskList.appendTask(task);
}

void CNetworkResponse::parseMeter(const QVariantHash &meter)
{
    static const QStringList fields = {
        QStringLiteral("hours_today"), QStringLiteral("hours_this_week"),
        QStringLiteral("hours_this_month"), QStringLiteral("money_today"),
        QStringLiteral("money_this_week"), QStringLiteral("money_this_month"),
    };
    for (auto it = meter.constBegin(); it != meter.constEnd(); ++it) {
        if (!fields.contains(it.key()))
            qDebug() << Z_FUNC << ": at [3.5] unexpected field " << it.key() << " in " << "meter";
    }
    QStringList texts;
    for (const QString &field : fields)
        texts << meter.value(field, QStringLiteral("0")).toString();
    m_values.insert(QStringLiteral("zirkometer"), texts.join(QLatin1Char(',')));
}

void CNetworkResponse::parsePlainMembers(const QVariantHash &object)
{
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QVariant &member = it.value();
        switch (member.userType()) {
        case QMetaType::QString:
            m_values.insert(it.key(), member.toString());
            break;
        case QMetaType::ULongLong:
            m_values.insert(it.key(), QString::number(member.toULongLong()));
            break;
        case QMetaType::Int:
            m_values.insert(it.key(), QString::number(member.toInt()));
            break;
        default:
            qDebug() << Z_FUNC << qPrintable(QStringLiteral("    /%1/").arg(QLatin1String(kindName(member))))
                               << it.key() << "(hadn't added to m_values)";
            break;
        }
    }
}
