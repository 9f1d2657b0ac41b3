/*
 * Drives the AT-SPI D-Bus interfaces over a private connection to the accessibility bus, so this
 * process is seen the way a screen reader sees it. open() must run first: it asks the session bus
 * for the accessibility bus address, connects under a fixed name, subscribes to object notices and
 * polls the registry until this process's application appears. Each query then goes through
 * call(), which sends asynchronously and runs the event loop until the reply arrives, so the
 * process's own bridge can answer. Failed calls are logged and return the error reply, which
 * callers read as empty values. Notices gathered by take() pile up in m_events, which open() and
 * listen() both clear.
 */
#include "AtspiReader.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QTest>

#include <iterator>

namespace {
const QString AccessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString RegistryService = QStringLiteral("org.a11y.atspi.Registry");
const QString RootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString RegistryInterface = QStringLiteral("org.a11y.atspi.Registry");
// Every object notice, in the form the registry keeps event names.
const QString ObjectEvents = QStringLiteral("Object:");
// Names the private connection: m_bus refers to it before open() connects, and the destructor
// drops it by this name.
const QString ConnectionName = QStringLiteral("tornevi-atspi-reader");
// Milliseconds D-Bus waits for a reply (10 s); answerTo and the polling loops in open() and
// listen() derive their waits from it.
constexpr int CallTimeout = 10000;

// AT-SPI's state bits, by their place in the two words GetState answers.
const char *const StateNames[] = {
    "invalid", "active", "armed", "busy", "checked", "collapsed", "defunct", "editable", "enabled",
    "expandable", "expanded", "focusable", "focused", "has-tooltip", "horizontal", "iconified", "modal",
    "multi-line", "multiselectable", "opaque", "pressed", "resizable", "selectable", "selected", "sensitive",
    "showing", "single-line", "stale", "transient", "vertical", "visible", "manages-descendants"};

// Reads one AT-SPI object reference, a D-Bus structure of a bus name and an object path, from the
// argument's current position, so it serves both for a lone value and inside an array walk.
AtspiReader::Node readReference(const QDBusArgument &argument)
{
    AtspiReader::Node node;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> node.service >> path;
    argument.endStructure();
    node.path = path.path();
    return node;
}

// Waits for the answer in an event loop: it may come from this process's own bridge, which needs
// the loop to run. A call left unanswered ends as D-Bus's time-out error.
QDBusMessage answerTo(const QDBusPendingCall &pending)
{
    // Waits one second longer than the D-Bus time-out, so an unanswered call normally ends with
    // that error reply rather than still pending.
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, CallTimeout + 1000))
        qWarning("AT-SPI: a call was not answered in time");
    return pending.reply();
}

// Gives a null Node when the value is not a D-Bus structure, e.g. the invalid QVariant a failed
// call leaves.
AtspiReader::Node referenceIn(const QVariant &value)
{
    return value.canConvert<QDBusArgument>() ? readReference(value.value<QDBusArgument>()) : AtspiReader::Node{};
}
} // namespace

// Only refers to the named connection; open() replaces it with a live one under the same name.
AtspiReader::AtspiReader() : m_bus(ConnectionName) {}

AtspiReader::~AtspiReader()
{
    // Qt keeps a named connection alive after every QDBusConnection referring to it is gone, until
    // it is dropped by name here.
    QDBusConnection::disconnectFromBus(ConnectionName);
}

bool AtspiReader::open()
{
    // The session bus says where the accessibility bus is, as it tells a screen reader.
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    // On failure the reply has no arguments, value(0) gives an invalid QVariant and the address
    // ends up empty.
    const QDBusMessage asked = answerTo(QDBusConnection::sessionBus().asyncCall(ask, CallTimeout));
    const QString address = asked.arguments().value(0).toString();
    if (address.isEmpty()) {
        m_error = QStringLiteral("no accessibility bus: ") + asked.errorMessage();
        return false;
    }
    m_bus = QDBusConnection::connectToBus(address, ConnectionName);
    if (!m_bus.isConnected()) {
        m_error = QStringLiteral("cannot connect to the accessibility bus at %1: ").arg(address) + m_bus.lastError().message();
        return false;
    }
    // Empty service and path match notices from every object on the bus; each of these members
    // arrives at take().
    for (const char *member : {"StateChanged", "PropertyChange", "ChildrenChanged", "ActiveDescendantChanged"})
        m_bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"), QString::fromLatin1(member),
                      this, SLOT(take(QDBusMessage)));
    // Polls findApplication() in the event loop until it returns a non-null Node, leaving that
    // answer in m_application.
    if (!QTest::qWaitFor([&] { return !(m_application = findApplication()).isNull(); }, CallTimeout)) {
        m_error = QStringLiteral("this process's application never appeared on the accessibility bus");
        return false;
    }
    // Notices that arrived while connecting would otherwise count as the test's own.
    m_events.clear();
    return true;
}

AtspiReader::Node AtspiReader::findApplication()
{
    // The registry root's children are the applications on the bus, each as a (bus name, path)
    // reference.
    const QDBusMessage reply = call({RegistryService, RootPath}, AccessibleInterface, QStringLiteral("GetChildren"));
    const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
    QList<Node> applications;
    list.beginArray();
    while (!list.atEnd())
        applications << readReference(list);
    list.endArray();
    // An application's bus name is its own connection, so the bus daemon's PID for that connection
    // identifies the owning process; the first match with this process wins, and no match gives a
    // null Node.
    for (const Node &application : std::as_const(applications)) {
        const QDBusMessage pid = call({QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus")},
                                      QStringLiteral("org.freedesktop.DBus"),
                                      QStringLiteral("GetConnectionUnixProcessID"), {application.service});
        if (pid.arguments().value(0).toLongLong() == QCoreApplication::applicationPid())
            return application;
    }
    return {};
}

QDBusMessage AtspiReader::call(const Node &node, const QString &interface, const QString &method,
                               const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
    message.setArguments(arguments);
    // Error replies are logged and still returned; callers reading value(0) from them get an
    // invalid QVariant, hence empty strings, zeros and false.
    const QDBusMessage reply = answerTo(m_bus.asyncCall(message, CallTimeout));
    if (reply.type() == QDBusMessage::ErrorMessage)
        qWarning("AT-SPI %s.%s on %s: %s", qPrintable(interface), qPrintable(method), qPrintable(node.path),
                 qPrintable(reply.errorMessage()));
    return reply;
}

QVariant AtspiReader::property(const Node &node, const QString &interface, const QString &name)
{
    const QDBusMessage reply = call(node, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                    {interface, name});
    // Get wraps the value in a D-Bus variant; unwrapping it gives the plain value, or an invalid
    // QVariant when the call failed.
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

bool AtspiReader::listen()
{
    // A second listen() while listening does nothing, so the registry sees one registration.
    if (m_listening)
        return true;
    const Node registry{RegistryService, QStringLiteral("/org/a11y/atspi/registry")};
    // Subscribes before registering, so an announcement sent ahead of the RegisterEvent reply is
    // still counted.
    m_bus.connect(registry.service, registry.path, RegistryInterface, QStringLiteral("EventListenerRegistered"), this,
                  SLOT(listenerRegistered()));
    // Reset so that only announcements following this registration end the wait below.
    m_registered = 0;
    const QDBusMessage reply = call(registry, RegistryInterface, QStringLiteral("RegisterEvent"), {ObjectEvents});
    if (reply.type() == QDBusMessage::ErrorMessage) {
        m_error = QStringLiteral("the registry refused the listener: ") + reply.errorMessage();
        return false;
    }
    // The bridge hears of the listener as this reader does; a call answered by the bridge
    // afterwards comes after it has taken the news in.
    if (!QTest::qWaitFor([this] { return m_registered > 0; }, CallTimeout)) {
        m_error = QStringLiteral("the registry never announced the listener");
        return false;
    }
    // The answer is discarded; the call serves only as the round trip through the bridge described
    // above.
    roleName(m_application);
    m_listening = true;
    // Notices raised during setup are dropped, so events() starts after listen() returns.
    m_events.clear();
    return true;
}

void AtspiReader::stopListening()
{
    if (!m_listening)
        return;
    // Deregisters the same event name listen() registered; the announcement subscription stays,
    // and a later listen() registers again.
    call({RegistryService, QStringLiteral("/org/a11y/atspi/registry")}, RegistryInterface,
         QStringLiteral("DeregisterEvent"), {ObjectEvents});
    m_listening = false;
}

void AtspiReader::listenerRegistered()
{
    ++m_registered;
}

QString AtspiReader::name(const Node &node)
{
    return property(node, AccessibleInterface, QStringLiteral("Name")).toString();
}

QString AtspiReader::roleName(const Node &node)
{
    return call(node, AccessibleInterface, QStringLiteral("GetRoleName")).arguments().value(0).toString();
}

AtspiReader::Node AtspiReader::parent(const Node &node)
{
    // Parent arrives as an object reference inside the variant.
    return referenceIn(property(node, AccessibleInterface, QStringLiteral("Parent")));
}

QList<AtspiReader::Node> AtspiReader::children(const Node &node)
{
    const QDBusMessage reply = call(node, AccessibleInterface, QStringLiteral("GetChildren"));
    QList<Node> nodes;
    // An error reply carries no arguments, giving an empty list.
    if (reply.arguments().isEmpty())
        return nodes;
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd())
        nodes << readReference(list);
    list.endArray();
    return nodes;
}

AtspiReader::Node AtspiReader::find(const Node &from, const QString &role, const QString &wanted)
{
    // Depth first: a node's children go ahead of the rest, so for a root with children A (holding
    // A1) and B the visiting order is root, A, A1, B.
    QList<Node> pending{from};
    QList<Node> seen;
    while (!pending.isEmpty()) {
        const Node node = pending.takeFirst();
        // Null references and nodes already met are skipped; once more than 2000 nodes have been
        // visited, every remaining entry is skipped too, so pending drains and the search ends
        // without a match.
        if (node.isNull() || seen.contains(node) || seen.size() > 2000)
            continue;
        seen << node;
        if (roleName(node) == role && (wanted.isEmpty() || name(node) == wanted))
            return node;
        // Tables list every cell; a search for a control need not walk them.
        if (roleName(node) != QLatin1String("table") || role == QLatin1String("cell"))
            pending = children(node) + pending;
    }
    // Set only on failure; a found node leaves any earlier error in place.
    m_error = QStringLiteral("no %1 named \"%2\" on the bus").arg(role, wanted);
    return {};
}

QStringList AtspiReader::states(const Node &node)
{
    const QDBusMessage reply = call(node, AccessibleInterface, QStringLiteral("GetState"));
    QList<uint> words;
    if (!reply.arguments().isEmpty()) {
        const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
        // GetState answers an array of 32-bit words; bit n of word n/32 stands for StateNames[n].
        list >> words;
    }
    QStringList set;
    // Only the 32 named bits are read, all in the first word. E.g. a first word of 0x1100 sets
    // bits 8 and 12, giving "enabled" and "focused"; with no reply, words is empty, value() gives
    // 0 and the set stays empty.
    for (int bit = 0; bit < int(std::size(StateNames)); ++bit)
        if (words.value(bit / 32) & (1u << (bit % 32)))
            set << QString::fromLatin1(StateNames[bit]);
    return set;
}

int AtspiReader::rowCount(const Node &table)
{
    // Zero when the object lacks the Table interface or the call fails, as toInt() of an invalid
    // QVariant is 0.
    return property(table, QStringLiteral("org.a11y.atspi.Table"), QStringLiteral("NRows")).toInt();
}

int AtspiReader::columnCount(const Node &table)
{
    return property(table, QStringLiteral("org.a11y.atspi.Table"), QStringLiteral("NColumns")).toInt();
}

AtspiReader::Node AtspiReader::cellAt(const Node &table, int row, int column)
{
    // row and column go out as D-Bus 32-bit integers.
    const QDBusMessage reply = call(table, QStringLiteral("org.a11y.atspi.Table"), QStringLiteral("GetAccessibleAt"),
                                    {row, column});
    return reply.arguments().isEmpty() ? Node{} : referenceIn(reply.arguments().constFirst());
}

QStringList AtspiReader::actionNames(const Node &node)
{
    const QDBusMessage reply = call(node, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetActions"));
    QStringList names;
    if (reply.arguments().isEmpty())
        return names;
    // Each action: its name, its description and its key binding.
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    // Only the names are kept, but each structure is read whole so the next element starts at the
    // right place.
    list.beginArray();
    while (!list.atEnd()) {
        QString actionName;
        QString description;
        QString keyBinding;
        list.beginStructure();
        list >> actionName >> description >> keyBinding;
        list.endStructure();
        names << actionName;
    }
    list.endArray();
    return names;
}

bool AtspiReader::doAction(const Node &node, const QString &action)
{
    // DoAction takes the action's position in GetActions' list, so a name missing from it returns
    // false without calling DoAction.
    const int index = int(actionNames(node).indexOf(action));
    if (index < 0)
        return false;
    const QDBusMessage reply = call(node, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {index});
    // An error reply carries no boolean and reads as false.
    return reply.arguments().value(0).toBool();
}

void AtspiReader::take(const QDBusMessage &signal)
{
    const QVariantList arguments = signal.arguments();
    // An object notice carries its detail string first and detail1 second; the source is the
    // sending connection and the object path the signal came from. E.g. a focus gain is stored as
    // StateChanged, "focused", 1.
    m_events.append({signal.member(), arguments.value(0).toString(), arguments.value(1).toInt(),
                     {signal.service(), signal.path()}});
}
