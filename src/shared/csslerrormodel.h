#ifndef CSSLERRORMODEL_H
#define CSSLERRORMODEL_H

#include <QAbstractListModel>
#include <QList>
#include <QSslCertificate>
#include <QSslError>

// Flat list of the TLS errors of one connection, one row per error showing
// its text, for the error list of the security warning's details.
class CSslErrorModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit CSslErrorModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The certificate the error of that row is about; null outside the list.
    QSslCertificate certificate(const QModelIndex &index) const;

public slots:
    void setModelData(const QList<QSslError> &errors);

private:
    QList<QSslError> m_errors;
};

#endif // CSSLERRORMODEL_H
