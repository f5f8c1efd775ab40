#ifndef CHISTORYIMPORTTHREAD_H
#define CHISTORYIMPORTTHREAD_H

#include <QString>
#include <QThread>

// Imports the chat history of the older client from a folder.
//
// Stand-in: the run only traces the folder; the conversations work brings
// the import itself.
class CHistoryImportThread : public QThread
{
    Q_OBJECT
public:
    explicit CHistoryImportThread(QObject *parent = nullptr);

    void setLocation(const QString &folder);
    QString location() const;

protected:
    void run() override;

private:
    QString mLocation;
};

#endif // CHISTORYIMPORTTHREAD_H
