#ifndef CCLEARLINEEDIT_H
#define CCLEARLINEEDIT_H

#include <QLineEdit>
#include <QScopedPointer>

class CClearLineEditPrivate;

// A line edit with a small clear button inside its right edge, shown once the
// user has typed something (text set by the program does not show it). The
// button, or Escape, empties the edit.
class CClearLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CClearLineEdit(QWidget *parent = nullptr);
    ~CClearLineEdit() override;

private:
    Q_DECLARE_PRIVATE(CClearLineEdit)
    QScopedPointer<CClearLineEditPrivate> d_ptr;
    Q_PRIVATE_SLOT(d_func(), void _q_handleTextEdited(const QString &))
};

#endif // CCLEARLINEEDIT_H
