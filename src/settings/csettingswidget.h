#ifndef CSETTINGSWIDGET_H
#define CSETTINGSWIDGET_H

#include <QDialog>

class QListWidget;

// The preferences dialog: every preferences page, Ok, Cancel and Apply.
// Closing it only hides it.
//
// Stand-in: a list of page names and the buttons; Ok and Apply report
// settingsChanged() without pages to save. The preferences work brings the
// pages.
class CSettingsWidget : public QDialog
{
    Q_OBJECT
public:
    explicit CSettingsWidget(QWidget *parent = nullptr);

    QString currentPage() const;

signals:
    void settingsChanged();

public slots:
    void setCurrentPage(const QString &page);
    void showNativePage();

private:
    QListWidget *mpPages;
};

#endif // CSETTINGSWIDGET_H
