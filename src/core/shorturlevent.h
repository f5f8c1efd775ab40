#ifndef SHORTURLEVENT_H
#define SHORTURLEVENT_H

#include <QUrl>

#include "core/zirkoevent.h"

// A short link that was also put on the clipboard; the second link is not
// used by any receiver.
class ShortUrlEvent : public ZirkoEvent
{
public:
    ShortUrlEvent(const QUrl &shortUrl, const QUrl &secondUrl);
    ~ShortUrlEvent() override;

    ShortUrlEvent *clone() const override;

    QUrl shortUrl() const { return m_shortUrl; }
    QUrl secondUrl() const { return m_secondUrl; }

private:
    QUrl m_shortUrl;
    QUrl m_secondUrl;
};

#endif // SHORTURLEVENT_H
