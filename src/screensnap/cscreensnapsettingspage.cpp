#include "cscreensnapsettingspage.h"

#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/formhelpers.h"
#include "core/guardeddialog.h"
#include "core/trace.h"
#include "screensnap/cscreensnap.h"
#include "shared/cfilesystemcompleter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
const QString Group = QStringLiteral("Screensnap");

// Makes the item with exactly text current; otherwise the combo stays.
void selectText(QComboBox *combo, const QString &text)
{
    const int found = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0)
        combo->setCurrentIndex(found);
}

QHBoxLayout *pair(QRadioButton *on, QRadioButton *off)
{
    auto *row = new QHBoxLayout;
    row->addWidget(on);
    row->addWidget(off);
    return row;
}
} // namespace

CScreensnapSettingsPage::CScreensnapSettingsPage(QWidget *parent)
    : CSettingsPage(parent)
    , mColor(Qt::black)
{
    buildForm();
    retranslate();
    mpViewCommand->setText(QStringLiteral("xdg-open %1"));

    mpPermissionsList->addItems(CScreensnap::permissionsNames());
    mpToolList->addItems(CScreensnap::toolNames());
    mpLineModeList->addItems(CScreensnap::lineModeNames());

    mpHighlightGroup = new QButtonGroup(this);
    mpHighlightGroup->addButton(mpHighlightOn);
    mpHighlightGroup->addButton(mpHighlightOff);
    mpSolidGroup = new QButtonGroup(this);
    mpSolidGroup->addButton(mpSolidOn);
    mpSolidGroup->addButton(mpSolidOff);

    const QList<QPair<QCheckBox *, QList<QWidget *>>> switches = {
        {mpPermissionsCheck, {mpPermissionsList}},
        {mpToolCheck, {mpToolList}},
        {mpColorCheck, {mpColorButton}},
        {mpWidthCheck, {mpWidth}},
        {mpHighlightCheck, {mpHighlightOn, mpHighlightOff}},
        {mpSolidCheck, {mpSolidOn, mpSolidOff}},
        {mpLineModeCheck, {mpLineModeList}},
    };
    for (const auto &entry : switches) {
        for (QWidget *control : entry.second) {
            control->setEnabled(false);
            connect(entry.first, &QCheckBox::toggled, control, &QWidget::setEnabled);
        }
    }
    connect(mpColorButton, &QPushButton::clicked, this, &CScreensnapSettingsPage::handleColorChooise);
    connect(mpViewCommand, &QLineEdit::textChanged, this, &CScreensnapSettingsPage::handleViewCommandChanged);
    mpViewCommand->setCompleter(new CFileSystemCompleter(this));

    readSettings(false);
}

CScreensnapSettingsPage::~CScreensnapSettingsPage() = default;

void CScreensnapSettingsPage::buildForm()
{
    setObjectName(QStringLiteral("CScreensnapSettingsPage"));
    mpGroup = named(new QGroupBox(this), "groupBox");
    mpPermissionsCheck = named(new QCheckBox(mpGroup), "permissionsCheck");
    mpToolCheck = named(new QCheckBox(mpGroup), "toolCheck");
    mpColorCheck = named(new QCheckBox(mpGroup), "colorCheck");
    mpWidthCheck = named(new QCheckBox(mpGroup), "widthCheck");
    mpPermissionsList = named(new QComboBox(mpGroup), "permissionsList");
    mpToolList = named(new QComboBox(mpGroup), "toolList");
    mpColorButton = named(new QPushButton(mpGroup), "colorButton");
    mpWidth = named(new QSpinBox(mpGroup), "lineWIdthSpinBox");
    mpHighlightCheck = named(new QCheckBox(mpGroup), "highlightCheck");
    mpSolidCheck = named(new QCheckBox(mpGroup), "solidCheck");
    mpLineModeCheck = named(new QCheckBox(mpGroup), "lineModeCheck");
    mpHighlightOn = named(new QRadioButton(mpGroup), "highlightOnRadio");
    mpHighlightOff = named(new QRadioButton(mpGroup), "highlightOffRadio");
    mpSolidOn = named(new QRadioButton(mpGroup), "solidOnRadio");
    mpSolidOff = named(new QRadioButton(mpGroup), "solidOffRadio");
    mpLineModeList = named(new QComboBox(mpGroup), "lineModeList");
    mpKeepLabel = named(new QLabel(this), "label");
    mpKeepCount = named(new QSpinBox(this), "keepScreensnapsCount");
    mpKeepCount->setRange(0, 100000);
    mpKeepLabel2 = named(new QLabel(this), "label_2");
    mpFormatLabel = named(new QLabel(this), "label_3");
    mpFormatList = named(new QComboBox(this), "imageFormatList");
    mpThumbnailCheck = named(new QCheckBox(this), "incThumbInClipboardCheck");
    mpViewLabel = named(new QLabel(this), "label_4");
    mpViewCommand = named(new QLineEdit(this), "ssViewCommandLineEdit");

    auto *presets = new QGridLayout(mpGroup);
    presets->addWidget(mpPermissionsCheck, 0, 0);
    presets->addWidget(mpPermissionsList, 0, 1);
    presets->addWidget(mpToolCheck, 1, 0);
    presets->addWidget(mpToolList, 1, 1);
    presets->addWidget(mpColorCheck, 2, 0);
    presets->addWidget(mpColorButton, 2, 1);
    presets->addWidget(mpWidthCheck, 3, 0);
    presets->addWidget(mpWidth, 3, 1);
    presets->addWidget(mpHighlightCheck, 0, 2);
    presets->addLayout(pair(mpHighlightOn, mpHighlightOff), 0, 3);
    presets->addWidget(mpSolidCheck, 1, 2);
    presets->addLayout(pair(mpSolidOn, mpSolidOff), 1, 3);
    presets->addWidget(mpLineModeCheck, 2, 2);
    presets->addWidget(mpLineModeList, 2, 3);
    presets->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 2);

    auto *keep = new QHBoxLayout;
    keep->addWidget(mpKeepLabel);
    keep->addWidget(mpKeepCount);
    keep->addWidget(mpKeepLabel2);
    auto *format = new QHBoxLayout;
    format->addWidget(mpFormatLabel);
    format->addWidget(mpFormatList);
    auto *misc = new QVBoxLayout;
    misc->addLayout(keep);
    misc->addLayout(format);
    misc->addWidget(mpThumbnailCheck);
    auto *miscRow = new QHBoxLayout;
    miscRow->addLayout(misc);
    miscRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *view = new QHBoxLayout;
    view->addWidget(mpViewLabel);
    view->addWidget(mpViewCommand);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mpGroup);
    layout->addLayout(miscRow);
    layout->addLayout(view);
    layout->addStretch();
    resize(565, 334);
}

void CScreensnapSettingsPage::retranslate()
{
    setWindowTitle(tr("Form"));
    mpGroup->setTitle(tr("Upon capture"));
    mpPermissionsCheck->setText(tr("Set permissions to"));
    mpToolCheck->setText(tr("Set tool to"));
    mpColorCheck->setText(tr("Set color to"));
    mpWidthCheck->setText(tr("Set width to"));
    mpColorButton->setText(tr("Choose..."));
    mpHighlightCheck->setText(tr("Set highlight to"));
    mpSolidCheck->setText(tr("Set solid to"));
    mpLineModeCheck->setText(tr("Set line mode to"));
    mpHighlightOn->setText(tr("on"));
    mpHighlightOff->setText(tr("off"));
    mpSolidOn->setText(tr("on"));
    mpSolidOff->setText(tr("off"));
    mpKeepLabel->setText(tr("Keep"));
    mpKeepLabel2->setText(tr("previous screensnaps"));
    mpFormatLabel->setText(tr("Default local image format"));
    mpThumbnailCheck->setText(tr("Include thumbnail in to clipboard"));
    mpViewLabel->setText(tr("Use the following command for local screensnaps view:"));
    mpViewCommand->setToolTip(tr("Command for view local sceensnaps") + QLatin1Char('\n')
                              + tr("%1 - will be replaced to file name"));
    // The format names are file formats, not words; the current one stays.
    const QString format = mpFormatList->currentText();
    mpFormatList->clear();
    mpFormatList->addItems({QStringLiteral("png"), QStringLiteral("jpeg")});
    selectText(mpFormatList, format);
}

void CScreensnapSettingsPage::changeEvent(QEvent *event)
{
    CSettingsPage::changeEvent(event);
    // Only the texts change: the command and the format the user chose
    // stay as they are.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void CScreensnapSettingsPage::readSettings(bool defaults)
{
    CSettingsV2RO settings(defaults);
    settings.beginGroup(Group);
    mpPermissionsCheck->setChecked(storedBool(settings, QStringLiteral("setupPermissions")));
    selectText(mpPermissionsList, settings.value(QStringLiteral("currentPermissions")).toString());
    mpToolCheck->setChecked(storedBool(settings, QStringLiteral("setupTool")));
    selectText(mpToolList, settings.value(QStringLiteral("currentTool")).toString());
    mpColorCheck->setChecked(storedBool(settings, QStringLiteral("setupColor")));
    const QVariant color = settings.value(QStringLiteral("color"));
    mColor = color.canConvert<QColor>() ? color.value<QColor>() : QColor();
    if (!mColor.isValid()) {
        if (color.isValid())
            qWarning() << Z_FUNC << ": stored color is no color; black instead";
        mColor = Qt::black;
    }
    mpWidthCheck->setChecked(storedBool(settings, QStringLiteral("setupWidth")));
    mpWidth->setValue(settings.value(QStringLiteral("currentWidth")).toInt());
    mpHighlightCheck->setChecked(storedBool(settings, QStringLiteral("setupHighlight")));
    const int highlight = settings.value(QStringLiteral("highlightState")).toInt();
    if (highlight == 0)
        mpHighlightOff->setChecked(true);
    else if (highlight == 1)
        mpHighlightOn->setChecked(true);
    mpSolidCheck->setChecked(storedBool(settings, QStringLiteral("setupSolid")));
    const int solid = settings.value(QStringLiteral("solidState")).toInt();
    if (solid == 0)
        mpSolidOff->setChecked(true);
    else if (solid == 1)
        mpSolidOn->setChecked(true);
    mpLineModeCheck->setChecked(storedBool(settings, QStringLiteral("setupLineMode")));
    selectText(mpLineModeList, settings.value(QStringLiteral("currentLineMode")).toString());
    mpKeepCount->setValue(settings.value(QStringLiteral("recentScreensnapsMaximumCount")).toInt());
    selectText(mpFormatList, settings.value(QStringLiteral("defaultLocalImageFormat")).toString());
    mpThumbnailCheck->setChecked(storedBool(settings, QStringLiteral("includeThumbnailInClipboard")));
    mpViewCommand->setText(settings.value(QStringLiteral("viewCommand")).toString());
    handleViewCommandChanged(mpViewCommand->text());
    settings.endGroup();
}

void CScreensnapSettingsPage::writeSettings()
{
    CSettingsV2RW settings;
    settings.beginGroup(Group);
    settings.setValue(QStringLiteral("setupPermissions"), mpPermissionsCheck->isChecked());
    settings.setValue(QStringLiteral("currentPermissions"), mpPermissionsList->currentText());
    settings.setValue(QStringLiteral("setupTool"), mpToolCheck->isChecked());
    settings.setValue(QStringLiteral("currentTool"), mpToolList->currentText());
    settings.setValue(QStringLiteral("setupColor"), mpColorCheck->isChecked());
    settings.setValue(QStringLiteral("color"), mColor);
    settings.setValue(QStringLiteral("setupWidth"), mpWidthCheck->isChecked());
    settings.setValue(QStringLiteral("currentWidth"), mpWidth->value());
    settings.setValue(QStringLiteral("setupHighlight"), mpHighlightCheck->isChecked());
    settings.setValue(QStringLiteral("highlightState"), mpHighlightOn->isChecked() ? 1 : 0);
    settings.setValue(QStringLiteral("setupSolid"), mpSolidCheck->isChecked());
    settings.setValue(QStringLiteral("solidState"), mpSolidOn->isChecked() ? 1 : 0);
    settings.setValue(QStringLiteral("setupLineMode"), mpLineModeCheck->isChecked());
    settings.setValue(QStringLiteral("currentLineMode"), mpLineModeList->currentText());
    settings.setValue(QStringLiteral("recentScreensnapsMaximumCount"), mpKeepCount->value());
    settings.setValue(QStringLiteral("defaultLocalImageFormat"), mpFormatList->currentText());
    settings.setValue(QStringLiteral("includeThumbnailInClipboard"), mpThumbnailCheck->isChecked());
    settings.setValue(QStringLiteral("viewCommand"), mpViewCommand->text());
    settings.endGroup();
}

void CScreensnapSettingsPage::handleColorChooise()
{
    GuardedDialog<QColorDialog> dialog(new QColorDialog(mColor, this));
    dialog->setWindowTitle(tr("Select color - Zirko Team"));
    if (dialog.exec() && dialog->selectedColor().isValid())
        mColor = dialog->selectedColor();
}

void CScreensnapSettingsPage::handleViewCommandChanged(const QString &command)
{
    static const QRegularExpression placeholder(QStringLiteral("%|1$"));
    const QString program = QString(command).remove(placeholder).trimmed();
    const bool found = !program.isEmpty() && QFileInfo::exists(program);
    mpViewCommand->setStyleSheet(found ? QString() : QStringLiteral("QLineEdit { color: red }"));
}
