#include "clinuxcommand.h"

#include <QFileInfo>

CLinuxCommand::CLinuxCommand(const QString &program, const QStringList &arguments)
    : mProgram(program)
    , mArguments(arguments)
{
}

CLinuxCommand::CLinuxCommand(const QString &commandLine)
{
    if (commandLine.isEmpty())
        return;
    QStringList pieces = commandLine.split(QLatin1Char(' '));
    mProgram = pieces.takeFirst();
    mArguments = pieces;
}

bool CLinuxCommand::operator==(const CLinuxCommand &other) const
{
    return mProgram == other.mProgram && mArguments == other.mArguments;
}

bool CLinuxCommand::operator!=(const CLinuxCommand &other) const
{
    return !(*this == other);
}

QString CLinuxCommand::program() const
{
    return mProgram;
}

QStringList CLinuxCommand::arguments() const
{
    return mArguments;
}

bool CLinuxCommand::isEmpty() const
{
    return mProgram.isEmpty();
}

bool CLinuxCommand::exists() const
{
    return !mProgram.isEmpty() && QFileInfo::exists(mProgram);
}

bool CLinuxCommand::isExecutable() const
{
    return !mProgram.isEmpty() && QFileInfo(mProgram).isExecutable();
}

bool CLinuxCommand::isValid() const
{
    return exists() && isExecutable();
}

void CLinuxCommand::clear()
{
    mProgram.clear();
    mArguments.clear();
}

QString CLinuxCommand::toString() const
{
    QString text = mProgram;
    for (const QString &argument : mArguments)
        text += QLatin1Char(' ') + argument;
    return text.trimmed();
}

QDebug operator<<(QDebug debug, const CLinuxCommand &command)
{
    debug << "CLinuxCommand (" << command.program() << " " << command.arguments() << ")";
    return debug;
}
