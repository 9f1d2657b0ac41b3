#pragma once

#include "DbGridLines.h"
#include "FieldColumnProxy.h"
#include "RecordCursor.h"

#include <QPointer>
#include <QTableView>

class DbGridHeader;
class QScrollBar;

// A read-only data grid: a table view of one field of a record model, shown through a one-column
// proxy, with the indicator column as its vertical header and the field's title as its column
// header. The view's current index is the current record, which a record cursor over the view's
// own selection model keeps; keys, presses on the indicator column, the wheel and the record bar
// move it through the cursor, and the view scrolls itself, one whole row at a time, to keep the
// current record in its window of rows. The record bar beside the rows is a scroll bar whose value
// is the current record's number rather than the scrolled window.
class DbGrid : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(QString fieldName READ fieldName WRITE setFieldName)
    Q_PROPERTY(QString titleText READ titleText WRITE setTitleText)
public:
    static constexpr int IndicatorWidth = 11;
    static constexpr int DefaultColumnWidth = 625;
    static constexpr int MinColumnWidth = 8;

    explicit DbGrid(QWidget *parent = nullptr);

    // The records to show: a table model whose columns name their fields (FieldNameRole). The
    // view's own model is the proxy that picks the field's column from it.
    void setRecordModel(QAbstractItemModel *records) { m_columns->setSourceModel(records); }
    // The current record: a cursor over this view's selection model.
    void setRecordCursor(RecordCursor *cursor);
    RecordCursor *recordCursor() const { return m_cursor; }

    // Without a field name, or with one that is no column of the records, the column stays empty.
    QString fieldName() const { return m_columns->fieldName(); }
    void setFieldName(const QString &name) { m_columns->setFieldName(name); }
    QString titleText() const { return m_titleText; }
    void setTitleText(const QString &text);

    int fieldColumnWidth() const;   // the field's cell, without its grid line
    void setFieldColumnWidth(int width);

    // The bar that shows and moves the current record: range 1 .. record count, a page of the
    // visible lines, the current record's number as its value.
    QScrollBar *recordScrollBar() const { return m_recordBar; }

    // The window of records on screen. A record is the model's row (0-based); a line is a place
    // on screen, counted from the top line (0).
    int visibleLineCount() const;   // whole data lines that fit below the title row
    int drawnLineCount() const;     // data lines drawn: records in the window, never fewer than one
    int topRow() const;             // the record in the top line; -1 when there is none
    int currentLine() const;        // line of the current record; -1 while the result is closed
    // A line is its cell and the grid line below it; the title row likewise.
    int linePitch() const { return m_cellHeight + DbGridLines::Width; }
    int titleRowHeight() const { return m_titleCellHeight + DbGridLines::Width; }

    // What a double click on the given row does: its record becomes current and
    // doubleClickedAnywhere() is emitted. Assistive tools reach it through a cell's press action.
    void activateRow(int row);

    QModelIndex indexAt(const QPoint &pos) const override;

signals:
    // A double click of the left button anywhere in the grid but its scroll bars, rows or not.
    void doubleClickedAnywhere();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Every way of moving the current record: keys, the wheel, presses and the record bar's commands.
    enum class Move { Pass, Stay, First, Last, Down, Up, PageDown, PageUp, TopLine, BottomLine, AboveTopLine, BelowBottomLine };
    static Move moveForKey(const QKeyEvent *event);
    static Move moveForBarAction(int action);
    void move(Move step);
    void moveBy(int distance);
    void moveToRow(int row);
    void turnWheel(const QWheelEvent *event);

    void createHeaders(const QFont &titleFont);
    void createRecordBar();
    void followRecord();
    void fitLastRow();
    void announceCurrentCell();

    int recordCount() const;
    int currentRecord() const;   // the cursor's row, -1 when there is none

    FieldColumnProxy *m_columns;
    QScrollBar *m_recordBar = nullptr;
    DbGridHeader *m_titleHeader = nullptr;
    DbGridHeader *m_indicatorHeader = nullptr;
    QWidget *m_corner = nullptr;
    QPointer<RecordCursor> m_cursor;
    QString m_titleText;
    int m_cellHeight = 17;        // a data cell, without the line below it
    int m_titleCellHeight = 17;   // the title cell, likewise
    int m_wheelDelta = 0;
};
