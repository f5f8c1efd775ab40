// A settings file as the store opens it (damage checks, the toolkit's INI
// reading, the store's own refusals), then a write-back of one value.
#include "fuzzsupport.h"
#include "core/configv2_p.h"

#include <QFile>
#include <QSet>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = FuzzSupport::emptyFolder(QStringLiteral("store"));
    const QString file = folder + QStringLiteral("/KVX.conf");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return 0;
    out.write(reinterpret_cast<const char *>(data), qint64(size));
    out.close();

    ConfigV2Private store;
    store.defaults = ConfigV2::readAll(ConfigV2::defaultsFileName());
    store.openLayer(store.user, file, false);
    ConfigV2::Values values = store.user.values;
    values.insert(QStringLiteral("Jabber/server"), QStringLiteral("fuzz.example.com"));
    QVector<ConfigV2Private::Note> notes;
    if (store.change(store.user, values, {QStringLiteral("Jabber/server")}, &notes))
        store.write(store.user, store.user.changed = 1);
    store.user.file.reset();
    return 0;
}
