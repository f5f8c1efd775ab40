#include "core/configv2.h"
#include "core/configv2_p.h"
#include "core/cinifilecheck.h"
#include "core/trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>

#include <algorithm>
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

// Numbers, booleans and texts are stored as their text; other types in a
// typed form of their own.
bool storedAsText(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Whether the file would hold the same for both: the number 2 is the text
// "2" that a start reads back, while "02" or an enumeration's 2 is not.
bool sameStoredValue(const QVariant &a, const QVariant &b)
{
    if (a.userType() == b.userType())
        return a == b;
    return storedAsText(a) && storedAsText(b) && a.toString() == b.toString();
}

} // namespace

void ConfigV2Private::openLayer(Layer &layer, const QString &fileName, bool mask)
{
    layer.fileName = fileName;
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
                layer.writable = false; // and its values empty: the file is not read
                layer.file.reset(new CStoreFile(fileName));
                return;
            }
        }
    } else {
        createOwnerOnlyFile(fileName);
    }

    layer.file.reset(new CStoreFile(fileName));
    try {
        layer.values = readAllFrom(*layer.file); // parses every section, so status() tells
        layer.given = layer.values;
    } catch (const std::bad_alloc &) {
        // Nothing more is read from it, and nothing written over it.
        qWarning() << Z_FUNC << ": settings file" << fileName
                   << "is damaged: reading it ran out of memory - it is left as it is and settings are not saved to it";
        layer.values.clear();
        layer.given.clear();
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

bool ConfigV2Private::change(Layer &layer, const ConfigV2::Values &tree, const QSet<QString> &written,
                             QVector<Note> *notes)
{
    if (written.isEmpty())
        return false;
    if (!layer.writable) {
        notes->append({Note::NotSaved, layer.fileName, QVariant(), false});
        layer.refused = batches > 0;
        return false;
    }
    // Only const look-ups until something changes: the values are shared
    // with the views made from them.
    ConfigV2::Values &values = layer.values;
    bool changed = false;
    // Removed through the view: with its sub-keys, as the file removes them.
    for (const QString &key : written) {
        if (key.isEmpty() || tree.contains(key))
            continue; // an empty key would clear the whole file
        const QString below = key + QLatin1Char('/');
        QStringList gone;
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            if (it.key() == key || it.key().startsWith(below))
                gone.append(it.key());
        }
        if (gone.isEmpty())
            continue;
        for (const QString &name : qAsConst(gone))
            values.remove(name);
        notes->append({Note::Removed, key, QVariant(), false});
        changed = true;
    }
    // Set through the view; a value equal to its default is not stored.
    for (const QString &key : written) {
        const auto it = tree.constFind(key);
        if (key.isEmpty() || it == tree.constEnd())
            continue;
        // Every key written back is traced, changed or not: the trace says
        // what was set, the file only what changed.
        const bool secret = layer.mask || isSecretKey(key);
        notes->append({Note::Set, key, it.value(), secret});
        if (it.value() == defaults.value(key)) {
            if (values.contains(key)) {
                values.remove(key);
                changed = true;
            }
            continue;
        }
        const auto stored = values.constFind(key);
        if (stored != values.constEnd() && sameStoredValue(stored.value(), it.value()))
            continue;
        values.insert(key, it.value());
        changed = true;
    }
    if (!changed)
        return false;
    // Held but not set through this view: only a stored copy of the default
    // goes, which changes no reading; it goes with a change, never alone.
    for (auto it = tree.constBegin(); it != tree.constEnd(); ++it) {
        const QString &key = it.key();
        if (key.isEmpty() || written.contains(key))
            continue;
        const auto stored = values.constFind(key);
        if (stored != values.constEnd() && stored.value() == defaults.value(key)) {
            values.remove(key);
            notes->append({Note::DefaultCopy, key, QVariant(), false});
        }
    }
    return true;
}

bool ConfigV2Private::write(Layer &layer, quint64 revision)
{
    QMutexLocker writing(&writeMutex);
    if (layer.written >= revision)
        return true; // a later write carried this one
    ConfigV2::Values target;
    quint64 latest;
    {
        QMutexLocker locker(&mutex);
        target = layer.values;
        latest = layer.changed;
    }

    // Only what differs from what the file object holds is handed to it, so
    // keys another program wrote into the file stay.
    CStoreFile &file = *layer.file;
    while (!file.group().isEmpty())
        file.endGroup();
    QStringList removed;
    for (auto it = layer.given.constBegin(); it != layer.given.constEnd(); ++it) {
        if (!target.contains(it.key())) {
            file.remove(it.key());
            removed.append(it.key() + QLatin1Char('/'));
        }
    }
    for (auto it = target.constBegin(); it != target.constEnd(); ++it) {
        const auto was = layer.given.constFind(it.key());
        const bool same = was != layer.given.constEnd() && was.value().userType() == it.value().userType()
                          && was.value() == it.value();
        // The file's remove() takes sub-keys with it.
        const bool underRemoved = std::any_of(removed.cbegin(), removed.cend(), [&](const QString &prefix) {
            return it.key().startsWith(prefix);
        });
        if (!same || underRemoved)
            file.setValue(it.key(), it.value());
    }
    layer.given = target;
    const bool synced = syncFile(layer);
    if (synced)
        layer.written = latest;
    QMutexLocker locker(&mutex);
    layer.behind = !synced;
    return synced;
}

bool ConfigV2Private::syncFile(Layer &layer)
{
    // The toolkit keeps one copy of a file's contents, pending changes
    // included, for all its settings objects of that file. A writer made
    // for this write tells whether this write worked: the store's own
    // object would go on reporting the first error it ever met.
    QSettings writer(layer.fileName, QSettings::IniFormat);
    writer.sync();
    tightenFile(layer.fileName);
    if (writer.status() == QSettings::NoError)
        return true;
    qWarning() << Z_FUNC << ": unable to write" << layer.fileName << "status" << writer.status();
    return false;
}

void ConfigV2Private::trace(const QVector<Note> &notes)
{
    for (const Note &note : notes) {
        switch (note.kind) {
        case Note::Set:
            if (note.secret)
                qDebug() << Z_FUNC << ": key " << note.key << " value "
                         << QString(note.value.toString().size(), QLatin1Char('*'));
            else
                qDebug() << Z_FUNC << ": key " << note.key << " value " << note.value;
            break;
        case Note::Removed:
            qDebug() << Z_FUNC << ": key " << note.key << " removed";
            break;
        case Note::DefaultCopy:
            qDebug() << Z_FUNC << ": key " << note.key << " equals its default, removed";
            break;
        case Note::NotSaved:
            qWarning() << Z_FUNC << ": changes not saved, the file could not be read:" << note.key;
            break;
        }
    }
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
    *user = d->user.values;
    *passwords = d->passwords.values;
    *defaults = d->defaults;
}

void ConfigV2::writeBack(const Values &user, const QSet<QString> &userWritten,
                         const Values &passwords, const QSet<QString> &passwordsWritten)
{
    Q_D(ConfigV2);
    QVector<ConfigV2Private::Note> notes;
    quint64 toWrite[2] = {0, 0}; // by layer, the revision to write; 0: none
    {
        QMutexLocker locker(&d->mutex);
        const bool changed[2] = {d->change(d->user, user, userWritten, &notes),
                                 d->change(d->passwords, passwords, passwordsWritten, &notes)};
        quint64 revision = 0;
        if (changed[0] || changed[1]) // readers that see it see the new values
            revision = d->revision.fetchAndAddRelease(1) + 1;
        ConfigV2Private::Layer *const layers[2] = {&d->user, &d->passwords};
        for (int i = 0; i < 2; ++i) {
            if (changed[i])
                layers[i]->changed = revision;
            if (d->batches > 0)
                layers[i]->held = layers[i]->held || changed[i];
            else if (changed[i] || layers[i]->behind)
                toWrite[i] = layers[i]->changed;
        }
    }
    d->trace(notes);
    // Values that are unchanged touch no file, unless an earlier write failed.
    if (toWrite[0] > 0)
        d->write(d->user, toWrite[0]);
    if (toWrite[1] > 0)
        d->write(d->passwords, toWrite[1]);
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
    struct Pending
    {
        ConfigV2Private::Layer *layer;
        bool refused;
        bool held;
        quint64 revision;
    };
    QVector<Pending> pending;
    {
        QMutexLocker locker(&d->mutex);
        if (d->batches == 0 || --d->batches > 0)
            return QStringList();
        for (ConfigV2Private::Layer *layer : {&d->user, &d->passwords}) {
            // A file that an earlier write left behind is written too.
            pending.append({layer, layer->refused, layer->held || layer->behind, layer->changed});
            layer->held = false;
            layer->refused = false;
        }
    }
    QStringList failed;
    for (const Pending &p : qAsConst(pending)) {
        const bool written = !p.refused && (!p.held || d->write(*p.layer, p.revision));
        if (!written)
            failed << p.layer->fileName;
    }
    return failed;
}
