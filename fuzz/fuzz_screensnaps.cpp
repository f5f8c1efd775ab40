// The recent screensnaps index ("screensnaps.rc") as the store loads it,
// every field of every entry read, then one entry added, which rewrites the
// index (setting a damaged one aside first), and the result loaded again.
#include "fuzzsupport.h"
#include "screensnap/crecentscreensnapsmodel.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initWithUser(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = CRecentScreensnapsModel::folderPath();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile file(CRecentScreensnapsModel::indexFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(FuzzSupport::bytes(data, size));
    file.close();

    CRecentScreensnapsModel model;
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex index = model.index(row, column);
            model.data(index);
            model.data(index, Qt::ToolTipRole);
            model.data(index, Qt::CheckStateRole);
        }
        const QModelIndex index = model.index(row, 0);
        model.id(index);
        model.title(index);
        model.description(index);
        model.teamId(index);
        model.localPath(index);
        CRecentScreensnapsModel::isUsablePath(model.localPath(index));
        model.isNotUploaded(index);
        model.setData(index, Qt::Checked, Qt::CheckStateRole);
    }
    // Read again over the rows it holds, as each opening of the window does.
    model.loadScreensnaps();
    model.data(model.index(0, 1));
    model.selectedItems();
    model.addScreensnap(QPixmap(), QStringLiteral("fuzz"), QString(), QStringLiteral("team"));

    CRecentScreensnapsModel reread;
    reread.rowCount();
    return 0;
}
