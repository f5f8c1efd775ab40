#ifndef CHISTORYMANAGER_H
#define CHISTORYMANAGER_H

#include <QDialog>

class QLabel;

// The message history window of one chat partner. For now it names the
// partner only: the history files and their search come with the
// conversations.
class CHistoryManager : public QDialog
{
    Q_OBJECT
public:
    explicit CHistoryManager(QWidget *parent = nullptr);
    ~CHistoryManager() override;

    QString jid() const { return mJid; }

public slots:
    void setJid(const QString &jid);
    void loadHistory();

private:
    QString mJid;
    QLabel *mpLabel;
};

#endif // CHISTORYMANAGER_H
