#ifndef CCACHEINFO_H
#define CCACHEINFO_H

#include <QFileInfo>
#include <QMetaType>

#include "network/cnetworkrequest.h"

// One entry of the offline request cache: the request as read back from its
// file (never with a password) and that file.
class CCacheInfo
{
public:
    CCacheInfo();
    CCacheInfo(const CNetworkRequest &request, const QFileInfo &fileInfo);
    CCacheInfo(const CCacheInfo &other);
    CCacheInfo &operator=(const CCacheInfo &other);
    ~CCacheInfo();

    CNetworkRequest request() const { return m_request; }
    QFileInfo fileInfo() const { return m_fileInfo; }

    bool operator==(const CCacheInfo &other) const;
    bool operator!=(const CCacheInfo &other) const { return !(*this == other); }

private:
    CNetworkRequest m_request;
    QFileInfo m_fileInfo;
};

Q_DECLARE_METATYPE(CCacheInfo)

#endif // CCACHEINFO_H
