/*
 * Presents the grid to assistive tools as a table of DbGridCellAccessible children, made on first
 * request in child() and cached by child index as registered ids in m_children. Counts, titles and
 * selection are read live from the view's model and selection model, so they follow the grid
 * without notice. Only the cached cells need care: modelChange drops those whose place may have
 * moved, and the destructor deletes any still registered.
 */
#include "DbGridAccessible.h"

#include "DbGrid.h"
#include "DbGridCellAccessible.h"

#include <QItemSelectionModel>

DbGridAccessible::DbGridAccessible(DbGrid *grid) : QAccessibleWidget(grid, QAccessible::Table)
{
}

// Also called while the grid is being destroyed: nothing here may ask the grid.
DbGridAccessible::~DbGridAccessible()
{
    // A cached id may no longer name a live interface, so each is looked up before it is deleted.
    for (const QAccessible::Id id : std::as_const(m_children))
        if (QAccessible::accessibleInterface(id))
            QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface *DbGridAccessible::create(const QString &className, QObject *object)
{
    // Both the class name and the cast must match; a null result leaves the object to other
    // factories.
    if (className == QLatin1String("DbGrid"))
        if (auto *grid = qobject_cast<DbGrid *>(object))
            return new DbGridAccessible(grid);
    return nullptr;
}

DbGrid *DbGridAccessible::grid() const
{
    // widget() is the DbGrid handed to the constructor, so the static_cast holds.
    return static_cast<DbGrid *>(widget());
}

void *DbGridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

// The title row and the indicator column count as a row and a column: the corner comes first,
// then the column's title, then each record's indicator cell and data cell.
int DbGridAccessible::childCount() const
{
    // For example, 5 records in one column give (5 + 1) * (1 + 1) = 12 children.
    return (rowCount() + 1) * (columnCount() + 1);
}

QAccessibleInterface *DbGridAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // A cached id is reused only while its interface still exists; otherwise a fresh cell is made
    // and its id replaces the stale entry.
    if (const auto known = m_children.constFind(index); known != m_children.constEnd())
        if (QAccessibleInterface *iface = QAccessible::accessibleInterface(known.value()))
            return iface;
    const int columns = columnCount() + 1;
    // Row-major with the header row and column at -1: with one column, columns is 2, so index 0 is
    // (-1, -1), the corner; index 1 is (-1, 0), the title; index 5 is (1, 0), the second record's
    // data cell.
    QAccessibleInterface *iface = new DbGridCellAccessible(grid(), index / columns - 1, index % columns - 1);
    m_children.insert(index, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

int DbGridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    // Cells invert child()'s numbering from their own row and column: row 1, column 0 of one
    // column gives 2 * 2 + 0 + 1 = 5. Other interfaces are matched by their registered id.
    if (const QAccessibleTableCellInterface *cell = const_cast<QAccessibleInterface *>(child)->tableCellInterface())
        return cell->table() == this ? (cell->rowIndex() + 1) * (columnCount() + 1) + cell->columnIndex() + 1 : -1;
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
    for (auto it = m_children.constBegin(); it != m_children.constEnd(); ++it)
        if (it.value() == id)
            return it.key();
    return -1;
}

QAccessibleInterface *DbGridAccessible::childAt(int x, int y) const
{
    // x and y are global; a point over the headers or scroll bars falls outside the viewport and
    // yields no child.
    const QPoint inViewport = grid()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = grid()->viewport()->rect().contains(inViewport) ? grid()->indexAt(inViewport) : QModelIndex();
    return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
}

QAccessibleInterface *DbGridAccessible::focusChild() const
{
    const QModelIndex current = grid()->currentIndex();
    return current.isValid() ? cellAt(current.row(), current.column()) : nullptr;
}

QAccessibleInterface *DbGridAccessible::cellAt(int row, int column) const
{
    // Only data cells are reached here; the header row and column (-1) are rejected.
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    return child((row + 1) * (columnCount() + 1) + column + 1);
}

int DbGridAccessible::columnCount() const
{
    return grid()->model() ? grid()->model()->columnCount() : 0;
}

int DbGridAccessible::rowCount() const
{
    return grid()->model() ? grid()->model()->rowCount() : 0;
}

QString DbGridAccessible::columnDescription(int column) const
{
    return grid()->model() ? grid()->model()->headerData(column, Qt::Horizontal).toString() : QString();
}

QString DbGridAccessible::rowDescription(int row) const
{
    return grid()->model() ? grid()->model()->headerData(row, Qt::Vertical).toString() : QString();
}

QList<QAccessibleInterface *> DbGridAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    if (grid()->selectionModel())
        for (const QModelIndex &index : grid()->selectionModel()->selectedIndexes())
            if (QAccessibleInterface *cell = cellAt(index.row(), index.column()))
                cells << cell;
    return cells;
}

QList<int> DbGridAccessible::selectedRows() const
{
    QList<int> rows;
    if (grid()->selectionModel())
        for (const QModelIndex &index : grid()->selectionModel()->selectedRows())
            rows << index.row();
    return rows;
}

// The selection is the current record: selecting a row moves to its record, as a click does.
bool DbGridAccessible::selectRow(int row)
{
    // Without a column there is no index to make current.
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return false;
    grid()->setCurrentIndex(grid()->model()->index(row, 0));
    // The view may not move as asked, so success is read back from its current index.
    return grid()->currentIndex().row() == row;
}

// Cells whose place changed are made anew; a tool that still holds one of the old finds it gone.
void DbGridAccessible::modelChange(QAccessibleTableModelChangeEvent *event)
{
    switch (event->modelChangeType()) {
    case QAccessibleTableModelChangeEvent::RowsInserted:
        // Inserting shifts only rows from firstRow on; cells above keep their places.
        forgetChildren(event->firstRow());
        break;
    case QAccessibleTableModelChangeEvent::DataChanged:
        // Places are unchanged, and cells read their text from the model when asked.
        break;
    default:
        forgetChildren();
        break;
    }
}

void DbGridAccessible::forgetChildren(int fromRow)
{
    const int columns = columnCount() + 1;
    for (auto it = m_children.begin(); it != m_children.end();) {
        // Title-row cells work out to row -1, so only fromRow 0 removes them along with every
        // record's cells.
        if (fromRow == 0 || it.key() / columns - 1 >= fromRow) {
            if (QAccessible::accessibleInterface(it.value()))
                QAccessible::deleteAccessibleInterface(it.value());
            // erase returns the next entry, which keeps the loop valid while removing.
            it = m_children.erase(it);
        } else {
            ++it;
        }
    }
}
