#ifndef CSCREENSNAPSETTINGSPAGE_H
#define CSCREENSNAPSETTINGSPAGE_H

#include <QColor>

#include "settings/csettingspage.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The preferences page "Screensnap" (under "Tools"): group "Screensnap".
// The presets a new drawing window gets (each with its switch), the
// permissions the ready dialog starts with, the number of screensnaps
// kept, the local image format, the thumbnail switch and the command that
// views a local screensnap. The command shows in red while its program is
// no file (no PATH search: the viewer runs it so).
class CScreensnapSettingsPage : public CSettingsPage
{
    Q_OBJECT
public:
    explicit CScreensnapSettingsPage(QWidget *parent = nullptr);
    ~CScreensnapSettingsPage() override;

    QColor color() const { return mColor; }

public:
    using CSettingsPage::readSettings;

public slots:
    void writeSettings() override;
    void readSettings(bool defaults) override;
    void handleColorChooise();
    void handleViewCommandChanged(const QString &command);

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildForm();
    void retranslate();

    QColor mColor;
    QGroupBox *mpGroup;
    QCheckBox *mpPermissionsCheck;
    QCheckBox *mpToolCheck;
    QCheckBox *mpColorCheck;
    QCheckBox *mpWidthCheck;
    QComboBox *mpPermissionsList;
    QComboBox *mpToolList;
    QPushButton *mpColorButton;
    QSpinBox *mpWidth;
    QCheckBox *mpHighlightCheck;
    QCheckBox *mpSolidCheck;
    QCheckBox *mpLineModeCheck;
    QRadioButton *mpHighlightOn;
    QRadioButton *mpHighlightOff;
    QRadioButton *mpSolidOn;
    QRadioButton *mpSolidOff;
    QComboBox *mpLineModeList;
    QLabel *mpKeepLabel;
    QSpinBox *mpKeepCount;
    QLabel *mpKeepLabel2;
    QLabel *mpFormatLabel;
    QComboBox *mpFormatList;
    QCheckBox *mpThumbnailCheck;
    QLabel *mpViewLabel;
    QLineEdit *mpViewCommand;
    QButtonGroup *mpHighlightGroup;
    QButtonGroup *mpSolidGroup;
};

#endif // CSCREENSNAPSETTINGSPAGE_H
