#pragma once

#include <QAccessibleWidget>
#include <QList>

class QAbstractButton;
class QTabBar;

// A tab bar as assistive tools see it: a page tab list of its tabs, with its scroll buttons only
// while they are shown. Qt's own counts the two scroll buttons among its children always, and a
// screen reader that counts a tab's siblings announced the first of three tabs as "1 of 5".
class TabBarAccessible : public QAccessibleWidget
{
public:
    explicit TabBarAccessible(QTabBar *tabBar);
    ~TabBarAccessible() override;

    // The factory for QAccessible::installFactory.
    static QAccessibleInterface *create(const QString &className, QObject *object);

    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *focusChild() const override;
    QString text(QAccessible::Text type) const override;

private:
    QTabBar *tabBar() const;
    QList<QAbstractButton *> shownScrollButtons() const;

    mutable QList<QAccessible::Id> m_tabs;   // by tab index, made when first asked for
};
