#include "shorturlevent.h"

ShortUrlEvent::ShortUrlEvent(const QUrl &shortUrl, const QUrl &secondUrl)
    : ZirkoEvent(ZirkoEvent::ShortUrl)
    , m_shortUrl(shortUrl)
    , m_secondUrl(secondUrl)
{
}

ShortUrlEvent::~ShortUrlEvent() = default;

ShortUrlEvent *ShortUrlEvent::clone() const
{
    return withAcceptedFlag(new ShortUrlEvent(m_shortUrl, m_secondUrl));
}
