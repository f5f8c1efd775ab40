#ifndef CSHORTURL_H
#define CSHORTURL_H

#include <QObject>

// Asks the marketplace for a short link to a long URL.
//
// Stand-in: the request is only traced; the short-link work brings the
// request, the answer and the clipboard.
class CShortUrl : public QObject
{
    Q_OBJECT
public:
    explicit CShortUrl(QObject *parent = nullptr);

    // The host of the marketplace's short links ("//" + host starts every
    // such link printed without its scheme).
    static QString serviceHost();

public slots:
    void createShortUrl(const QString &longUrl);
};

#endif // CSHORTURL_H
