#ifndef CLONGURLDIALOG_H
#define CLONGURLDIALOG_H

#include <QDialog>

class QLineEdit;

// Shows the long URL from the clipboard so that the user can correct it
// before a short link is asked for.
//
// Stand-in: the line edit and OK/Cancel; the short-link work brings the
// form, its validator and the "Do not show this window" box.
class CLongUrlDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CLongUrlDialog(QWidget *parent = nullptr);

    QString url() const;

public slots:
    void setUrl(const QString &url);

private:
    QLineEdit *mpEdit;
};

#endif // CLONGURLDIALOG_H
