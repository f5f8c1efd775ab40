#ifndef CZIRKOTOOLS_H
#define CZIRKOTOOLS_H

#include <QList>
#include <QObject>

class QAction;

// The web-page entries of the Tools menu: Work diary, Timelogs, Reports,
// Message center and Profile, each opened in the desktop's browser.
class CZirkoTools : public QObject
{
    Q_OBJECT
public:
    explicit CZirkoTools(QObject *parent = nullptr);

    QList<QAction *> actions() const { return mActions; }

public slots:
    // The company and user of the moment of the click.
    void showWorkDiary();
    void showTimelogs();
    void showReports();
    void showMessageCenter();
    void showProfile();

private:
    QList<QAction *> mActions;
};

#endif // CZIRKOTOOLS_H
