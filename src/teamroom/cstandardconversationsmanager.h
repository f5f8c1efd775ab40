#ifndef CSTANDARDCONVERSATIONSMANAGER_H
#define CSTANDARDCONVERSATIONSMANAGER_H

#include "teamroom/cabstractconversationsmanager.h"

// Shows each conversation as a window of its own. Windows opened by the
// user are cascaded over the available area of the cursor's screen (30
// down, 20 right each), starting again at the top or left edge once a
// window has crossed the bottom or right; those that open by themselves
// come up centred without the focus.
class CStandardConversationsManager : public CAbstractConversationsManager
{
    Q_OBJECT
public:
    explicit CStandardConversationsManager(QObject *parent = nullptr);

protected slots:
    void widgetAdded(CConversationWidget *widget, bool activate) override;
    void widgetActivateRequest(CConversationWidget *widget, bool activate) override;

private:
    void placeWidget(QWidget *widget);

    // The next cascade position; 0 until the first window is placed.
    int mOffsetY;
    int mOffsetX;
};

#endif // CSTANDARDCONVERSATIONSMANAGER_H
