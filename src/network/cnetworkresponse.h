#ifndef CNETWORKRESPONSE_H
#define CNETWORKRESPONSE_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include "network/contract.h"
#include "network/cteam.h"
#include "network/czirkonetworkerror.h"
#include "network/ctasklist.h"

// The answer of one web-API request. The request pipe fills it (content type,
// HTTP status, body, request id) and asks it to parse itself: whatever the
// format (key=value lines, XML or JSON), the body becomes one flat map of text
// values, plus the teams, contracts and task list a JSON answer carries, and
// the "status"/"errmsg" values become the server status. Copies are complete,
// independent values; parsing a copy again gives the same result.
class CNetworkResponse
{
public:
    enum Format {
        TextFormat = 0,     // "text/html": key=value lines
        HtmlFormat = 1,     // never chosen
        XmlFormat = 2,      // "text/xml", "application/xml"
        JsonFormat = 3,     // "application/json"
        UnknownFormat = 4
    };

    enum Action {
        NoAction = 0,
        SyncTimeAction = 1, // "sync_time"
        RedoAction = 2      // "redo"
    };

    CNetworkResponse();

    // Chooses the format from the Content-Type header; keeps it when nothing matches.
    void setFormat(const QVariant &contentType);
    int format() const { return m_format; }

    void setRawData(const QByteArray &data) { m_rawData = data; }
    QByteArray rawData() const { return m_rawData; }
    QString rawContent() const { return QString::fromUtf8(m_rawData); }
    QString text() const { return rawContent(); }
    void setRawContent(const QString &content) { m_rawData = content.toUtf8(); }

    void setHttpStatusCode(int code) { m_httpStatusCode = code; }
    int httpStatusCode() const { return m_httpStatusCode; }
    bool isOk() const { return m_httpStatusCode == 200; }

    void setRequestId(const QString &id);
    QString requestId() const { return m_requestId; }

    void parseAccording2DetectedFormat();

    QString value(const QString &key) const { return m_values.value(key); }
    bool contains(const QString &key) const { return m_values.contains(key); }
    QList<CTeam> teams() const { return m_teams; }
    QList<Contract> contracts() const { return m_contracts; }
    CTaskList taskList() const { return m_taskList; }
    QString taskSetHash() const { return m_taskSetHash; }
    CZirkoNetworkError serverError() const { return m_serverError; }
    Action action() const;

private:
    void parseText();
    void parseHtml();
    void parseXml();
    void parseJSON();
    void parseContracts(const QVariantList &list);
    void parseTeams(const QVariantList &list);
    void parseTaskSets(const QVariantHash &sets);
    void addTask(const QVariantHash &entry, const QString &type, const QString &userId);
    void parseMeter(const QVariantHash &meter);
    void parsePlainMembers(const QVariantHash &object);

    QByteArray m_rawData;
    int m_format;
    QMap<QString, QString> m_values;
    QList<CTeam> m_teams;
    QList<Contract> m_contracts;
    CZirkoNetworkError m_serverError;
    int m_httpStatusCode;
    QString m_requestId;
    CTaskList m_taskList;
    QString m_taskSetHash;
};

Q_DECLARE_METATYPE(CNetworkResponse)

#endif // CNETWORKRESPONSE_H
