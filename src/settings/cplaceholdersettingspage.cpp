#include "cplaceholdersettingspage.h"

#include <QLabel>
#include <QVBoxLayout>

CPlaceholderSettingsPage::CPlaceholderSettingsPage(const QString &title, QWidget *parent)
    : CSettingsPage(parent)
{
    setObjectName(QStringLiteral("CPlaceholderSettingsPage"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("titleLabel"));
    layout->addWidget(label);
    layout->addStretch();
}

void CPlaceholderSettingsPage::writeSettings()
{
}

void CPlaceholderSettingsPage::readSettings(bool)
{
}
