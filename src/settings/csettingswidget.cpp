#include "csettingswidget.h"

#include "core/trace.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CSettingsWidget::CSettingsWidget(QWidget *parent)
    : QDialog(parent)
    , mpPages(new QListWidget(this))
{
    setObjectName(QStringLiteral("CSettingsWidget"));
    setWindowTitle(tr("Preferences - Zirko Team"));
    mpPages->setObjectName(QStringLiteral("pages"));
    mpPages->addItems({tr("General"), tr("Time Tracking"), tr("Snapshots"), tr("Team Room"), tr("Screensnap"),
                       tr("ShortURL"), tr("Hotkeys"), tr("Connection"), tr("Linux specific")});
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply,
                                         this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mpPages);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        emit settingsChanged();
        hide();
    });
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &CSettingsWidget::settingsChanged);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
}

QString CSettingsWidget::currentPage() const
{
    const QListWidgetItem *item = mpPages->currentItem();
    return item ? item->text() : QString();
}

void CSettingsWidget::setCurrentPage(const QString &page)
{
    const QList<QListWidgetItem *> found = mpPages->findItems(page, Qt::MatchExactly);
    if (found.isEmpty()) {
        qDebug() << Z_FUNC << ": page " << page << " not found";
        return;
    }
    mpPages->setCurrentItem(found.first());
}

void CSettingsWidget::showNativePage()
{
    setCurrentPage(tr("Linux specific"));
}
