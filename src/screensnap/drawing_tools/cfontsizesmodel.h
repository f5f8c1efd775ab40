#ifndef CFONTSIZESMODEL_H
#define CFONTSIZESMODEL_H

#include <QAbstractListModel>
#include <QFont>
#include <QList>

// The point sizes the text dialog offers: the font database's standard
// sizes, shown as decimal strings. The font it is given does not change the
// list.
class CFontSizesModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit CFontSizesModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    bool contains(int pointSize) const { return mSizes.contains(pointSize); }

public slots:
    void setFont(const QFont &font);

private:
    QList<int> mSizes;
    QFont mFont;
};

#endif // CFONTSIZESMODEL_H
