/*
 * Re-announces controls to assistive tools as a destroyed object replaced by a new one, doing
 * nothing while no assistive tool is active.
 */
#include "AccessibleRenewal.h"

#include <QAccessible>
#include <QWidget>

void AccessibleRenewal::renew(QWidget *control)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent gone(control, QAccessible::ObjectDestroyed);
    QAccessible::updateAccessibility(&gone);
    // Dropping the cached interface between the two notices makes the next query build a fresh
    // one, so the reader reads the control anew.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(control)));
    QAccessibleEvent made(control, QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&made);
}

void AccessibleRenewal::renewWithVisibleDescendants(QWidget *container)
{
    if (!QAccessible::isActive())
        return;
    renew(container);
    // Child widgets in other windows and hidden ones are left as they are.
    const QList<QWidget *> controls = container->findChildren<QWidget *>();
    for (QWidget *control : controls)
        if (control->window() == container->window() && control->isVisible())
            renew(control);
}
