/*
 * Tests WorkingCopy, which the cases expect to write a database image as Tornevi.db in a chosen
 * folder, to replace only a copy an earlier run left, and to remove only the copy it wrote itself.
 * QtTest keeps one test object, so m_image is read once from the shipped fixture and reused by
 * every test, while init() gives each test a fresh temporary folder and WorkingCopy. Each test
 * arranges what stands at the path, such as leftovers, user files, links, pipes, SQLite locks,
 * private names, umasks or FUSE and FAT mounts. It then calls setDirectory, write, exists or
 * remove and checks the result, errorString or notices, and that nothing else in the folder
 * changed. Many cases need Unix or Linux and skip elsewhere.
 */
#include "BindfsView.h"
#include "FixtureDb.h"
#include "Prerequisite.h"
#include "SqliteConnection.h"
#include "WorkingCopy.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#endif

// Writing the working copy over what this program left at its path, leaving everything else
// alone, and deleting only the copy it wrote.
class tst_WorkingCopy : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void pathJoinsDirectoryAsCaptured_data();
    void pathJoinsDirectoryAsCaptured();
    void replacesWhatItLeft_data();
    void replacesWhatItLeft();
    void leavesWhatIsNotItsOwn_data();
    void leavesWhatIsNotItsOwn();
    void refusesAFileLockedBySqlite_data();
    void refusesAFileLockedBySqlite();
    void heldCopyIsNotReplacedByASecondWriter();
    void failures_data();
    void failures();
    void shortWriteIsAFailure();
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();
    void folderNameIsTakenAsTheSystemGivesIt();
    void removeTakesOnlyItsOwnCopy_data();
    void removeTakesOnlyItsOwnCopy();
    void removeHoldsAgainstExchangesAtThePath_data();
    void removeHoldsAgainstExchangesAtThePath();
    void leftoverUnderAnyUmaskIsReplaced_data();
    void leftoverUnderAnyUmaskIsReplaced();
    void onAFuseViewAUsersFileIsNeverDeleted();
    void privateLeftovers_data();
    void privateLeftovers();
    void appendOnlyFolderGetsNoNewFile();
    void simultaneousStartsOneWins();
    void fatAndExfat_data();
    void fatAndExfat();

private:
    // Returns the whole file, or an empty array when it cannot be opened, so a missing file and an
    // empty one read the same.
    static QByteArray read(const QString &path);
    // Writes bytes over path, truncating it. Its checks return only from this helper, so a failed
    // put is recorded but the calling test carries on.
    static void put(const QString &path, const QByteArray &bytes);
    // Filled on the first init() and kept for every later test, since the test object outlives
    // each test.
    QByteArray m_image;
    // Replaced in each init(); dropping the old pointer deletes the previous test's folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Made after the new folder in init(), pointing at it.
    std::unique_ptr<WorkingCopy> m_copy;
    // Decoded from the copy's own path, so the tests use exactly the path it chose.
    QString m_path;
};

namespace {
// Phrases the tests look for with contains(), so only part of errorString must match.
const QString NotOurs = QStringLiteral("Not a copy this program left");
const QString ALink = QStringLiteral("Is a symbolic link");
const QString OtherNames = QStringLiteral("Has other names");

#ifdef Q_OS_UNIX
// Uses lstat, so a link is described itself and is not followed. The return value is ignored: a
// path that does not exist gives the zeroed struct, with inode 0.
struct stat lstatOf(const QString &path)
{
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}
#endif
} // namespace

// Runs before each test function, giving it its own folder and WorkingCopy.
void tst_WorkingCopy::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_copy = std::make_unique<WorkingCopy>();
    // The folder is passed as encoded bytes, as setDirectory takes them.
    QVERIFY(m_copy->setDirectory(QFile::encodeName(m_dir->path())));
    m_path = QFile::decodeName(m_copy->path());
    // An empty m_image means the earlier read failed or has not happened yet, so the read is tried
    // again.
    if (m_image.isEmpty())
        m_image = read(FixtureDb::shippedDatabase());
    // A failed read leaves m_image empty, and this check then fails every test instead of letting
    // them run on a wrong image.
    QCOMPARE(m_image.size(), 278528);
}

QByteArray tst_WorkingCopy::read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void tst_WorkingCopy::put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

void tst_WorkingCopy::pathJoinsDirectoryAsCaptured_data()
{
    // The separator is turned into bytes, because pathIn works on byte strings.
    const QByteArray sep = QFile::encodeName(QDir::separator());
    QTest::addColumn<QByteArray>("directory");
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("plain directory") << sep + "home" << sep + "home" + sep + "Tornevi.db";
    // The name is always joined with one more separator, so "/" becomes "//Tornevi.db".
    QTest::newRow("root keeps its doubled separator") << sep << sep + sep + "Tornevi.db";
    // An empty directory gives an empty path, not "/Tornevi.db".
    QTest::newRow("unreadable directory gives no path") << QByteArray() << QByteArray();
    QTest::newRow("no normalisation") << sep + "a" + sep + ".." + sep + "b"
                                      << sep + "a" + sep + ".." + sep + "b" + sep + "Tornevi.db";
    // The columns are byte arrays, so the byte 0xE9 passes through without any decoding.
    QTest::newRow("bytes that are not UTF-8 stay") << sep + "caf\xE9" << sep + "caf\xE9" + sep + "Tornevi.db";
}

void tst_WorkingCopy::pathJoinsDirectoryAsCaptured()
{
    QFETCH(QByteArray, directory);
    // QTEST compares the result against this row's "path" column.
    QTEST(WorkingCopy::pathIn(directory), "path");
}

void tst_WorkingCopy::replacesWhatItLeft_data()
{
    // How many of the image's first bytes the old file holds; -1 for no file at all.
    QTest::addColumn<int>("oldSize");
    // The permission bits the old file gets before the write. They are not applied when there is
    // no old file.
    QTest::addColumn<int>("mode");
    QTest::newRow("nothing there") << -1 << 0;
    QTest::newRow("a whole copy of a killed run") << 278528 << 0444;
    QTest::newRow("a copy cut short while it was written") << 100000 << 0444;
    QTest::newRow("an empty file of a run killed at once") << 0 << 0444;
    QTest::newRow("a cut-short copy open to everyone") << 5000 << 0666;
    // With mode 0000 nobody can open the old file, yet the copy must still be replaced.
    QTest::newRow("a copy nobody may read or write") << 5000 << 0000;
}

void tst_WorkingCopy::replacesWhatItLeft()
{
    QFETCH(int, oldSize);
    QFETCH(int, mode);
    // An oldSize of -1 means no file is set up, and oldInode stays 0.
    const bool present = oldSize >= 0;
#ifdef Q_OS_UNIX
    ino_t oldInode = 0;
    int oldFile = -1;
    if (present) {
        put(m_path, m_image.left(oldSize));
        // Kept open here, so the system cannot give its inode to the new file.
        oldFile = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
        QCOMPARE(::chmod(QFile::encodeName(m_path).constData(), mode_t(mode)), 0);
        oldInode = lstatOf(m_path).st_ino;
    }
    // Closes the old descriptor when the test returns, also after a failed check.
    const auto closeOld = qScopeGuard([oldFile] {
        if (oldFile >= 0)
            ::close(oldFile);
    });
    // Fixes the umask for this one write, so the expected 0444 does not depend on the runner's
    // umask. It is restored before any check can return early.
    const mode_t mask = ::umask(022);
    const bool written = m_copy->write(m_image);
    ::umask(mask);
    QVERIFY2(written, qPrintable(m_copy->errorString()));
    QCOMPARE(read(m_path), m_image);
    QVERIFY(m_copy->exists());
    // A new file in the old one's place: nothing of the old file carries over, and the copy is
    // read-only to everyone.
    const struct stat after = lstatOf(m_path);
    QVERIFY(after.st_ino != oldInode);
    // Only the permission bits are compared, because the mask drops the file-type bits.
    QCOMPARE(after.st_mode & 07777, mode_t(0444));
    // A link count of 1 means no other name shares the new file.
    QCOMPARE(after.st_nlink, nlink_t(1));
    // Only the copy is left, with no temporary or private name beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Tornevi.db")});
#else
    // Without lstat and umask, only the bytes are checked.
    if (present)
        put(m_path, m_image.left(oldSize));
    QVERIFY(m_copy->write(m_image));
    QCOMPARE(read(m_path), m_image);
#endif
}

void tst_WorkingCopy::leavesWhatIsNotItsOwn_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("reason");
    // Links do not count as an existing copy; a hard link is a regular file and does count.
    QTest::addColumn<bool>("counts"); // as a file that exists at the path
    QTest::newRow("a user's text file") << "text" << NotOurs << true;
    QTest::newRow("a longer file") << "longer" << NotOurs << true;
    QTest::newRow("the copy with bytes added") << "appended" << NotOurs << true;
    QTest::newRow("the copy with one byte changed") << "one byte" << NotOurs << true;
    QTest::newRow("a poem database of another edition") << "edition" << NotOurs << true;
    QTest::newRow("a user's own database with the poem table") << "own poems" << NotOurs << true;
    QTest::newRow("a shorter file of other bytes") << "shorter" << NotOurs << true;
    QTest::newRow("an SQLite file of another program") << "other sqlite" << NotOurs << true;
#ifdef Q_OS_UNIX
    QTest::newRow("a link to a user's file") << "link to text" << ALink << false;
    QTest::newRow("a link to a copy of ours") << "link to copy" << ALink << false;
    QTest::newRow("a dangling link") << "dangling link" << ALink << false;
    QTest::newRow("a link to a directory") << "link to directory" << ALink << false;
    QTest::newRow("a hard link to another name") << "hard link" << OtherNames << true;
#endif
}

// Whatever is not ours stays exactly as it was, and so does anything a link leads to.
void tst_WorkingCopy::leavesWhatIsNotItsOwn()
{
    QFETCH(QString, setup);
    QFETCH(QString, reason);
    const QString target = m_dir->filePath(QStringLiteral("elsewhere"));
    if (setup == QLatin1String("text"))
        put(m_path, "notes\n");
    else if (setup == QLatin1String("longer"))
        put(m_path, QByteArray(400000, 'L'));
    else if (setup == QLatin1String("appended"))
        put(m_path, m_image + "x");
    else if (setup == QLatin1String("one byte")) {
        QByteArray changed = m_image;
        // Flips the lowest bit of one byte well inside the image, whose size init() checks.
        changed[200000] = char(changed.at(200000) ^ 1);
        put(m_path, changed);
    } else if (setup == QLatin1String("edition"))
        FixtureDb::create(m_path, 120);
    else if (setup == QLatin1String("own poems")) {
        // The poem table, filled by the user with poems of their own.
        put(m_path, m_image);
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_path).constData(), &db), SQLITE_OK);
        // Keeps the tbl_Data table but fills it with other rows, so a matching schema alone must
        // not make the file ours.
        QCOMPARE(sqlite3_exec(db, "DELETE FROM tbl_Data; INSERT INTO tbl_Data(CIM, VERS) VALUES('Saját', 'vers')",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    } else if (setup == QLatin1String("shorter"))
        put(m_path, QByteArray(100, 'S'));
    else if (setup == QLatin1String("other sqlite")) {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_path).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE notes(x); INSERT INTO notes VALUES('mine')", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    } else if (setup == QLatin1String("link to text")) {
        put(target, "notes\n");
        QVERIFY(QFile::link(target, m_path));
    } else if (setup == QLatin1String("link to copy")) {
        put(target, m_image.left(5000));
        QVERIFY(QFile::link(target, m_path));
    } else if (setup == QLatin1String("dangling link")) {
        QVERIFY(QFile::link(target, m_path));
    } else if (setup == QLatin1String("link to directory")) {
        QVERIFY(QDir().mkdir(target));
        QVERIFY(QFile::link(target, m_path));
    } else if (setup == QLatin1String("hard link")) {
#ifdef Q_OS_UNIX
        put(target, m_image);
        // A hard link gives the path and "elsewhere" one inode with two names.
        QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(m_path).constData()), 0);
#endif
    }
    // Taken before the write. For a dangling link or a directory this reads as empty.
    const QByteArray before = read(m_path);
    const QByteArray targetBefore = read(target);
#ifdef Q_OS_UNIX
    // Stat of the link or file itself, to show that it was not recreated or touched.
    const struct stat standing = lstatOf(m_path);
#endif

    // Every row must be refused, with the reason named in errorString.
    QVERIFY(!m_copy->write(m_image));
    const QString error = m_copy->errorString();
    QVERIFY2(error.contains(reason), qPrintable(error));

    QCOMPARE(read(m_path), before);
    QCOMPARE(read(target), targetBefore);
    if (setup == QLatin1String("dangling link"))
        QVERIFY(!QFileInfo::exists(target));
#ifdef Q_OS_UNIX
    const struct stat after = lstatOf(m_path);
    QCOMPARE(after.st_ino, standing.st_ino);
    QCOMPARE(after.st_mode, standing.st_mode);
    // The nanosecond part catches a rewrite within the same second, which the seconds alone would
    // miss.
    QCOMPARE(after.st_mtim.tv_nsec, standing.st_mtim.tv_nsec);
#endif
    QTEST(m_copy->exists(), "counts");
    // Not written here, so never removed here either.
    QVERIFY(m_copy->remove(m_image));
    // isSymLink is needed because exists() follows links and is false for a dangling one.
    QCOMPARE(QFileInfo(m_path).exists() || QFileInfo(m_path).isSymLink(), true);
}

void tst_WorkingCopy::refusesAFileLockedBySqlite_data()
{
    QTest::addColumn<QByteArray>("hold");
    QTest::newRow("reader in exclusive mode")
        << QByteArray("PRAGMA locking_mode = Exclusive; SELECT count(*) FROM tbl_Data;");
    // Takes the exclusive lock at once and keeps the transaction open.
    QTest::newRow("writer in a transaction") << QByteArray("BEGIN EXCLUSIVE;");
}

// Another connection's lock must leave the file exactly as it is.
void tst_WorkingCopy::refusesAFileLockedBySqlite()
{
    QFETCH(QByteArray, hold);
    put(m_path, m_image);
    const QByteArray before = read(m_path);
    sqlite3 *other = nullptr;
    // Opens the existing file read-write without CREATE. SQLite takes the name as UTF-8.
    QCOMPARE(sqlite3_open_v2(m_path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, hold.constData(), nullptr, nullptr, nullptr), SQLITE_OK);

    QVERIFY(!m_copy->write(m_image));
    const QString error = m_copy->errorString();
    QVERIFY2(error.contains(QLatin1String("Held by another program")), qPrintable(error));
    QCOMPARE(read(m_path), before);

    // Once the other connection closes, the same write succeeds, so the refusal came from the lock
    // and not from the bytes.
    sqlite3_close(other);
    QVERIFY(m_copy->write(m_image));
    QCOMPARE(read(m_path), m_image);
}

// A second start in the same folder finds the first one's copy held and leaves it as it is;
// once the first has gone, its copy is a leftover like any other.
void tst_WorkingCopy::heldCopyIsNotReplacedByASecondWriter()
{
    QVERIFY(m_copy->write(m_image));
    // Same first 4096 bytes, then other bytes, so a wrong replacement would show in the
    // comparison.
    const QByteArray other = m_image.left(4096) + QByteArray(m_image.size() - 4096, 'z');
    WorkingCopy second;
    // Uses the first copy's own directory bytes, so both aim at the same path.
    QVERIFY(second.setDirectory(m_copy->directory()));
    QVERIFY(!second.write(other));
    QVERIFY2(!second.errorString().isEmpty(), "no reason given");
    QCOMPARE(read(m_path), m_image);

    // Destroying the first object without remove stands for a killed run: the copy must stay.
    m_copy.reset();
    QCOMPARE(read(m_path), m_image);
    // The first holder is gone, so the copy is now a leftover the second start may replace.
    QVERIFY2(second.write(m_image), qPrintable(second.errorString()));
    // A successful write clears the reason left by the earlier failure.
    QVERIFY(second.errorString().isEmpty());
}

void tst_WorkingCopy::failures_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("reason"); // the system's words for it
    // A directory made at m_path, the file path of the copy.
    QTest::newRow("a directory of that name") << "directory" << "Is a directory";
    // A folder name that was never created, so setDirectory fails.
    QTest::newRow("missing directory") << "missing" << "No such file or directory";
    QTest::newRow("no directory") << "nodirectory" << "No such file or directory";
#ifdef Q_OS_LINUX
    // A device is refused before anything is written to it.
    QTest::newRow("link to the full device") << "full" << ALink;
#endif
}

void tst_WorkingCopy::failures()
{
    QFETCH(QString, setup);
    QFETCH(QString, reason);
    // A local WorkingCopy, while m_path still names the file in m_dir, the same folder the
    // "directory" and "full" rows use.
    WorkingCopy copy;
    if (setup == QLatin1String("missing"))
        QVERIFY(!copy.setDirectory(QFile::encodeName(m_dir->filePath(QStringLiteral("nincs")))));
    else if (setup == QLatin1String("nodirectory"))
        QVERIFY(!copy.setDirectory(QByteArray()));
    else
        QVERIFY(copy.setDirectory(QFile::encodeName(m_dir->path())));
    if (setup == QLatin1String("directory"))
        QVERIFY(QDir().mkdir(m_path));
    else if (setup == QLatin1String("full"))
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), m_path));
    QVERIFY(!copy.write(m_image));
    const QString error = copy.errorString();
    QVERIFY2(error.contains(reason), qPrintable(error));
    // exists() must also say no, and leave its reason in errorString.
    QVERIFY(!copy.exists());
    QVERIFY(!copy.errorString().isEmpty());
}

void tst_WorkingCopy::shortWriteIsAFailure()
{
#ifdef Q_OS_UNIX
    // A file-size limit makes write() store part of the bytes and report a short count.
    struct rlimit saved = {};
    // The limits are saved so the test can restore them.
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The signal's default ends the process; the write must not let it.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_DFL);
    struct rlimit limit = saved;
    // Only the soft limit is lowered, so setting the saved value back is allowed.
    limit.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool written = m_copy->write(m_image);
    const QString error = m_copy->errorString();
    // Restored before any check, so an early return cannot leave the limit lowered for later
    // tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    // ... and gives the default back, for the programs started later.
    const auto during = std::signal(SIGXFSZ, oldHandler);
    // Whatever WorkingCopy did with the signal during the write, the default must be back in
    // place.
    QVERIFY(during == SIG_DFL);
    QVERIFY(!written);
    // The partial file stays at exactly the limit.
    QCOMPARE(QFileInfo(m_path).size(), 4096);
    // The reason is the system's text for a file too large.
    QCOMPARE(error, qt_error_string(EFBIG));
    // The part written is ours: the next start replaces it.
    WorkingCopy next;
    m_copy.reset();
    QVERIFY(next.setDirectory(QFile::encodeName(m_dir->path())));
    // The 4096 bytes kept are the image's start, like the cut-short rows of replacesWhatItLeft, so
    // they are replaced.
    QVERIFY(next.write(m_image));
    QCOMPARE(read(m_path), m_image);
#else
    QSKIP("needs a file-size limit");
#endif
}

void tst_WorkingCopy::refusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("reason");
#ifdef Q_OS_LINUX
    // A pipe nobody reads would take the write and block it for good.
    QTest::newRow("named pipe") << "fifo" << "Not a regular file";
    // The link rows put the object at "elsewhere" and a symbolic link at the path.
    QTest::newRow("link to a named pipe") << "link to fifo" << ALink;
    QTest::newRow("directory with a file in it") << "directory" << "Is a directory";
    QTest::newRow("link to a directory") << "link to directory" << ALink;
    QTest::newRow("link to a regular file") << "link to file" << ALink;
    // Writing into /dev/null "succeeds" and leaves no database anywhere.
    QTest::newRow("link to /dev/null") << "/dev/null" << ALink;
    QTest::newRow("link to /dev/full") << "/dev/full" << ALink;
#endif
}

// Whatever stands at the path is neither opened nor changed, and the refusal comes at once.
void tst_WorkingCopy::refusesWhatIsNotARegularFile()
{
#ifdef Q_OS_LINUX
    QFETCH(QString, setup);
    QFETCH(QString, reason);
    // For link rows the object lives at "elsewhere" and the path becomes a link to it; otherwise
    // the object is at the path itself.
    const QString target = setup.startsWith(QLatin1String("link to "))
                               ? m_dir->filePath(QStringLiteral("elsewhere"))
                               : m_path;
    const QByteArray nativeTarget = QFile::encodeName(target);
    int reader = -1;
    if (setup.endsWith(QLatin1String("fifo"))) {
        QCOMPARE(::mkfifo(nativeTarget.constData(), 0644), 0);
        // A non-blocking read end opens without waiting for a writer. It gives the pipe a reader,
        // so anything that opened it for writing would only stall once the buffer filled.
        reader = ::open(nativeTarget.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(reader >= 0);
    } else if (setup.endsWith(QLatin1String("directory"))) {
        QVERIFY(QDir().mkdir(target));
        // A file inside the directory, checked at the end to prove the directory was left as it
        // was.
        put(target + QStringLiteral("/kept"), "kept");
    } else if (setup.endsWith(QLatin1String("file"))) {
        put(target, m_image.left(100));
    }
    // The device rows link the path to the device named in the row itself.
    if (setup.startsWith(QLatin1Char('/')))
        QVERIFY(QFile::link(setup, m_path));
    else if (target != m_path)
        QVERIFY(QFile::link(target, m_path));
    struct stat before = {};
    // The path's own entry before the write, compared afterwards to show it was neither replaced
    // nor changed.
    QCOMPARE(::lstat(QFile::encodeName(m_path).constData(), &before), 0);

    // Our own pipe, directory and file report every open and every change made to them.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    if (!setup.startsWith(QLatin1Char('/')))
        QVERIFY(::inotify_add_watch(watch, nativeTarget.constData(), IN_ALL_EVENTS & ~(IN_ACCESS | IN_CLOSE_NOWRITE)) >= 0);

    // The write runs on another thread, so a write that blocks cannot hang the test itself.
    auto writing = std::async(std::launch::async, [this] {
        const bool ok = m_copy->write(m_image);
        return std::make_pair(ok, m_copy->errorString());
    });
    // Ten seconds without a result counts as blocked.
    const bool blocked = writing.wait_for(std::chrono::seconds(10)) != std::future_status::ready;
    if (blocked && reader >= 0) {
        // Drain the pipe so the stuck writer can finish and the test can report it.
        char buffer[65536];
        // Keeps draining until the writer returns, so the future can finish and be read.
        while (writing.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            (void)::read(reader, buffer, sizeof buffer);
    }
    const auto [ok, error] = writing.get();
    char events[4096];
    // The descriptor is non-blocking, so -1 here means no event was queued.
    const ssize_t seen = ::read(watch, events, sizeof events);
    ::close(watch);
    char byte = 0;
    // A non-blocking read from a pipe that has no writer and no data returns 0. A byte left
    // behind, or a writer still holding it, gives something else.
    const ssize_t piped = reader >= 0 ? ::read(reader, &byte, 1) : 0;
    if (reader >= 0)
        ::close(reader);

    // The checks come only after every descriptor is closed, so a failure leaks none.
    QVERIFY2(!blocked, "the write blocked on what stands at the path");
    QVERIFY(!ok);
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY2(seen < 0, "what stands at the path was opened or changed");
    QCOMPARE(piped, ssize_t(0));
    struct stat after = {};
    QCOMPARE(::lstat(QFile::encodeName(m_path).constData(), &after), 0);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    if (setup.endsWith(QLatin1String("directory")))
        QCOMPARE(QDir(target).entryList(QDir::Files), QStringList{QStringLiteral("kept")});
    if (setup.endsWith(QLatin1String("file")))
        QCOMPARE(read(target), m_image.left(100));

    // Nor does it count as a working copy that exists.
    QVERIFY(!m_copy->exists());
    const QString missing = m_copy->errorString();
    QVERIFY2(missing.contains(reason), qPrintable(missing));
#else
    QSKIP("needs named pipes and /dev");
#endif
}

// A folder whose name is not UTF-8 gets the copy itself, not a look-alike with the bytes decoded.
void tst_WorkingCopy::folderNameIsTakenAsTheSystemGivesIt()
{
#ifdef Q_OS_UNIX
    const QByteArray base = QFile::encodeName(m_dir->path());
    const QByteArray raw = base + "/caf\xE9";
    // Both folders exist, so a path built from decoded bytes would land in the look-alike and be
    // caught there.
    const QByteArray lookAlike = base + "/caf\xEF\xBF\xBD"; // U+FFFD, what decoding makes of \xE9
    QCOMPARE(::mkdir(raw.constData(), 0700), 0);
    QCOMPARE(::mkdir(lookAlike.constData(), 0700), 0);
    WorkingCopy copy;
    QVERIFY(copy.setDirectory(raw));
    QCOMPARE(copy.path(), raw + "/Tornevi.db");
    QVERIFY(copy.write(m_image));
    QVERIFY(copy.exists());
    struct stat st = {};
    QCOMPARE(::stat((raw + "/Tornevi.db").constData(), &st), 0);
    QCOMPARE(qint64(st.st_size), qint64(m_image.size()));
    // The look-alike folder got no copy.
    QCOMPARE(::stat((lookAlike + "/Tornevi.db").constData(), &st), -1);
    QVERIFY(copy.remove(m_image));
    // remove took the copy it wrote under the raw name.
    QCOMPARE(::stat((raw + "/Tornevi.db").constData(), &st), -1);
    // QTemporaryDir decodes names and could not find these to remove them.
    ::rmdir(raw.constData());
    ::rmdir(lookAlike.constData());
#else
    QSKIP("file names are not bytes here");
#endif
}

void tst_WorkingCopy::removeTakesOnlyItsOwnCopy_data()
{
    // What happens at the path between writing and removing.
    QTest::addColumn<QString>("meanwhile"); // what happens between writing and removing
    QTest::addColumn<bool>("remains");
    QTest::newRow("nothing: the copy goes") << "nothing" << false;
    QTest::newRow("copy removed by someone: silent") << "removed" << false;
    QTest::newRow("text written into the copy stays") << "overwritten" << true;
    QTest::newRow("the copy grown by a byte stays") << "appended" << true;
    QTest::newRow("another file put in its place stays") << "replaced" << true;
#ifdef Q_OS_UNIX
    QTest::newRow("a link put in its place stays") << "link" << true;
    QTest::newRow("a directory put in its place stays") << "directory" << true;
#endif
    // The file is put there by hand with the image's bytes, so it matches but was never written by
    // this object.
    QTest::newRow("never written here: a file found there stays") << "not written" << true;
}

void tst_WorkingCopy::removeTakesOnlyItsOwnCopy()
{
    QFETCH(QString, meanwhile);
    // A bystander file, checked at the end to be untouched.
    const QString other = m_dir->filePath(QStringLiteral("other"));
    put(other, "someone else's");
    if (meanwhile == QLatin1String("not written")) {
        put(m_path, m_image);
    } else {
        QVERIFY(m_copy->write(m_image));
        if (meanwhile == QLatin1String("removed")) {
            QVERIFY(QFile::remove(m_path));
        } else if (meanwhile == QLatin1String("overwritten") || meanwhile == QLatin1String("appended")) {
            // As cp does: the same file, other bytes (the owner may make it writable first).
            QVERIFY(QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            QFile f(m_path);
            // WriteOnly on a QFile truncates, so "overwritten" leaves only the text.
            QVERIFY(f.open(meanwhile == QLatin1String("appended") ? QIODevice::Append : QIODevice::WriteOnly));
            f.write(meanwhile == QLatin1String("appended") ? QByteArray("x") : QByteArray("notes\n"));
        } else if (meanwhile == QLatin1String("replaced")) {
            QVERIFY(QFile::remove(m_path));
            QVERIFY(QFile::copy(other, m_path));
        } else if (meanwhile == QLatin1String("link")) {
            QVERIFY(QFile::remove(m_path));
            QVERIFY(QFile::link(other, m_path));
        } else if (meanwhile == QLatin1String("directory")) {
            QVERIFY(QFile::remove(m_path));
            QVERIFY(QDir().mkdir(m_path));
        }
    }
    const QByteArray standing = read(m_path);
    const bool removed = m_copy->remove(m_image);
    const QString kept = m_copy->errorString();
    QFETCH(bool, remains);
    // isSymLink covers a link whose target is gone, which exists() would miss.
    QCOMPARE(QFileInfo(m_path).exists() || QFileInfo(m_path).isSymLink(), remains);
    // Whatever is kept is kept as it was, says why when it was not ours, and leaves no trace.
    if (remains)
        QCOMPARE(read(m_path), standing);
    // True when the copy is gone or was never written here. Example: "replaced" keeps a file and
    // gives false, while "not written" keeps one and gives true.
    QCOMPARE(removed, !remains || meanwhile == QLatin1String("not written"));
    // errorString is empty exactly when remove reported success.
    QCOMPARE(kept.isEmpty(), removed);
    QCOMPARE(read(other), QByteArray("someone else's"));
    // No private name starting with ".Tornevi" is left behind.
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot).filter(QLatin1String(".Tornevi")).isEmpty());
}

void tst_WorkingCopy::removeHoldsAgainstExchangesAtThePath_data()
{
    // Chooses between remove() at exit and a next start's write() replacing the copy as a
    // leftover.
    QTest::addColumn<bool>("atExit"); // else while the next start replaces the copy as a leftover
    QTest::newRow("the exit removing the copy") << true;
    QTest::newRow("the next start replacing the copy it finds") << false;
}

// Another process exchanging the copy's name with a user's file again and again, while the copy
// is removed: the user's file is never the one deleted, nor is it left under a private name.
void tst_WorkingCopy::removeHoldsAgainstExchangesAtThePath()
{
#if defined(Q_OS_LINUX) && defined(RENAME_EXCHANGE)
    QFETCH(bool, atExit);
    const QString mine = m_dir->filePath(QStringLiteral("mine.txt"));
    const QByteArray nativeCopy = QFile::encodeName(m_path);
    const QByteArray nativeMine = QFile::encodeName(mine);
    // Many rounds, to give the race many chances to land at a bad moment.
    for (int round = 0; round < 48; ++round) {
        put(mine, "my notes");
        auto copy = std::make_unique<WorkingCopy>();
        QVERIFY(copy->setDirectory(QFile::encodeName(m_dir->path())));
        QVERIFY(copy->write(m_image));
        if (!atExit) {
            copy = std::make_unique<WorkingCopy>(); // the first run was killed; this is the next start
            QVERIFY(copy->setDirectory(QFile::encodeName(m_dir->path())));
        }
        std::atomic<bool> stop = false;
        std::atomic<int> exchanges = 0;
        std::thread exchanger([&] {
            // Busy loop swapping the two names atomically. Each success moves the notes to the
            // other name.
            while (!stop) {
                if (::renameat2(AT_FDCWD, nativeCopy.constData(), AT_FDCWD, nativeMine.constData(), RENAME_EXCHANGE) == 0)
                    ++exchanges;
            }
        });
        // Waits until an exchange has happened, so the race is live while the copy is removed or
        // replaced.
        QTRY_VERIFY(exchanges > 0);
        // The result is ignored, since either outcome is allowed under the race; only the survival
        // of the notes is checked.
        if (atExit)
            copy->remove(m_image);
        else
            copy->write(m_image);
        stop = true;
        exchanger.join();
        // The user's notes are under one of the two names, whole.
        const QByteArray a = read(m_path);
        const QByteArray b = read(mine);
        QVERIFY2(a == "my notes" || b == "my notes", qPrintable(QStringLiteral("round %1").arg(round)));
        // Destroyed before the cleanup, so it holds nothing in the folder.
        copy.reset();
        QFile::remove(m_path);
        QFile::remove(mine);
        // No private ".Tornevi.db-" name may hold the notes. They are then deleted, so the next
        // round starts clean.
        const QStringList hidden = QDir(m_dir->path()).entryList(QDir::Hidden | QDir::Files).filter(QLatin1String(".Tornevi.db-"));
        for (const QString &name : hidden)
            QVERIFY2(read(m_dir->filePath(name)) != "my notes", qPrintable(name));
        for (const QString &name : hidden)
            QFile::remove(m_dir->filePath(name));
    }
#else
    QSKIP("needs renameat2 with RENAME_EXCHANGE");
#endif
}

void tst_WorkingCopy::leftoverUnderAnyUmaskIsReplaced_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("mode"); // of the copy written
    // The copy is made read-only, so a mask that only drops write bits still gives 0444.
    QTest::newRow("0022") << 0022 << 0444;
    QTest::newRow("0222") << 0222 << 0444;
    // 0444 masked by 0277 leaves 0400.
    QTest::newRow("0277") << 0277 << 0400;
    QTest::newRow("0477") << 0477 << 0400; // the owner must still read the copy
    // Masking 0444 by 0777 would leave nothing, yet 0400 is expected: the owner keeps read.
    QTest::newRow("0777") << 0777 << 0400;
}

// A run killed under any umask leaves a copy that the next start under the same umask replaces
// and reads.
void tst_WorkingCopy::leftoverUnderAnyUmaskIsReplaced()
{
#ifdef Q_OS_UNIX
    QFETCH(int, mask);
    // The same mask is kept for both starts and restored before any check returns early.
    const mode_t saved = ::umask(mode_t(mask));
    const bool first = m_copy->write(m_image);
    const QString firstError = m_copy->errorString();
    m_copy.reset(); // killed: the copy stays
    WorkingCopy next;
    // write runs only when setDirectory succeeded.
    const bool second = next.setDirectory(QFile::encodeName(m_dir->path())) && next.write(m_image);
    ::umask(saved);
    QVERIFY2(first, qPrintable(firstError));
    QVERIFY2(second, qPrintable(next.errorString()));
    QTEST(int(lstatOf(m_path).st_mode & 07777), "mode");
    QCOMPARE(read(m_path), m_image);
    // The next start's copy is its own, so remove deletes it.
    QVERIFY(next.remove(m_image));
    QVERIFY(!QFileInfo::exists(m_path));
#else
    QSKIP("needs a umask");
#endif
}

// Through a FUSE view (bindfs) a held descriptor may report whatever has the name now: a user's
// file moved over the copy in the backing folder is still never deleted.
void tst_WorkingCopy::onAFuseViewAUsersFileIsNeverDeleted()
{
#ifdef Q_OS_LINUX
    const BindfsView fuse(m_dir->path());
    if (!fuse.whyNot().isEmpty())
        SKIP_UNLESS_CI(fuse.whyNot());
    // The real folder behind the view. Changes made there show through the view.
    const QString backing = fuse.backing();
    const QString view = fuse.view();
    WorkingCopy copy;
    // The copy is written through the view.
    QVERIFY(copy.setDirectory(QFile::encodeName(view)));
    QVERIFY2(copy.write(m_image), qPrintable(copy.errorString()));
    const QString users = backing + QStringLiteral("/users.db");
    put(users, "my own file");
    // Moves a user's file over the copy's name in the backing folder, so the view's Tornevi.db is
    // now the user's file.
    QVERIFY(::rename(QFile::encodeName(users).constData(), QFile::encodeName(backing + QStringLiteral("/Tornevi.db")).constData()) == 0);
    // remove must refuse and give a reason.
    QVERIFY(!copy.remove(m_image));
    QVERIFY(!copy.errorString().isEmpty());
    QCOMPARE(read(backing + QStringLiteral("/Tornevi.db")), QByteArray("my own file"));
#else
    QSKIP("needs FUSE");
#endif
}

void tst_WorkingCopy::privateLeftovers_data()
{
    QTest::addColumn<QString>("setup");
    // Listed by name, so ".Tornevi.db-kept" sorts before "Tornevi.db" because '.' comes before
    // 'T'.
    QTest::addColumn<QStringList>("entries");  // what the folder holds afterwards
    QTest::addColumn<bool>("written");
    // An empty string means no notice at all.
    QTest::addColumn<QString>("notice");       // words of the one notice, or none expected
    const QString copy = QStringLiteral("Tornevi.db");
    const QString hidden = QStringLiteral(".Tornevi.db-kept");
    QTest::newRow("an empty file of a write killed at once") << "empty" << QStringList{copy} << true << "";
    QTest::newRow("a copy a killed exit had moved aside") << "whole" << QStringList{copy} << true << "";
    QTest::newRow("the copy's second name, killed between link and unlink")
        << "second name" << QStringList{copy} << true << "";
    QTest::newRow("a user's file under a private name goes back to the free path")
        << "users, path free" << QStringList{copy} << false << "put back as Tornevi.db";
    QTest::newRow("a user's file under a private name, the path taken by a leftover")
        << "users, path taken" << QStringList{hidden, copy} << true << "is left as it is: Not a copy";
    QTest::newRow("a private copy another program holds")
        << "held" << QStringList{hidden, copy} << true << "Held by another program";
    QTest::newRow("a directory under a private name") << "directory" << QStringList{hidden, copy} << true << "directory";
#ifdef Q_OS_UNIX
    QTest::newRow("another user's file under a private name")
        << "another user" << QStringList{hidden, copy} << true << "Belongs to another user";
#endif
}

// The private names a killed run leaves are cleaned at the next start; what is not ours, or not
// ours to remove, stays and is named.
void tst_WorkingCopy::privateLeftovers()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, setup);
    QFETCH(QString, notice);
    // The one private name each row plants.
    const QString hidden = m_dir->filePath(QStringLiteral(".Tornevi.db-kept"));
    const QByteArray nativeHidden = QFile::encodeName(hidden);
    int holder = -1;
    // Closes the lock holder's descriptor when the test returns.
    const auto release = qScopeGuard([&holder] {
        if (holder >= 0)
            ::close(holder);
    });
    if (setup == QLatin1String("empty")) {
        put(hidden, QByteArray());
    } else if (setup == QLatin1String("whole") || setup == QLatin1String("held") || setup == QLatin1String("another user")) {
        put(hidden, m_image);
    } else if (setup == QLatin1String("second name")) {
        put(m_path, m_image.left(8192));
        // A second name for a cut-short copy, so both names share one inode with a link count of
        // 2.
        QCOMPARE(::link(QFile::encodeName(m_path).constData(), nativeHidden.constData()), 0);
    } else if (setup.startsWith(QLatin1String("users"))) {
        // A user's file under the private name. The "taken" row also puts a cut-short leftover at
        // the path.
        put(hidden, "my notes");
        if (setup.endsWith(QLatin1String("taken")))
            put(m_path, m_image.left(4096));
    } else if (setup == QLatin1String("directory")) {
        QVERIFY(QDir().mkdir(hidden));
    }
    if (setup == QLatin1String("held")) {
        holder = ::open(nativeHidden.constData(), O_RDONLY | O_CLOEXEC);
        // Zeroed start and length cover the whole file, so the read lock spans all of it.
        struct flock lock = {};
        lock.l_type = F_RDLCK;
        // An open-file-description lock, held as long as holder stays open.
        QCOMPARE(::fcntl(holder, F_OFD_SETLK, &lock), 0);
    }
    if (setup == QLatin1String("another user")) {
        if (::geteuid() != 0)
            SKIP_UNLESS_CI(QStringLiteral("needs root to give a file to another user"));
        // Hands the private file to a user and group other than the test's.
        QCOMPARE(::chown(nativeHidden.constData(), 65534, 65534), 0);
    }
    ::chmod(nativeHidden.constData(), 0444);

    const bool written = m_copy->write(m_image);
    QTEST(written, "written");
    if (written)
        QCOMPARE(read(m_path), m_image);
    if (setup.startsWith(QLatin1String("users")))
        QCOMPARE(read(setup.endsWith(QLatin1String("free")) ? m_path : hidden), QByteArray("my notes"));
    // A held or foreign private copy keeps its bytes.
    if (setup == QLatin1String("held") || setup == QLatin1String("another user"))
        QCOMPARE(read(hidden), m_image);
    const QStringList notices = m_copy->notices();
    if (notice.isEmpty()) {
        QVERIFY2(notices.isEmpty(), qPrintable(notices.join(QLatin1Char('\n'))));
    } else {
        // Exactly one notice, naming the private file and the reason.
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.constFirst().contains(QLatin1String(".Tornevi.db-kept")) && notices.constFirst().contains(notice),
                 qPrintable(notices.constFirst()));
    }
    QStringList entries = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QTEST(entries, "entries");
    // One link means no second name still shares the copy. In the "second name" row, this shows
    // the hidden name was removed.
    if (written)
        QCOMPARE(lstatOf(m_path).st_nlink, nlink_t(1));
#else
    QSKIP("private names are a POSIX matter here");
#endif
}

// In a folder where files can be added but never removed, the first leftover stops every later
// start with its reason, and no start adds a file.
void tst_WorkingCopy::appendOnlyFolderGetsNoNewFile()
{
#ifdef Q_OS_LINUX
    const QString folder = m_dir->filePath(QStringLiteral("append-only"));
    QVERIFY(QDir().mkdir(folder));
    // Skips when chattr is missing or cannot set the attribute here.
    if (QStandardPaths::findExecutable(QStringLiteral("chattr")).isEmpty()
        || QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+a"), folder}) != 0)
        QSKIP("needs chattr +a (package e2fsprogs, root, and a file system with the attribute)");
    // Clears the attribute again, so the temporary folder can be deleted.
    const auto writable = qScopeGuard([&] { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-a"), folder}); });
    const auto entries = [&] {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    {
        WorkingCopy first;
        QVERIFY(first.setDirectory(QFile::encodeName(folder)));
        QVERIFY2(first.write(m_image), qPrintable(first.errorString()));
        // The folder forbids removing, so remove fails with the system's text for EPERM.
        QVERIFY(!first.remove(m_image));
        QVERIFY2(first.errorString().contains(qt_error_string(EPERM)), qPrintable(first.errorString()));
    }
    // Every later start finds the same leftover, cannot move or remove it, refuses, and adds no
    // file.
    for (int start = 0; start < 3; ++start) {
        WorkingCopy next;
        QVERIFY(next.setDirectory(QFile::encodeName(folder)));
        QVERIFY(!next.write(m_image));
        QVERIFY2(next.errorString().contains(QLatin1String("Cannot be moved or removed in this folder"))
                     && next.errorString().contains(qt_error_string(EPERM)),
                 qPrintable(next.errorString()));
        QCOMPARE(entries(), QStringList{QStringLiteral("Tornevi.db")});
    }
#else
    QSKIP("needs Linux file attributes");
#endif
}

// Ten starts at once in one folder: one puts its copy in place, and each of the others says that
// another start holds it.
void tst_WorkingCopy::simultaneousStartsOneWins()
{
    constexpr int Starts = 10;
    // Twenty rounds, so a rare interleaving has a chance to show.
    for (int round = 0; round < 20; ++round) {
        // Declared before copies, so each round destroys the WorkingCopy objects before the
        // folder.
        QTemporaryDir dir;
        std::vector<std::unique_ptr<WorkingCopy>> copies;
        copies.reserve(Starts);
        for (int i = 0; i < Starts; ++i) {
            copies.push_back(std::make_unique<WorkingCopy>());
            QVERIFY(copies.back()->setDirectory(QFile::encodeName(dir.path())));
        }
        // Every thread spins until this is set, so the writes start as close together as possible.
        std::atomic<bool> go = false;
        std::vector<std::future<bool>> starts;
        starts.reserve(copies.size());
        for (auto &copy : copies)
            starts.push_back(std::async(std::launch::async, [&go, c = copy.get(), this] {
                while (!go)
                    std::this_thread::yield();
                return c->write(m_image);
            }));
        go = true;
        int winners = 0;
        for (int i = 0; i < Starts; ++i) {
            // get() waits for that start's result.
            if (starts[size_t(i)].get()) {
                ++winners;
                continue;
            }
            const QString reason = copies[size_t(i)]->errorString();
            QVERIFY2(reason.contains(QLatin1String("Held by another program")),
                     qPrintable(QStringLiteral("round %1: %2").arg(round).arg(reason)));
        }
        // Exactly one start may put its copy in place.
        QCOMPARE(winners, 1);
        QCOMPARE(read(dir.filePath(QStringLiteral("Tornevi.db"))), m_image);
    }
}

void tst_WorkingCopy::fatAndExfat_data()
{
    // Each row names the formatter, the FUSE mounter and its options.
    QTest::addColumn<QString>("format");   // the program that makes the file system
    QTest::addColumn<QString>("mounter");
    QTest::addColumn<QStringList>("options");
    // True when the mounter needs a block device rather than the image file.
    QTest::addColumn<bool>("onLoopDevice");
    QTest::newRow("FAT through fusefat") << "mkfs.vfat" << "fusefat" << QStringList{QStringLiteral("-o"), QStringLiteral("rw+")} << false;
    // As a desktop mounts a memory stick: only the owner may write.
    QTest::newRow("exFAT through exfat-fuse") << "mkfs.exfat" << "mount.exfat-fuse"
                                              << QStringList{QStringLiteral("-o"), QStringLiteral("umask=022")} << true;
}

// Memory sticks have neither nameless files, nor links, nor a rename that never replaces: the
// copy is made at its path there, replaces what a killed run left, is read, and goes at exit.
void tst_WorkingCopy::fatAndExfat()
{
#ifdef Q_OS_LINUX
    QFETCH(QString, format);
    QFETCH(QString, mounter);
    QFETCH(QStringList, options);
    QFETCH(bool, onLoopDevice);
    if (::geteuid() != 0)
        SKIP_UNLESS_CI(QStringLiteral("needs root to mount through FUSE"));
    // Each tool must be found on PATH.
    for (const QString &tool : {format, mounter, QStringLiteral("fusermount3")}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            SKIP_UNLESS_CI(QStringLiteral("needs %1 (packages dosfstools, exfatprogs, fusefat, exfat-fuse, fuse3)").arg(tool));
    }
    const QString image = m_dir->filePath(QStringLiteral("stick.img"));
    const QString mountPoint = m_dir->filePath(QStringLiteral("stick"));
    QVERIFY(QDir().mkdir(mountPoint));
    {
        QFile f(image);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A 16 MiB image file for the formatter.
        QVERIFY(f.resize(qint64(16) * 1024 * 1024));
    }
    QProcess make;
    make.start(format, {image});
    QVERIFY(make.waitForFinished(60000));
    QVERIFY2(make.exitCode() == 0, make.readAllStandardError().constData());
    QString device = image;
    if (onLoopDevice) {
        QProcess loop;
        // -f picks a free loop device and --show prints its name, read back below.
        loop.start(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image});
        if (!loop.waitForFinished(30000) || loop.exitCode() != 0)
            QSKIP("no loop device here");
        device = QString::fromLocal8Bit(loop.readAllStandardOutput()).trimmed();
    }
    // Declared before the unmount guard, so at the end the stick is unmounted first and the loop
    // device detached after.
    const auto detach = qScopeGuard([&] {
        if (onLoopDevice)
            QProcess::execute(QStringLiteral("losetup"), {QStringLiteral("-d"), device});
    });
    if (QProcess::execute(mounter, options + QStringList{device, mountPoint}) != 0)
        SKIP_UNLESS_CI(QStringLiteral("no FUSE here (/dev/fuse)"));
    const auto unmount = qScopeGuard([&] {
        // Falls back to umount when fusermount3 fails.
        if (QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), mountPoint}) != 0)
            QProcess::execute(QStringLiteral("umount"), {mountPoint});
    });
    const QByteArray folder = QFile::encodeName(mountPoint);
    const QString path = mountPoint + QStringLiteral("/Tornevi.db");
    const auto entries = [&] {
        return QDir(mountPoint).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    {
        // Both objects are destroyed at the end of this block without remove, standing for a
        // killed run.
        WorkingCopy killed;
        QVERIFY(killed.setDirectory(folder));
        QVERIFY2(killed.write(m_image), qPrintable(killed.errorString()));
        // A second start meanwhile leaves the copy alone.
        WorkingCopy second;
        QVERIFY(second.setDirectory(folder));
        // Any payload is refused while the first start holds the copy.
        QVERIFY(!second.write(m_image.left(4096)));
        QVERIFY2(second.errorString().contains(QLatin1String("Held by another program")), qPrintable(second.errorString()));
    }
    QCOMPARE(read(path), m_image);
    WorkingCopy copy;
    QVERIFY(copy.setDirectory(folder));
    // The next start replaces the killed run's leftover.
    QVERIFY2(copy.write(m_image), qPrintable(copy.errorString()));
    QCOMPARE(read(path), m_image);
    // No temporary or private name is left on the stick.
    QCOMPARE(entries(), QStringList{QStringLiteral("Tornevi.db")});
    {
        SqliteConnection connection;
        // Opened at the copy's path with copy.identity().
        connection.setDatabase(QFile::encodeName(path), copy.identity());
        QVERIFY2(connection.open(), qPrintable(connection.errorString()));
    }
    QVERIFY2(copy.remove(m_image), qPrintable(copy.errorString()));
    // Retries until the folder lists nothing or the timeout passes.
    QTRY_COMPARE(entries(), QStringList());
#else
    QSKIP("needs FUSE");
#endif
}

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(tst_WorkingCopy)
#include "tst_WorkingCopy.moc"
