#include "cmainwindow.h"

#include "core/csettingsv2ro.h"
#include "core/trace.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QStyle>
#include <QStyleFactory>

QPointer<CMainWindow> CMainWindow::s_instance;

CMainWindow::CMainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("CMainWindow"));
    setWindowTitle(QStringLiteral("Zirko Team"));
    QMenu *menu = menuBar()->addMenu(tr("&File"));
    QAction *quit = menu->addAction(tr("&Quit"), this, &CMainWindow::exit);
    quit->setObjectName(QStringLiteral("actionQuit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    resize(360, 480);
    s_instance = this;
}

CMainWindow::~CMainWindow()
{
    qDebug() << Z_FUNC << ": main window destroyed";
}

QObject *CMainWindow::instance()
{
    return s_instance.data();
}

void CMainWindow::setupApplicationStyle(const QString &style)
{
    QString name = style;
    if (name.isEmpty()) {
        CSettingsV2RO settings;
        settings.beginGroup(QStringLiteral("Zirko"));
        name = settings.value(QStringLiteral("style")).toString();
        settings.endGroup();
    }
    for (const QString &key : QStyleFactory::keys()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            QApplication::setStyle(QStyleFactory::create(key));
            return;
        }
    }
    qDebug() << Z_FUNC << ": style" << name << "is not available";
}

bool CMainWindow::startMinimized() const
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Advanced"));
    settings.beginGroup(QStringLiteral("General"));
    return settings.value(QStringLiteral("startMinimized")).toBool();
}

void CMainWindow::exit()
{
    qDebug() << Z_FUNC << ": at [1]";
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("General"));
    const bool confirm = settings.value(QStringLiteral("confirmExit")).toBool();
    if (confirm
        && QMessageBox::question(this, tr("Exit - Zirko Team"), tr("Do you really want to exit?"))
               != QMessageBox::Yes)
        return;
    QCoreApplication::exit(0);
}
