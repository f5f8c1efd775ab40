#include "cshortcuteditor.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include "core/trace.h"
#include "hotkeys/cactionsmodel.h"
#include "hotkeys/cglobalshortcutmanager.h"
#include "hotkeys/chotkeysmanager.h"

namespace {
void traceBlocked()
{
    qDebug() << "CShortcutEditor: global hotkeys processing is disabled == " << CHotkeysManager::instance()->isBlocked();
}
} // namespace

CShortcutEditor::CShortcutEditor(QWidget *parent)
    : QWidget(parent)
    , mpLineEdit(new QLineEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mpLineEdit);
    mpLineEdit->setReadOnly(true);
    mpLineEdit->setToolTip(tr("Type a new key combination or press backspace to reset"));
    mpLineEdit->setFocusProxy(this);
    mpLineEdit->installEventFilter(this);
    setFocusPolicy(mpLineEdit->focusPolicy());
    setAttribute(Qt::WA_InputMethodEnabled);
}

CShortcutEditor::~CShortcutEditor()
{
    // An editor that goes without Return (Escape, Tab, a click elsewhere,
    // its view closing) must not leave the hotkeys dead. Destroyed, it gets
    // no focus-out of its own.
    CHotkeysManager *hotkeys = CHotkeysManager::instance();
    if (hotkeys->isBlocked()) {
        qDebug() << "CShortcutEditor: enable global hotkeys processing";
        hotkeys->unBlockHotkeysProcessing();
    }
    CGlobalShortcutManager::instance()->setActive(true, __LINE__);
}

QString CShortcutEditor::text() const
{
    return mpLineEdit->text();
}

void CShortcutEditor::clear()
{
    mShortcut = CKeyComb();
    mpLineEdit->clear();
}

void CShortcutEditor::setShortcut(const QString &text)
{
    mpLineEdit->setText(text);
}

bool CShortcutEditor::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
        // Every press reaches keyPressEvent(); no menu shortcut fires.
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

bool CShortcutEditor::eventFilter(QObject *object, QEvent *event)
{
    if (object != mpLineEdit || event->type() != QEvent::ContextMenu)
        return QWidget::eventFilter(object, event);
    QMenu *menu = mpLineEdit->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *clearAction = menu->addAction(tr("Clear"));
    clearAction->setEnabled(!mpLineEdit->text().isEmpty());
    connect(clearAction, &QAction::triggered, this, &CShortcutEditor::clear);
    menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
    return true;
}

void CShortcutEditor::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const quint32 nativeModifiers = event->nativeModifiers();
    const quint32 nativeScanCode = event->nativeScanCode();
    const quint32 nativeVirtualKey = event->nativeVirtualKey();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (key == Qt::Key_Return && modifiers == Qt::NoModifier) {
        emit editingFinished();
        return;
    }
    if (key == Qt::Key_Backspace && modifiers == Qt::NoModifier) {
        clear();
        return;
    }
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_AltGr:
        return;
    default:
        break;
    }
    qDebug().noquote() << Z_FUNC << " (all in hex) currentKey=" << QString::number(key, 16)
                       << QString::number(int(modifiers), 16) << "nativeMod=" << QString::number(nativeModifiers, 16)
                       << "native_mods=" << QString::number(nativeModifiers & CKeyComb::NamedModifiers, 16)
                       << "nativeSC=" << QString::number(nativeScanCode, 16)
                       << "nativeVK=" << QString::number(nativeVirtualKey, 16);
    mShortcut = CKeyComb(nativeModifiers, nativeScanCode);
    CActionsModel *model = CHotkeysManager::instance()->model();
    if (model->hasActionWithActiveShortcut(mShortcut)) {
        model->notifyAboutHotkeySetupError();
        return;
    }
    mpLineEdit->setText(mShortcut.toString(true));
}

void CShortcutEditor::focusInEvent(QFocusEvent *event)
{
    QApplication::sendEvent(mpLineEdit, event);
    mpLineEdit->selectAll();
    CHotkeysManager *hotkeys = CHotkeysManager::instance();
    if (!hotkeys->isBlocked()) {
        qDebug() << "CShortcutEditor: disable global hotkeys processing";
        hotkeys->blockHotkeysProcessing();
    }
    traceBlocked();
    QWidget::focusInEvent(event);
}

void CShortcutEditor::focusOutEvent(QFocusEvent *event)
{
    QApplication::sendEvent(mpLineEdit, event);
    CHotkeysManager *hotkeys = CHotkeysManager::instance();
    if (hotkeys->isBlocked()) {
        qDebug() << "CShortcutEditor: enable global hotkeys processing";
        hotkeys->unBlockHotkeysProcessing();
    }
    traceBlocked();
    QWidget::focusOutEvent(event);
}
