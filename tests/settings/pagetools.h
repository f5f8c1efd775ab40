#ifndef PAGETOOLS_H
#define PAGETOOLS_H

#include <QCheckBox>
#include <QMap>
#include <QString>

#include "core/configv2.h"
#include "support/testsupport.h"

// What the page tests share: a page's widget by object name (the test stops
// when there is none) and the user settings file as written.
namespace PageTools {
template<typename T = QCheckBox>
T *child(QWidget *page, const char *name)
{
    T *found = page->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no widget %s", name);
    return found;
}

inline QMap<QString, QString> userFile()
{
    return TestSupport::readIniFile(ConfigV2::instance()->userFileName());
}
} // namespace PageTools

#endif // PAGETOOLS_H
