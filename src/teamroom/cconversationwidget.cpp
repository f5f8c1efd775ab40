#include "cconversationwidget.h"
#include "ui_cconversationwidget.h"

#include <QActionGroup>
#include <QBuffer>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStyle>

#include "account/cuserdata.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/imagehelpers.h"
#include "core/localclock.h"
#include "core/texthelpers.h"
#include "core/trace.h"
#include "shared/cdefaulthighlighter.h"
#include "teamroom/history/chathistoryfile.h"
#include "teamroom/history/chistorywriter.h"

namespace {
const QString StateGroup = QStringLiteral("ConversationWidget");

// Where a received message belongs in time: its delivery stamp when it was
// held back by the server, else now. A stamp the history cannot name a file
// by (before 1970, past 2106) is not used.
QDateTime messageTime(const CXmppMessage &message)
{
    const QDateTime now = LocalClock::now();
    if (!message.isDelayed())
        return now;
    const QDateTime stamp = message.stamp();
    if (!stamp.isValid() || ChatHistoryFile::recordTime(stamp) == 4294967295u) {
        qWarning().noquote() << "CConversationWidget: delay stamp" << stamp.toString(Qt::ISODate)
                             << "is out of range, using the time of arrival";
        return now;
    }
    return stamp.toLocalTime();
}

bool isEscape(QEvent *event)
{
    const auto *key = static_cast<QKeyEvent *>(event);
    return key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
}

// The size of the stanza that would carry message.
qint64 stanzaSize(const CXmppMessage &message)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    message.write(&buffer);
    return buffer.size();
}
} // namespace

CConversationWidget::CConversationWidget(QWidget *parent)
    : QWidget(parent)
    , m_historyWriter(nullptr)
    , ui(new Ui::CConversationWidget)
{
    ui->setupUi(this);
    ui->searchCloseButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ui->previousButton->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    ui->nextButton->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    ui->splitter->setCollapsible(0, false);
    ui->splitter->setCollapsible(1, false);
    ui->splitter->setStretchFactor(0, 1);
    QFont stateFont = ui->chatStateLabel->font();
    stateFont.setItalic(true);
    stateFont.setPointSize(stateFont.pointSize() - 2);
    ui->chatStateLabel->setFont(stateFont);
    m_historyWriter = new CHistoryWriter(this);
    ui->searchWidget->hide();

    connect(ui->searchPattern, &QLineEdit::textEdited, this, &CConversationWidget::handleSearchPatternEdited);
    connect(ui->searchCloseButton, &QToolButton::clicked, ui->searchWidget, &QWidget::close);
    connect(ui->messageEdit, &CMessageEdit::enterPressed, this, &CConversationWidget::handleMessgeSendRequest);
    connect(ui->messageEdit, &CMessageEdit::stateChanged, this, &CConversationWidget::handleStateChanged);
    connect(ui->messageEdit, &CMessageEdit::ctrlEnterPressed, this, &CConversationWidget::handleCtrlEnter);
    connect(ui->nextButton, &QToolButton::clicked, this, &CConversationWidget::handleNextButton);
    connect(ui->previousButton, &QToolButton::clicked, this, &CConversationWidget::handlePreviousButton);
    connect(ui->messageEdit, &CMessageEdit::escPressed, this, [this] { closeSearchOrWindow(); });

    createMenu();
    setWindowFlags(windowFlags() | Qt::Window);
    setFocusPolicy(Qt::WheelFocus);
    readState();
    ui->splitter->setSizes({ui->messageEdit->minimumSizeHint().height()});
}

CConversationWidget::~CConversationWidget()
{
    delete ui;
}

void CConversationWidget::createMenu()
{
    m_menuBar = new QMenuBar(this);
    m_menu = m_menuBar->addMenu(tr("Options"));
    QMenu *edit = m_menu->addMenu(tr("&Edit"));
    QAction *search = edit->addAction(tr("Search"), this, &CConversationWidget::showSearchWidget);
    search->setShortcut(QKeySequence(tr("Ctrl+F")));
    m_sendToMenu = m_menu->addMenu(tr("Send to"));
    connect(m_sendToMenu, &QMenu::triggered, this, &CConversationWidget::handleResourceChanged);
    QAction *history = m_menu->addAction(tr("History"), this, &CConversationWidget::handleHistoryAction);
    history->setShortcut(QKeySequence(tr("Ctrl+H")));
    m_menu->addSeparator();
    QAction *closeAction = m_menu->addAction(tr("Close"), this, &QWidget::close);
    closeAction->setShortcut(QKeySequence(tr("Esc")));
    auto *menuShortcut = new QShortcut(QKeySequence(tr("Alt+O")), this);
    connect(menuShortcut, &QShortcut::activated, this, &CConversationWidget::handleMenuShortcut);
    layout()->setMenuBar(m_menuBar);
    updateResourcesMenu();
}

QMenu *CConversationWidget::menu() const
{
    return m_menu;
}

CXmppJid CConversationWidget::friendJid() const
{
    CXmppJid jid(m_historyWriter->jid());
    if (!m_currentResource.isEmpty())
        jid.setResource(m_currentResource);
    return jid;
}

void CConversationWidget::setFriendJid(const QString &jid)
{
    m_historyWriter->setJid(jid);
}

void CConversationWidget::setResourcesList(const QStringList &resources)
{
    m_resources = resources;
    updateResourcesMenu();
}

void CConversationWidget::updateResourcesMenu()
{
    delete m_resourceGroup;
    m_sendToMenu->clear();
    m_resourceGroup = new QActionGroup(m_sendToMenu);
    m_resourceGroup->setExclusive(true);
    QAction *standard = m_sendToMenu->addAction(tr("default"));
    standard->setData(tr("default"));
    standard->setCheckable(true);
    standard->setChecked(true);
    m_resourceGroup->addAction(standard);
    // A resource is the partner's name for a client: shown as it is, and
    // kept as it is beside the text the entry shows.
    for (const QString &resource : qAsConst(m_resources)) {
        QAction *action = m_sendToMenu->addAction(escapeMnemonics(resource));
        action->setData(resource);
        action->setCheckable(true);
        m_resourceGroup->addAction(action);
    }
}

void CConversationWidget::setCurrentResource(const QString &resource)
{
    const QList<QAction *> actions = m_sendToMenu->actions();
    for (QAction *action : actions) {
        if (action->data().toString() == resource) {
            action->trigger();
            return;
        }
    }
}

void CConversationWidget::handleResourceChanged(QAction *action)
{
    const QString resource = action->data().toString();
    if (resource == tr("default"))
        m_currentResource.clear();
    else
        m_currentResource = resource;
    qDebug() << Z_FUNC << ": at [1] resource =" << m_currentResource;
}

void CConversationWidget::addResource(const QString &resource)
{
    if (!m_resources.contains(resource, Qt::CaseSensitive))
        m_resources.append(resource);
    updateResourcesMenu();
    setCurrentResource(m_currentResource);
}

void CConversationWidget::removeResource(const QString &resource)
{
    if (!m_resources.isEmpty())
        m_resources.removeOne(resource);
    updateResourcesMenu();
    setCurrentResource(m_currentResource != resource ? m_currentResource : tr("default"));
}

void CConversationWidget::setFriendUserName(const QString &userName)
{
    m_friendUserName = userName;
}

void CConversationWidget::setNotifyBeforeClose(bool notify)
{
    m_notifyBeforeClose = notify;
}

void CConversationWidget::startConversationAt(const QDateTime &time)
{
    if (!m_historyWriter->isOpen())
        m_historyWriter->startNewConversation(time);
}

void CConversationWidget::setMessage(const QString &userName, const CXmppMessage &message)
{
    const QDateTime time = messageTime(message);
    ui->messageView->addMessage(message.body(), userName, true, time);
    startConversationAt(time);
    // A copy of what the user sent from another client: the whole own
    // address must match, a namesake on another domain is a partner.
    const bool own = CUserData::isOwnJid(message.from().bare());
    m_historyWriter->writeMessage(message.body(), time, own ? MessageType::Outgoing : MessageType::Incoming);
    ui->chatStateLabel->clear();
}

void CConversationWidget::setChatState(const QString &userName, const CXmppChatState &state)
{
    QString text;
    switch (state.state()) {
    case CXmppChatState::Composing:
        text = tr("is typing a message") + QLatin1String("...");
        break;
    case CXmppChatState::Paused:
        text = tr("has stopped typing") + QLatin1String("...");
        break;
    case CXmppChatState::Gone:
        text = tr("left the conversation") + QLatin1String(".");
        break;
    default:
        ui->chatStateLabel->clear();
        qDebug() << Z_FUNC << ": at [2] state line cleared";
        return;
    }
    // The label shows rich text; the name is the roster's, not markup.
    ui->chatStateLabel->setText(userName.toHtmlEscaped() + QLatin1Char(' ') + text.toHtmlEscaped());
    qDebug().noquote() << Z_FUNC << ": at [1] state line ==" << userName + QLatin1Char(' ') + text;
}

void CConversationWidget::handleMessgeSendRequest()
{
    if (ui->messageEdit->isEmpty() || !m_connected)
        return;
    // Over the size a server takes, a stanza would end the connection: it is
    // not sent, shown or stored, and the text stays in the edit. Every
    // character is at least one byte on the wire, so a text of more
    // characters than that is refused before it is copied out.
    const qint64 characters = ui->messageEdit->document()->characterCount() - 1;
    CXmppMessage message(friendJid(), CXmppJid(), QString(), QString());
    message.setType(CXmppMessage::Chat);
    qint64 size = characters;
    if (characters <= MaxStanzaBytes) {
        message.setBody(ui->messageEdit->toPlainText());
        size = stanzaSize(message);
    }
    if (size > MaxStanzaBytes) {
        qWarning().nospace() << "CConversationWidget: message of " << characters << " characters not sent, over "
                             << MaxStanzaBytes << " bytes";
        ui->messageView->addNotice(tr("The message was not sent: it is longer than the chat server takes "
                                      "(at most %1 KiB). It is still in the edit.")
                                       .arg(MaxStanzaBytes / 1024));
        return;
    }
    const QDateTime time = LocalClock::now();
    startConversationAt(time);
    m_historyWriter->writeMessage(message.body(), time, MessageType::Outgoing);
    const QString userName = CUserData::displayName();
    qDebug() << Z_FUNC << ": user name == " << userName;
    ui->messageView->addMessage(message.body(), userName, false, time);
    emit messageSendRequest(message);
    ui->messageEdit->clear();
}

void CConversationWidget::handleCtrlEnter()
{
    const QString action = CSettingsV2RO()
                               .value(QStringLiteral("Conversations/Ctrl_Enter_action"))
                               .toString();
    if (action == QLatin1String("sendsTypedMessage"))
        handleMessgeSendRequest();
    else
        ui->messageEdit->insertNewLine();
}

void CConversationWidget::handleStateChanged(CMessageEdit::State state)
{
    CXmppChatState chatState(CXmppJid(), CXmppJid(), CXmppChatState::Active);
    chatState.setTo(friendJid());
    switch (state) {
    case CMessageEdit::Composing:
        chatState.setState(CXmppChatState::Composing);
        break;
    case CMessageEdit::Paused:
        chatState.setState(CXmppChatState::Paused);
        break;
    default:
        chatState.setState(CXmppChatState::Active);
        break;
    }
    if (state == m_lastChatState && state == CMessageEdit::Composing)
        return;
    m_lastChatState = state;
    emit chatStateSendRequest(chatState);
}

QTextDocument::FindFlags CConversationWidget::findFlags() const
{
    return ui->caseCheck->isChecked() ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
}

void CConversationWidget::showSearchWidget()
{
    const QString pattern = ui->searchPattern->text();
    ui->searchWidget->show();
    if (!pattern.isEmpty()) {
        handleSearchPatternEdited(pattern);
    } else {
        ui->previousButton->setEnabled(false);
        ui->nextButton->setEnabled(false);
        ui->searchPattern->setStyleSheet(QString());
    }
    ui->searchPattern->setFocus();
}

void CConversationWidget::handleSearchPatternEdited(const QString &pattern)
{
    QString styleSheet;
    if (!pattern.isEmpty()) {
        const bool found = ui->messageView->findMatch(pattern, findFlags(), false);
        styleSheet = QStringLiteral("QLineEdit { background-color: %1; }")
                         .arg(searchFieldColor(found ? 0 : 1).name(), 0, QLatin1Char(' '));
        if (!found)
            ui->messageView->clearSelection();
    }
    updateSearchButtons(pattern, findFlags());
    ui->searchPattern->setStyleSheet(styleSheet);
}

void CConversationWidget::updateSearchButtons(const QString &pattern, QTextDocument::FindFlags flags)
{
    ui->nextButton->setEnabled(ui->messageView->hasNextMatch(pattern, flags));
    ui->previousButton->setEnabled(ui->messageView->hasPreviousMatch(pattern, flags));
}

void CConversationWidget::handleNextButton()
{
    const QString pattern = ui->searchPattern->text();
    if (!pattern.isEmpty())
        ui->messageView->selectNextMatch(pattern, findFlags());
    updateSearchButtons(pattern, findFlags());
}

void CConversationWidget::handlePreviousButton()
{
    const QString pattern = ui->searchPattern->text();
    if (!pattern.isEmpty())
        ui->messageView->selectPreviousMatch(pattern, findFlags());
    updateSearchButtons(pattern, findFlags());
}

void CConversationWidget::loadHistory()
{
    if (CSettingsV2RO().value(QStringLiteral("Conversations/loadHistory")).toBool())
        ui->messageView->loadHistory(friendJid().bare(), m_friendUserName);
}

void CConversationWidget::handleHistoryAction()
{
    emit viewHistoryRequest(m_historyWriter->jid());
}

void CConversationWidget::handleMenuShortcut()
{
    const QPoint position = m_menuBar->mapToGlobal(QPoint(0, m_menuBar->height()));
    m_menu->popup(position);
    qDebug() << Z_FUNC;
}

void CConversationWidget::setMenuVisible(bool visible)
{
    qDebug() << Z_FUNC << ": visible ==" << visible;
    m_menuBar->setVisible(visible);
}

void CConversationWidget::scrollEnd()
{
    ui->messageView->scrollEnd();
}

void CConversationWidget::setConnected(bool connected)
{
    m_connected = connected;
    if (!connected)
        setWindowIcon(QIcon(statusPixmap(0, 0)));
}

void CConversationWidget::readState()
{
    CSettingsV2RO settings;
    settings.beginGroup(StateGroup);
    const QByteArray splitterState = settings.value(QStringLiteral("splitterState")).toByteArray();
    if (!splitterState.isNull())
        ui->splitter->restoreState(splitterState);
    const QByteArray geometry = settings.value(QStringLiteral("geometry")).toByteArray();
    if (!geometry.isNull())
        restoreGeometry(geometry);
}

void CConversationWidget::writeState()
{
    CSettingsV2RW settings;
    settings.beginGroup(StateGroup);
    settings.setValue(QStringLiteral("splitterState"), ui->splitter->saveState());
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
}

// Esc closes the search bar while it is open, else the conversation.
void CConversationWidget::closeSearchOrWindow()
{
    if (!ui->searchWidget->isVisible()) {
        close();
        return;
    }
    ui->searchWidget->hide();
    ui->messageEdit->setFocus();
}

bool CConversationWidget::event(QEvent *event)
{
    // With the search bar open, Esc is the bar's: it goes to the key press
    // below rather than to Options > Close, whose shortcut it also is.
    if (event->type() == QEvent::ShortcutOverride && ui->searchWidget->isVisible() && isEscape(event)) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void CConversationWidget::keyPressEvent(QKeyEvent *event)
{
    if (isEscape(event) && ui->searchWidget->isVisible())
        closeSearchOrWindow();
    else
        QWidget::keyPressEvent(event);
}

void CConversationWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    ui->messageEdit->setFocus();
}

void CConversationWidget::showEvent(QShowEvent *event)
{
    ui->messageEdit->setFocus();
    QWidget::showEvent(event);
}

void CConversationWidget::closeEvent(QCloseEvent *event)
{
    writeState();
    if (ui->messageView->hasLiveMessages() || !ui->messageEdit->isEmpty()) {
        CXmppChatState gone(CXmppJid(), friendJid(), CXmppChatState::Gone);
        emit chatStateSendRequest(gone);
    }
    if (m_notifyBeforeClose)
        emit beforeClose();
    QWidget::closeEvent(event);
}
