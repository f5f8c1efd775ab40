#ifndef CCOMPANIESMODEL_H
#define CCOMPANIESMODEL_H

#include <QAbstractListModel>
#include <QList>

#include "network/cteam.h"

// The teams behind every team chooser, sorted by name the way the user's
// locale sorts; teams without id are left out. A null element ("choose a
// team") may stand at row 0. Display and tool-tip roles give the name,
// role 53 (IdRole) the id.
class CCompaniesModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum { IdRole = 53 };

    explicit CCompaniesModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    CTeam at(int row, bool *ok = nullptr) const;
    QModelIndex indexOf(const QString &id) const;

    CTeam team(const QModelIndex &index) const;
    QString id(const QModelIndex &index) const;
    QString name(const QModelIndex &index) const;
    bool isNullElement(const QModelIndex &index) const;
    bool isNullElement(int row) const;

public slots:
    void setCompanies(QList<CTeam> teams);
    void setNullElement(QString text);
    void removeNullElement();
    void clear();

private:
    bool inRange(const QModelIndex &index) const;

    QList<CTeam> m_teams;
    bool m_hasNullElement = false;
};

#endif // CCOMPANIESMODEL_H
