/*
 * Gives a QTabBar an accessible interface whose children are its tabs and then only the scroll
 * buttons now visible. Tab i is child i and the j-th shown button is child count() + j, an order
 * that child, childCount and indexOfChild all follow. Tab interfaces are made by child() when
 * first asked for, registered with QAccessible and remembered by id, and the destructor deletes
 * them.
 */
#include "TabBarAccessible.h"

#include "TabBarTabAccessible.h"

#include <QTabBar>
#include <QToolButton>

TabBarAccessible::TabBarAccessible(QTabBar *tabBar) : QAccessibleWidget(tabBar, QAccessible::PageTabList)
{
}

TabBarAccessible::~TabBarAccessible()
{
    // A zero id is a slot the list grew by without a tab interface made for it.
    for (QAccessible::Id id : std::as_const(m_tabs))
        if (id)
            QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface *TabBarAccessible::create(const QString &className, QObject *object)
{
    if (className == QLatin1String("QTabBar"))
        if (auto *tabBar = qobject_cast<QTabBar *>(object))
            return new TabBarAccessible(tabBar);
    return nullptr;
}

QTabBar *TabBarAccessible::tabBar() const
{
    return static_cast<QTabBar *>(widget());
}

// The scroll buttons are the bar's own tool buttons; a tab's close or side buttons are not.
QList<QAbstractButton *> TabBarAccessible::shownScrollButtons() const
{
    QList<QAbstractButton *> shown;
    const QList<QToolButton *> buttons = tabBar()->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly);
    for (QToolButton *button : buttons) {
        bool onATab = false;
        // A tool button set on either side of any tab belongs to that tab; any other visible one
        // counts as a scroll button.
        for (int i = 0; i < tabBar()->count() && !onATab; ++i)
            onATab = tabBar()->tabButton(i, QTabBar::LeftSide) == button || tabBar()->tabButton(i, QTabBar::RightSide) == button;
        if (!onATab && button->isVisible())
            shown << button;
    }
    return shown;
}

QAccessibleInterface *TabBarAccessible::child(int index) const
{
    const int tabs = tabBar()->count();
    if (index < 0)
        return nullptr;
    // Past the tabs come the shown scroll buttons in order; value() gives a null button for an
    // index past them.
    if (index >= tabs)
        return QAccessible::queryAccessibleInterface(shownScrollButtons().value(index - tabs));
    if (m_tabs.size() <= index)
        m_tabs.resize(index + 1);
    // A remembered interface is reused only while QAccessible still knows its id; otherwise a new
    // one is made and its new id kept.
    if (QAccessibleInterface *known = m_tabs.at(index) ? QAccessible::accessibleInterface(m_tabs.at(index)) : nullptr)
        return known;
    auto *tab = new TabBarTabAccessible(tabBar(), index);
    m_tabs[index] = QAccessible::registerAccessibleInterface(tab);
    return tab;
}

int TabBarAccessible::childCount() const
{
    return int(tabBar()->count() + shownScrollButtons().size());
}

int TabBarAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    // A tab is known by its role and its parent, and its own index is its position.
    if (child->role() == QAccessible::PageTab && child->parent() == this)
        return static_cast<const TabBarTabAccessible *>(child)->index();
    const qsizetype button = shownScrollButtons().indexOf(qobject_cast<QAbstractButton *>(child->object()));
    return button < 0 ? -1 : int(tabBar()->count() + button);
}

QAccessibleInterface *TabBarAccessible::focusChild() const
{
    // The current tab counts as focused only while the bar itself has the focus.
    return tabBar()->hasFocus() && tabBar()->currentIndex() >= 0 ? child(tabBar()->currentIndex()) : nullptr;
}

// The bar is named by its current tab, as Qt names it.
QString TabBarAccessible::text(QAccessible::Text type) const
{
    // Without a current tab the widget's own name is used.
    if (type == QAccessible::Name && tabBar()->currentIndex() >= 0)
        if (QAccessibleInterface *current = child(tabBar()->currentIndex()))
            return current->text(QAccessible::Name);
    return QAccessibleWidget::text(type);
}
