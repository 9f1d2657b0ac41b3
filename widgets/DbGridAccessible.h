#pragma once

#include <QAccessibleWidget>
#include <QHash>

class DbGrid;

// The grid as a table for assistive tools: the corner, the column's title and, for every record,
// its indicator cell and its data cell, numbered as Qt's item views number the cells of their
// notices. Qt's own table is not public to extend; this one is, for what it lacks: each data cell
// offers a press action that does what a double click on its row does, so that a screen reader's
// user can open a poem without a mouse, and a cell's place on screen is its line's.
class DbGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit DbGridAccessible(DbGrid *grid);
    ~DbGridAccessible() override;

    // The factory for QAccessible::installFactory.
    static QAccessibleInterface *create(const QString &className, QObject *object);

    void *interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int columnCount() const override;
    int rowCount() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedCellCount() const override { return int(selectedCells().size()); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<QAccessibleInterface *> selectedCells() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return selectedRows().contains(row); }
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

private:
    DbGrid *grid() const;
    void forgetChildren(int fromRow = 0);

    mutable QHash<int, QAccessible::Id> m_children;
};
