#include "core/configv2.h"
#include "core/configv2_p.h"
#include "core/cinifilecheck.h"
#include "core/trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>

#include <new>

#include <fcntl.h>
#include <unistd.h>

QString ConfigV2::m_path2files;

namespace {

const QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

bool makeOwnerOnlyFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    QFile::setPermissions(path, ownerOnlyFolder);
    return true;
}

// Creates a missing file as 0600 before the toolkit first writes it, so the
// password file is never readable by others, not even for a moment.
void createOwnerOnlyFile(const QString &fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

void tightenFile(const QString &fileName)
{
    QFileInfo info(fileName);
    if (info.isFile() && info.permissions() != ownerOnlyFile)
        QFile::setPermissions(fileName, ownerOnlyFile);
}

// Secrets appear in traces as one "*" per character.
bool isSecretKey(const QString &fullKey)
{
    const QString name = fullKey.section(QLatin1Char('/'), -1);
    return ConfigV2::isPasswordKey(fullKey) || name == QLatin1String("session_id")
        || name.contains(QLatin1String("ProxyUserName"));
}

ConfigV2::Values readAllFrom(QSettings &settings)
{
    while (!settings.group().isEmpty())
        settings.endGroup();
    ConfigV2::Values values;
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        // A line "=" gives an empty key, and removing that key would remove
        // every key of the file.
        if (key.isEmpty())
            continue;
        values.insert(key, settings.value(key, QVariant()));
    }
    return values;
}

// The line number of the first line the toolkit would drop, 0 when none.
// Such lines vanish at the next write-back, so the file is kept aside first.
int firstDamagedLine(const QByteArray &content)
{
    const int nul = content.indexOf('\0');
    if (nul >= 0)
        return content.left(nul).count('\n') + 1;
    const QList<QByteArray> lines = content.split('\n');
    bool continued = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const bool wasContinued = continued;
        continued = line.endsWith('\\');
        if (wasContinued || line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            if (!line.endsWith(']'))
                return i + 1;
            continue;
        }
        const int eq = line.indexOf('=');
        if (eq <= 0 || line.left(eq).contains('"'))
            return i + 1;
    }
    return 0;
}

QString freeName(const QString &base)
{
    QString name = base;
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = base + QLatin1Char('.') + QString::number(n);
    return name;
}

// Lines the toolkit must not read (stored variants it would load trusting
// their counts, empty keys) are taken out of the file before it reads it;
// the file as it was is kept beside it. False when the file cannot be kept or rewritten: it is then
// neither read nor written.
bool dropRefusedLines(const QString &fileName, const QByteArray &content, int *damagedLine)
{
    const QList<CIniFileCheck::Line> refused = CIniFileCheck::refusedLines(content);
    if (refused.isEmpty())
        return true;
    for (const CIniFileCheck::Line &line : refused)
        qWarning() << Z_FUNC << ": settings file" << fileName << "is damaged at line" << line.number
                   << "- the line is not read:" << line.why;
    const QString copy = freeName(fileName + QLatin1String(".damaged"));
    if (!QFile::copy(fileName, copy)) {
        qWarning() << Z_FUNC << ": cannot keep" << fileName << "as" << copy << "- it is neither read nor written";
        return false;
    }
    QFile::setPermissions(copy, ownerOnlyFile);
    const QByteArray cleaned = CIniFileCheck::without(content, refused);
    *damagedLine = firstDamagedLine(cleaned);
    QSaveFile rewritten(fileName);
    if (!rewritten.open(QIODevice::WriteOnly) || rewritten.write(cleaned) < 0
        || !rewritten.commit()) {
        qWarning() << Z_FUNC << ": cannot rewrite" << fileName << "- it is neither read nor written";
        return false;
    }
    QFile::setPermissions(fileName, ownerOnlyFile);
    qWarning() << Z_FUNC << ": the file as it was is kept in" << copy;
    return true;
}

} // namespace

void ConfigV2Private::openLayer(Layer &layer, const QString &fileName, bool mask)
{
    layer.mask = mask;
    int damagedLine = 0;
    QFileInfo info(fileName);
    if (info.exists()) {
        QFile probe(fileName);
        if (!info.isFile() || !probe.open(QIODevice::ReadOnly)) {
            qWarning() << Z_FUNC << ": cannot read" << fileName
                       << "- it is left as it is and settings are not saved to it";
            layer.writable = false;
        } else {
            const QByteArray content = probe.readAll();
            probe.close();
            damagedLine = firstDamagedLine(content);
            tightenFile(fileName);
            if (!dropRefusedLines(fileName, content, &damagedLine)) {
                layer.writable = false;
                layer.file.reset(new CStoreFile(fileName));
                layer.cacheValid = true; // and empty: the file is not read
                return;
            }
        }
    } else {
        createOwnerOnlyFile(fileName);
    }

    layer.file.reset(new CStoreFile(fileName));
    try {
        layer.cache = readAllFrom(*layer.file); // parses every section, so status() tells
        layer.cacheValid = true;
    } catch (const std::bad_alloc &) {
        // Nothing more is read from it, and nothing written over it.
        qWarning() << Z_FUNC << ": settings file" << fileName
                   << "is damaged: reading it ran out of memory - it is left as it is and settings are not saved to it";
        layer.cache.clear();
        layer.cacheValid = true;
        layer.writable = false;
        return;
    }
    if (layer.writable && layer.file->status() == QSettings::AccessError) {
        qWarning() << Z_FUNC << ": cannot read" << fileName
                   << "- it is left as it is and settings are not saved to it";
        layer.writable = false;
    }
    if (layer.writable && (damagedLine > 0 || layer.file->status() == QSettings::FormatError)) {
        // The readable keys are used; the file as it was is kept beside it,
        // since the next write-back rewrites it from those keys only.
        const QString copy = freeName(fileName + QLatin1String(".damaged"));
        const bool kept = QFile::copy(fileName, copy);
        if (kept) {
            QFile::setPermissions(copy, ownerOnlyFile);
            qWarning() << Z_FUNC << ": settings file" << fileName << "is damaged at line" << damagedLine
                       << "- the readable keys are used and the file as it was is kept in" << copy;
        } else {
            qWarning() << Z_FUNC << ": settings file" << fileName << "is damaged at line" << damagedLine
                       << "and cannot be copied to" << copy << "- settings are not saved to it";
            layer.writable = false;
        }
    }
}

const ConfigV2::Values &ConfigV2Private::values(Layer &layer)
{
    if (!layer.cacheValid) {
        layer.cache = readAllFrom(*layer.file);
        layer.cacheValid = true;
    }
    return layer.cache;
}

void ConfigV2Private::writeLayer(Layer &layer, const ConfigV2::Values &tree, const QSet<QString> &written)
{
    const QString fileName = layer.file->fileName();
    if (!layer.writable) {
        if (!written.isEmpty()) {
            qWarning() << Z_FUNC << ": changes not saved, the file could not be read:" << fileName;
            layer.refused = batches > 0;
        }
        return;
    }
    while (!layer.file->group().isEmpty())
        layer.file->endGroup();

    bool changed = false;
    // Keys set or removed through the view.
    for (const QString &key : written) {
        if (key.isEmpty())
            continue; // would clear the whole file
        const auto it = tree.constFind(key);
        if (it == tree.constEnd()) {
            qDebug() << Z_FUNC << ": key " << key << " removed";
            layer.file->remove(key);
        } else {
            if (layer.mask || isSecretKey(key))
                qDebug() << Z_FUNC << ": key " << key << " value " << QString(it.value().toString().size(), QLatin1Char('*'));
            else
                qDebug() << Z_FUNC << ": key " << key << " value " << it.value();
            if (it.value() == defaults.value(key))
                layer.file->remove(key);
            else
                layer.file->setValue(key, it.value());
        }
        changed = true;
    }
    // Held but not set through this view: only a stored copy of the default
    // goes, which changes no reading.
    for (auto it = tree.constBegin(); it != tree.constEnd(); ++it) {
        const QString &key = it.key();
        if (key.isEmpty() || written.contains(key))
            continue;
        if (layer.file->contains(key) && layer.file->value(key) == defaults.value(key)) {
            qDebug() << Z_FUNC << ": key " << key << " equals its default, removed";
            layer.file->remove(key);
            changed = true;
        }
    }
    if (!changed)
        return;

    layer.cacheValid = false;
    if (batches > 0) {
        layer.held = true;
        return;
    }
    syncLayer(layer);
}

bool ConfigV2Private::syncLayer(Layer &layer)
{
    // The toolkit keeps one copy of a file's contents, pending changes
    // included, for all its settings objects of that file. A writer made
    // for this write tells whether this write worked: the store's own
    // object would go on reporting the first error it ever met.
    const QString fileName = layer.file->fileName();
    QSettings writer(fileName, QSettings::IniFormat);
    writer.sync();
    layer.cacheValid = false;
    tightenFile(fileName);
    if (writer.status() == QSettings::NoError)
        return true;
    qWarning() << Z_FUNC << ": unable to write" << fileName << "status" << writer.status();
    return false;
}

ConfigV2::ConfigV2()
    : d_ptr(new ConfigV2Private)
{
    Q_D(ConfigV2);
    while (!m_path2files.isEmpty() && m_path2files.endsWith(QLatin1Char('/')))
        m_path2files.chop(1);
    const bool ownFolder = m_path2files.isEmpty();
    if (ownFolder)
        m_path2files = qEnvironmentVariable("HOME") + QLatin1String("/.config/Zirko");
    d->folder = m_path2files;

    QFileInfo folder(d->folder);
    if (!folder.exists()) {
        if (!makeOwnerOnlyFolder(d->folder))
            qWarning() << Z_FUNC << ": unable to create config storage dir" << folder.absoluteFilePath();
    } else if (ownFolder && folder.isDir() && folder.permissions() != ownerOnlyFolder) {
        QFile::setPermissions(d->folder, ownerOnlyFolder);
    }

    d->defaults = readAll(defaultsFileName());
    d->openLayer(d->user, userFileName(), false);
    d->openLayer(d->passwords, passwordFileName(), true);
    qDebug() << "ConfigV2::ConfigV2(): fn_settings=" << userFileName() << " fn_passwords=" << passwordFileName();
}

ConfigV2::~ConfigV2() = default;

void ConfigV2::set_path2files(const QString &path)
{
    qDebug() << Z_FUNC << ": at [0] path==" << path;
    QString folder = path;
    QFileInfo info(path);
    if (info.exists() && !info.isDir()) {
        qWarning() << Z_FUNC << ": path to files should be a directory";
        const QString absolute = info.absoluteFilePath();
        const int cut = absolute.lastIndexOf(QLatin1Char('/'));
        if (cut > 0)
            folder = absolute.left(cut);
    }
    if (!QFileInfo(folder).exists() && !makeOwnerOnlyFolder(folder))
        qWarning() << Z_FUNC << ": unable to create config storage dir" << QFileInfo(folder).absoluteFilePath();
    m_path2files = QFileInfo(folder).absoluteFilePath();
    qDebug() << Z_FUNC << ": at [2] m_path2files=" << m_path2files;
}

ConfigV2 *ConfigV2::instance()
{
    static ConfigV2 *const config = new ConfigV2; // lives to the end of the process
    return config;
}

QString ConfigV2::folder() const
{
    return d_func()->folder;
}

QString ConfigV2::userFileName() const
{
    return d_func()->folder + QLatin1String("/KVX.conf");
}

QString ConfigV2::passwordFileName() const
{
    return d_func()->folder + QLatin1String("/KVX_passwords.conf");
}

QString ConfigV2::defaultsFileName()
{
    return QStringLiteral(":/resources/default.conf");
}

QString ConfigV2::olderDefaultsFileName()
{
    return QStringLiteral(":/resources/default_v38.conf");
}

bool ConfigV2::isPasswordKey(const QString &key)
{
    return key.contains(QLatin1String("passw"), Qt::CaseInsensitive);
}

ConfigV2::Values ConfigV2::readAll(const QString &fileName)
{
    QSettings settings(fileName, QSettings::IniFormat);
    return readAllFrom(settings);
}

void ConfigV2::snapshot(Values *user, Values *passwords, Values *defaults)
{
    Q_D(ConfigV2);
    QMutexLocker locker(&d->mutex);
    *user = d->values(d->user);
    *passwords = d->values(d->passwords);
    *defaults = d->defaults;
}

void ConfigV2::writeBack(const Values &user, const QSet<QString> &userWritten,
                         const Values &passwords, const QSet<QString> &passwordsWritten)
{
    Q_D(ConfigV2);
    QMutexLocker locker(&d->mutex);
    d->writeLayer(d->user, user, userWritten);
    d->writeLayer(d->passwords, passwords, passwordsWritten);
    d->revision.fetchAndAddRelease(1);
}

quint64 ConfigV2::revision()
{
    return instance()->d_func()->revision.loadAcquire();
}

void ConfigV2::beginBatch()
{
    Q_D(ConfigV2);
    QMutexLocker locker(&d->mutex);
    ++d->batches;
}

QStringList ConfigV2::endBatch()
{
    Q_D(ConfigV2);
    QMutexLocker locker(&d->mutex);
    if (d->batches == 0 || --d->batches > 0)
        return QStringList();
    QStringList failed;
    for (ConfigV2Private::Layer *layer : {&d->user, &d->passwords}) {
        const bool written = !layer->refused && (!layer->held || d->syncLayer(*layer));
        if (!written)
            failed << layer->file->fileName();
        layer->held = false;
        layer->refused = false;
    }
    return failed;
}
