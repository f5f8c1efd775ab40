#ifndef CONFIGV2_H
#define CONFIGV2_H

#include <QHash>
#include <QScopedPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

class ConfigV2Private;

// The process-wide settings store: the user's settings file "KVX.conf", the
// password file "KVX_passwords.conf" (every key containing "passw" in any
// letter case) and the embedded defaults. Nothing reads or writes it
// directly: components make short-lived views (CSettingsV2RO, CSettingsV2RW),
// which copy the values the store holds in memory and write back through it.
// Readers never wait for the disk: a write-back changes the values in memory
// first and writes the file after, whole, outside the readers' lock; a
// write-back that changes no value touches no file.
//
// The folder is chosen once, before the first view: set_path2files() from
// the command line, else $HOME/.config/Zirko. The folder is kept 0700 and
// both files 0600, since the password file holds secrets.
class ConfigV2
{
public:
    typedef QHash<QString, QVariant> Values;

    ~ConfigV2();

    // Chooses the settings folder; call before the first view is made.
    static void set_path2files(const QString &path);
    static ConfigV2 *instance();

    QString folder() const;
    QString userFileName() const;
    QString passwordFileName() const;

    static QString defaultsFileName();      // ":/resources/default.conf"
    static QString olderDefaultsFileName(); // ":/resources/default_v38.conf"

    // Whether a key, as passed (not its group), belongs in the password file.
    static bool isPasswordKey(const QString &key);

    // Grows with every write-back that changes a value, so a reader can keep
    // a value until the settings change. Any thread.
    static quint64 revision();

    // Every key of an INI settings object with its value, by full key.
    static Values readAll(const QString &fileName);

private:
    friend class CSettingsV2;
    friend class CSettingsV2RW;
    friend class CSettingsV2Batch;

    ConfigV2();

    // The three layers as they are now (cheap: shared copies, no disk).
    void snapshot(Values *user, Values *passwords, Values *defaults);
    // Stores the keys a view set or removed (a written key missing from the
    // tree is removed) and, along with such a change, drops held keys whose
    // stored value equals the default; nothing else is touched. Then writes
    // each changed file with the values as they are by then, unless a later
    // write-back already did.
    void writeBack(const Values &user, const QSet<QString> &userWritten,
                   const Values &passwords, const QSet<QString> &passwordsWritten);
    // While a batch is open, write-backs change the files' contents in
    // memory only; the end of the last open batch writes each changed file
    // once and returns the names of those that could not be written.
    void beginBatch();
    QStringList endBatch();

    QScopedPointer<ConfigV2Private> d_ptr;
    Q_DECLARE_PRIVATE(ConfigV2)
    Q_DISABLE_COPY(ConfigV2)

    static QString m_path2files;
};

#endif // CONFIGV2_H
