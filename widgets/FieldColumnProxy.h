#pragma once

#include <QAbstractProxyModel>

// One field of a table model as a one-column table: the records stay the source's rows, and the
// column is the source's column whose FieldNameRole header names the field. Without such a field
// the column is still there, empty, so that a view keeps a current record to show. Every source
// index of a row maps to the row's one cell; the column's title may be the proxy's own.
class FieldColumnProxy : public QAbstractProxyModel
{
    Q_OBJECT
public:
    using QAbstractProxyModel::QAbstractProxyModel;

    void setSourceModel(QAbstractItemModel *source) override;

    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);
    int sourceColumn() const { return m_column; }   // -1 while no column holds the field

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The column's title set here stays the proxy's: the source's own titles are left as they are.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;

private:
    void findColumn();
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void sourceHeaderChanged(Qt::Orientation orientation, int first, int last);

    QString m_fieldName;
    int m_column = -1;
    QVariant m_title;   // invalid: the source's title of the field
};
