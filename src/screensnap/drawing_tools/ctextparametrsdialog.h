#ifndef CTEXTPARAMETRSDIALOG_H
#define CTEXTPARAMETRSDIALOG_H

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QScopedPointer>

namespace Ui {
class CTextParametrsDialog;
}
class CFontSizesModel;

// The modal dialog of the text and callout tools: the text, font, size,
// bold, italic, underline, strikeout and contrast background, with a preview
// in the tool's colour. It remembers the choices of the last accepted dialog
// under "DrawingTools/<settings name>" ("currentFont", "currentText",
// "contrastBackground"); Cancel stores nothing. A stored value of the wrong
// type, or a font size the size box does not offer, is ignored with one
// warning and stays in the file until a dialog of that name is accepted.
class CTextParametrsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CTextParametrsDialog(QWidget *parent = nullptr);
    ~CTextParametrsDialog() override;

    // Stores the settings name and reads the choices stored under it.
    void setSettingsGroup(const QString &name);
    void setColor(const QColor &color);

    QFont font() const { return mCurrentFont; }
    QString text() const;
    bool isContrastBackground() const;

public slots:
    void accept() override;
    void handleCurrentFontChanged(const QFont &font);
    void handleFontSizeChanged(const QString &size);
    void handleBackgroundStateChanged(int state);
    void handleBoldStateChanged(int state);
    void handleItalicStateChanged(int state);
    void handleUnderlineStateChanged(int state);
    void handleStrikeoutStateChanged(int state);
    void handleTextChanged();
    void writeSettings();
    void readSettings();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString settingsName() const;
    // The size box's entry becomes the current font's point size.
    void applyChosenSize();
    void paintPreview();

    QScopedPointer<Ui::CTextParametrsDialog> ui;
    QFont mCurrentFont;
    QColor mColor;
    QString mSettingsName;
    CFontSizesModel *mpSizesModel;
};

#endif // CTEXTPARAMETRSDIALOG_H
