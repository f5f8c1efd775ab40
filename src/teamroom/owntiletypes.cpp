#include "owntiletypes.h"

#include "teamroom/kvqmlline.h"
#include "teamroom/qmlcombobox.h"

#include <QQmlEngine>

void registerOwnTileTypes()
{
    static const bool registered = [] {
        qmlRegisterType<QmlComboBox>("QmlComboBoxComponent", 1, 0, "QmlComboBox");
        qmlRegisterType<KVqmlLine>("ZirkoLine", 1, 0, "KVqmlLine");
        return true;
    }();
    Q_UNUSED(registered)
}
