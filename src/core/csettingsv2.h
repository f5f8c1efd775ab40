#ifndef CSETTINGSV2_H
#define CSETTINGSV2_H

#include <QScopedPointer>
#include <QStringList>
#include <QVariant>

class CSettingsV2Private;

// Base of the settings views: a snapshot of the user file, the password
// file and the embedded defaults, taken when the view is made. A key whose
// name as passed contains "passw" (any letter case) is looked up in the
// password file, any other in the user file; a null value falls back to the
// embedded default, and a key found nowhere reads as a null QVariant.
//
// Views are made on the stack where a value is needed and dropped right
// after; changes made through other views show only in views made later.
class CSettingsV2
{
public:
    virtual ~CSettingsV2();

    void beginGroup(const QString &prefix);
    void endGroup();

    // The value of key, or fallback when no layer holds one.
    QVariant value(const QString &key, const QVariant &fallback = QVariant()) const;
    // The value the user or password file holds for key, without falling
    // back to the default: a key stored with an empty value reads as an
    // empty (null) string here, while value() gives its default.
    QVariant storedValue(const QString &key) const;
    // The embedded default of key, whatever the files hold.
    QVariant defaultValue(const QString &key) const;
    // Whether the user or password file holds the key (defaults not counted);
    // line is the caller's source line, for the trace.
    bool contains(const QString &key, int line = 0) const;
    QStringList childKeys() const;
    QStringList childGroups() const;

protected:
    explicit CSettingsV2(bool fromDefaults);

    QScopedPointer<CSettingsV2Private> d_ptr;
    Q_DECLARE_PRIVATE(CSettingsV2)
    Q_DISABLE_COPY(CSettingsV2)
};

#endif // CSETTINGSV2_H
