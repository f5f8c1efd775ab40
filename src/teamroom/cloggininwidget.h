#ifndef CLOGGININWIDGET_H
#define CLOGGININWIDGET_H

#include <QScopedPointer>
#include <QWidget>

namespace Ui {
class LoggingInWidget;
}

// The strip shown instead of the sign-in form while the credentials are
// checked: "Logging in..." and a Cancel button.
class CLogginInWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CLogginInWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CLogginInWidget() override;

signals:
    // The user pressed Cancel.
    void cancel_the_connection();

private:
    QScopedPointer<Ui::LoggingInWidget> ui;
};

#endif // CLOGGININWIDGET_H
