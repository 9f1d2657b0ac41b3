#include "WorkingCopy.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>

#ifdef Q_OS_WIN
#include <QDir>
#include <QFileInfo>
#else
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
const QString NotOurs = QStringLiteral("Not a copy this program left, but %1; it is left as it is. Move or delete it "
                                       "if it is not needed, and start again");
const QString ALink = QStringLiteral("Is a symbolic link; it is left as it is");
const QString OtherNames = QStringLiteral("Has other names (hard links); it is left as it is");
const QString NotRegular = QStringLiteral("Not a regular file");
const QString AnotherUser = QStringLiteral("Belongs to another user (user id %1); it is left as it is");
const QString HeldElsewhere = QStringLiteral("Held by another program (another start in this folder?); it is left as it is");
const QString ChangedMeanwhile = QStringLiteral("Was changed while the copy was put in its place; it is left as it is");
const QString NotWrittenHere = QStringLiteral("Is not the file this run wrote: another file was put in its place");
const QString ChangedSince = QStringLiteral("Was changed since this run wrote it");

// What stands at the path, for the reason a user reads.
QString describe(QByteArrayView head, qint64 size)
{
    if (head.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return QStringLiteral("an SQLite database of %1 bytes").arg(size);
    return QStringLiteral("a file of %1 bytes").arg(size);
}
} // namespace

QByteArray WorkingCopy::pathIn(const QByteArray &nativeDirectory)
{
    // A working directory that could not be read (it was removed under us) must not turn into
    // the root directory: no path at all makes every later step fail with its own message.
    if (nativeDirectory.isEmpty())
        return QByteArray();
#ifdef Q_OS_WIN
    return nativeDirectory + '\\' + FileName;
#else
    return nativeDirectory + '/' + FileName;
#endif
}

bool WorkingCopy::fail(const QString &reason) const
{
    m_error = reason;
    return false;
}

bool WorkingCopy::fail(int code) const
{
    return fail(qt_error_string(code));
}

std::optional<FileDescriptor::Identity> WorkingCopy::identity() const
{
    return m_copy.identity();
}

#ifndef Q_OS_WIN

namespace {
// Read-only to everyone, so that ordinary programs cannot write into the copy; the owner must
// at least be able to read it, whatever the umask takes away.
constexpr mode_t CopyMode = 0444;

// Opened only to be looked at: a pipe cannot block it, a link is not followed, no terminal is taken.
constexpr int LookOnly = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

const QString LeftoverNotRemoved = QStringLiteral("%1, left by an earlier run, could not be removed: %2");
const QString PutBack = QStringLiteral("%1, a file that is not a copy of this program's, was found under a private "
                                       "name and is put back as %2");
const QString KeptUnderPrivateName = QStringLiteral("%1 is left as it is: %2");
const QString CannotMove = QStringLiteral("Cannot be moved or removed in this folder (%1); it is left as it is");
const QString TakenMeanwhile = QStringLiteral("Another file was put at the path meanwhile; it is left as it is");

QString systemError(int code)
{
    return qt_error_string(code);
}

// A call that a signal cut short is made again.
template <typename Call>
auto retried(Call call)
{
    auto result = call();
    while (result < 0 && errno == EINTR)
        result = call();
    return result;
}

int openIn(int directory, const char *name, int flags, mode_t mode = 0)
{
    return retried([&] { return ::openat(directory, name, flags, mode); });
}

// 0 or the system's error number.
int unlinkIn(int directory, const char *name)
{
    return retried([&] { return ::unlinkat(directory, name, 0); }) == 0 ? 0 : errno;
}

// Why what stands at the path is no file of ours to write or read; empty for a plain file.
QString notAPlainFile(mode_t mode)
{
    if (S_ISLNK(mode))
        return ALink;
    if (S_ISDIR(mode))
        return systemError(EISDIR);
    return S_ISREG(mode) ? QString() : NotRegular;
}

std::optional<FileDescriptor::Identity> identityOf(const struct stat &st)
{
    return FileDescriptor::Identity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
}

// Every private name starts so, and the next start knows it for the program's own.
QByteArray privatePrefix()
{
    return '.' + WorkingCopy::FileName + '-';
}

// A name no one else uses, beside the copy, for the moments a file needs a name of its own.
QByteArray privateName()
{
    return privatePrefix() + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

// Up to size bytes from the start of the file; fewer when the file is shorter.
QByteArray readUpTo(int fd, qsizetype size, int *error)
{
    QByteArray data(size, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, data.data() + got, size_t(size - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = errno;
            break;
        }
        if (n == 0)
            break;
        got += n;
    }
    data.truncate(got);
    return data;
}

// Under a file-size limit the write must fail with EFBIG rather than end the program; the
// signal is ignored only meanwhile, so programs started later get the default.
class FileSizeSignalIgnored
{
public:
    FileSizeSignalIgnored()
    {
#ifdef SIGXFSZ
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        m_set = ::sigaction(SIGXFSZ, &ignore, &m_saved) == 0;
#endif
    }
    ~FileSizeSignalIgnored()
    {
#ifdef SIGXFSZ
        if (m_set)
            ::sigaction(SIGXFSZ, &m_saved, nullptr);
#endif
    }
    FileSizeSignalIgnored(const FileSizeSignalIgnored &) = delete;
    FileSizeSignalIgnored &operator=(const FileSizeSignalIgnored &) = delete;

private:
#ifdef SIGXFSZ
    struct sigaction m_saved = {};
    bool m_set = false;
#endif
};

// 0, or why not all bytes were stored. A short write is followed by another one for the rest: it
// either finishes a write that a signal cut short or names the reason (ENOSPC, EFBIG).
int writeAll(int fd, QByteArrayView bytes)
{
    const FileSizeSignalIgnored ignored;
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        data += written;
        left -= written;
    }
    return 0;
}

// Whether the file system lacks the call, rather than refusing this use of it.
bool unsupported(int code)
{
    return code == EINVAL || code == ENOSYS || code == EOPNOTSUPP;
}

enum class PlainRename { Refused, AsLastResort };

// Gives a file the name `to`, never replacing what has that name; 0 or the system's error, and
// EOPNOTSUPP where only a plain rename is left and it is refused.
int moveNoReplace(int directory, const char *from, const char *to, PlainRename plain = PlainRename::AsLastResort)
{
#ifdef RENAME_NOREPLACE
    if (retried([&] { return ::renameat2(directory, from, directory, to, RENAME_NOREPLACE); }) == 0)
        return 0;
    if (!unsupported(errno))
        return errno;
#endif
    if (retried([&] { return ::linkat(directory, from, directory, to, 0); }) == 0) {
        // Never left with two names, which the next start could not tell from a user's link.
        const int code = unlinkIn(directory, from);
        if (code)
            (void)unlinkIn(directory, to);
        return code;
    }
    if (errno != EPERM && !unsupported(errno))
        return errno;
    if (plain == PlainRename::Refused)
        return EOPNOTSUPP;
    // A file system without links (FAT, exFAT) has only the plain rename: the name must be free
    // the moment before.
    struct stat st = {};
    if (::fstatat(directory, to, &st, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    return retried([&] { return ::renameat(directory, from, directory, to); }) == 0 ? 0 : errno;
}

// A file that no other program can have opened: unnamed where the system allows it, else under
// a private name, else (FAT, exFAT) created at the path itself, which O_EXCL never replaces.
// Created read-only for everyone and held at once; the descriptor itself may write.
class NewFile
{
public:
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;
    explicit NewFile(int directory) : m_directory(directory) {}
    // Whatever still has a private name was never put in place.
    ~NewFile()
    {
        if (!m_name.isEmpty() && m_name != WorkingCopy::FileName) {
            m_fd.reset(); // a FUSE file system would keep an open file under yet another name
            (void)unlinkIn(m_directory, m_name.constData());
        }
    }

    int create()
    {
#ifdef O_TMPFILE
        m_fd.reset(openIn(m_directory, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, CopyMode));
        if (m_fd.isValid())
            return prepared();
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
            return errno;
#endif
        int code = EEXIST;
        for (int attempt = 0; attempt < 16 && code == EEXIST; ++attempt)
            code = createAs(privateName());
        if (code)
            return code;
        // Can a name be given here without the risk of replacing another? Tried on the empty file.
        const QByteArray probe = privateName();
        code = moveNoReplace(m_directory, m_name.constData(), probe.constData(), PlainRename::Refused);
        if (code == 0)
            m_name = probe;
        if (code != EOPNOTSUPP)
            return code;
        m_fd.reset();
        if (const int removed = unlinkIn(m_directory, m_name.constData()))
            return removed;
        m_name.clear();
        return createAs(WorkingCopy::FileName);
    }

    FileDescriptor &descriptor() { return m_fd; }

    // Names the file `to` where nothing has that name yet; 0 or the system's error.
    int nameAs(const QByteArray &to)
    {
        if (m_name == to)
            return 0;
        int code = 0;
        if (!m_name.isEmpty()) {
            code = moveNoReplace(m_directory, m_name.constData(), to.constData());
        } else if (retried([&] { return ::linkat(m_fd.get(), "", m_directory, to.constData(), AT_EMPTY_PATH); }) != 0) {
            // Linking by descriptor needs a privilege; the process's own view of it does not.
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd.get());
            code = retried([&] {
                return ::linkat(AT_FDCWD, self.constData(), m_directory, to.constData(), AT_SYMLINK_FOLLOW);
            }) == 0 ? 0 : errno;
        }
        if (!code)
            m_name = to;
        return code;
    }

private:
    // 0 or the system's error number; the name is the file's once it is made.
    int createAs(const QByteArray &name)
    {
        m_fd.reset(openIn(m_directory, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, CopyMode));
        if (!m_fd.isValid())
            return errno;
        m_name = name;
        return prepared();
    }

    // Held before it is written: the next start never takes a file being written for a leftover.
    int prepared()
    {
        struct stat st = {};
        if (::fstat(m_fd.get(), &st) != 0)
            return errno;
        if (!(st.st_mode & S_IRUSR) && ::fchmod(m_fd.get(), (st.st_mode & 07777) | S_IRUSR) != 0)
            return errno;
        return m_fd.lock(false);
    }

    int m_directory;
    FileDescriptor m_fd;
    QByteArray m_name; // empty while the file has no name
};

// Empty when the file under `name` is a leftover of this user's that may go: a regular file
// with no other name (or one other, `alsoNamed`'s), held by nobody, holding the first bytes of
// these. The file checked stays open in *leftover, so it can be told from one put there since.
// *foreign says it was refused for its content alone: a user's own file, whatever its name.
QString checkLeftover(int directory, const char *name, QByteArrayView bytes, FileDescriptor *leftover,
                      bool *foreign = nullptr, const std::optional<FileDescriptor::Identity> &alsoNamed = {})
{
    if (foreign)
        *foreign = false;
    // Look before opening: what is not a plain file of ours is refused without being opened,
    // so a pipe cannot block us and a device or link target is never touched.
    struct stat standing = {};
    if (::fstatat(directory, name, &standing, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? QString() : systemError(errno);
    if (const QString reason = notAPlainFile(standing.st_mode); !reason.isEmpty())
        return reason;
    if (standing.st_uid != ::geteuid())
        return AnotherUser.arg(standing.st_uid);
    const bool secondName = standing.st_nlink == 2 && alsoNamed && identityOf(standing) == alsoNamed;
    if (standing.st_nlink != 1 && !secondName)
        return OtherNames;
    FileDescriptor file(openIn(directory, name, LookOnly));
    if (!file.isValid())
        return systemError(errno);
    struct stat opened = {};
    if (::fstat(file.get(), &opened) != 0)
        return systemError(errno);
    if (!S_ISREG(opened.st_mode) || opened.st_nlink != standing.st_nlink || opened.st_uid != standing.st_uid
        || identityOf(opened) != identityOf(standing))
        return ChangedMeanwhile;
    // A second start in this folder, or any SQLite connection, keeps the file.
    bool held = false;
    if (const int code = file.lockedElsewhere(&held))
        return QStringLiteral("Cannot tell whether another program holds it: %1").arg(systemError(code));
    if (held)
        return HeldElsewhere;
    int code = 0;
    // One byte more than the image: a file longer than it cannot be a cut-short copy.
    const QByteArray head = readUpTo(file.get(), bytes.size() + 1, &code);
    if (code)
        return systemError(code);
    if (head.size() > bytes.size() || head != bytes.first(head.size())) {
        if (foreign)
            *foreign = standing.st_nlink == 1;
        return NotOurs.arg(describe(head, qint64(opened.st_size)));
    }
    *leftover = std::move(file);
    return QString();
}

// What earlier runs left under private names, killed while writing, replacing or removing:
// the copies of ours go, a user's file goes back to the path where that is free, and everything
// kept or not removable is told.
void sweepPrivateNames(int directory, QByteArrayView bytes, QStringList *notices)
{
    // An unreadable folder can be neither listed nor cleaned; nothing more to say.
    const int listed = openIn(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *listing = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!listing) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    const QByteArray prefix = privatePrefix();
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name.size() > prefix.size() && name.startsWith(prefix))
            names << name;
    }
    ::closedir(listing);
    if (names.isEmpty())
        return;
    std::optional<FileDescriptor::Identity> copy;
    struct stat st = {};
    if (::fstatat(directory, WorkingCopy::FileName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        copy = identityOf(st);
    for (const QByteArray &name : names) {
        const QString shown = QFile::decodeName(name);
        FileDescriptor file;
        bool foreign = false;
        const QString reason = checkLeftover(directory, name.constData(), bytes, &file, &foreign, copy);
        if (reason.isEmpty() && file.isValid()) {
            file.reset(); // a FUSE file system would keep an open file under yet another name
            if (const int code = unlinkIn(directory, name.constData()))
                *notices << LeftoverNotRemoved.arg(shown, systemError(code));
        } else if (foreign && moveNoReplace(directory, name.constData(), WorkingCopy::FileName.constData()) == 0) {
            *notices << PutBack.arg(shown, QFile::decodeName(WorkingCopy::FileName));
        } else if (!reason.isEmpty()) {
            *notices << KeptUnderPrivateName.arg(shown, reason);
        }
    }
}

// Takes the checked leftover away. It is moved aside first, so the file deleted is the file
// checked whatever comes to the path meanwhile; anything else found aside goes back.
QString removeLeftover(int directory, FileDescriptor &leftover, QByteArrayView bytes, QStringList *notices)
{
    const char *copy = WorkingCopy::FileName.constData();
    const QByteArray aside = privateName();
    if (const int code = moveNoReplace(directory, copy, aside.constData()))
        return code == ENOENT ? QString() : CannotMove.arg(systemError(code));
    FileDescriptor moved;
    const QString reason = checkLeftover(directory, aside.constData(), bytes, &moved);
    if (reason.isEmpty() && moved.isValid() && moved.identity() == leftover.identity()) {
        moved.reset();
        leftover.reset();
        // The path is free all the same; the next start tries again.
        if (const int code = unlinkIn(directory, aside.constData()))
            *notices << LeftoverNotRemoved.arg(QFile::decodeName(aside), systemError(code));
        return QString();
    }
    if (moveNoReplace(directory, aside.constData(), copy) != 0)
        return ChangedMeanwhile + QStringLiteral("; it is now named %1").arg(QFile::decodeName(aside));
    return ChangedMeanwhile;
}

// Why a name this run was about to give is taken: another start holds its copy there, or not.
QString whyTaken(int directory)
{
    const FileDescriptor file(openIn(directory, WorkingCopy::FileName.constData(), LookOnly));
    bool held = false;
    return file.isValid() && file.lockedElsewhere(&held) == 0 && held ? HeldElsewhere : TakenMeanwhile;
}

// Empty when the file under `name` is the one written, holding exactly the bytes written.
QString checkWritten(int directory, const QByteArray &name, const std::optional<FileDescriptor::Identity> &ours,
                     QByteArrayView written)
{
    const FileDescriptor file(openIn(directory, name.constData(), LookOnly));
    if (!file.isValid())
        return systemError(errno);
    struct stat st = {};
    if (::fstat(file.get(), &st) != 0)
        return systemError(errno);
    if (!S_ISREG(st.st_mode))
        return NotRegular;
    if (!ours || identityOf(st) != ours)
        return NotWrittenHere;
    // A file system may report the identity of whatever has the name now: the bytes decide.
    int code = 0;
    if (st.st_size != off_t(written.size()) || readUpTo(file.get(), written.size() + 1, &code) != written)
        return code ? systemError(code) : ChangedSince;
    return QString();
}
} // namespace

bool WorkingCopy::captureCurrentDirectory()
{
    m_error.clear();
    // The name as the system gives it: decoding it would turn bytes that are not UTF-8 into
    // a look-alike folder.
    QByteArray name(256, Qt::Uninitialized);
    while (!::getcwd(name.data(), size_t(name.size()))) {
        if (errno != ERANGE) {
            const int code = errno;
            m_directory.clear();
            m_directoryHandle.reset();
            m_directoryError = qt_error_string(code);
            return fail(m_directoryError);
        }
        name.resize(name.size() * 2);
    }
    name.truncate(qsizetype(qstrlen(name.constData())));
    return setDirectory(name);
}

bool WorkingCopy::setDirectory(const QByteArray &nativeDirectory)
{
    m_error.clear();
    m_copy.reset();
    m_directory.clear();
    m_directoryHandle.reset();
    m_directoryError = qt_error_string(ENOENT);
    if (nativeDirectory.isEmpty())
        return fail(m_directoryError);
#ifdef O_PATH
    const int flags = O_PATH | O_DIRECTORY | O_CLOEXEC; // needs no read permission on the folder
#else
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
    // Every later step works inside this very folder, even if its name is taken away meanwhile.
    m_directoryHandle.reset(retried([&] { return ::open(nativeDirectory.constData(), flags); }));
    if (!m_directoryHandle.isValid()) {
        m_directoryError = qt_error_string(errno);
        return fail(m_directoryError);
    }
    m_directory = nativeDirectory;
    m_directoryError.clear();
    return true;
}

bool WorkingCopy::write(QByteArrayView bytes)
{
    m_error.clear();
    m_notices.clear();
    m_copy.reset();
    if (!m_directoryHandle.isValid())
        return fail(m_directoryError);
    const int directory = m_directoryHandle.get();
    sweepPrivateNames(directory, bytes, &m_notices);

    FileDescriptor leftover;
    if (const QString reason = checkLeftover(directory, FileName.constData(), bytes, &leftover); !reason.isEmpty())
        return fail(reason);
    if (leftover.isValid()) {
        if (const QString reason = removeLeftover(directory, leftover, bytes, &m_notices); !reason.isEmpty())
            return fail(reason);
    }

    // Written where no one else can reach it, then put in place whole: no file that stood at
    // the path is ever written into, and none of its permissions carry over.
    NewFile file(directory);
    if (const int code = file.create())
        return fail(code == EEXIST ? whyTaken(directory) : systemError(code));
    const int failure = writeAll(file.descriptor().get(), bytes);
    const int placed = file.nameAs(FileName);
    // The part a failed write stored stays at the path, for the next start to replace; it is
    // not held, so the next step meets the file as it is.
    if (failure)
        return fail(failure);
    if (placed)
        return fail(placed == EEXIST ? whyTaken(directory) : systemError(placed));
    m_copy = std::move(file.descriptor());
    return true;
}

bool WorkingCopy::exists() const
{
    m_error.clear();
    if (!m_directoryHandle.isValid())
        return fail(m_directoryError);
    struct stat st = {};
    if (::fstatat(m_directoryHandle.get(), FileName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(errno);
    const QString reason = notAPlainFile(st.st_mode);
    return reason.isEmpty() ? true : fail(reason);
}

bool WorkingCopy::remove(QByteArrayView written) noexcept
{
    m_error.clear();
    if (!m_copy.isValid() || !m_directoryHandle.isValid())
        return true;
    FileDescriptor copy = std::move(m_copy);
    const int directory = m_directoryHandle.get();
    const auto ours = copy.identity();
    // Most files that are not ours are told at a look, and are not even moved.
    struct stat standing = {};
    if (::fstatat(directory, FileName.constData(), &standing, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? true : fail(errno);
    if (!S_ISREG(standing.st_mode))
        return fail(NotRegular);
    if (identityOf(standing) != ours)
        return fail(NotWrittenHere);
    // The file is taken out of everyone's way before it is checked, so the file checked is the
    // file deleted, whatever is renamed or exchanged at the path meanwhile.
    const QByteArray aside = privateName();
    if (const int code = moveNoReplace(directory, FileName.constData(), aside.constData()))
        return code == ENOENT ? true : fail(code);
    QString reason = checkWritten(directory, aside, ours, written);
    if (reason.isEmpty()) {
        copy.reset(); // a FUSE file system would keep an open file under yet another name
        const int code = unlinkIn(directory, aside.constData());
        if (code == 0)
            return true;
        reason = systemError(code);
    }
    if (moveNoReplace(directory, aside.constData(), FileName.constData()) != 0)
        reason += QStringLiteral("; it is now named %1").arg(QFile::decodeName(aside));
    return fail(reason);
}

#else // Q_OS_WIN: by path, as the platform has no directory handles for these calls.

bool WorkingCopy::captureCurrentDirectory()
{
    m_error.clear();
    return setDirectory(QFile::encodeName(QDir::toNativeSeparators(QDir::currentPath())));
}

bool WorkingCopy::setDirectory(const QByteArray &nativeDirectory)
{
    m_error.clear();
    m_copy.reset();
    m_directory = QFileInfo(QFile::decodeName(nativeDirectory)).isDir() ? nativeDirectory : QByteArray();
    m_directoryError = m_directory.isEmpty() ? qt_error_string(ENOENT) : QString();
    return m_directory.isEmpty() ? fail(m_directoryError) : true;
}

bool WorkingCopy::write(QByteArrayView bytes)
{
    m_error.clear();
    if (m_directory.isEmpty())
        return fail(m_directoryError);
    const QString name = QFile::decodeName(path());
    const QFileInfo info(name);
    if (info.isSymLink() || info.isJunction())
        return fail(ALink);
    if (info.exists() && !info.isFile())
        return fail(NotRegular);
    QFile file(name);
    if (!file.open(QIODevice::ReadWrite))
        return fail(file.errorString());
    const QByteArray standing = file.read(bytes.size() + 1);
    if (standing.size() > bytes.size() || standing != bytes.first(standing.size()))
        return fail(NotOurs.arg(describe(standing, file.size())));
    if (!file.resize(0) || file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush())
        return fail(file.errorString());
    return true;
}

bool WorkingCopy::exists() const
{
    m_error.clear();
    const QFileInfo info(QFile::decodeName(path()));
    if (!m_directory.isEmpty() && info.isFile() && !info.isSymLink())
        return true;
    return fail(info.exists() ? NotRegular : qt_error_string(ENOENT));
}

bool WorkingCopy::remove(QByteArrayView written) noexcept
{
    m_error.clear();
    const QString name = QFile::decodeName(path());
    if (m_directory.isEmpty() || !QFileInfo(name).isFile())
        return true;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly) || file.size() != written.size() || file.readAll() != written)
        return fail(ChangedSince);
    file.close();
    return QFile::remove(name) ? true : fail(file.errorString());
}

#endif
