#ifndef CLINUXCOMMAND_H
#define CLINUXCOMMAND_H

#include <QDebug>
#include <QString>
#include <QStringList>

// An external command as a value: the program and its arguments, run
// without a shell. A command line is split at every blank, keeping empty
// pieces, so two blanks in a row give an empty argument and a leading blank
// an empty program.
class CLinuxCommand
{
public:
    CLinuxCommand() = default;
    CLinuxCommand(const QString &program, const QStringList &arguments);
    explicit CLinuxCommand(const QString &commandLine);

    bool operator==(const CLinuxCommand &other) const;
    bool operator!=(const CLinuxCommand &other) const;

    QString program() const;
    QStringList arguments() const;
    bool isEmpty() const;
    bool exists() const;
    bool isExecutable() const;
    bool isValid() const;
    void clear();
    QString toString() const;

private:
    QString mProgram;
    QStringList mArguments;
};

QDebug operator<<(QDebug debug, const CLinuxCommand &command);

#endif // CLINUXCOMMAND_H
