#include "DbGrid.h"

#include "DbGridDelegate.h"
#include "DbGridHeader.h"
#include "FieldColumnProxy.h"
#include "Tahoma.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {
constexpr int WheelNotch = 120;

// Qt places text by the font's typographic ascent; the cells follow the Windows metrics instead,
// so the baseline sits the Windows ascent below the text's top edge.
int baselineBelowTop(const QFont &font)
{
    return DbGridLines::TextInset + Tahoma::textHeight(font) - QFontMetrics(font).descent();
}
} // namespace

DbGrid::DbGrid(QWidget *parent) : QTableView(parent), m_columns(new FieldColumnProxy(this))
{
    const QFont dataFont = Tahoma::font(11);
    const QFont titleFont = Tahoma::font(11, true);
    setFont(dataFont);
    // A data cell is the text height plus 3, and a line's width more because row lines are shown;
    // the line itself lies below the cell. The title cell is the text height plus 4.
    m_cellHeight = Tahoma::textHeight(dataFont) + 3 + DbGridLines::Width;
    m_titleCellHeight = Tahoma::textHeight(titleFont) + 4;

    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);   // the 2-pixel sunken 3-D edge
    setFocusPolicy(Qt::StrongFocus);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setTabKeyNavigation(true);   // Tab reaches keyPressEvent() and moves the record
    setWordWrap(false);
    setAutoScroll(false);   // the window of rows follows the record alone (followRecord())
    setVerticalScrollMode(ScrollPerItem);   // whole rows: the window of records
    setHorizontalScrollMode(ScrollPerPixel);
    setShowGrid(false);   // the delegate draws the lines
    // Every pixel of a repaint is painted: cells by the delegate, the ground around them here.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setItemDelegate(new DbGridDelegate(dataFont, baselineBelowTop(dataFont), linePitch(), this));
    createHeaders(titleFont);
    setModel(m_columns);
    createRecordBar();
}

void DbGrid::createHeaders(const QFont &titleFont)
{
    auto *title = new DbGridHeader(Qt::Horizontal, this);
    title->setTextStyle(titleFont, baselineBelowTop(titleFont));
    // A section is its cell and the line right of it (the title row's) or below it (a row's).
    title->setMinimumSectionSize(MinColumnWidth + DbGridLines::Width);
    title->setDefaultSectionSize(DefaultColumnWidth + DbGridLines::Width);
    title->setSectionResizeMode(QHeaderView::Interactive);
    title->setFixedHeight(titleRowHeight());
    setHorizontalHeader(title);

    auto *indicator = new DbGridHeader(Qt::Vertical, this);
    indicator->setMinimumSectionSize(1);
    indicator->setDefaultSectionSize(linePitch());
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    indicator->setFixedWidth(IndicatorWidth + DbGridLines::Width);
    setVerticalHeader(indicator);
    m_titleHeader = title;
    m_indicatorHeader = indicator;

    // Presses, double clicks and the wheel anywhere in the grid act as the grid's own.
    m_titleHeader->viewport()->installEventFilter(this);
    m_indicatorHeader->viewport()->installEventFilter(this);
    m_corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    if (m_corner)
        m_corner->installEventFilter(this);
}

// The record bar stands where the view's own vertical bar would: the view still scrolls through
// its own bar, which is hidden, and shows the place only while the record bar is wanted.
void DbGrid::createRecordBar()
{
    m_recordBar = new QScrollBar(Qt::Vertical, this);
    m_recordBar->setTracking(false);   // a dragged thumb moves the record once it is released
    m_recordBar->setRange(1, 1);
    m_recordBar->installEventFilter(this);
    verticalScrollBar()->hide();
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Qt moves the rows' pixels when the view scrolls, and with them the plain ground below the
    // whole lines; the lines and the ground are drawn anew instead.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, this, [this] {
        viewport()->update();
        m_indicatorHeader->viewport()->update();
    });
    addScrollBarWidget(m_recordBar, Qt::AlignBottom);
    connect(m_recordBar, &QAbstractSlider::actionTriggered, this, [this](int action) {
        move(moveForBarAction(action));
        // The slider applies this position once the action is over.
        m_recordBar->setSliderPosition(currentRecord() + 1);
    });
    connect(m_recordBar, &QAbstractSlider::sliderReleased, this, [this] {
        moveToRow(m_recordBar->sliderPosition() - 1);
        m_recordBar->setSliderPosition(currentRecord() + 1);
    });
    // Anything else that sets the value (the bar's "scroll here") positions the record too.
    connect(m_recordBar, &QAbstractSlider::valueChanged, this, [this](int value) {
        if (value != currentRecord() + 1)
            moveToRow(value - 1);
    });
}

void DbGrid::setRecordCursor(RecordCursor *cursor)
{
    Q_ASSERT(!cursor || cursor->selectionModel() == selectionModel());
    if (m_cursor)
        disconnect(m_cursor, nullptr, this, nullptr);
    m_cursor = cursor;
    if (m_cursor)
        connect(m_cursor, &RecordCursor::changed, this, &DbGrid::followRecord);
    followRecord();
}

// The title is the view's model's: assistive tools read the column's title from there too.
void DbGrid::setTitleText(const QString &text)
{
    m_titleText = text;
    m_columns->setHeaderData(0, Qt::Horizontal, text);
}

int DbGrid::fieldColumnWidth() const
{
    const int section = m_columns->columnCount() > 0 ? columnWidth(0) : m_titleHeader->defaultSectionSize();
    return section - DbGridLines::Width;
}

void DbGrid::setFieldColumnWidth(int width)
{
    setColumnWidth(0, std::max(width, MinColumnWidth) + DbGridLines::Width);
}

// ---- the window of rows --------------------------------------------------------------------

int DbGrid::recordCount() const
{
    return m_cursor ? m_cursor->recordCount() : 0;   // 0 while closed
}

int DbGrid::currentRecord() const
{
    return m_cursor ? m_cursor->row() : -1;
}

int DbGrid::visibleLineCount() const
{
    return std::max(1, viewport()->height() / linePitch());
}

int DbGrid::drawnLineCount() const
{
    if (recordCount() == 0)
        return 1;
    return std::clamp(recordCount() - topRow(), 1, visibleLineCount());
}

int DbGrid::topRow() const
{
    return recordCount() > 0 ? std::max(rowAt(0), 0) : -1;
}

int DbGrid::currentLine() const
{
    if (!m_cursor || !m_cursor->isOpen())
        return -1;
    return recordCount() > 0 ? currentRecord() - topRow() : 0;   // an empty result marks its blank line
}

void DbGrid::followRecord()
{
    const int count = recordCount();
    // The value before the range: a range cut down to a new result's would carry the old value
    // in as a move.
    m_recordBar->setValue(currentRecord() + 1);
    m_recordBar->setRange(1, std::max(count, 1));
    m_recordBar->setPageStep(visibleLineCount());
    const Qt::ScrollBarPolicy place = count >= 2 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != place)
        setVerticalScrollBarPolicy(place);
    m_indicatorHeader->setBlankRowMarked(m_cursor && m_cursor->isOpen() && count == 0);
    fitLastRow();
    // The window of rows follows the record, hidden or shown, focused or not, the rows of a new
    // result laid out first. Sideways the view stays where the user put it: the column, wider than
    // the view whenever it can scroll sideways at all, would go back to its left edge on every move.
    if (currentIndex().isValid()) {
        executeDelayedItemsLayout();
        const int sideways = horizontalScrollBar()->value();
        scrollTo(currentIndex());
        horizontalScrollBar()->setValue(sideways);
    }
}

void DbGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    m_recordBar->setPageStep(visibleLineCount());
    fitLastRow();
}

// Scrolled to its end, the view lines its last row up with the bottom of the rows' area, which
// seldom holds whole lines only. The last row's section takes the rest below its line, so that
// at the end, too, the top line is a whole record and the rest lies below the last one.
void DbGrid::fitLastRow()
{
    const int last = m_columns->rowCount() - 1;
    const int size = linePitch() + viewport()->height() % linePitch();
    if (last >= 0 && verticalHeader()->sectionSize(last) != size)
        verticalHeader()->resizeSection(last, size);
}

// A record's line is its cell and the grid line below it, even where its section reaches further.
QModelIndex DbGrid::indexAt(const QPoint &pos) const
{
    const QModelIndex index = QTableView::indexAt(pos);
    return index.isValid() && pos.y() < rowViewportPosition(index.row()) + linePitch() ? index : QModelIndex();
}

// ---- moving the current record -------------------------------------------------------------

DbGrid::Move DbGrid::moveForKey(const QKeyEvent *event)
{
    struct KeyMove
    {
        int key;
        Move plain;
        Move withControl;
    };
    static constexpr KeyMove Keys[] = {
        {Qt::Key_Down, Move::Down, Move::BottomLine},      {Qt::Key_Up, Move::Up, Move::TopLine},
        {Qt::Key_PageDown, Move::PageDown, Move::BottomLine}, {Qt::Key_PageUp, Move::PageUp, Move::TopLine},
        {Qt::Key_Home, Move::First, Move::First},          {Qt::Key_End, Move::Last, Move::Last},
        // Tab and Shift+Tab never take the focus out of the grid; Ctrl+Tab belongs to the pages.
        {Qt::Key_Tab, Move::Down, Move::Pass},             {Qt::Key_Backtab, Move::Up, Move::Pass},
    };
    // One column and nothing to edit: these keys are taken and do nothing.
    static constexpr int Inert[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Insert, Qt::Key_Delete,
                                    Qt::Key_F2,   Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape};
    if (event->modifiers() & Qt::AltModifier)
        return Move::Pass;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const int key = event->key() == Qt::Key_Tab && shift ? int(Qt::Key_Backtab) : event->key();
    for (const KeyMove &entry : Keys)
        if (entry.key == key)
            return control ? entry.withControl : entry.plain;
    // Typing finds nothing: printable keys are taken too.
    const QString text = event->text();
    const bool printable = !control && !text.isEmpty() && text.at(0).isPrint();
    return printable || std::find(std::begin(Inert), std::end(Inert), key) != std::end(Inert) ? Move::Stay : Move::Pass;
}

DbGrid::Move DbGrid::moveForBarAction(int action)
{
    static constexpr std::pair<int, Move> Actions[] = {
        {QAbstractSlider::SliderSingleStepSub, Move::AboveTopLine}, {QAbstractSlider::SliderSingleStepAdd, Move::BelowBottomLine},
        {QAbstractSlider::SliderPageStepSub, Move::PageUp},         {QAbstractSlider::SliderPageStepAdd, Move::PageDown},
        {QAbstractSlider::SliderToMinimum, Move::First},            {QAbstractSlider::SliderToMaximum, Move::Last},
    };
    for (const auto &[known, step] : Actions)
        if (known == action)
            return step;
    return Move::Stay;   // the thumb follows the pointer; the record moves on release
}

// Lines count within the window of rows on screen; a move whose fetch fails leaves the grid as
// it was, and the cursor tells why.
void DbGrid::move(Move step)
{
    if (recordCount() == 0 || step == Move::Pass || step == Move::Stay)
        return;
    if (step == Move::First || step == Move::Last) {
        step == Move::First ? m_cursor->first() : m_cursor->last();
        return;
    }
    const int line = currentLine();
    const int bottom = drawnLineCount() - 1;
    const int page = visibleLineCount();
    // In the order of Move, from Down on.
    const int distances[] = {1, -1, page, -page, -line, bottom - line, -(line + 1), bottom + 1 - line};
    moveBy(distances[int(step) - int(Move::Down)]);
}

void DbGrid::moveBy(int distance)
{
    if (recordCount() > 0 && distance != 0)
        m_cursor->moveBy(distance);
}

// The thumb's ends are the first and the last record, as Home and End are.
void DbGrid::moveToRow(int row)
{
    if (recordCount() == 0)
        return;
    if (row <= 0)
        m_cursor->first();
    else if (row >= recordCount() - 1)
        m_cursor->last();
    else
        m_cursor->moveToRow(row);
}

void DbGrid::activateRow(int row)
{
    if (recordCount() > 0 && row >= 0 && row < recordCount())
        moveBy(row - currentRecord());
    emit doubleClickedAnywhere();
}

// ---- keyboard, mouse and wheel -------------------------------------------------------------

void DbGrid::keyPressEvent(QKeyEvent *event)
{
    const Move step = moveForKey(event);
    event->setAccepted(step != Move::Pass);
    move(step);
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    // The first click has already moved to the clicked row; beside and below the rows it has not.
    if (event->button() == Qt::LeftButton)
        emit doubleClickedAnywhere();
}

void DbGrid::wheelEvent(QWheelEvent *event)
{
    turnWheel(event);
    event->accept();
}

// One notch down moves one record down, not the view alone.
void DbGrid::turnWheel(const QWheelEvent *event)
{
    for (m_wheelDelta += event->angleDelta().y(); m_wheelDelta >= WheelNotch; m_wheelDelta -= WheelNotch)
        move(Move::Up);
    for (; m_wheelDelta <= -WheelNotch; m_wheelDelta += WheelNotch)
        move(Move::Down);
}

// The title row, the indicator column, the cell where they meet and the record bar.
bool DbGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Qt's corner button draws itself without the grid's lines; it is painted as the cell it is.
    if (watched == m_corner && event->type() == QEvent::Paint) {
        QPainter painter(m_corner);
        m_indicatorHeader->paintCornerCell(painter, m_corner->rect());
        return true;
    }
    const bool bar = watched == m_recordBar;
    const bool indicator = m_indicatorHeader && watched == m_indicatorHeader->viewport();
    const bool title = m_titleHeader && watched == m_titleHeader->viewport();
    if (!bar && !indicator && !title && (!m_corner || watched != m_corner))
        return QTableView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Wheel:
        turnWheel(static_cast<QWheelEvent *>(event));
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (bar) {
            // Styles may let the middle button, or Shift with the left one, jump the thumb to the
            // pointer. The bar has no such command: the middle button does nothing, and a click
            // in the track pages whatever key is held.
            if (mouse->button() == Qt::MiddleButton)
                return true;
            mouse->setModifiers(Qt::NoModifier);
            break;
        }
        if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
            // Also on the column's border, whose double click would otherwise fit the column to its texts.
            emit doubleClickedAnywhere();
            return true;
        }
        if (indicator && event->type() != QEvent::MouseButtonRelease) {
            const int row = rowAt(mouse->position().toPoint().y());
            if (row >= 0)
                moveBy(row - currentRecord());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QTableView::eventFilter(watched, event);
}

// Qt's table tells assistive tools that the focus went to the new current cell, whether the view
// has the focus or not. The record also moves while the focus is elsewhere, say in the detail
// window whose navigator moves it, and a screen reader would follow the notice there. Without the
// focus the view takes the move as one away from the old cell only; the window of rows follows
// the record all the same (followRecord()), and the indicator column repaints its mark itself.
void DbGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(hasFocus() ? current : QModelIndex(), previous);
}

void DbGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // A screen reader announces the record the focus lands on, not only the grid. Qt tells it
    // that the grid took the focus only after this handler; the cell's notice must come later,
    // or the reader settles on the grid and never says which title is current.
    if (QAccessible::isActive())
        QMetaObject::invokeMethod(this, &DbGrid::announceCurrentCell, Qt::QueuedConnection);
}

void DbGrid::announceCurrentCell()
{
    QAccessibleInterface *table = hasFocus() && QAccessible::isActive() ? QAccessible::queryAccessibleInterface(this) : nullptr;
    QAccessibleInterface *cell = table && table->tableInterface() && currentIndex().isValid()
                                     ? table->tableInterface()->cellAt(currentIndex().row(), currentIndex().column())
                                     : nullptr;
    if (!cell)
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(table->indexOfChild(cell));
    QAccessible::updateAccessibility(&focus);
}

// Only whole lines: the space below them, too low for a line, stays as plain as the space beside.
// The cells paint themselves with their grid lines; the ground around them is painted here.
void DbGrid::paintEvent(QPaintEvent *event)
{
    const bool column = m_columns->columnCount() > 0;
    const QRect cells(column ? columnViewportPosition(0) : 0, 0, fieldColumnWidth() + DbGridLines::Width,
                      drawnLineCount() * linePitch());
    {
        QPainter painter(viewport());
        const QRegion ground = column ? event->region().subtracted(cells) : event->region();
        for (const QRect &rect : ground)
            painter.fillRect(rect, palette().color(QPalette::Base));
        // A result without records still shows one blank row under the column, with its grid lines.
        if (column && m_columns->rowCount() == 0) {
            const QColor line = DbGridLines::color(this);
            constexpr int lines = DbGridLines::Width;
            painter.fillRect(cells.adjusted(0, 0, -lines, -lines), palette().color(QPalette::Base));
            painter.fillRect(QRect(cells.left(), cells.bottom() + 1 - lines, cells.width(), lines), line);
            painter.fillRect(QRect(cells.right() + 1 - lines, cells.top(), lines, cells.height()), line);
        }
    }
    const QRegion rows = event->region().intersected(cells);
    if (column && m_columns->rowCount() > 0 && !rows.isEmpty()) {
        QPaintEvent clipped(rows);
        QTableView::paintEvent(&clipped);
    }
}
