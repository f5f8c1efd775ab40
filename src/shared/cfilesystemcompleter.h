#ifndef CFILESYSTEMCOMPLETER_H
#define CFILESYSTEMCOMPLETER_H

#include <QCompleter>

class QFileSystemModel;

// Completes file-system paths in path fields. Its pop-up lists each entry
// as the whole native path, without a trailing separator.
class CFileSystemCompleter : public QCompleter
{
    Q_OBJECT
public:
    explicit CFileSystemCompleter(QObject *parent = nullptr);

    // The model behind the completion; callers set their own filter on it
    // (directories only, for example).
    QFileSystemModel *dirModel() const;

private:
    QFileSystemModel *mpModel;
};

#endif // CFILESYSTEMCOMPLETER_H
