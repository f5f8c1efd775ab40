// Opens one web page through CZirkoService and exits: the tests run it under
// faketime to set the date the page's range is counted from.
//     service_fixture timeanalysis <company id> <user id>
#include "core/configv2.h"
#include "shared/czirkoservice.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    ConfigV2::set_path2files(QString::fromLocal8Bit(qgetenv("ZIRKO_TEST_CONFIG")));
    if (args.size() == 4 && args.at(1) == QLatin1String("timeanalysis")) {
        CZirkoService::openTimeAnalysis(args.at(2), args.at(3));
        return 0;
    }
    return 2;
}
