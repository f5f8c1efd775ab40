// Builds the own tile and prints its week text and the footer's week and day
// lines, one a line, then exits: the tests run it under faketime.
#include "core/configv2.h"
#include "app/startup.h"
#include "teamroom/owntile.h"

#include <QApplication>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ConfigV2::set_path2files(QString::fromLocal8Bit(qgetenv("ZIRKO_TEST_CONFIG")));
    registerMetaTypes();
    OwnTile tile;
    QQuickItem *root = tile.view()->rootObject();
    if (!root)
        return 2;
    QTextStream out(stdout);
    out << tile.currentWeek() << '\n';
    for (const char *expression : {"thisWeek.text", "centerText.text"})
        out << QQmlExpression(qmlContext(root), root, QString::fromLatin1(expression)).evaluate().toString() << '\n';
    return 0;
}
