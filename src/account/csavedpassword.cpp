#include "csavedpassword.h"

#include "core/configv2.h"
#include "core/cpassword.h"
#include "core/csecretvalues.h"
#include "core/csettingsv2ro.h"
#include "core/trace.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <memory>

#include <qt5keychain/keychain.h>

class CSavedPasswordPrivate
{
public:
    explicit CSavedPasswordPrivate(const QString &key)
        : settingsKey(key)
    {
    }
    // Not answering at all counts the same as refusing: the file is used.
    void fallBack(const char *what, const QString &reason);
    QKeychain::Job *prepare(QKeychain::Job *job);
    // The value the Secret Service holds, as far as this run knows it.
    void remember(bool isKnown, const QString &value = QString());
    // The password scrambled in the password file; empty clears the key.
    void keepInFile(const QString &password);
    QString entry() const;

    const QString settingsKey;
    // Written on the GUI thread, read by worker threads too.
    mutable QMutex mutex;
    bool known = false;
    QString password;

    bool loadStarted = false;
    bool loaded = false;
    bool savedThisRun = false;
    int saves = 0;
    int answerTimeLimit = 30000;
    CSavedPassword::Store store = CSavedPassword::Unknown;
};

void CSavedPasswordPrivate::remember(bool isKnown, const QString &value)
{
    QMutexLocker locker(&mutex);
    known = isKnown;
    password = isKnown ? value : QString();
}

void CSavedPasswordPrivate::keepInFile(const QString &password)
{
    CSecretValues::setFileValue(settingsKey, password);
}

QString CSavedPasswordPrivate::entry() const
{
    return ConfigV2::instance()->folder() + QLatin1Char(':') + settingsKey;
}

void CSavedPasswordPrivate::fallBack(const char *what, const QString &reason)
{
    store = CSavedPassword::PasswordFile;
    remember(false);
    qWarning().noquote() << "CSavedPassword:" << what << "- the Secret Service did not answer ("
                         << reason << "), the saved password" << settingsKey << "is kept scrambled in"
                         << ConfigV2::instance()->passwordFileName();
}

QKeychain::Job *CSavedPasswordPrivate::prepare(QKeychain::Job *job)
{
    // Never the library's own plain-text file: the password file is ours.
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(entry());
    return job;
}

CSavedPassword::CSavedPassword(const QString &settingsKey)
    : d_ptr(new CSavedPasswordPrivate(settingsKey))
{
}

CSavedPassword::~CSavedPassword() = default;

CSavedPassword *CSavedPassword::instance()
{
    static CSavedPassword *const object = forKey(QStringLiteral("UserSettings/password"));
    return object;
}

CSavedPassword *CSavedPassword::forKey(const QString &settingsKey)
{
    static QMutex mutex;
    // Kept, like the objects in it, to the end of the process.
    static auto *const objects = new QHash<QString, CSavedPassword *>;
    QMutexLocker locker(&mutex);
    CSavedPassword *&object = (*objects)[settingsKey];
    if (!object) {
        object = new CSavedPassword(settingsKey); // lives to the end of the process
        if (QCoreApplication::instance())
            object->moveToThread(QCoreApplication::instance()->thread());
    }
    return object;
}

QString CSavedPassword::serviceName()
{
    return QStringLiteral("Zirko Team");
}

QString CSavedPassword::entryKey()
{
    return instance()->entry();
}

bool CSavedPassword::knownValue(QString *password)
{
    return instance()->known(password);
}

QString CSavedPassword::fileText()
{
    return instance()->storedText();
}

QString CSavedPassword::plainFromFileText(const QString &text)
{
    return text.size() >= 64 ? CPassword(text).decrypted(CPassword::Tovani) : text;
}

QString CSavedPassword::settingsKey() const
{
    return d_func()->settingsKey;
}

QString CSavedPassword::entry() const
{
    return d_func()->entry();
}

bool CSavedPassword::known(QString *password) const
{
    Q_D(const CSavedPassword);
    QMutexLocker locker(&d->mutex);
    if (d->known && password)
        *password = d->password;
    return d->known;
}

QString CSavedPassword::storedText() const
{
    return CSettingsV2RO().value(d_func()->settingsKey).toString();
}

bool CSavedPassword::isLoaded() const
{
    return d_func()->loaded;
}

CSavedPassword::Store CSavedPassword::store() const
{
    return d_func()->store;
}

void CSavedPassword::load()
{
    Q_D(CSavedPassword);
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { load(); }, Qt::QueuedConnection);
        return;
    }
    if (d->loadStarted)
        return;
    d->loadStarted = true;
    qDebug() << Z_FUNC << ": at [1] asking the Secret Service";

    auto *job = new QKeychain::ReadPasswordJob(serviceName(), this);
    d->prepare(job);
    connect(job, &QKeychain::Job::finished, this, [this, job] {
        Q_D(CSavedPassword);
        d->loaded = true;
        const QKeychain::Error error = job->error();
        if (error != QKeychain::NoError && error != QKeychain::EntryNotFound) {
            d->fallBack("reading", job->errorString());
            emit loaded();
            return;
        }
        d->store = SecretService;
        if (d->savedThisRun) {
            // A save since the read started already set what is current.
            qDebug() << Z_FUNC << ": at [2] answered after a save, value left";
            emit loaded();
            return;
        }
        d->remember(true, job->textData());
        const QString text = storedText();
        qDebug() << Z_FUNC << ": at [3] answered, entry found ==" << (error == QKeychain::NoError)
                 << "file holds one ==" << !text.isEmpty();
        if (!text.isEmpty()) {
            // The file's value was written while the Secret Service was away,
            // so it is the newer one.
            const QString plain = plainFromFileText(text);
            d->remember(true, plain);
            auto *move = new QKeychain::WritePasswordJob(serviceName(), this);
            d->prepare(move);
            move->setTextData(plain);
            connect(move, &QKeychain::Job::finished, this, [this, move, text] {
                Q_D(CSavedPassword);
                if (move->error() != QKeychain::NoError) {
                    d->fallBack("moving the stored password", move->errorString());
                    return;
                }
                if (storedText() == text)
                    d->keepInFile(QString());
                qDebug() << Z_FUNC << ": at [4] stored password moved to the Secret Service";
            });
            move->start();
        }
        emit loaded();
    });
    job->start();
}

void CSavedPassword::save(const QString &password)
{
    Q_D(CSavedPassword);
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, password] { save(password); }, Qt::QueuedConnection);
        return;
    }
    d->savedThisRun = true;
    const int serial = ++d->saves;
    qDebug() << Z_FUNC << ": at [1] forget ==" << password.isEmpty() << "store ==" << d->store;

    if (d->store == PasswordFile) {
        d->keepInFile(password);
        qWarning().noquote() << "CSavedPassword: the Secret Service did not answer earlier in this run,"
                             << "the saved password" << d->settingsKey << "is kept scrambled in"
                             << ConfigV2::instance()->passwordFileName();
        emit saved(false);
        return;
    }

    d->remember(true, password);
    QKeychain::Job *job;
    if (password.isEmpty()) {
        // Forgetting needs no answer before the file lets go of it.
        d->keepInFile(QString());
        job = d->prepare(new QKeychain::DeletePasswordJob(serviceName(), this));
    } else {
        auto *write = new QKeychain::WritePasswordJob(serviceName(), this);
        write->setTextData(password);
        job = d->prepare(write);
    }
    const auto answered = std::make_shared<bool>(false);
    connect(job, &QKeychain::Job::finished, this, [this, job, password, answered] {
        Q_D(CSavedPassword);
        *answered = true;
        const QKeychain::Error error = job->error();
        if (error != QKeychain::NoError && !(password.isEmpty() && error == QKeychain::EntryNotFound)) {
            d->fallBack(password.isEmpty() ? "forgetting" : "saving", job->errorString());
            d->keepInFile(password);
            emit saved(false);
            return;
        }
        d->store = SecretService;
        d->remember(true, password);
        d->keepInFile(QString());
        qDebug() << Z_FUNC << ": at [2] kept in the Secret Service";
        emit saved(true);
    });
    job->start();

    if (password.isEmpty())
        return;
    // An unlock prompt nobody answers would leave the password nowhere but in
    // memory: the file keeps it meanwhile, and a late answer clears it there.
    QTimer::singleShot(d->answerTimeLimit, this, [this, serial, password, answered] {
        Q_D(CSavedPassword);
        if (*answered || serial != d->saves)
            return;
        d->keepInFile(password);
        qWarning().noquote() << "CSavedPassword: the Secret Service has not answered within"
                             << d->answerTimeLimit << "ms, the saved password" << d->settingsKey
                             << "is kept scrambled in"
                             << ConfigV2::instance()->passwordFileName() << "until it does";
    });
}

int CSavedPassword::answerTimeLimit() const
{
    return d_func()->answerTimeLimit;
}

void CSavedPassword::setAnswerTimeLimit(int milliseconds)
{
    d_func()->answerTimeLimit = milliseconds;
}
