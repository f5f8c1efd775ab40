#include "ccacheinfo.h"

CCacheInfo::CCacheInfo() = default;

CCacheInfo::CCacheInfo(const CNetworkRequest &request, const QFileInfo &fileInfo)
    : m_request(request)
    , m_fileInfo(fileInfo)
{
}

CCacheInfo::CCacheInfo(const CCacheInfo &other) = default;

CCacheInfo &CCacheInfo::operator=(const CCacheInfo &other)
{
    m_request = other.m_request;
    m_fileInfo = other.m_fileInfo;
    return *this;
}

CCacheInfo::~CCacheInfo() = default;

bool CCacheInfo::operator==(const CCacheInfo &other) const
{
    return m_request == other.m_request && m_fileInfo == other.m_fileInfo;
}
