#ifndef CSAVEDPASSWORD_H
#define CSAVEDPASSWORD_H

#include <QObject>
#include <QScopedPointer>
#include <QString>

namespace QKeychain {
class Job;
}

class CSavedPasswordPrivate;

// Where a saved password is kept: the account's ([UserSettings] "password")
// and the proxies' ("Advanced/Connection/...ProxyPassword"), one object per
// settings key. When the desktop's Secret Service answers, the password is
// kept there (service "Zirko Team", one entry per settings folder and key)
// and the key in the password file stays empty; when it does not, the
// password is kept there scrambled (CPassword) and the log says why. A value
// found in the file, from an earlier install or the older client's import,
// is moved to the Secret Service once it answers.
//
// The objects live on the GUI thread, where the Secret Service is asked;
// known() may be called from any thread and never waits on the bus.
class CSavedPassword : public QObject
{
    Q_OBJECT
public:
    enum Store { Unknown, SecretService, PasswordFile };

    // The account's saved password.
    static CSavedPassword *instance();
    // The password saved under a settings key of the password file (made on
    // first use, kept to the end of the process).
    static CSavedPassword *forKey(const QString &settingsKey);
    static QString serviceName();
    // The account password's entry in the settings folder in use.
    static QString entryKey();

    // True and the account's saved password (maybe empty) once the Secret
    // Service has answered this run, or a save went to it; false while the
    // password file is the place to look.
    static bool knownValue(QString *password);

    // The stored text of [UserSettings] "password", and the password it holds
    // (64 characters or more are unscrambled, shorter is taken as it is).
    static QString fileText();
    static QString plainFromFileText(const QString &text);

    QString settingsKey() const;
    // This password's entry: the settings folder and the key.
    QString entry() const;
    bool known(QString *password) const;
    // The stored text of this password's key in the password file.
    QString storedText() const;

    // Reads the Secret Service; only the first call of a run does anything.
    void load();
    bool isLoaded() const;
    Store store() const;
    // Saves the password (empty forgets it in both places); saved() follows.
    void save(const QString &password);

    // How long a save waits for the Secret Service before the password file
    // keeps the password meanwhile (30000 ms).
    int answerTimeLimit() const;
    void setAnswerTimeLimit(int milliseconds);

signals:
    void loaded();
    void saved(bool inSecretService);

private:
    explicit CSavedPassword(const QString &settingsKey);
    ~CSavedPassword() override;

    QScopedPointer<CSavedPasswordPrivate> d_ptr;
    Q_DECLARE_PRIVATE(CSavedPassword)
    Q_DISABLE_COPY(CSavedPassword)
};

#endif // CSAVEDPASSWORD_H
