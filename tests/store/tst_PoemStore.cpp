/*
 * Tests PoemStore's start-up steps, its searches and its close against files in a fresh temporary
 * directory, with the store's working directory captured there. Each test runs the steps through
 * runSteps, which records every failed step as "Step: reason". Hooks around each step let a test
 * change the copy, its directory or the process's user between writing the copy and reading it.
 * SQLite tracing and the query's signals record the order in which statements, closes and notices
 * come. Some rows need Unix, Linux or a FUSE view and are compiled out or skipped elsewhere.
 */
#include "BindfsView.h"
#include "FixtureDb.h"
#include "PoemQuery.h"
#include "PoemStore.h"
#include "Prerequisite.h"
#include "SearchStatement.h"
#include "SqliteConnection.h"
#include "SqliteLockHolder.h"

#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <functional>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

// The store's life as the main window drives it: each start-up step on its own, what a failed
// step leaves behind, and the closing steps in their order.
class tst_PoemStore : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and before every data row, so each case gets
    // its own empty directory.
    void init();
    void ownsConnectionAndQueryByTheirNames();
    void startupSteps_data();
    void startupSteps();
    void closeGoesQueryConnectionCopy();
    void closeRemovesOnlyItsOwnCopy_data();
    void closeRemovesOnlyItsOwnCopy();
    void closeIsSilent_data();
    void closeIsSilent();
    void destructionKeepsTheWorkingCopy();
    void pathTooLongForSqliteIsNotWritten_data();
    void pathTooLongForSqliteIsNotWritten();
    void searchAndShowAll_data();
    void searchAndShowAll();
    void pagesReadOnceStayCached();
    void refusedOrFailedSearch_data();
    void refusedOrFailedSearch();
    void copyOthersMayWriteIsNotRead();

private:
    // Performs every start-up step in the program's order, whatever the earlier ones gave;
    // returns "Step: reason" for each step that failed.
    static QStringList runSteps(PoemStore &store, const std::function<void(PoemStore::Step)> &before = {},
                                const std::function<void(PoemStore::Step)> &after = {});
    // Returns an empty array when the file cannot be opened, so a missing file and an empty file
    // compare equal.
    static QByteArray readAll(const QString &path);
    // Replaced in each init(); the old directory and everything left in it are removed when the
    // unique_ptr lets it go.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Where the store is expected to write its working copy, in native separators, as
    // workingCopyPath() gives it.
    QString m_copy;
};

namespace {
using Step = PoemStore::Step;
// runSteps performs the steps in the order of this array, so the rows of failures in
// startupSteps_data are listed in this order too.
const Step AllSteps[] = {Step::TakeItem, Step::WriteCopy, Step::FindCopy, Step::OpenConnection, Step::OpenQuery};

QString nameOf(Step step)
{
    // Needs Step registered with Q_ENUM; a value without a key gives a null name.
    return QString::fromLatin1(QMetaEnum::fromType<Step>().valueToKey(int(step)));
}

#ifdef Q_OS_UNIX
// Root writes through any permission bits; the unwritable directory is tried as nobody.
class AsNobody
{
public:
    // Only switches when running as root; otherwise the permission bits already stop the write.
    // The group is changed first because after seteuid to a non-root id setegid would no longer be
    // allowed.
    AsNobody()
    {
        if (::geteuid() == 0)
            m_switched = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
    }
    ~AsNobody()
    {
        // Root's user id is restored before its group, since only an effective root may change the
        // group back.
        if (m_switched) {
            (void)::seteuid(0);
            (void)::setegid(0);
        }
    }
    AsNobody(const AsNobody &) = delete;
    AsNobody &operator=(const AsNobody &) = delete;

private:
    bool m_switched = false;
};
#endif

// Runs sql on a second, independent SQLite connection to path and returns the code of whichever
// failed first, or SQLITE_OK. The handle is closed even when the open fails, and sqlite3_close
// ignores a null one.
int execElsewhere(const QString &path, const char *sql, int flags = SQLITE_OPEN_READWRITE)
{
    sqlite3 *other = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &other, flags, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(other, sql, nullptr, nullptr, nullptr);
    sqlite3_close(other);
    return rc;
}
} // namespace

namespace {
// The store takes the directory the process is in when it captures it, as at start-up.
void captureIn(PoemStore &store, const QString &directory)
{
    // The process's directory is restored afterwards so later relative paths in the test are not
    // affected; a directory that cannot be entered ends the run.
    const QString saved = QDir::currentPath();
    if (!QDir::setCurrent(directory))
        qFatal("cannot enter %s", qPrintable(directory));
    store.captureWorkingDirectory();
    QDir::setCurrent(saved);
}
} // namespace

void tst_PoemStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_copy = QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("Tornevi.db")));
}

QByteArray tst_PoemStore::readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList tst_PoemStore::runSteps(PoemStore &store, const std::function<void(Step)> &before,
                                    const std::function<void(Step)> &after)
{
    QStringList failures;
    // Steps after a failed one are still performed, so a single failure can show up as several
    // entries, as the startupSteps rows list them.
    for (Step step : AllSteps) {
        // The before hook runs just ahead of the step and the after hook just after it, before the
        // outcome is looked at, so a hook may change the files between two steps.
        if (before)
            before(step);
        const bool done = store.perform(step);
        if (after)
            after(step);
        if (!done)
            failures << nameOf(step) + QStringLiteral(": ") + store.errorString();
        else if (!store.errorString().isEmpty())
            failures << nameOf(step) + QStringLiteral(" succeeded with a reason: ") + store.errorString();
        // The item is released after WriteCopy whether or not the write succeeded, as the program
        // does once the copy is on disk.
        if (step == Step::WriteCopy)
            store.releaseItem();
    }
    return failures;
}

// Whoever owns the store finds the connection and the query below it by their names.
void tst_PoemStore::ownsConnectionAndQueryByTheirNames()
{
    // findChild searches recursively, so the window finds the connection and the query under the
    // store by their object names.
    QObject window;
    auto *store = new PoemStore(&window);
    QCOMPARE(window.findChild<SqliteConnection *>(QStringLiteral("FDConnection1")), store->connection());
    QCOMPARE(window.findChild<PoemQuery *>(QStringLiteral("FDQuery1")), store->query());
    // Until a step runs, the query holds its base statement and neither it nor the connection is
    // open.
    QCOMPARE(store->query()->statementText(), PoemQuery::BaseStatement);
    QVERIFY(!store->connection()->isOpen());
    QVERIFY(!store->query()->isOpen());
    captureIn(*store, m_dir->path());
    QCOMPARE(store->workingCopyPath(), m_dir->path() + QDir::separator() + QStringLiteral("Tornevi.db"));
}

void tst_PoemStore::startupSteps_data()
{
    // Names the situation the test builds; "" leaves the directory as it is.
    QTest::addColumn<QString>("setup");
    // One entry per failed step: its name and words that SQLite's or the system's reason holds.
    QTest::addColumn<QStringList>("failures");
    QTest::addColumn<bool>("connectionOpen");
    QTest::addColumn<bool>("queryOpen");
    // "image" means the shipped database byte for byte, "absent" no file, "as placed" the bytes
    // the test itself put there.
    QTest::addColumn<QString>("onDisk"); // image, absent, as placed

    const QString noFile = QStringLiteral("No such file or directory");
    const QString cantOpen = QStringLiteral("unable to open database file");

    // Every step succeeds, both stay open, and the copy equals the shipped image.
    QTest::newRow("everything in place") << "" << QStringList() << true << true << "image";
#ifndef Q_OS_WIN
    QTest::newRow("item missing")
        << "no item"
        << QStringList{u"TakeItem: Resource_1"_s, u"WriteCopy: Resource_1"_s, u"FindCopy: "_s + noFile,
                       QStringLiteral("OpenConnection: ") + cantOpen, QStringLiteral("OpenQuery: ") + cantOpen}
        << false << false << "absent";
#endif
#ifdef Q_OS_UNIX
    QTest::newRow("unwritable directory")
        << "readonly"
        << QStringList{u"WriteCopy: Permission denied"_s, u"FindCopy: "_s + noFile, u"OpenConnection: "_s + cantOpen,
                       QStringLiteral("OpenQuery: ") + cantOpen}
        << false << false << "absent";
#endif
    QTest::newRow("copy gone before it is looked for")
        << "remove"
        << QStringList{u"FindCopy: "_s + noFile, u"OpenConnection: "_s + cantOpen, u"OpenQuery: "_s + cantOpen} << false
        << false << "absent";
    QTest::newRow("copy that is no database")
        << "junk"
        << QStringList{u"OpenConnection: file is not a database"_s, u"OpenQuery: file is not a database"_s} << false
        << false << "as placed";
    QTest::newRow("database without tbl_Data")
        << u"no table"_s << QStringList{u"OpenQuery: no such table: tbl_Data"_s} << true << false << u"as placed"_s;
    // SQLite reads the very file written, or nothing.
    const QString notWritten = QStringLiteral("not the one that was written");
    QTest::newRow("another database renamed into the copy's place")
        << u"renamed over"_s << QStringList{u"OpenConnection: "_s + notWritten, u"OpenQuery: "_s + notWritten}
        << false << false << u"as placed"_s;
    // Writing does not wait for the other connection's lock, and what it could not replace is
    // not read either.
    const QString notThisRuns = QStringLiteral("No copy written by this run is in place");
    // The empty words after "WriteCopy: " only demand that some reason is given, whatever its
    // text.
    QTest::newRow("copy locked by another connection")
        << "locked"
        << QStringList{u"WriteCopy: "_s, u"OpenConnection: "_s + notThisRuns, u"OpenQuery: "_s + notThisRuns}
        << false << false << "as placed";
    // A poem table of the user's own, or of anyone's making, that this run did not write.
    QTest::newRow("a user's database at the path is not read")
        << "users db"
        << QStringList{u"WriteCopy: Not a copy this program left"_s, u"OpenConnection: "_s + notThisRuns,
                       u"OpenQuery: "_s + notThisRuns}
        << false << false << "as placed";
}

void tst_PoemStore::startupSteps()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, failures);
    QFETCH(bool, connectionOpen);
    QFETCH(bool, queryOpen);
    QFETCH(QString, onDisk);

    PoemStore store;
    captureIn(store, m_dir->path());
    // An executable built without the item: its entry among the program's resources is gone.
    const bool withoutItem = setup == QLatin1String("no item");
    // Unregistering the compiled-in resource makes TakeItem fail; the scope guard registers it
    // again so later tests find it.
    if (withoutItem)
        Q_CLEANUP_RESOURCE(poemdb);
    const auto restoreItem = qScopeGuard([withoutItem] {
        if (withoutItem)
            Q_INIT_RESOURCE(poemdb);
    });
    QCOMPARE(store.workingCopyPath(), m_copy);
    QByteArray placed;
    std::optional<SqliteLockHolder> holder;

    if (setup == QLatin1String("readonly")) {
        const auto readAndEnter = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                  | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
        // Read and enter bits only, so no file can be created in the directory; the write is tried
        // as nobody because root ignores these bits.
        QVERIFY(QFile::setPermissions(m_dir->path(), readAndEnter));
    } else if (setup == QLatin1String("users db")) {
        FixtureDb::create(m_copy, 3);
        placed = readAll(m_copy);
    } else if (setup == QLatin1String("locked")) {
        FixtureDb::create(m_copy, 3);
        placed = readAll(m_copy);
        // The other connection holds an exclusive lock on the fixture until holder is reset below.
        holder.emplace(m_copy, "BEGIN EXCLUSIVE");
        QVERIFY(holder->isHolding());
    }

#ifdef Q_OS_UNIX
    // Emplaced only around WriteCopy in the readonly row and reset straight after every step, so
    // the other steps and the checks run as the original user.
    std::optional<AsNobody> nobody;
#endif
    const QStringList failed = runSteps(
        store,
        [&](Step step) {
#ifdef Q_OS_UNIX
            if (step == Step::WriteCopy && setup == QLatin1String("readonly"))
                nobody.emplace();
#endif
        },
        [&](Step step) {
#ifdef Q_OS_UNIX
            nobody.reset();
#endif
            if (step != Step::WriteCopy)
                return;
            // What someone else does to the copy between writing it and looking for it.
            if (setup == QLatin1String("remove")) {
                // Removed after WriteCopy, so FindCopy and the later steps fail with no file.
                QFile::remove(m_copy);
            } else if (setup == QLatin1String("junk")) {
                QFile f(m_copy);
                if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    f.write(QByteArray(8192, 'j'));
                f.close();
                placed = readAll(m_copy);
            } else if (setup == QLatin1String("no table") || setup == QLatin1String("renamed over")) {
                const QString other = m_dir->filePath(QStringLiteral("other.db"));
                // Builds a real SQLite file with a single unrelated table, so the copy opens as a
                // database but lacks tbl_Data.
                execElsewhere(other, "CREATE TABLE other(x)", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
                placed = readAll(other);
                if (setup == QLatin1String("renamed over")) {
                    // Rename puts a different file in place of the copy, which the store rejects
                    // as not the one it wrote.
                    QFile::remove(m_copy);
                    QFile::rename(other, m_copy);
                } else {
                    // Into the very file written, as its owner may.
                    QFile::setPermissions(m_copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                    QFile f(m_copy);
                    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                        f.write(placed);
                }
            }
        });

    // Counts must match first; then each expected entry is matched by position.
    QCOMPARE(failed.size(), failures.size());
    for (int i = 0; i < failures.size(); ++i) {
        // The step is the text before the first ": " and the expected words are everything after
        // it, so words that contain ": " stay whole.
        const QString step = failures.at(i).section(QStringLiteral(": "), 0, 0);
        const QString words = failures.at(i).section(QStringLiteral(": "), 1);
        const QString reason = failed.at(i).section(QStringLiteral(": "), 1);
        QVERIFY2(failed.at(i).startsWith(step + QStringLiteral(": ")), qPrintable(failed.at(i)));
        // The reason must be non-empty even when the expected words are empty, as in the locked
        // row.
        QVERIFY2(!reason.isEmpty() && reason.contains(words), qPrintable(failed.at(i)));
    }
    QCOMPARE(store.connection()->isOpen(), connectionOpen);
    QCOMPARE(store.query()->isOpen(), queryOpen);
    // The shipped database has 89 rows; a closed query reports none.
    QCOMPARE(store.query()->recordCount(), queryOpen ? 89 : 0);

    // The lock and the directory permissions are released before reading the file, so it can be
    // read and the temporary directory removed.
    holder.reset();
    QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (onDisk == QLatin1String("image"))
        QCOMPARE(readAll(m_copy), readAll(FixtureDb::shippedDatabase()));
    else if (onDisk == QLatin1String("absent"))
        QVERIFY(!QFileInfo::exists(m_copy));
    else
        QCOMPARE(readAll(m_copy), placed);
}

namespace {
// For SQLITE_TRACE_STMT the last argument is the statement's SQL text; the return value is ignored
// by SQLite.
int collectStatements(unsigned type, void *context, void *, void *text)
{
    if (type == SQLITE_TRACE_STMT)
        static_cast<QStringList *>(context)->append(QString::fromUtf8(static_cast<const char *>(text)));
    return 0;
}

// The statements SQLite starts and the query's notices, in the order they come.
struct Watch
{
    // Tracing is set on the connection's raw handle, so the connection must already be open when a
    // Watch is made.
    Watch(PoemStore &store) : db(store.connection()->handle())
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, collectStatements, &statements);
        // Connecting with context as receiver breaks both connections when the Watch is destroyed,
        // so no lambda outlives this.
        QObject::connect(store.query(), &PoemQuery::stateAboutToChange, &context,
                         [this] { notices << QStringLiteral("about to change"); });
        QObject::connect(store.query(), &PoemQuery::stateChanged, &context,
                         [this](bool open) { notices << (open ? u"opened"_s : u"closed"_s); });
    }
    // Removes the trace so SQLite no longer writes into statements after this object is gone.
    ~Watch() { sqlite3_trace_v2(db, 0, nullptr, nullptr); }
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;

    sqlite3 *db;
    QObject context;
    QStringList statements;
    QStringList notices;
};

// The wrapper the query sends to count the rows of statement, with CRLF line ends and the alias A;
// tests compare it character for character.
QString countStatement(const QString &statement)
{
    return QStringLiteral("SELECT COUNT(*) FROM (\r\n") + statement + QStringLiteral("\r\n) A");
}

QString searchStatement(const QString &literal)
{
    // The same literal is put into all three LIKE tests, one each for CIM, DATUM and VERS.
    return QStringLiteral("Select * FROM tbl_Data WHERE CIM like %1 or DATUM like %1 or VERS like %1").arg(literal);
}
} // namespace

// The query's statement goes first, the connection next, and the file only once it is released.
void tst_PoemStore::closeGoesQueryConnectionCopy()
{
    PoemStore store;
    captureIn(store, m_dir->path());
    QCOMPARE(runSteps(store), QStringList());

    struct Seen
    {
        QStringList order;
        QString copy;
    } seen{{}, m_copy};
    // When the query's state changes, records whether the connection is still open and whether the
    // copy still exists at that moment.
    connect(store.query(), &PoemQuery::stateChanged, this, [&seen, &store](bool open) {
        seen.order << QStringLiteral("query closed, connection %1, copy %2")
                          .arg(store.connection()->isOpen() ? QStringLiteral("open") : QStringLiteral("closed"),
                               QFileInfo::exists(seen.copy) ? QStringLiteral("there") : QStringLiteral("gone"));
        Q_UNUSED(open);
    });
    // SQLITE_TRACE_CLOSE fires as the connection is closed, so the entry shows that the copy was
    // still on disk then; it is gone only after close() returns.
    sqlite3_trace_v2(
        store.connection()->handle(), SQLITE_TRACE_CLOSE,
        [](unsigned, void *context, void *, void *) {
            auto *s = static_cast<Seen *>(context);
            s->order << QStringLiteral("connection closed, copy %1")
                            .arg(QFileInfo::exists(s->copy) ? QStringLiteral("there") : QStringLiteral("gone"));
            return 0;
        },
        &seen);
    QSignalSpy states(store.query(), &PoemQuery::stateChanged);

    store.close();
    QCOMPARE(seen.order, (QStringList{u"query closed, connection open, copy there"_s, u"connection closed, copy there"_s}));
    QCOMPARE(states.count(), 1);
    QCOMPARE(states.at(0).at(0).toBool(), false);
    QVERIFY(!store.query()->isOpen());
    QVERIFY(!store.connection()->isOpen());
    QVERIFY(!QFileInfo::exists(m_copy));
}

void tst_PoemStore::closeRemovesOnlyItsOwnCopy_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("remains");
    // Rows run the steps only for "written" and "replaced"; in the others the store never wrote
    // anything at the path.
    QTest::newRow("its own copy goes") << "written" << false;
    QTest::newRow("nothing there") << "none" << false;
    QTest::newRow("a file it did not write stays") << "file" << true;
    // After the steps the copy is removed and another file renamed into its place, so the path
    // holds a file the store did not write.
    QTest::newRow("a file put in place of its copy stays") << "replaced" << true;
    QTest::newRow("directory") << "directory" << true;
#ifdef Q_OS_UNIX
    QTest::newRow("named pipe") << "fifo" << true;
    QTest::newRow("link to a regular file") << "link" << true;
#endif
}

void tst_PoemStore::closeRemovesOnlyItsOwnCopy()
{
    QFETCH(QString, setup);
    QFETCH(bool, remains);
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere.db"));
    PoemStore store;
    captureIn(store, m_dir->path());
    if (setup == QLatin1String("written") || setup == QLatin1String("replaced"))
        QCOMPARE(runSteps(store), QStringList());
    if (setup == QLatin1String("file")) {
        FixtureDb::create(m_copy, 1);
    } else if (setup == QLatin1String("replaced")) {
        FixtureDb::create(elsewhere, 1);
        QVERIFY(QFile::remove(m_copy));
        QVERIFY(QFile::rename(elsewhere, m_copy));
    } else if (setup == QLatin1String("directory")) {
        // Makes Tornevi.db a directory with one entry, which must survive close() untouched.
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Tornevi.db/inside")));
    } else if (setup == QLatin1String("link")) {
        FixtureDb::create(elsewhere, 1);
        QVERIFY(QFile::link(elsewhere, m_copy));
    }
#ifdef Q_OS_UNIX
    int reader = -1;
    if (setup == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(m_copy).constData(), 0644), 0);
        // The read end is opened non-blocking so this call does not wait for a writer; a later
        // read tells whether anything was written into the pipe.
        reader = ::open(QFile::encodeName(m_copy).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(reader >= 0);
    }
#endif
    const QFileInfo before(m_copy);
    // Taken before close() so a file that remains can be shown not to have been rewritten.
    const QDateTime modified = before.lastModified();

    store.close();

    const QFileInfo after(m_copy);
    // exists() follows links, so isSymLink() is what counts a link as remaining.
    QCOMPARE(after.exists() || after.isSymLink(), remains);
    if (remains) {
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(after.lastModified(), modified);
    }
    if (setup == QLatin1String("directory"))
        QCOMPARE(QDir(m_copy).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"inside"_s});
    if (setup == QLatin1String("link"))
        QVERIFY(QFileInfo(elsewhere).isFile());
#ifdef Q_OS_UNIX
    if (reader >= 0) {
        char byte = 0;
        // Zero bytes means nobody wrote into the pipe before it was closed.
        QCOMPARE(::read(reader, &byte, 1), ssize_t(0));
        ::close(reader);
    }
#endif
}

void tst_PoemStore::closeIsSilent_data()
{
    QTest::addColumn<QString>("before");
    // Only the "copy" row sees a notice, because the query is still open there when close() runs.
    QTest::addColumn<int>("notices"); // stateChanged(false) from the query during close()
    QTest::newRow("nothing was ever opened") << "nothing" << 0;
    QTest::newRow("query closed already") << "query" << 0;
    QTest::newRow("query and connection closed already") << "both" << 0;
    QTest::newRow("copy removed by someone else") << "copy" << 1;
    QTest::newRow("closed twice") << "close" << 0;
}

void tst_PoemStore::closeIsSilent()
{
    QFETCH(QString, before);
    QFETCH(int, notices);
    PoemStore store;
    captureIn(store, m_dir->path());
    // "nothing" never opens anything; every other row starts from a full successful start-up.
    if (before != QLatin1String("nothing"))
        QCOMPARE(runSteps(store), QStringList());
    if (before == QLatin1String("query") || before == QLatin1String("both"))
        store.query()->close();
    if (before == QLatin1String("both"))
        store.connection()->close();
    // The query and connection stay open; close() must still close them without complaint when the
    // file is already gone.
    if (before == QLatin1String("copy"))
        QVERIFY(QFile::remove(m_copy));
    if (before == QLatin1String("close"))
        store.close();

    QSignalSpy states(store.query(), &PoemQuery::stateChanged);
    store.close();
    QCOMPARE(states.count(), notices);
    QVERIFY(!store.query()->isOpen());
    QVERIFY(!store.connection()->isOpen());
    // Whatever state close() started from, both end closed and no copy is left at the path.
    QVERIFY(!QFileInfo::exists(m_copy));
}

// Ending without the exit flow closes what is open but leaves the copy for the next start.
void tst_PoemStore::destructionKeepsTheWorkingCopy()
{
    {
        QObject window;
        auto *store = new PoemStore(&window);
        captureIn(*store, m_dir->path());
        QCOMPARE(runSteps(*store), QStringList());
        // While the store is open another connection cannot write the copy, so the store holds a
        // lock on it.
        QCOMPARE(execElsewhere(m_copy, "DELETE FROM tbl_Data"), SQLITE_BUSY);
    }
    // After destruction the copy is still the shipped image, compared before the next line changes
    // it.
    QCOMPARE(readAll(m_copy), readAll(FixtureDb::shippedDatabase()));
    QCOMPARE(execElsewhere(m_copy, "DELETE FROM tbl_Data"), SQLITE_OK); // the lock went with it
}

void tst_PoemStore::pathTooLongForSqliteIsNotWritten_data()
{
    // With 0 the full path of the copy is exactly maxPathLength bytes; with -1 it is one byte
    // more.
    QTest::addColumn<int>("spare"); // bytes the path has left below what SQLite opens
    QTest::addColumn<bool>("opens");
    QTest::newRow("just short enough") << 0 << true;
    QTest::newRow("one byte too long") << -1 << false;
}

// A copy SQLite could not open is not written: the steps fail before anything is on disk.
void tst_PoemStore::pathTooLongForSqliteIsNotWritten()
{
    QFETCH(int, spare);
    QFETCH(bool, opens);
    // The name "/Tornevi.db" takes 11 bytes, leaving wanted bytes for the directory.
    const qsizetype wanted = SqliteConnection::maxPathLength() - spare - qsizetype(strlen("/Tornevi.db"));
    QString directory = m_dir->path();
    // Adds "/" and at most 200 'd's per component; for example from 30 bytes towards 500, it adds
    // 200, 200 and then 67 to land exactly on 500.
    while (QFile::encodeName(directory).size() < wanted) {
        // The 1 subtracted leaves room for the slash added in front of the new name.
        const qsizetype left = wanted - QFile::encodeName(directory).size() - 1;
        directory += QLatin1Char('/') + QString(qMin<qsizetype>(left, 200), QLatin1Char('d'));
    }
    QCOMPARE(QFile::encodeName(directory).size(), wanted);
    QVERIFY(QDir().mkpath(directory));
    PoemStore store;
    captureIn(store, directory);
    const QStringList failed = runSteps(store);
    QVERIFY2(failed.isEmpty() == opens, qPrintable(failed.join(QLatin1Char('\n'))));
    QCOMPARE(QFileInfo::exists(directory + QStringLiteral("/Tornevi.db")), opens);
    if (!opens)
        QVERIFY2(failed.value(0).startsWith(QLatin1String("WriteCopy: The path is")), qPrintable(failed.value(0)));
    QCOMPARE(store.query()->recordCount(), opens ? 89 : 0);
}

void tst_PoemStore::searchAndShowAll_data()
{
    QTest::addColumn<QString>("phrase");
    // The phrase is wrapped in % signs and each apostrophe doubled, then put into the three LIKE
    // tests.
    QTest::addColumn<QString>("statement");   // as SQLite receives it
    QTest::addColumn<int>("hits");            // in the shipped database

    QTest::newRow("apostrophe doubled inside one literal") << u"ab'c"_s << searchStatement(u"'%ab''c%'"_s) << 0;
    QTest::newRow("empty phrase matches every text") << u""_s << searchStatement(u"'%%'"_s) << 89;
    // LIKE ignores case for ASCII letters only, so the counts differ between the folding and the
    // non-folding rows.
    QTest::newRow("small ASCII letters fold") << u"tavasz"_s << searchStatement(u"'%tavasz%'"_s) << 53;
    QTest::newRow("capital accented letter does not fold")
        << QStringLiteral("Ő") << searchStatement(QStringLiteral("'%Ő%'")) << 8;
    QTest::newRow("underscore stays a wildcard") << u"_"_s << searchStatement(u"'%_%'"_s) << 89;
    QTest::newRow("blanks and backslash kept as typed")
        << QStringLiteral(" !&:?{}\\ ") << searchStatement(QStringLiteral("'% !&:?{}\\ %'")) << 0;
    QTest::newRow("statement-like phrase stays a literal")
        << QStringLiteral("x' or 1=1 --") << searchStatement(QStringLiteral("'%x'' or 1=1 --%'")) << 0;
}

// Each call closes the query, puts its statement in and opens it: SQLite gets the statement and
// its count as built, the views are told of the close and of the open, the first row is current.
void tst_PoemStore::searchAndShowAll()
{
    QFETCH(QString, phrase);
    QFETCH(QString, statement);
    QFETCH(int, hits);
    PoemStore store;
    captureIn(store, m_dir->path());
    QCOMPARE(runSteps(store), QStringList());
    PoemQuery *query = store.query();
    const QStringList closeThenOpen{u"about to change"_s, u"closed"_s, u"about to change"_s, u"opened"_s};

    {
        Watch watch(store);
        QVERIFY(store.search(phrase));
        QCOMPARE(watch.statements, (QStringList{statement, countStatement(statement)}));
        QCOMPARE(watch.notices, closeThenOpen);
    }
    QCOMPARE(store.errorString(), QString());
    QVERIFY(query->isOpen());
    QCOMPARE(query->statementText(), statement);
    QCOMPARE(query->recordCount(), hits);
    // A valid AZ on row 0 shows the first row is current when there are hits; with none there is
    // no row to read.
    QCOMPARE(query->value(0, query->fieldIndex(QStringLiteral("AZ"))).isValid(), hits > 0);

    // The reset starts from wherever the search left the result.
    QVERIFY(query->fetchUpTo(query->recordCount()));
    {
        Watch watch(store);
        QVERIFY(store.showAll());
        QCOMPARE(watch.statements, (QStringList{PoemQuery::BaseStatement, countStatement(PoemQuery::BaseStatement)}));
        QCOMPARE(watch.notices, closeThenOpen);
    }
    QCOMPARE(store.errorString(), QString());
    QCOMPARE(query->statementText(), PoemQuery::BaseStatement);
    QCOMPARE(query->recordCount(), 89);
    // After the reset only one batch is fetched again, whatever the search had fetched.
    QCOMPARE(query->fetchedCount(), PoemQuery::BatchSize);
    // 782 is the AZ of the first row under the base statement in the shipped database.
    QCOMPARE(query->value(0, query->fieldIndex(QStringLiteral("AZ"))).toInt(), 782);
}

// The connection's page cache holds the whole file: each page is read from it once at most,
// however often the rows are read, searched and listed again.
void tst_PoemStore::pagesReadOnceStayCached()
{
    PoemStore store;
    captureIn(store, m_dir->path());
    QCOMPARE(runSteps(store), QStringList());
    sqlite3 *db = store.connection()->handle();
    const auto pagesRead = [db] {
        int current = 0;
        int highest = 0;
        // The reset flag is 0, so the miss count accumulates across all the reads below.
        return sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 0) == SQLITE_OK ? current : -1;
    };
    sqlite3_stmt *pageCount = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &pageCount, nullptr), SQLITE_OK);
    // The guard finalizes the statement even when a QCOMPARE returns early.
    const auto finalize = qScopeGuard([pageCount] { sqlite3_finalize(pageCount); });
    QCOMPARE(sqlite3_step(pageCount), SQLITE_ROW);
    const int pages = sqlite3_column_int(pageCount, 0);
    QVERIFY(pagesRead() > 0);

    // Two passes of fetching every row, searching and listing again must add no misses beyond the
    // file's pages.
    for (int pass = 0; pass < 2; ++pass) {
        QVERIFY(store.query()->fetchUpTo(store.query()->recordCount()));
        QVERIFY(store.search(u"a"_s));
        QVERIFY(store.showAll());
    }
    QVERIFY2(pagesRead() <= pages, qPrintable(u"%1 pages read of %2"_s.arg(pagesRead()).arg(pages)));
}

void tst_PoemStore::refusedOrFailedSearch_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("error");
    // Whether the query was closed and given the statement, and so told its views that it closed.
    QTest::addColumn<bool>("touched");   // whether the query was closed and given the statement

    QTest::newRow("pattern longer than SQLite takes")
        << QString(49999, QLatin1Char('a')) << "LIKE or GLOB pattern too complex" << true;
    QTest::newRow("two-byte letters past the limit")
        << QString(25000, QChar(0x0151)) << "LIKE or GLOB pattern too complex" << true;
    QTest::newRow("NUL inside the phrase")
        << (QStringLiteral("tav") + QChar(0) + QStringLiteral("asz"))
        << QStringLiteral("A keresendő kifejezés nem tartalmazhat NUL (U+0000) karaktert.") << false;
    QTest::newRow("NUL alone") << QString(QChar(0))
                               << u"A keresendő kifejezés nem tartalmazhat NUL (U+0000) karaktert."_s << false;
}

// A failed search leaves a closed query with nothing current, and says why; a refused phrase
// leaves the query as it was. Either way the next call starts clean.
void tst_PoemStore::refusedOrFailedSearch()
{
    QFETCH(QString, phrase);
    QFETCH(QString, error);
    QFETCH(bool, touched);
    PoemStore store;
    captureIn(store, m_dir->path());
    QCOMPARE(runSteps(store), QStringList());
    PoemQuery *query = store.query();
    QVERIFY(store.search(QStringLiteral("tavasz")));
    // A full fetch of the 53 hits for "tavasz" gives the refused rows something to keep.
    QVERIFY(query->fetchUpTo(query->recordCount()));
    const QString before = query->statementText();

    {
        Watch watch(store);
        QVERIFY(!store.search(phrase));
        if (touched) {
            // The failed search closes the query and reports it, but there is no open notice after
            // it.
            QCOMPARE(watch.notices, (QStringList{QStringLiteral("about to change"), QStringLiteral("closed")}));
        } else {
            QCOMPARE(watch.notices, QStringList());
            QCOMPARE(watch.statements, QStringList());
        }
    }
    QCOMPARE(store.errorString(), error);
    if (touched) {
        QVERIFY(!query->isOpen());
        QCOMPARE(query->statementText(), SearchStatement::forPhrase(phrase));
        QCOMPARE(query->recordCount(), 0);
        QCOMPARE(query->fetchedCount(), 0);
        // Nothing is current: value() on row 0 gives an invalid QVariant.
        QCOMPARE(query->value(0, 0), QVariant());
    } else {
        QVERIFY(query->isOpen());
        QCOMPARE(query->statementText(), before);
        QCOMPARE(query->recordCount(), 53);
        // A refused phrase leaves even the fetched rows untouched.
        QCOMPARE(query->fetchedCount(), 53);
    }

    // A good search after a failure clears errorString, and a further refusal does not keep
    // showAll from listing all 89 rows.
    QVERIFY(store.search(QStringLiteral("tavasz")));
    QCOMPARE(store.errorString(), QString());
    QCOMPARE(query->recordCount(), 53);
    QVERIFY(!store.search(phrase));
    QVERIFY(store.showAll());
    QCOMPARE(store.errorString(), QString());
    QCOMPARE(query->recordCount(), 89);
}

// A FUSE view that lets everyone write every file (bindfs --perms=a+rw): the copy written there
// could hold another user's text by the time it is read, so it is not read.
void tst_PoemStore::copyOthersMayWriteIsNotRead()
{
#ifdef Q_OS_LINUX
    // The view shows the temporary directory with every file writable by all, so the copy appears
    // with mode 0666.
    const BindfsView fuse(m_dir->path(), {QStringLiteral("--perms=a+rw")});
    // When the view cannot be made, its reason goes to SKIP_UNLESS_CI.
    if (!fuse.whyNot().isEmpty())
        SKIP_UNLESS_CI(fuse.whyNot());
    PoemStore store;
    captureIn(store, fuse.view());
    const QStringList failed = runSteps(store);
    const QString reason = QStringLiteral("Others may write into the file (mode 0666)");
    // WriteCopy and FindCopy succeed; only the two steps that would read the copy fail, each
    // naming the mode.
    QCOMPARE(failed.size(), 2);
    QVERIFY2(failed.at(0).startsWith(QLatin1String("OpenConnection: ")) && failed.at(0).contains(reason), qPrintable(failed.at(0)));
    QVERIFY2(failed.at(1).startsWith(QLatin1String("OpenQuery: ")) && failed.at(1).contains(reason), qPrintable(failed.at(1)));
    QCOMPARE(store.query()->recordCount(), 0);
#else
    QSKIP("needs FUSE");
#endif
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(tst_PoemStore)
#include "tst_PoemStore.moc"
