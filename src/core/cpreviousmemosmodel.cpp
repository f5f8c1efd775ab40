#include "cpreviousmemosmodel.h"

#include "core/csettingsv2ro.h"
#include "core/cuserdata.h"
#include "core/czirko.h"
#include "core/trace.h"

#include <QDir>
#include <QSaveFile>
#include <QXmlStreamWriter>

CPreviousMemosModel::CPreviousMemosModel(QObject *parent)
    : QObject(parent)
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("TimeTracking"));
    mMaximumSize = settings.value(QStringLiteral("keepPreviousMemos")).toBool()
                       ? settings.value(QStringLiteral("keepPreviousMemosCount")).toInt()
                       : 0;
    settings.endGroup();
}

int CPreviousMemosModel::count() const
{
    return mMemos.size();
}

QString CPreviousMemosModel::fileName()
{
    return CZirko::location(CZirko::TasksCacheLocation) + QDir::separator() + CUserData::userId()
           + QStringLiteral("_memo_cache.xml");
}

void CPreviousMemosModel::appendMemo(const QString &memo, const QString &taskId, const QDateTime &time)
{
    if (memo.trimmed().isEmpty())
        return;
    for (const CMemoData &data : qAsConst(mMemos)) {
        if (data.text == memo && data.taskId == taskId)
            return;
    }
    if (mMaximumSize <= 0)
        return;
    mMemos.append(CMemoData{memo, taskId, QString(), QString(), time});
    if (mMemos.size() > mMaximumSize)
        mMemos.removeFirst();
}

void CPreviousMemosModel::clear()
{
    mMemos.clear();
}

void CPreviousMemosModel::sync()
{
    if (mMemos.isEmpty())
        return;
    // Written aside and renamed, so a failed write keeps the older list.
    QSaveFile file(fileName());
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug() << Z_FUNC << ": can't write memo cache";
        return;
    }
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("PreviousMemos"));
    for (const CMemoData &data : qAsConst(mMemos)) {
        writer.writeStartElement(QStringLiteral("memo"));
        writer.writeTextElement(QStringLiteral("text"), data.text);
        writer.writeTextElement(QStringLiteral("timestamp"), QString::number(data.timestamp.toSecsSinceEpoch()));
        writer.writeTextElement(QStringLiteral("task_code"), data.taskCode);
        writer.writeTextElement(QStringLiteral("task_id"), data.taskId);
        writer.writeTextElement(QStringLiteral("task_description"), data.taskDescription);
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    if (!file.commit())
        qDebug() << Z_FUNC << ": can't write memo cache";
}
