/*
 * Tests a SQLite-backed connection and its query by watching what actually reaches SQLite. An
 * auto-extension installs a statement trace on each connection opened after initTestCase, so tests
 * can compare the exact statement sequence or check that nothing was sent. Other checks use a
 * second raw sqlite3 connection to the same file to probe locking, and write unreadable,
 * permission-loosened or virtual-table files to see that opening them is refused. The last check
 * lowers the descriptor limit. The captured trace is shared process-wide, so init clears it before
 * each test function.
 */
#include "FixtureDb.h"
#include "PoemQuery.h"
#include "SqliteConnection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// What reaches SQLite, statement by statement, captured on every connection as it opens.
namespace {
// Every connection opened after initTestCase appends here, including the raw ones from
// execElsewhere, so tests clear it right before the step they inspect.
QStringList g_trace;

int traceCallback(unsigned type, void *, void *, void *text)
{
    // For SQLITE_TRACE_STMT the fourth argument is the statement's unexpanded SQL text. Other
    // event types are never requested and would be ignored.
    if (type == SQLITE_TRACE_STMT)
        g_trace << QString::fromUtf8(static_cast<const char *>(text));
    return 0;
}

// Runs one statement on a connection of its own, as another program would; returns SQLite's code.
int execElsewhere(const QString &path, const char *sql)
{
    sqlite3 *other = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file fails here instead of being created empty.
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(other, sql, nullptr, nullptr, nullptr);
    // Runs even when the open failed, because sqlite3_open_v2 can hand back a handle on failure,
    // and closing a null handle does nothing.
    sqlite3_close(other);
    return rc;
}

// Has the signature of an auto-extension entry point, so SQLite calls it on each new connection
// and the trace is in place before the connection runs any statement.
int installTrace(sqlite3 *db, const char **, const struct sqlite3_api_routines *)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traceCallback, nullptr);
    return SQLITE_OK;
}
} // namespace

class tst_SqliteConnection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { g_trace.clear(); }
    void sendsPragmasThenQueryThenCount();
    void openFailures_data();
    void openFailures();
    void exclusiveLockKeepsOthersFromWriting();
    void closeWhileAStatementIsAlive();
    void fileOthersMayWriteIsNotRead_data();
    void fileOthersMayWriteIsNotRead();
    void schemaOfTheFileCallsNoUnsafeFunction_data();
    void schemaOfTheFileCallsNoUnsafeFunction();
    void tooFewDescriptorsAreToldAsSuch();

private:
    QTemporaryDir m_dir;
};

void tst_SqliteConnection::initTestCase()
{
    // The cast is required because sqlite3_auto_extension takes a plain void(*)(void).
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(installTrace));
}

void tst_SqliteConnection::cleanupTestCase()
{
    // Unregisters the hook so it does not outlive this test case.
    sqlite3_reset_auto_extension();
}

void tst_SqliteConnection::sendsPragmasThenQueryThenCount()
{
    const QString path = FixtureDb::create(m_dir.filePath(QStringLiteral("a.db")), 60);
    // Cleared after the fixture is built so that only statements from the connection under test
    // are compared.
    g_trace.clear();
    SqliteConnection connection;
    connection.setDatabase(QFile::encodeName(path));
    PoemQuery query(connection);
    query.addSql(PoemQuery::BaseStatement);
    QVERIFY(query.open());
    const QStringList expected = {
        QStringLiteral("PRAGMA cache_size = 500"),
        QStringLiteral("PRAGMA locking_mode = Exclusive"),
        QStringLiteral("PRAGMA synchronous = Off"),
        QStringLiteral("PRAGMA journal_mode = Off"),
        QStringLiteral("PRAGMA foreign_keys = On"),
        QStringLiteral("Select * from tbl_Data"),
        QStringLiteral("SELECT COUNT(*) FROM (\r\nSelect * from tbl_Data\r\n) A"),
    };
    QCOMPARE(g_trace, expected);

    // Every pragma took effect.
    sqlite3 *db = connection.handle();
    QCOMPARE(sqlite3_extended_result_codes(db, 1), SQLITE_OK);
    auto pragma = [db](const char *sql) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        sqlite3_step(st);
        // SQLite reports synchronous and foreign_keys as numbers (Off is 0, On is 1), and
        // locking_mode and journal_mode in lower case, hence the differing expected strings.
        const QString value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return value;
    };
    QCOMPARE(pragma("PRAGMA cache_size"), QStringLiteral("500"));
    QCOMPARE(pragma("PRAGMA locking_mode"), QStringLiteral("exclusive"));
    QCOMPARE(pragma("PRAGMA synchronous"), QStringLiteral("0"));
    QCOMPARE(pragma("PRAGMA journal_mode"), QStringLiteral("off"));
    QCOMPARE(pragma("PRAGMA foreign_keys"), QStringLiteral("1"));

    // The next 50 rows come from the same statement, with no new statement sent.
    g_trace.clear();
    // open() already read 50 of the 60 rows. SQLITE_TRACE_STMT fires only when a statement starts
    // running, so further steps of the same statement must leave the trace empty.
    QVERIFY(query.fetchUpTo(query.recordCount()));
    QCOMPARE(query.fetchedCount(), 60);
    QVERIFY(g_trace.isEmpty());
}

void tst_SqliteConnection::openFailures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // 8192 bytes that cannot be a database header.
    QTest::newRow("not a database") << QByteArray(8192, 'x') << "file is not a database";
    // The 16-byte header string plus two more bytes, far short of a full header.
    QTest::newRow("truncated header") << QByteArray("SQLite format 3\0\x10", 18) << "file is not a database";
}

void tst_SqliteConnection::openFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(QStringLiteral("bad.db"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();

    SqliteConnection connection;
    connection.setDatabase(QFile::encodeName(path));
    QVERIFY(!connection.open());
    QCOMPARE(connection.errorString(), message);
    // A failed open must leave the connection closed, not half open.
    QVERIFY(!connection.isOpen());
}

// With exclusive locking another connection may read the working copy but not change it.
void tst_SqliteConnection::exclusiveLockKeepsOthersFromWriting()
{
    const QString path = FixtureDb::create(m_dir.filePath(QStringLiteral("locked.db")), 3);
    SqliteConnection connection;
    connection.setDatabase(QFile::encodeName(path));
    PoemQuery query(connection);
    query.addSql(PoemQuery::BaseStatement);
    QVERIFY(query.open());

    // In exclusive locking mode the connection keeps the lock it took for reading, which still
    // lets others read but not take the write lock.
    QCOMPARE(execElsewhere(path, "SELECT count(*) FROM tbl_Data"), SQLITE_OK);
    QCOMPARE(execElsewhere(path, "DELETE FROM tbl_Data"), SQLITE_BUSY);

    query.close();
    connection.close();
    // Closing the query and the connection releases the lock, so the same write now succeeds.
    QCOMPARE(execElsewhere(path, "DELETE FROM tbl_Data"), SQLITE_OK);
}

// Closing the connection under a query that is still reading must free everything once the
// query goes (the sanitizer run reports the handle otherwise) and release the file at the end.
void tst_SqliteConnection::closeWhileAStatementIsAlive()
{
    const QString path = FixtureDb::create(m_dir.filePath(QStringLiteral("alive.db")), 60);
    {
        SqliteConnection connection;
        connection.setDatabase(QFile::encodeName(path));
        PoemQuery query(connection);
        query.addSql(PoemQuery::BaseStatement);
        QVERIFY(query.open()); // 50 of 60 rows read: the statement is still running
        // The statement is still unfinished when the connection closes. The query is destroyed
        // only at the end of the scope.
        connection.close();
        QVERIFY(!connection.isOpen());
    }
    // After both objects are gone, a write from elsewhere succeeding shows the file lock was
    // released.
    QCOMPARE(execElsewhere(path, "DELETE FROM tbl_Data"), SQLITE_OK);
}

void tst_SqliteConnection::fileOthersMayWriteIsNotRead_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("opens");
    // Modes are octal. Only a write bit for group or others should make the open fail: 0464 has
    // the group write bit and 0446 the others' write bit.
    QTest::newRow("read-only to everyone") << 0444 << true;
    QTest::newRow("the owner may write") << 0644 << true;
    QTest::newRow("the group may write") << 0464 << false;
    QTest::newRow("anyone may write") << 0446 << false;
    QTest::newRow("open to everyone") << 0666 << false;
}

// A file that another user may write can say anything by the time it is read.
void tst_SqliteConnection::fileOthersMayWriteIsNotRead()
{
#ifdef Q_OS_UNIX
    QFETCH(int, mode);
    QFETCH(bool, opens);
    // Formatting the mode in base 8 makes the file name and the expected message agree, so 0464
    // gives "mode-464.db" and "mode 0464".
    const QString path = FixtureDb::create(m_dir.filePath(QStringLiteral("mode-%1.db").arg(mode, 0, 8)), 3);
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // chmod applies the row's exact bits.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    g_trace.clear();
    SqliteConnection connection;
    connection.setDatabase(QFile::encodeName(path));
    QCOMPARE(connection.open(), opens);
    if (!opens) {
        QVERIFY2(connection.errorString().contains(QStringLiteral("Others may write into the file (mode 0%1)").arg(mode, 0, 8)),
                 qPrintable(connection.errorString()));
        QVERIFY(g_trace.isEmpty()); // SQLite read nothing of it
    }
#else
    QSKIP("needs permission bits");
#endif
}

void tst_SqliteConnection::schemaOfTheFileCallsNoUnsafeFunction_data()
{
    QTest::addColumn<QByteArray>("schema");
    const QByteArray view = "; CREATE VIEW tbl_Data AS SELECT * FROM x";
    // Each reads data of the file's own making through code that trusts it.
    QTest::newRow("a view over a full-text index") << "CREATE VIRTUAL TABLE x USING fts4(CIM)" + view;
    QTest::newRow("a view over an R*Tree") << "CREATE VIRTUAL TABLE x USING rtree(AZ, a, b)" + view;
    QTest::newRow("a view over a table-valued pragma")
        << QByteArray("CREATE VIEW tbl_Data AS SELECT * FROM pragma_table_info('sqlite_schema')");
}

// The file's own views and triggers may use only what acts on nothing but their result.
void tst_SqliteConnection::schemaOfTheFileCallsNoUnsafeFunction()
{
    QFETCH(QByteArray, schema);
    // The data tag is part of the name so each row builds a fresh file.
    const QString path = m_dir.filePath(QStringLiteral("view-%1.db").arg(QString::fromUtf8(QTest::currentDataTag())));
    sqlite3 *maker = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &maker), SQLITE_OK);
    QCOMPARE(sqlite3_exec(maker, schema.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(maker);
    SqliteConnection connection;
    connection.setDatabase(QFile::encodeName(path));
    // Opening the connection must succeed. The refusal is expected only when the query runs
    // through the view.
    QVERIFY2(connection.open(), qPrintable(connection.errorString()));
    PoemQuery query(connection);
    query.addSql(PoemQuery::BaseStatement);
    QVERIFY(!query.open());
    QVERIFY2(query.errorString().contains(QLatin1String("unsafe use of virtual table")), qPrintable(query.errorString()));
}

// With the descriptors running out at any point of the open, the failure says so: the file is
// the one written, and is never called another.
void tst_SqliteConnection::tooFewDescriptorsAreToldAsSuch()
{
#ifdef Q_OS_LINUX
    const QString path = FixtureDb::create(m_dir.filePath(QStringLiteral("descriptors.db")), 3);
    // Its identity() is handed to setDatabase. The messages checked below show the connection
    // compares it with the file SQLite opened.
    const FileDescriptor written(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    QVERIFY(written.isValid());
    QList<int> used;
    // Descriptor numbers currently in use, read from /proc/self/fd.
    for (const QString &fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        used << fd.toInt();
    // The limit below which exactly `spare` descriptor numbers are free; the system hands out the lowest.
    const auto limitLeaving = [&used](int spare) {
        // Example: with used = {0,1,2,5} and spare 2, numbers 3 and 4 are counted free, 5 is
        // skipped as used, and the loop stops at 6. The limit is then 6, leaving exactly 3 and 4
        // free.
        int limit = 0;
        for (int free = 0; free < spare || used.contains(limit); ++limit)
            free += used.contains(limit) ? 0 : 1;
        return limit;
    };
    struct rlimit saved = {};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    QStringList reasons;
    // Eight tightening levels, each with a fresh connection, so descriptors run out at different
    // points of the open.
    for (int spare = 0; spare < 8; ++spare) {
        struct rlimit limit = saved;
        limit.rlim_cur = rlim_t(limitLeaving(spare));
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        SqliteConnection connection;
        connection.setDatabase(QFile::encodeName(path), written.identity());
        const bool opened = connection.open();
        connection.close();
        ::setrlimit(RLIMIT_NOFILE, &saved);
        if (!opened)
            reasons << connection.errorString();
    }
    // At least one round must have had enough descriptors, otherwise no level got past the open.
    QVERIFY2(reasons.size() < 8, "not even the most descriptors tried were enough");
    for (const QString &reason : std::as_const(reasons))
        QVERIFY2(!reason.contains(QLatin1String("not the one that was written")), qPrintable(reason));
    // At least one failure must name the descriptor shortage itself, not some other error.
    QVERIFY2(!reasons.filter(QLatin1String("Cannot tell which file SQLite opened: Too many open files")).isEmpty(),
             qPrintable(reasons.join(QLatin1Char('\n'))));
#else
    QSKIP("needs /proc and descriptor limits");
#endif
}

QTEST_GUILESS_MAIN(tst_SqliteConnection)
#include "tst_SqliteConnection.moc"
