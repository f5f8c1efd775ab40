#ifndef CCLEARLINEEDIT_P_H
#define CCLEARLINEEDIT_P_H

#include "shared/cclearlineedit.h"

class QToolButton;

class CClearLineEditPrivate
{
    Q_DECLARE_PUBLIC(CClearLineEdit)
public:
    explicit CClearLineEditPrivate(CClearLineEdit *edit);

    void _q_handleTextEdited(const QString &text);

    CClearLineEdit *q_ptr;
    QToolButton *clearButton = nullptr;
};

#endif // CCLEARLINEEDIT_P_H
