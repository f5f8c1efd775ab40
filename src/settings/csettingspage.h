#ifndef CSETTINGSPAGE_H
#define CSETTINGSPAGE_H

#include <QWidget>

class CSettingsV2;

// Base of the preferences pages: a widget that shows the values of one
// settings group and stores them on request. A page builds its form in its
// constructor and ends it with readSettings(false); readSettings(bool) reads
// through a CSettingsV2RO (true: the embedded defaults) and writeSettings()
// stores every key of the page through a CSettingsV2RW. The preferences
// dialog keeps, reads, stores and resets its pages through this base only.
class CSettingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit CSettingsPage(QWidget *parent = nullptr);
    ~CSettingsPage() override;

    // A whole number stored under key: one that is no number gives the
    // embedded default, one out of [minimum, maximum] the nearest bound, each
    // with one warning line naming the key; a key without a value or a
    // default reads as 0. Nothing is written.
    static int boundedInt(const CSettingsV2 &settings, const QString &key, int minimum, int maximum);
    // A yes or no stored under key: a value that is neither (a list, a
    // word) gives the embedded default, with one warning line naming the key.
    static bool storedBool(const CSettingsV2 &settings, const QString &key);

public slots:
    // Shows the embedded defaults; they are stored with the next store.
    virtual void restoreDefaults();
    virtual void writeSettings() = 0;
    virtual void readSettings(bool defaults) = 0;
    void readSettings();
};

// Makes a page with the dialog as its parent: the dialog takes the pages of
// areas above its own this way (see CSettingsWidget::setPageMaker()).
typedef CSettingsPage *(*CSettingsPageMaker)(QWidget *parent);

#endif // CSETTINGSPAGE_H
