#include "cfilesystemcompleter.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileSystemModel>

namespace Local {

// The directory model with the whole native path as display text.
class FileSystemCompletionModel : public QFileSystemModel
{
public:
    using QFileSystemModel::QFileSystemModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (role == Qt::DisplayRole && index.column() == 0) {
            QString path = QDir::toNativeSeparators(filePath(index));
            if (path.endsWith(QDir::separator()))
                path.chop(1);
            return path;
        }
        return QFileSystemModel::data(index, role);
    }
};

} // namespace Local

CFileSystemCompleter::CFileSystemCompleter(QObject *parent)
    : QCompleter(parent)
    , mpModel(new Local::FileSystemCompletionModel(this))
{
    // The model fills folders on a thread of its own; the completer shows
    // what has arrived and updates as more comes.
    mpModel->setRootPath(QString());
    setModel(mpModel);
    setCompletionMode(QCompleter::PopupCompletion);
    if (popup())
        popup()->setAlternatingRowColors(true);
}

QFileSystemModel *CFileSystemCompleter::dirModel() const
{
    return mpModel;
}
