/*
 * Shows one column of a flat source table as a one-column table whose rows are the source's rows
 * one to one. setSourceModel connects the source's signals. A reset, a layout change, a row move
 * or any change of the columns becomes a reset of the proxy, and findColumn runs again before it
 * ends. Row inserts and removals pass through as row changes, and data and header changes pass
 * only where they touch the tracked column. Only findColumn sets m_column, and data() stays empty
 * while it is -1.
 */
#include "FieldColumnProxy.h"

#include "FieldNameRole.h"

#include <algorithm>

void FieldColumnProxy::setSourceModel(QAbstractItemModel *source)
{
    // Setting the same source again does nothing, so its connections are never made twice.
    if (source == sourceModel())
        return;
    beginResetModel();
    // Every connection from the old source to this proxy goes, including the ones made below,
    // before the new source takes its place.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        // The source's rows are the proxy's rows; any change of its columns or of their order may
        // move the field, so it counts as a new table.
        const auto resetOn = [this, source](auto about, auto done) {
            connect(source, about, this, [this] { beginResetModel(); });
            connect(source, done, this, [this] {
                findColumn();
                endResetModel();
            });
        };
        resetOn(&QAbstractItemModel::modelAboutToBeReset, &QAbstractItemModel::modelReset);
        resetOn(&QAbstractItemModel::layoutAboutToBeChanged, &QAbstractItemModel::layoutChanged);
        resetOn(&QAbstractItemModel::rowsAboutToBeMoved, &QAbstractItemModel::rowsMoved);
        resetOn(&QAbstractItemModel::columnsAboutToBeInserted, &QAbstractItemModel::columnsInserted);
        resetOn(&QAbstractItemModel::columnsAboutToBeRemoved, &QAbstractItemModel::columnsRemoved);
        resetOn(&QAbstractItemModel::columnsAboutToBeMoved, &QAbstractItemModel::columnsMoved);
        // Row inserts and removals leave the field's column where it is, so they pass through at
        // the same row numbers; the source's parent is not used, since the proxy is flat.
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
        connect(source, &QAbstractItemModel::rowsInserted, this, &FieldColumnProxy::endInsertRows);
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
        connect(source, &QAbstractItemModel::rowsRemoved, this, &FieldColumnProxy::endRemoveRows);
        connect(source, &QAbstractItemModel::dataChanged, this, &FieldColumnProxy::sourceDataChanged);
        connect(source, &QAbstractItemModel::headerDataChanged, this, &FieldColumnProxy::sourceHeaderChanged);
    }
    // Runs inside the reset, so the new source's column is in place before views ask again;
    // without a source it stays -1.
    findColumn();
    endResetModel();
}

void FieldColumnProxy::setFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    findColumn();
    // The rows and the one column stay: a view keeps its current record, only the texts change.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

void FieldColumnProxy::findColumn()
{
    // The match ignores case and the first column found wins: with titles "Name" and "NAME" it is
    // column 0. An empty field name or a missing source matches nothing.
    m_column = -1;
    const QAbstractItemModel *source = sourceModel();
    const int columns = source && !m_fieldName.isEmpty() ? source->columnCount() : 0;
    for (int column = 0; column < columns && m_column < 0; ++column)
        if (source->headerData(column, Qt::Horizontal, FieldNameRole).toString().compare(m_fieldName, Qt::CaseInsensitive) == 0)
            m_column = column;
}

QModelIndex FieldColumnProxy::index(int row, int column, const QModelIndex &parent) const
{
    // hasIndex checks against rowCount and columnCount, so only column 0 and the source's row
    // range give a valid index.
    return hasIndex(row, column, parent) ? createIndex(row, column) : QModelIndex();
}

QModelIndex FieldColumnProxy::parent(const QModelIndex &) const
{
    return {};
}

int FieldColumnProxy::rowCount(const QModelIndex &parent) const
{
    return sourceModel() && !parent.isValid() ? sourceModel()->rowCount() : 0;
}

int FieldColumnProxy::columnCount(const QModelIndex &parent) const
{
    // One column whenever the source has any; a source without columns gives none, and then no
    // index is valid.
    return sourceModel() && !parent.isValid() && sourceModel()->columnCount() > 0 ? 1 : 0;
}

QModelIndex FieldColumnProxy::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!sourceModel() || !proxyIndex.isValid())
        return {};
    // While no column holds the field, a row still maps to the source's column 0, so the row keeps
    // a source index; data() keeps the cell empty.
    return sourceModel()->index(proxyIndex.row(), std::max(m_column, 0));
}

QModelIndex FieldColumnProxy::mapFromSource(const QModelIndex &sourceIndex) const
{
    // The source's column is not looked at, so any cell of a top-level source row maps to that
    // row's one cell; a child index maps to nothing.
    return sourceIndex.isValid() && !sourceIndex.parent().isValid() ? index(sourceIndex.row(), 0) : QModelIndex();
}

QVariant FieldColumnProxy::data(const QModelIndex &index, int role) const
{
    // Empty while m_column is -1, even though mapToSource points at column 0 then.
    return m_column >= 0 ? QAbstractProxyModel::data(index, role) : QVariant();
}

QVariant FieldColumnProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel())
        return {};
    // Row titles are the source's own.
    if (orientation == Qt::Vertical)
        return sourceModel()->headerData(section, orientation, role);
    if (section != 0)
        return {};
    // The proxy's own title replaces only the display text; the other roles still come from the
    // field's column.
    if (m_title.isValid() && role == Qt::DisplayRole)
        return m_title;
    return m_column >= 0 ? sourceModel()->headerData(m_column, orientation, role) : QVariant();
}

bool FieldColumnProxy::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    // Only the edit and display roles of the one column's title are kept here; any other request
    // goes to the base class.
    if (orientation != Qt::Horizontal || section != 0 || (role != Qt::EditRole && role != Qt::DisplayRole))
        return QAbstractProxyModel::setHeaderData(section, orientation, value, role);
    m_title = value;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
    return true;
}

void FieldColumnProxy::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // Only a change whose column range spans the field's column reaches the views. With columns 2
    // to 4 changed and the field at 3, the same rows of column 0 are reported. With m_column at -1
    // nothing passes.
    if (m_column >= topLeft.column() && m_column <= bottomRight.column() && !topLeft.parent().isValid())
        emit dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), 0), roles);
}

void FieldColumnProxy::sourceHeaderChanged(Qt::Orientation orientation, int first, int last)
{
    // A title change of the field's column is reported only while the proxy has no title of its
    // own.
    if (orientation == Qt::Vertical)
        emit headerDataChanged(orientation, first, last);
    else if (m_column >= first && m_column <= last && !m_title.isValid())
        emit headerDataChanged(orientation, 0, 0);
}
