/*
 * Describes one tab to assistive tools by its bar and position, with no object of its own. The bar
 * is held by a QPointer; once it is gone, or has fewer tabs than the index, isValid is false and
 * text, rect and state give empty or invalid answers. The tab has no children and offers one press
 * action.
 */
#include "TabBarTabAccessible.h"

#include <QTabBar>

namespace {
// A caption's "&" marks its access key and is not read; "&&" stands for one "&".
QString withoutAccessKeyMark(const QString &caption)
{
    // Each "&" is dropped and the character after it kept as it is: "Save && &Quit" reads "Save &
    // Quit". A lone "&" at the end is dropped.
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && ++i == caption.size())
            break;
        text += caption.at(i);
    }
    return text;
}
} // namespace

TabBarTabAccessible::TabBarTabAccessible(QTabBar *tabBar, int index) : m_tabBar(tabBar), m_index(index)
{
}

bool TabBarTabAccessible::isValid() const
{
    // Removing tabs can leave this index at or past the count; the tab is then invalid.
    return m_tabBar && m_index < m_tabBar->count();
}

// A tab is no object of its own.
QObject *TabBarTabAccessible::object() const
{
    return nullptr;
}

QAccessibleInterface *TabBarTabAccessible::parent() const
{
    // Null once the bar is gone.
    return QAccessible::queryAccessibleInterface(m_tabBar.data());
}

QAccessibleInterface *TabBarTabAccessible::child(int /*index*/) const
{
    return nullptr;
}

int TabBarTabAccessible::childCount() const
{
    return 0;
}

int TabBarTabAccessible::indexOfChild(const QAccessibleInterface * /*child*/) const
{
    return -1;
}

QAccessibleInterface *TabBarTabAccessible::childAt(int /*x*/, int /*y*/) const
{
    return nullptr;
}

QString TabBarTabAccessible::text(QAccessible::Text type) const
{
    if (!isValid())
        return {};
    switch (type) {
    case QAccessible::Name: {
        // A name set on the bar for the tab comes first; without one, the caption is read without
        // its access-key marks.
        const QString name = m_tabBar->accessibleTabName(m_index);
        return name.isEmpty() ? withoutAccessKeyMark(m_tabBar->tabText(m_index)) : name;
    }
    case QAccessible::Description:
        return m_tabBar->tabToolTip(m_index);
    case QAccessible::Help:
        return m_tabBar->tabWhatsThis(m_index);
    default:
        return {};
    }
}

void TabBarTabAccessible::setText(QAccessible::Text /*type*/, const QString & /*text*/)
{
}

QRect TabBarTabAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect tab = m_tabBar->tabRect(m_index);
    // tabRect is in the bar's coordinates; the interface reports screen coordinates.
    return {m_tabBar->mapToGlobal(tab.topLeft()), tab.size()};
}

QAccessible::Role TabBarTabAccessible::role() const
{
    return QAccessible::PageTab;
}

QAccessible::State TabBarTabAccessible::state() const
{
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    // Selected means current; focused also needs the bar itself to have the focus.
    const bool current = m_index == m_tabBar->currentIndex();
    s.selectable = true;
    s.selected = current;
    s.focusable = m_tabBar->focusPolicy() != Qt::NoFocus;
    s.focused = current && m_tabBar->hasFocus();
    s.disabled = !m_tabBar->isEnabled() || !m_tabBar->isTabEnabled(m_index);
    s.invisible = !m_tabBar->isVisible() || !m_tabBar->isTabVisible(m_index);
    // A tab scrolled out of the bar's visible area is offscreen though it is not invisible.
    s.offscreen = s.invisible || !m_tabBar->rect().intersects(m_tabBar->tabRect(m_index));
    return s;
}

void *TabBarTabAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Only the action interface is offered, cast through its own base so the pointer matches that
    // part of the object.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
}

QStringList TabBarTabAccessible::actionNames() const
{
    return {pressAction()};
}

void TabBarTabAccessible::doAction(const QString &actionName)
{
    // Other action names, and a press on a disabled tab, change nothing.
    if (isValid() && actionName == pressAction() && m_tabBar->isTabEnabled(m_index))
        m_tabBar->setCurrentIndex(m_index);
}

QStringList TabBarTabAccessible::keyBindingsForAction(const QString & /*actionName*/) const
{
    return {};
}
