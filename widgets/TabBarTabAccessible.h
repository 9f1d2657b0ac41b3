#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class QTabBar;

// One tab of a tab bar: a page tab named by its caption, selected while it is the current one,
// whose press action brings its page to the front as a click does.
class TabBarTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TabBarTabAccessible(QTabBar *tabBar, int index);

    int index() const { return m_index; }

    bool isValid() const override;
    QObject *object() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QPointer<QTabBar> m_tabBar;
    int m_index;
};
