#include "DbGridCellAccessible.h"

#include "DbGrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QWindow>

DbGridCellAccessible::DbGridCellAccessible(DbGrid *grid, int row, int column)
    : m_grid(grid), m_index(row >= 0 && column >= 0 ? grid->model()->index(row, column) : QModelIndex()), m_row(row),
      m_column(column)
{
}

void *DbGridCellAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableCellInterface && isData())
        return static_cast<QAccessibleTableCellInterface *>(this);
    if (type == QAccessible::ActionInterface && isData())
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

bool DbGridCellAccessible::isValid() const
{
    return m_grid && m_grid->model() && (!isData() || m_index.isValid());
}

QWindow *DbGridCellAccessible::window() const
{
    return m_grid ? m_grid->window()->windowHandle() : nullptr;
}

QAccessibleInterface *DbGridCellAccessible::parent() const
{
    return m_grid ? QAccessible::queryAccessibleInterface(m_grid.data()) : nullptr;
}

QAccessible::Role DbGridCellAccessible::role() const
{
    if (isData())
        return QAccessible::Cell;
    if (m_row == Header && m_column == Header)
        return QAccessible::Button;   // the corner, as Qt's tables have it
    return m_row == Header ? QAccessible::ColumnHeader : QAccessible::RowHeader;
}

QString DbGridCellAccessible::text(QAccessible::Text type) const
{
    if (!isValid() || (m_row == Header && m_column == Header))
        return {};
    if (!isData())
        return type == QAccessible::Name ? m_grid->model()->headerData(m_row == Header ? m_column : m_row,
                                                                       m_row == Header ? Qt::Horizontal : Qt::Vertical)
                                                 .toString()
                                         : QString();
    if (type == QAccessible::Description)
        return m_index.data(Qt::AccessibleDescriptionRole).toString();
    if (type != QAccessible::Name)
        return {};
    const QVariant spoken = m_index.data(Qt::AccessibleTextRole);
    return spoken.isValid() ? spoken.toString() : m_index.data(Qt::DisplayRole).toString();
}

// Where the cell is on screen with the grid lines right of it and below it, as the cells tile the
// grid: a tool that clicks a cell's middle (Orca) finds its place on a whole pixel there, and takes
// a pointer that stays on the click's place for a click that failed. Nothing when the cell is
// outside the window of rows or scrolled out of sight.
QRect DbGridCellAccessible::rect() const
{
    if (!isValid())
        return {};
    QWidget *area = m_grid->viewport();
    QRect cell;
    if (m_row == Header && m_column == Header) {
        area = m_grid;
        cell = QRect(QPoint(m_grid->verticalHeader()->x(), m_grid->horizontalHeader()->y()), QSize(m_grid->verticalHeader()->width(), m_grid->horizontalHeader()->height()));
    } else if (m_row == Header) {
        area = m_grid->horizontalHeader()->viewport();
        cell = QRect(m_grid->columnViewportPosition(m_column), 0, m_grid->columnWidth(m_column), m_grid->titleRowHeight());
    } else {
        if (m_column == Header)
            area = m_grid->verticalHeader()->viewport();
        const int left = m_column == Header ? 0 : m_grid->columnViewportPosition(m_column);
        const int width = m_column == Header ? area->width() : m_grid->columnWidth(m_column);
        // Below the last whole line there is no line, though a part of one would fit.
        const int wholeLines = m_grid->visibleLineCount() * m_grid->linePitch();
        cell = QRect(left, m_grid->rowViewportPosition(m_row), width, m_grid->linePitch()) & QRect(0, 0, area->width(), wholeLines);
    }
    cell &= area->rect();
    return cell.isEmpty() ? QRect() : QRect(area->mapToGlobal(cell.topLeft()), cell.size());
}

QAccessible::State DbGridCellAccessible::state() const
{
    QAccessible::State s;
    if (!isValid())
        return s;
    s.invisible = !m_grid->isVisible() || rect().isEmpty();
    if (isData()) {
        s.selectable = true;
        s.focusable = true;
        s.selected = isSelected();
        s.focused = m_grid->currentIndex() == m_index;
    }
    return s;
}

bool DbGridCellAccessible::isSelected() const
{
    return isValid() && isData() && m_grid->selectionModel() && m_grid->selectionModel()->isSelected(m_index);
}

// Made for the call and left to the caller, as Qt's own tables do.
QList<QAccessibleInterface *> DbGridCellAccessible::columnHeaderCells() const
{
    if (!isValid())
        return {};
    auto *title = new DbGridCellAccessible(m_grid, Header, m_column);
    QAccessible::registerAccessibleInterface(title);
    return {title};
}

QList<QAccessibleInterface *> DbGridCellAccessible::rowHeaderCells() const
{
    if (!isValid())
        return {};
    auto *indicator = new DbGridCellAccessible(m_grid, m_row, Header);
    QAccessible::registerAccessibleInterface(indicator);
    return {indicator};
}

QStringList DbGridCellAccessible::actionNames() const
{
    return isValid() ? QStringList{pressAction()} : QStringList{};
}

// Later, as a click on a button does: the detail window is modal, and the tool that asked must
// have its answer before the window takes over.
void DbGridCellAccessible::doAction(const QString &actionName)
{
    if (actionName != pressAction() || !isValid())
        return;
    QMetaObject::invokeMethod(m_grid.data(), [grid = m_grid, row = m_index.row()] {
        if (grid)
            grid->activateRow(row);
    }, Qt::QueuedConnection);
}
