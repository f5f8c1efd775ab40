#include "cameraprogram.h"

#include <QSettings>
#include <QTest>

#include "camera/cffmpegvideowidget.h"
#include "support/clientprocess.h"
#include "support/clientsandbox.h"

namespace {
const char *const MainTitle = "Zirko Team";
const char *const PreferencesTitle = "Zirko Team - Preferences";
const QPoint ToolsMenu(129, 10);
} // namespace

qulonglong CameraProgram::openPreferences(qint64 pid) const
{
    const qulonglong window = ClientProcess::findWindow(QString::fromLatin1(MainTitle), pid, 60000);
    for (int attempt = 0; window && attempt < 3; ++attempt) {
        if (!ClientProcess::chooseFromMenu(pid, window, ToolsMenu, QStringLiteral("Up Return"), 1))
            continue;
        if (const qulonglong dialog = ClientProcess::findWindow(QString::fromLatin1(PreferencesTitle), pid, 10000))
            return dialog;
    }
    return 0;
}

bool CameraProgram::showPage(qulonglong dialog, const QPoint &row, const QString &title) const
{
    const QString shown = QStringLiteral("CSettingsWidget::handleCurrentChanged : at [1] page");
    const QString line = QStringLiteral("\"%1\"").arg(title);
    auto pages = [&] { return m_sandbox.log().split(QLatin1Char('\n')).filter(shown).filter(line).size(); };
    const int before = pages();
    for (int attempt = 0; attempt < 5; ++attempt) {
        ClientProcess::click(dialog, row, 1);
        if (QTest::qWaitFor([&] { return pages() > before; }, 3000))
            return true;
    }
    return false;
}

bool CameraProgram::store(qulonglong dialog, const QPoint &button) const
{
    const QString applied = QStringLiteral("CMainWindow::readRemindersSettings");
    const int before = count(applied);
    ClientProcess::click(dialog, button, 1);
    return QTest::qWaitFor([&] { return count(applied) > before; }, 15000);
}

void CameraProgram::preset(const QString &key, const QVariant &value) const
{
    ClientProcess::presetSetting(m_sandbox.configDir(), key, value);
}

QStringList CameraProgram::trackWithCamera() const
{
    preset(QStringLiteral("Snapshots/captureImageFromCamera"), true);
    preset(QStringLiteral("Snapshots/cameraResolution"), QSize(640, 480));
    preset(QStringLiteral("TimeTracking/stopWhileComputerIsLockedOrScreensaverIsOn"), false);
    return {QStringLiteral("--automated-test"),
            m_sandbox.writeScript(ClientSandbox::signInScript("alice", "Secr3t pass", "Logo work")
                                  + "on event timetracker answer snapshot S_OK @next\n"
                                    "click timetracker start\n"
                                    "wait 60\n"
                                    "exit\n")};
}

QJsonObject CameraProgram::firstSnapshot(const QList<QJsonObject> &requests)
{
    for (const QJsonObject &request : requests) {
        const QJsonObject fields = request.value(QStringLiteral("fields")).toObject();
        if (fields.value(QStringLiteral("status")).toString() == QLatin1String("C_NORMAL"))
            return request;
    }
    return QJsonObject();
}

QString CameraProgram::log() const
{
    return m_sandbox.log();
}

QString CameraProgram::trail() const
{
    const QString text = log();
    const QStringList lines = text.split(QLatin1Char('\n'));
    return (lines.filter(QStringLiteral("Camera")) + lines.filter(QStringLiteral("Minicam")))
               .join(QLatin1Char('\n'))
               .right(1500)
        + QLatin1Char('\n') + text.right(500);
}

void CameraProgram::keepLog(const QString &prefix) const
{
    m_sandbox.keepLog(prefix);
}

QVariant CameraProgram::stored(const QString &key) const
{
    return QSettings(m_sandbox.configDir() + QStringLiteral("/KVX.conf"), QSettings::IniFormat).value(key);
}

namespace CameraShots {

QRect videoArea(const QImage &shot)
{
    const QRgb background = shot.pixel(0, 0);
    const int midX = shot.width() / 2;
    const int midY = shot.height() / 2;
    int left = 0;
    int right = shot.width() - 1;
    int top = 0;
    int bottom = shot.height() - 1;
    while (left < right && shot.pixel(left, midY) == background)
        ++left;
    while (right > left && shot.pixel(right, midY) == background)
        --right;
    while (top < bottom && shot.pixel(midX, top) == background)
        ++top;
    while (bottom > top && shot.pixel(midX, bottom) == background)
        --bottom;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect pictureArea(const QImage &shot)
{
    const QRect area = videoArea(shot);
    return CFFmpegVideoWidget::targetRect(area.size()).translated(area.topLeft());
}

int darkPixels(const QImage &image, const QRect &area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            dark += image.valid(x, y) && qGray(image.pixel(x, y)) < 100;
    }
    return dark;
}

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

QString colours(const QList<QColor> &list)
{
    QStringList names;
    for (const QColor &colour : list)
        names << colour.name();
    return names.join(QLatin1Char(' '));
}

} // namespace CameraShots
