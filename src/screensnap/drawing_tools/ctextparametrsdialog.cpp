#include "ctextparametrsdialog.h"
#include "ui_ctextparametrsdialog.h"

#include "cfontsizesmodel.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/trace.h"
#include "drawingfunctions.h"

#include <QPainter>
#include <QPushButton>

namespace {
const char *const SettingsGroup = "DrawingTools";
const char *const DefaultSettingsName = "CTextParametrsDialog";
const char *const FontKey = "currentFont";
const char *const TextKey = "currentText";
const char *const ContrastKey = "contrastBackground";
const int DefaultSize = 16;

// "currentFont=<value> (QString)" for the warning; long values are cut.
QString describe(const char *key, const QVariant &value)
{
    QString text = value.toString();
    if (text.size() > 60)
        text = text.left(60) + QStringLiteral("...");
    return QStringLiteral("%1=%2 (%3)").arg(QLatin1String(key), text, QLatin1String(value.typeName()));
}
} // namespace

CTextParametrsDialog::CTextParametrsDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CTextParametrsDialog)
{
    ui->setupUi(this);
    ui->paintWidget->installEventFilter(this);
    mpSizesModel = new CFontSizesModel(this);
    mCurrentFont = ui->fontComboBox->currentFont();
    mpSizesModel->setFont(mCurrentFont);
    ui->sizeComboBox->setModel(mpSizesModel);
    connect(ui->fontComboBox, &QFontComboBox::currentFontChanged, this,
            &CTextParametrsDialog::handleCurrentFontChanged);
    connect(ui->sizeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { handleFontSizeChanged(ui->sizeComboBox->itemText(index)); });
    connect(ui->contrastBackgroundCheck, &QCheckBox::stateChanged, this,
            &CTextParametrsDialog::handleBackgroundStateChanged);
    connect(ui->boldCheck, &QCheckBox::stateChanged, this, &CTextParametrsDialog::handleBoldStateChanged);
    connect(ui->italicCheck, &QCheckBox::stateChanged, this, &CTextParametrsDialog::handleItalicStateChanged);
    connect(ui->underlineCheck, &QCheckBox::stateChanged, this, &CTextParametrsDialog::handleUnderlineStateChanged);
    connect(ui->strikeoutCheck, &QCheckBox::stateChanged, this, &CTextParametrsDialog::handleStrikeoutStateChanged);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &CTextParametrsDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &CTextParametrsDialog::reject);
    connect(ui->textEdit, &QTextEdit::textChanged, this, &CTextParametrsDialog::handleTextChanged);
}

CTextParametrsDialog::~CTextParametrsDialog() = default;

void CTextParametrsDialog::setSettingsGroup(const QString &name)
{
    mSettingsName = name;
    readSettings();
}

void CTextParametrsDialog::setColor(const QColor &color)
{
    mColor = color;
    ui->paintWidget->update();
}

QString CTextParametrsDialog::text() const
{
    return ui->textEdit->toPlainText();
}

bool CTextParametrsDialog::isContrastBackground() const
{
    return ui->contrastBackgroundCheck->isChecked();
}

void CTextParametrsDialog::accept()
{
    writeSettings();
    QDialog::accept();
}

void CTextParametrsDialog::handleCurrentFontChanged(const QFont &font)
{
    mCurrentFont = font;
    // A family picked from the list comes without styles; the boxes keep
    // theirs.
    mCurrentFont.setBold(ui->boldCheck->isChecked());
    mCurrentFont.setItalic(ui->italicCheck->isChecked());
    mCurrentFont.setUnderline(ui->underlineCheck->isChecked());
    mCurrentFont.setStrikeOut(ui->strikeoutCheck->isChecked());
    applyChosenSize();
    mpSizesModel->setFont(mCurrentFont);
    ui->paintWidget->update();
}

void CTextParametrsDialog::handleFontSizeChanged(const QString &size)
{
    Q_UNUSED(size)
    // Taken now as well as on the next preview paint, so the font is right
    // even when the dialog is accepted before it painted.
    applyChosenSize();
    ui->paintWidget->update();
}

void CTextParametrsDialog::handleBackgroundStateChanged(int state)
{
    Q_UNUSED(state)
    ui->paintWidget->update();
}

void CTextParametrsDialog::handleBoldStateChanged(int state)
{
    mCurrentFont.setBold(state > 0);
    ui->paintWidget->update();
}

void CTextParametrsDialog::handleItalicStateChanged(int state)
{
    mCurrentFont.setItalic(state > 0);
    ui->paintWidget->update();
}

void CTextParametrsDialog::handleUnderlineStateChanged(int state)
{
    mCurrentFont.setUnderline(state > 0);
    ui->paintWidget->update();
}

void CTextParametrsDialog::handleStrikeoutStateChanged(int state)
{
    mCurrentFont.setStrikeOut(state > 0);
    ui->paintWidget->update();
}

void CTextParametrsDialog::handleTextChanged()
{
    // isEmpty() rather than the text: a pasted megabyte is not copied on
    // every key.
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!ui->textEdit->document()->isEmpty());
}

void CTextParametrsDialog::writeSettings()
{
    CSettingsV2RW settings;
    settings.beginGroup(QLatin1String(SettingsGroup));
    settings.beginGroup(settingsName());
    settings.setValue(QLatin1String(FontKey), mCurrentFont);
    settings.setValue(QLatin1String(TextKey), text());
    settings.setValue(QLatin1String(ContrastKey), isContrastBackground());
}

void CTextParametrsDialog::readSettings()
{
    if (mSettingsName.isEmpty())
        mSettingsName = QLatin1String(DefaultSettingsName);
    QVariant storedFont;
    QVariant storedText;
    QVariant storedContrast;
    {
        CSettingsV2RO settings;
        settings.beginGroup(QLatin1String(SettingsGroup));
        settings.beginGroup(mSettingsName);
        storedFont = settings.value(QLatin1String(FontKey));
        storedText = settings.value(QLatin1String(TextKey));
        storedContrast = settings.value(QLatin1String(ContrastKey));
    }
    // A value the dialog cannot use counts as absent; the file keeps it
    // until the next accepted dialog writes over it.
    QStringList refused;
    if (!storedFont.isNull()
        && (storedFont.userType() != QMetaType::QFont
            || !mpSizesModel->contains(storedFont.value<QFont>().pointSize()))) {
        refused << describe(FontKey, storedFont);
        storedFont = QVariant();
    }
    if (!storedText.isNull() && storedText.userType() != QMetaType::QString) {
        refused << describe(TextKey, storedText);
        storedText = QVariant();
    }
    if (!refused.isEmpty()) {
        qWarning().noquote() << "CTextParametrsDialog::readSettings : ignoring stored value of"
                             << QStringLiteral("%1/%2:").arg(QLatin1String(SettingsGroup), mSettingsName)
                             << refused.join(QStringLiteral(", ")) << ", using the defaults";
    }

    if (storedFont.isNull()) {
        const int index = ui->sizeComboBox->findText(QString::number(DefaultSize));
        if (index >= 0)
            ui->sizeComboBox->setCurrentIndex(index);
    } else {
        const QFont font = storedFont.value<QFont>();
        mCurrentFont = font;
        const int index = ui->sizeComboBox->findText(QString::number(font.pointSize()));
        if (index >= 0)
            ui->sizeComboBox->setCurrentIndex(index);
        ui->boldCheck->setChecked(font.weight() > QFont::Normal);
        ui->underlineCheck->setChecked(font.underline());
        ui->italicCheck->setChecked(font.style() != QFont::StyleNormal);
        ui->strikeoutCheck->setChecked(font.strikeOut());
        ui->contrastBackgroundCheck->setChecked(storedContrast.toBool());
        ui->fontComboBox->setCurrentFont(font);
    }
    ui->textEdit->setPlainText(storedText.toString());
    ui->paintWidget->update();
}

void CTextParametrsDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}

bool CTextParametrsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->paintWidget && event->type() == QEvent::Paint) {
        paintPreview();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString CTextParametrsDialog::settingsName() const
{
    return mSettingsName.isEmpty() ? QLatin1String(DefaultSettingsName) : mSettingsName;
}

void CTextParametrsDialog::applyChosenSize()
{
    // An empty box gives 0, which no font takes.
    const int size = ui->sizeComboBox->currentText().toInt();
    if (size > 0)
        mCurrentFont.setPointSize(size);
}

void CTextParametrsDialog::paintPreview()
{
    QPainter painter(ui->paintWidget);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRect r = ui->paintWidget->contentsRect();
    if (isContrastBackground())
        painter.fillRect(r, contrastColor(mColor));
    applyChosenSize();
    painter.setFont(mCurrentFont);
    painter.setPen(mColor);
    painter.drawText(r, Qt::AlignCenter, QStringLiteral("AaBbYyZz"));
    // Only on a change: the edit lays out its whole text again, which for a
    // pasted megabyte takes long.
    if (ui->textEdit->font() != mCurrentFont)
        ui->textEdit->setFont(mCurrentFont);
}
