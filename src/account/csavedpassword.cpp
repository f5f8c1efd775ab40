#include "csavedpassword.h"

#include "core/configv2.h"
#include "core/cpassword.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/trace.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <memory>

#include <qt5keychain/keychain.h>

namespace {

// The value the Secret Service holds, as far as this run knows it. Written on
// the GUI thread, read by the task loader's worker thread too.
struct Memory
{
    QMutex mutex;
    bool known = false;
    QString password;
};

Memory &memory()
{
    static Memory value;
    return value;
}

void remember(bool known, const QString &password = QString())
{
    Memory &m = memory();
    QMutexLocker locker(&m.mutex);
    m.known = known;
    m.password = known ? password : QString();
}

void writeFileText(const QString &text)
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("UserSettings"));
    settings.setValue(QStringLiteral("password"), text);
    settings.endGroup();
}

QString scrambled(const QString &password)
{
    return password.isEmpty() ? QString() : CPassword(password).encrypted(CPassword::Tovani);
}

} // namespace

class CSavedPasswordPrivate
{
public:
    // Not answering at all counts the same as refusing: the file is used.
    void fallBack(const char *what, const QString &reason);
    QKeychain::Job *prepare(QKeychain::Job *job);

    bool loadStarted = false;
    bool loaded = false;
    bool savedThisRun = false;
    int saves = 0;
    int answerTimeLimit = 30000;
    CSavedPassword::Store store = CSavedPassword::Unknown;
};

void CSavedPasswordPrivate::fallBack(const char *what, const QString &reason)
{
    store = CSavedPassword::PasswordFile;
    remember(false);
    qWarning().noquote() << "CSavedPassword:" << what << "- the Secret Service did not answer ("
                         << reason << "), the saved password is kept scrambled in"
                         << ConfigV2::instance()->passwordFileName();
}

QKeychain::Job *CSavedPasswordPrivate::prepare(QKeychain::Job *job)
{
    // Never the library's own plain-text file: the password file is ours.
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(CSavedPassword::entryKey());
    return job;
}

CSavedPassword::CSavedPassword()
    : d_ptr(new CSavedPasswordPrivate)
{
}

CSavedPassword::~CSavedPassword() = default;

CSavedPassword *CSavedPassword::instance()
{
    static CSavedPassword *const object = [] {
        auto *created = new CSavedPassword; // lives to the end of the process
        if (QCoreApplication::instance())
            created->moveToThread(QCoreApplication::instance()->thread());
        return created;
    }();
    return object;
}

QString CSavedPassword::serviceName()
{
    return QStringLiteral("Zirko Team");
}

QString CSavedPassword::entryKey()
{
    return ConfigV2::instance()->folder() + QStringLiteral(":UserSettings/password");
}

bool CSavedPassword::knownValue(QString *password)
{
    Memory &m = memory();
    QMutexLocker locker(&m.mutex);
    if (m.known && password)
        *password = m.password;
    return m.known;
}

QString CSavedPassword::fileText()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("UserSettings"));
    return settings.value(QStringLiteral("password")).toString();
}

QString CSavedPassword::plainFromFileText(const QString &text)
{
    return text.size() >= 64 ? CPassword(text).decrypted(CPassword::Tovani) : text;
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
        remember(true, job->textData());
        const QString text = fileText();
        qDebug() << Z_FUNC << ": at [3] answered, entry found ==" << (error == QKeychain::NoError)
                 << "file holds one ==" << !text.isEmpty();
        if (!text.isEmpty()) {
            // The file's value was written while the Secret Service was away,
            // so it is the newer one.
            const QString plain = plainFromFileText(text);
            remember(true, plain);
            auto *move = new QKeychain::WritePasswordJob(serviceName(), this);
            d->prepare(move);
            move->setTextData(plain);
            connect(move, &QKeychain::Job::finished, this, [this, move, text] {
                Q_D(CSavedPassword);
                if (move->error() != QKeychain::NoError) {
                    d->fallBack("moving the stored password", move->errorString());
                    return;
                }
                if (fileText() == text)
                    writeFileText(QString());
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
        writeFileText(scrambled(password));
        qWarning().noquote() << "CSavedPassword: the Secret Service did not answer earlier in this run,"
                             << "the saved password is kept scrambled in"
                             << ConfigV2::instance()->passwordFileName();
        emit saved(false);
        return;
    }

    remember(true, password);
    QKeychain::Job *job;
    if (password.isEmpty()) {
        // Forgetting needs no answer before the file lets go of it.
        writeFileText(QString());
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
            writeFileText(scrambled(password));
            emit saved(false);
            return;
        }
        d->store = SecretService;
        remember(true, password);
        writeFileText(QString());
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
        writeFileText(scrambled(password));
        qWarning().noquote() << "CSavedPassword: the Secret Service has not answered within"
                             << d->answerTimeLimit << "ms, the saved password is kept scrambled in"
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
