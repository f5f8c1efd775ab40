#include "ctoolbarlinewidthwidget.h"
#include "ui_ctoolbarlinewidthwidget.h"

#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/guardeddialog.h"
#include "core/trace.h"

#include <QActionGroup>
#include <QInputDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {
const char *const SettingsGroup = "CToolBarLineWidthWidget";
const char *const WidthKey = "lineWidth";
const int DefaultWidth = 5;
const int CustomEntry = -1;
} // namespace

CToolBarLineWidthWidget::CToolBarLineWidthWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CToolBarLineWidthWidget)
{
    ui->setupUi(this);
    ui->menuButton->setFixedWidth(16);
    ui->drawLabel->installEventFilter(this);
    ui->drawLabel->setCursor(Qt::PointingHandCursor);

    mpMenu = new QMenu(tr("Pen width"), this);
    connect(mpMenu, &QMenu::triggered, this, &CToolBarLineWidthWidget::handleActionTriggered);
    mpGroup = new QActionGroup(this);
    mpGroup->setExclusive(true);
    for (int width = 0; width <= 10; ++width) {
        QAction *entry = mpMenu->addAction(QStringLiteral("%1 px").arg(width));
        entry->setShortcut(QKeySequence(QString::number(width)));
        entry->setData(width);
        entry->setCheckable(true);
        mpGroup->addAction(entry);
    }
    mpMenu->addSeparator();
    QAction *custom = mpMenu->addAction(tr("Custom..."));
    custom->setShortcut(QKeySequence(QStringLiteral("W")));
    custom->setData(CustomEntry);
    ui->menuButton->setMenu(mpMenu);
}

CToolBarLineWidthWidget::~CToolBarLineWidthWidget() = default;

void CToolBarLineWidthWidget::setLineWidth(int width)
{
    mLineWidth = width;
    ui->drawLabel->update();
    emit lineWidthChanged(width);
}

void CToolBarLineWidthWidget::getLineWidth()
{
    // A child of this widget: the dialog goes with it.
    GuardedDialog<QInputDialog> dialog(new QInputDialog(this));
    dialog->setWindowTitle(tr("Pen width - Zirko screensnap"));
    dialog->setLabelText(tr("Pen width:"));
    dialog->setIntRange(0, 99);
    dialog->setIntValue(mLineWidth);
    dialog->setIntStep(1);
    if (!dialog.exec())
        return;
    mKeepStoredWidth = false;
    setLineWidth(dialog->intValue());
}

void CToolBarLineWidthWidget::handleActionTriggered(QAction *entry)
{
    bool ok = false;
    const int data = entry ? entry->data().toInt(&ok) : CustomEntry;
    if (!ok || data == CustomEntry) {
        getLineWidth();
        return;
    }
    mKeepStoredWidth = false;
    setLineWidth(data);
}

void CToolBarLineWidthWidget::writeSettings()
{
    if (mKeepStoredWidth)
        return;
    CSettingsV2RW settings;
    settings.beginGroup(QLatin1String(SettingsGroup));
    settings.setValue(QLatin1String(WidthKey), mLineWidth);
}

void CToolBarLineWidthWidget::readSettings()
{
    QVariant stored;
    {
        CSettingsV2RO settings;
        settings.beginGroup(QLatin1String(SettingsGroup));
        stored = settings.value(QLatin1String(WidthKey), DefaultWidth);
    }
    bool ok = false;
    int width = stored.toInt(&ok);
    // The custom width is 0 to 99; anything else was not written here.
    if (!ok || width < 0 || width > 99) {
        qWarning().nospace().noquote() << "CToolBarLineWidthWidget::readSettings : ignoring stored value "
                                       << SettingsGroup << "/" << WidthKey << "=" << stored.toString() << ", using "
                                       << DefaultWidth;
        width = DefaultWidth;
    }
    const bool refused = !ok || width != stored.toInt();
    bool matched = false;
    for (QAction *entry : mpGroup->actions()) {
        if (entry->data().toInt() == width) {
            entry->trigger();
            matched = true;
        }
    }
    if (!matched)
        setLineWidth(width);
    mKeepStoredWidth = refused;
}

void CToolBarLineWidthWidget::paintPreview()
{
    QPainter painter(ui->drawLabel);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = ui->drawLabel->contentsRect();
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.fillRect(area, palette().color(group, QPalette::Light));
    painter.setPen(QPen(palette().color(group, QPalette::WindowText), mLineWidth));
    const int y = (area.top() + area.bottom()) / 2;
    painter.drawLine(area.left(), y, area.left() + area.width(), y);
}

bool CToolBarLineWidthWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->drawLabel) {
        if (event->type() == QEvent::Paint) {
            paintPreview();
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
            && isEnabled()) {
            // The dialog's loop may outlive the preview (a sign-out takes
            // the window): the press then stops here.
            const QPointer<QObject> target(watched);
            getLineWidth();
            if (!target)
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CToolBarLineWidthWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}
