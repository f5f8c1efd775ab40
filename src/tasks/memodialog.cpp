#include "memodialog.h"
#include "ui_memodialog.h"

#include "core/atcommandevent.h"
#include "core/ateventevent.h"
#include "account/contractchangedevent.h"
#include "tasks/cpreviousmemosmodel.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "account/cuserdata.h"
#include "account/memoevent.h"
#include "core/texthelpers.h"
#include "core/timetrackingevent.h"
#include "core/trace.h"
#include "core/userinformationevent.h"
#include "core/zirkoeventmanager.h"
#include "notifications/cabstractreminder.h"
#include "notifications/cmemoreminder.h"
#include "notifications/ctimemodel.h"
#include "shared/czirkoservice.h"
#include "tasks/ctasksmodel.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPushButton>

namespace {

const QString TimeTracking = QStringLiteral("TimeTracking");

int findExactText(QComboBox *combo, const QString &text)
{
    return combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void sendAutomationEvent(const QStringList &report)
{
    ZirkoEventManager::instance()->sendEvent(new ATeventEvent(report));
}

} // namespace

MemoDialog::MemoDialog(QWidget *parent)
    : QDialog(parent, Qt::Window)
    , mspUi(new Ui::MemoDialog)
{
    mspUi->setupUi(this);

    // The models stay on this (the views') thread: the tasks model's file
    // watch and its loader's end reach it through this thread's loop.
    mspTasksModel.reset(new CTasksModel());
    mspPreviousMemosModel.reset(new CPreviousMemosModel());
    mspTimeModel.reset(CMemoReminder::createTimeModel(nullptr));

    mspTimeModel->addMinute(-1, tr("never"), QString());
    mspUi->taskList->setModel(mspTasksModel.data());
    mspUi->previousMemos->setModel(mspPreviousMemosModel.data());
    mspUi->remindIntervals->setModel(mspTimeModel.data());

    ZirkoEventManager *events = ZirkoEventManager::instance();
    events->registerReceiver(this, QList<ZirkoEvent::ZirkoType>{ZirkoEvent::ContractChanged, ZirkoEvent::TimeTracking});
    events->registerReceiver(this, ZirkoEvent::ATcommand);

    mspUi->memoPlainTextEdit->installEventFilter(this);

    {
        CSettingsV2RO settings;
        settings.beginGroup(TimeTracking);
        mKeyEnterAction = settings.value(QStringLiteral("keyEnterActionInMemoDialog")).toString()
                                  == QLatin1String("add_new_line")
                              ? 0
                              : 1;
    }

    for (QComboBox *combo : {mspUi->taskList, mspUi->previousMemos, mspUi->remindIntervals})
        combo->view()->setAlternatingRowColors(true);
    mspUi->messageLabel->hide();
    connect(mspUi->reminderCheck, &QCheckBox::stateChanged, this, &MemoDialog::handleReminderCheck);
    connect(mspUi->remindIntervals, QOverload<int>::of(&QComboBox::activated), this,
            &MemoDialog::handleReminderIntervalChanged);
    connect(mspUi->taskList, QOverload<int>::of(&QComboBox::activated), this,
            &MemoDialog::handleCurrentTaskChangedByUser);
    connect(mspUi->taskList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MemoDialog::handleCurrentTaskChangedByUser);
    connect(mspUi->previousMemos, QOverload<int>::of(&QComboBox::activated), this,
            &MemoDialog::handleCurrentPrevMemoChangedByUser);
    connect(mspTasksModel.data(), &CTasksModel::modelEmpty, this, &MemoDialog::handleModelEmpty);
    connect(mspUi->showAllTasksButton, &QToolButton::clicked, this, &MemoDialog::showAllTasks);
    mspUi->taskList->hide();

    readSettings();
}

MemoDialog::~MemoDialog()
{
    // The views outlive the models by a moment: nothing they report then
    // may reach this half-destroyed dialog.
    for (QObject *sender : {static_cast<QObject *>(mspUi->taskList), static_cast<QObject *>(mspUi->previousMemos),
                            static_cast<QObject *>(mspUi->remindIntervals), static_cast<QObject *>(mspTasksModel.data())})
        sender->disconnect(this);
    mspTimeModel.reset();
    mspPreviousMemosModel.reset(); // writes the previous-memos file
    mspTasksModel.reset();
}

CTask MemoDialog::currentTask() const
{
    return mspTasksModel->task(mspTasksModel->currentIndex());
}

void MemoDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Back from minimised: everything is as it was.
    if (event->spontaneous() && mFilled)
        return;

    const QString name = CUserData::userName();
    if (name.isEmpty())
        ZirkoEventManager::instance()->registerReceiver(this, ZirkoEvent::UserInformation);
    mspUi->userNameLabel->setText(name);
    const Contract contract = CUserData::currentContract();
    mspUi->contractLabel->setText(contract.title());
    mspTasksModel->initialize(contract);

    if (!mFilled) {
        mFilled = true;
        mspPreviousMemosModel->loadPreviousMemos();
        mspUi->previousMemos->setCurrentIndex(0);
        mspUi->taskList->setCurrentIndex(0);
        restoreLastTask();
        restoreLastMemo();
    }
    updateTaskWidgets();

    qDebug() << Z_FUNC << ": before 'event memo_dialog opened'";
    sendAutomationEvent({QStringLiteral("event"), QStringLiteral("memo_dialog"), QStringLiteral("opened")});
}

void MemoDialog::updateTaskWidgets()
{
    const bool tasks = mspTasksModel->rowCount() > 1;
    mspUi->taskList->setVisible(tasks);
    mspUi->assignedActivityLabel->setVisible(tasks);
    mspUi->showAllTasksButton->setVisible(tasks);
}

void MemoDialog::accept()
{
    if (mspUi->taskList->isVisibleTo(this) && mspUi->taskList->currentIndex() == 0) {
        mspUi->messageLabel->show();
        return;
    }
    writeSettings();
    saveMemoText();
    sendMemoEvent();
    QDialog::accept();
}

void MemoDialog::sendMemoEvent() const
{
    const CTask task = currentTask();
    qDebug() << Z_FUNC << ": at [1] currentTask()==" << task;
    const QString memo = fromSystemCodec(mspUi->memoPlainTextEdit->toPlainText().trimmed());
    ZirkoEventManager::instance()->sendEvent(new MemoEvent(memo, task, mReminderChanged));
}

bool MemoDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mspUi->memoPlainTextEdit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return && key->modifiers() == Qt::NoModifier) {
            if (mKeyEnterAction == 0)
                mspUi->memoPlainTextEdit->insertPlainText(QStringLiteral("\n"));
            else
                accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void MemoDialog::customEvent(QEvent *event)
{
    switch (int(event->type())) {
    case ZirkoEvent::UserInformation: {
        auto *info = static_cast<UserInformationEvent *>(event);
        const QString name = info->firstName() + QLatin1Char(' ') + info->lastName();
        if (!name.trimmed().isEmpty()) {
            mspUi->userNameLabel->setText(name);
            ZirkoEventManager::instance()->removeReceiver(this, ZirkoEvent::UserInformation);
        }
        break;
    }
    case ZirkoEvent::ContractChanged: {
        const Contract contract = static_cast<ContractChangedEvent *>(event)->current();
        mspUi->contractLabel->setText(contract.title());
        mspTasksModel->initialize(contract);
        selectTaskRow(0);
        if (QPushButton *ok = mspUi->buttonBox->button(QDialogButtonBox::Ok))
            ok->setEnabled(!contract.isPaused());
        break;
    }
    case ZirkoEvent::TimeTracking:
        setTimeTrackingActive(static_cast<TimeTrackingEvent *>(event)->state() == 1);
        break;
    case ZirkoEvent::ATcommand:
        handleAutomation(static_cast<ATcommandEvent *>(event)->command());
        break;
    default:
        break;
    }
    QDialog::customEvent(event);
}

void MemoDialog::handleAutomation(const QStringList &sl)
{
    qDebug() << Z_FUNC << ": at [3] sl==" << ATcommandEvent::shownCommand(sl);
    if (sl.size() < 3 || sl.at(1) != QLatin1String("memo_dialog"))
        return;
    const QString &verb = sl.at(0);
    if (sl.size() == 3 && verb == QLatin1String("click") && sl.at(2) == QLatin1String("OK")) {
        if (QPushButton *ok = mspUi->buttonBox->button(QDialogButtonBox::Ok))
            ok->click();
        return;
    }
    if (sl.size() != 4)
        return;
    const QString &what = sl.at(2);
    const QString &text = sl.at(3);
    if (verb == QLatin1String("settext") && what == QLatin1String("memo")) {
        mspUi->memoPlainTextEdit->clear();
        mspUi->memoPlainTextEdit->insertPlainText(text);
    } else if (verb == QLatin1String("verify") && what == QLatin1String("memo")) {
        const QString txt = mspUi->memoPlainTextEdit->toPlainText();
        qDebug() << Z_FUNC << ": at [3.5] txt=" << txt;
        sendAutomationEvent({txt.contains(text) ? QStringLiteral("verified") : QStringLiteral("unverified"),
                             QStringLiteral("memo_dialog"), what, text});
    } else if (verb == QLatin1String("choose") && what == QLatin1String("actionlist")) {
        chooseByText(mspUi->taskList, what, text, &MemoDialog::handleCurrentTaskChangedByUser);
    } else if (verb == QLatin1String("choose") && what == QLatin1String("prev_memos")) {
        chooseByText(mspUi->previousMemos, what, text, &MemoDialog::handleCurrentPrevMemoChangedByUser);
    }
}

void MemoDialog::chooseByText(QComboBox *combo, const QString &what, const QString &text, void (MemoDialog::*chosen)(int))
{
    const int row = findExactText(combo, text);
    if (row < 0)
        return;
    combo->setCurrentIndex(row);
    (this->*chosen)(row);
    sendAutomationEvent({QStringLiteral("choosen"), QStringLiteral("memo_dialog"), what});
}

void MemoDialog::handleCurrentTaskChangedByUser(int index)
{
    if (index < 1)
        return;
    mspUi->messageLabel->hide();
    mspTasksModel->setCurrentIndex(index);
    saveCurrentTask();
}

void MemoDialog::saveCurrentTask()
{
    CUserData::setTask(currentTask());
}

void MemoDialog::handleCurrentPrevMemoChangedByUser(int index)
{
    if (index == mspPreviousMemosModel->currentIndex())
        return;
    mspPreviousMemosModel->setCurrentIndex(index);
    mspUi->memoPlainTextEdit->setPlainText(CZirkoService::unescapeLineBreaks(mspPreviousMemosModel->currentMemo()));

    QString id = mspPreviousMemosModel->taskId(index);
    if (id.isEmpty())
        id = currentTask().id();
    const CTask task = mspTasksModel->taskById(id);
    if (task.isNull()) {
        qDebug() << Z_FUNC << ": related task is invalid";
        return;
    }
    const int row = findExactText(mspUi->taskList, task.description());
    selectTaskRow(row < 0 ? 0 : row);
}

void MemoDialog::selectTaskRow(int row)
{
    mspTasksModel->setCurrentIndex(row);
    mspUi->taskList->setCurrentIndex(row);
}

void MemoDialog::restoreLastTask()
{
    const CTask task = CUserData::task();
    const int row = findExactText(mspUi->taskList, task.description());
    mspUi->taskList->setCurrentIndex(row < 0 ? 0 : row);
    if (row >= 0)
        mspTasksModel->setCurrentIndex(row);
    else
        mspUi->memoPlainTextEdit->clear();
}

void MemoDialog::restoreLastMemo()
{
    CSettingsV2RO settings;
    const QString memo = settings.value(QStringLiteral("MemoDialog/memo")).toString().trimmed();
    if (memo.isEmpty())
        return;
    const int row = findExactText(mspUi->previousMemos, memo);
    mspUi->previousMemos->setCurrentIndex(row < 0 ? 0 : row);
    mspPreviousMemosModel->setCurrentIndex(row);
    mspUi->memoPlainTextEdit->setPlainText(memo);
}

void MemoDialog::handleModelEmpty(bool empty)
{
    qDebug() << Z_FUNC << ": empty " << empty;
    updateTaskWidgets();
    reselectChosenTask();
}

void MemoDialog::reselectChosenTask()
{
    const int row = mspTasksModel->rowOf(CUserData::task());
    selectTaskRow(row < 1 ? 0 : row);
}

void MemoDialog::readSettings()
{
    qDebug() << Z_FUNC << ": contract == " << CUserData::currentContract();
    CSettingsV2RO settings;
    settings.beginGroup(TimeTracking);
    if (settings.value(QStringLiteral("keepPreviousMemos")).toBool()) {
        mspPreviousMemosModel->setMaximumSize(settings.value(QStringLiteral("keepPreviousMemosCount")).toInt());
    } else {
        mspPreviousMemosModel->clear();
        mspPreviousMemosModel->sync();
    }
    // The reminder is read whether or not memos are kept: Ok writes it back.
    const CAbstractReminder::ReminderType type
        = CAbstractReminder::reminderType(settings.value(QStringLiteral("memoChangeReminderType")));
    const int interval = settings.value(QStringLiteral("memoChangeReminderInterval")).toInt();
    if (type == CAbstractReminder::None) {
        mspUi->remindIntervals->setCurrentIndex(mspTimeModel->rowCount() - 1);
    } else {
        const QModelIndex index = mspTimeModel->indexOfValue(interval);
        if (index.isValid())
            mspUi->remindIntervals->setCurrentIndex(index.row());
    }
    mspUi->reminderCheck->setChecked(type != CAbstractReminder::None);
}

void MemoDialog::writeSettings()
{
    const QModelIndex index = mspTimeModel->index(mspUi->remindIntervals->currentIndex());
    if (!index.isValid()) {
        qWarning() << Z_FUNC << ": time model index is invalid";
    } else {
        const int milliseconds = mspUi->reminderCheck->isChecked() ? mspTimeModel->value(index) : 0;
        CSettingsV2RW settings;
        settings.beginGroup(TimeTracking);
        const QString typeKey = QStringLiteral("memoChangeReminderType");
        const CAbstractReminder::ReminderType stored = CAbstractReminder::reminderType(settings.value(typeKey));
        if (milliseconds > 0 && stored == CAbstractReminder::None)
            settings.setValue(typeKey, QVariant::fromValue(CAbstractReminder::Dialog));
        else if (milliseconds == 0)
            settings.setValue(typeKey, QVariant::fromValue(CAbstractReminder::None));
        settings.setValue(QStringLiteral("memoChangeReminderInterval"), milliseconds);
        settings.endGroup();
    }
    if (keepPreviousMemos()) {
        const CTask task = currentTask();
        QString memo = mspUi->memoPlainTextEdit->toPlainText().trimmed();
        if (!task.id().isEmpty())
            memo.remove(task.id());
        mspPreviousMemosModel->appendMemo(memo.trimmed(), task);
    }
}

bool MemoDialog::keepPreviousMemos() const
{
    CSettingsV2RO settings;
    return settings.value(QStringLiteral("TimeTracking/keepPreviousMemos")).toBool();
}

void MemoDialog::handleReminderCheck(int state)
{
    mReminderChanged = state != 0;
}

void MemoDialog::handleReminderIntervalChanged(int row)
{
    mReminderChanged = row != 0;
}

void MemoDialog::showAllTasks()
{
    const QString text = mspTasksModel->tasksUrl().toString();
    CZirkoService::openUrl(QUrl(QUrl::fromPercentEncoding(text.toLatin1())));
}

void MemoDialog::clearMemo()
{
    mspUi->memoPlainTextEdit->clear();
    saveMemoText();
}

void MemoDialog::setErrorMessage(const QString &message)
{
    mspUi->messageLabel->setText(message);
    mspUi->messageLabel->show();
}

void MemoDialog::setTimeTrackingActive(bool active)
{
    if (QPushButton *ok = mspUi->buttonBox->button(QDialogButtonBox::Ok))
        ok->setText(active ? tr("Ok") : tr("Start"));
}

void MemoDialog::saveCurentMemo()
{
    CSettingsV2RW settings;
    settings.setValue(QStringLiteral("MemoDialog/memo"), mspUi->memoPlainTextEdit->toPlainText().trimmed());
}

void MemoDialog::saveMemoText()
{
    CSettingsV2RW settings;
    settings.setValue(QStringLiteral("MemoDialog/memo"), mspUi->memoPlainTextEdit->toPlainText());
}
