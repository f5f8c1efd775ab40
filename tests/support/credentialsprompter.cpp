#include "credentialsprompter.h"

#include "shared/ccredentials.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CredentialsPrompter::Answer CredentialsPrompter::accept(const QString &user, const QString &password, bool remember)
{
    Answer answer;
    answer.accept = true;
    answer.fill = true;
    answer.user = user;
    answer.password = password;
    answer.remember = remember;
    return answer;
}

CredentialsPrompter::Answer CredentialsPrompter::acceptAsShown()
{
    Answer answer;
    answer.accept = true;
    return answer;
}

CredentialsPrompter::Answer CredentialsPrompter::cancel()
{
    return Answer();
}

CredentialsPrompter::CredentialsPrompter(const QList<Answer> &answers, QObject *parent)
    : QObject(parent)
    , m_answers(answers)
{
    connect(&m_timer, &QTimer::timeout, this, &CredentialsPrompter::look);
    m_timer.start(10);
}

void CredentialsPrompter::look()
{
    CCredentials *dialog = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *candidate = qobject_cast<CCredentials *>(widget);
        if (candidate && candidate->isVisible() && candidate != m_last)
            dialog = candidate;
    }
    if (!dialog)
        return;
    m_last = dialog;

    auto *user = dialog->findChild<QLineEdit *>(QStringLiteral("le_username"));
    auto *password = dialog->findChild<QLineEdit *>(QStringLiteral("le_password"));
    auto *remember = dialog->findChild<QCheckBox *>(QStringLiteral("cb_remember"));
    Seen seen;
    seen.label = dialog->findChild<QLabel *>(QStringLiteral("lb_label1"))->text();
    seen.user = user->text();
    seen.password = password->text();
    seen.remember = remember->isChecked();
    m_seen.append(seen);

    const Answer answer = m_answers.isEmpty() ? cancel() : m_answers.takeFirst();
    if (!answer.accept) {
        dialog->findChild<QPushButton *>(QStringLiteral("pb_cancel"))->click();
        return;
    }
    if (answer.fill) {
        user->setText(answer.user);
        password->setText(answer.password);
        remember->setChecked(answer.remember);
    }
    dialog->findChild<QPushButton *>(QStringLiteral("pb_ok"))->click();
}
