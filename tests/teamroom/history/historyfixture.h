#ifndef HISTORYFIXTURE_H
#define HISTORYFIXTURE_H

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

// Conversation files made byte by byte for the history tests, and the
// python struct reader that reads them back on its own.
namespace HistoryFixture {

// The user "me" named "Bo", TZ=UTC, a settings folder of the test's own
// (starting from the given user settings file, when one is given) and the
// storage folders.
void setUp(const QString &settingsFile = QString());

// One record: time, separators, direction, message and, unless withName is
// false, the user name.
QByteArray record(quint32 time, QChar direction, const QString &message, const QString &userName = QStringLiteral("Bo"),
                  bool withName = true, QChar first = QLatin1Char(':'), QChar second = QLatin1Char(':'));
QByteArray nameless(quint32 time, QChar direction, const QString &message);

QString historyRoot();
// The user's history folder, emptied (made when missing).
void emptyHistory();
// The partner's folder, made when missing.
QString partnerFolder(const QString &jid);
// Writes the bytes, and sets the modification time when one is given.
QString writeFile(const QString &path, const QByteArray &bytes, const QDateTime &modified = QDateTime());
QByteArray readFile(const QString &path);
// Every file below the folder, relative to it, sorted.
QStringList filesBelow(const QString &folder);

// The records of the files as the python struct reader prints them; an
// error text (its exit and stderr) when it fails.
QList<QJsonObject> readWithPython(const QStringList &files, QString *error);

} // namespace HistoryFixture

#endif // HISTORYFIXTURE_H
