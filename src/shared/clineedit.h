#ifndef CLINEEDIT_H
#define CLINEEDIT_H

#include <QLineEdit>

// A line edit that refuses a set of characters while the user types (letter
// case ignored) and says which ones in a tool tip. Pasted or program-set text
// passes unfiltered.
class CLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CLineEdit(QWidget *parent = nullptr);

    QString disabledChars() const { return mDisabledChars; }

public slots:
    // Empty: no restriction.
    void setDisabledChars(const QString &chars);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString mDisabledChars;
};

#endif // CLINEEDIT_H
