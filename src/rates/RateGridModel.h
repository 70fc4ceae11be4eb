#pragma once

#include <QHash>
#include <QIdentityProxyModel>

// A table model as the rate grid shows it: each column titled with its field's
// display label (the field name when it has none), numbers aligned right and
// the rows painted in the shared alternating row styles.
class RateGridModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    RateGridModel(QHash<QString, QString> labels, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QHash<QString, QString> m_labels; // field name -> display label
};
