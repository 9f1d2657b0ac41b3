#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// Reads this process's accessibility tree and notices as a screen reader does: from the AT-SPI
// side of the desktop's accessibility bus, through AT-SPI's D-Bus interfaces only, so that a fault
// between Qt and the bus shows. Every call waits in an event loop: the process's own bridge answers.
class AtspiReader : public QObject
{
    Q_OBJECT

public:
    // An object on the bus: the connection that serves it and its path there.
    struct Node
    {
        QString service;
        QString path;
        bool isNull() const { return service.isEmpty() || path.isEmpty(); }
        bool operator==(const Node &other) const { return service == other.service && path == other.path; }
    };
    // One notice as the bus carried it, e.g. StateChanged "focused" 1, PropertyChange "accessible-name".
    struct Event
    {
        QString member;
        QString detail;
        int detail1 = 0;
        Node source;
    };

    AtspiReader();
    ~AtspiReader() override;
    AtspiReader(const AtspiReader &) = delete;
    AtspiReader &operator=(const AtspiReader &) = delete;

    // Connects to the accessibility bus and finds this process's application on it; false with
    // error() set when either fails.
    bool open();
    // Asks the registry for every object notice, as a screen reader does, and waits until the
    // registry has told the bridge. From then on Qt's bridge also routes each key press through
    // the registry before the program gets it, as it does while a screen reader runs.
    bool listen();
    void stopListening();
    QString error() const { return m_error; }
    Node application() const { return m_application; }

    QString name(const Node &node);
    QString roleName(const Node &node);
    Node parent(const Node &node);
    QList<Node> children(const Node &node);
    // The first object, depth first from `from`, with this role name and, unless `wanted` is
    // empty, that name.
    Node find(const Node &from, const QString &role, const QString &wanted = {});
    // The AT-SPI state names set on the object, e.g. "focused", "selected", "showing".
    QStringList states(const Node &node);

    int rowCount(const Node &table);
    int columnCount(const Node &table);
    Node cellAt(const Node &table, int row, int column);

    QStringList actionNames(const Node &node);
    bool doAction(const Node &node, const QString &action);

    // Every notice since listen() or the last clearEvents().
    QList<Event> events() const { return m_events; }
    void clearEvents() { m_events.clear(); }

private slots:
    void take(const QDBusMessage &signal);
    void listenerRegistered();

private:
    QDBusMessage call(const Node &node, const QString &interface, const QString &method, const QVariantList &arguments = {});
    QVariant property(const Node &node, const QString &interface, const QString &name);
    Node findApplication();

    QDBusConnection m_bus;
    Node m_application;
    QString m_error;
    QList<Event> m_events;
    bool m_listening = false;
    int m_registered = 0;
};
