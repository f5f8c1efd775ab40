#ifndef CMINICAMDIALOG3_H
#define CMINICAMDIALOG3_H

#include <QDialog>

// The Minicam window: the picture of the chosen camera.
//
// Stand-in: an empty window titled "Minicam"; the web camera work brings
// the video widget.
class CMinicamDialog3 : public QDialog
{
    Q_OBJECT
public:
    explicit CMinicamDialog3(QWidget *parent = nullptr);
};

#endif // CMINICAMDIALOG3_H
