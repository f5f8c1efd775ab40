#include "ctestconnectionresultsdialog.h"
#include "ui_ctestconnectionresultsdialog.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>

#include "core/trace.h"

namespace {
// Far above the test's 13 lines; a bigger number is a caller's fault, not
// a reason to grow the window without end.
const int MaxLines = 1000;
} // namespace

CTestConnectionResultsDialog::CTestConnectionResultsDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CTestConnectionResultsDialog)
{
    ui->setupUi(this);
    ui->textEdit->setReadOnly(true);
    connect(ui->pb_copy, &QPushButton::clicked, this, &CTestConnectionResultsDialog::slot_copy2clipboard);
    connect(ui->pb_close, &QPushButton::clicked, this, &CTestConnectionResultsDialog::slot_close);
}

CTestConnectionResultsDialog::~CTestConnectionResultsDialog() = default;

QString CTestConnectionResultsDialog::text() const
{
    return ui->textEdit->toPlainText();
}

void CTestConnectionResultsDialog::setLine(int n, const QString &text)
{
    // Lines count from 1: 0 has no place.
    if (n < 1 || n > MaxLines) {
        qWarning() << Z_FUNC << ": at [1] line number out of range:" << n;
        return;
    }
    if (mLines.size() < n)
        mLines.resize(n);
    mLines[n - 1] = text;
}

void CTestConnectionResultsDialog::showLines()
{
    QString all;
    for (const QString &line : qAsConst(mLines))
        all += line + QLatin1Char('\n');
    ui->textEdit->setPlainText(all);
}

void CTestConnectionResultsDialog::slot_putline(int n, const QString &text)
{
    if (n < 0) {
        mLines.clear();
        ui->textEdit->setPlainText(text);
        return;
    }
    setLine(n, text);
    showLines();
}

void CTestConnectionResultsDialog::slot_putlines(int first, const QStringList &texts)
{
    for (int i = 0; i < texts.size(); ++i)
        setLine(first + i, texts.at(i));
    showLines();
}

void CTestConnectionResultsDialog::slot_copy2clipboard()
{
    QGuiApplication::clipboard()->setText(ui->textEdit->toPlainText(), QClipboard::Clipboard);
}

void CTestConnectionResultsDialog::slot_close()
{
    ui->textEdit->clear();
    close();
    deleteLater();
}

void CTestConnectionResultsDialog::closeEvent(QCloseEvent *event)
{
    emit closed_signal();
    event->accept();
}
