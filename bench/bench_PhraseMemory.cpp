// The program's resident memory over 100 pastes of 35,000 characters into the phrase box, each
// replacing the one before (Ctrl+A, Ctrl+V) as a user with a long clipboard does: the pastes
// alone, each one searched, or each one followed by the reset. The floor is the memory after the
// first paste, when the box holds one such phrase; what the next 99 add is what the box keeps.
//   bench_PhraseMemory                      all three ways, each in a process of its own
//   bench_PhraseMemory alone|searched|reset one way
// Resident memory is read after malloc_trim, so that only memory still in use is counted.
#include "ProgramWindows.h"
#include "TorneviApplication.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <malloc.h>

#include <cstdio>
#include <memory>

namespace {
const int Pastes = 100;
const int PasteLength = 35000;
const QStringList Ways{QStringLiteral("alone"), QStringLiteral("searched"), QStringLiteral("reset")};

// VmRSS of this process, in KiB.
long residentKiB()
{
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// A different text for every paste, of letters only, so that each is searched in full.
QString pasteText(int n)
{
    QString text(PasteLength, Qt::Uninitialized);
    for (int i = 0; i < PasteLength; ++i)
        text[i] = QChar(u'a' + (i * 7 + n) % 26);
    return text;
}

int runOneWay(const QString &way)
{
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    auto windows = std::make_unique<ProgramWindows>();
    TForm1 &form = windows->form1();
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        qFatal("the main window never came on screen");
    auto *pages = form.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    pages->setCurrentIndex(1);
    QCoreApplication::processEvents();
    auto *box = form.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    auto *search = form.findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    auto *reset = form.findChild<QPushButton *>(QStringLiteral("BitBtn2"));

    const long start = residentKiB();
    long first = 0;
    std::printf("%-9s before the first paste: %7ld KiB\n", qPrintable(way), start);
    for (int n = 1; n <= Pastes; ++n) {
        pages->setCurrentIndex(1);
        box->setFocus();
        QGuiApplication::clipboard()->setText(pasteText(n));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
        if (box->text().size() != PasteLength)
            qFatal("paste %d left %d characters in the box", n, int(box->text().size()));
        if (way == QLatin1String("searched"))
            QTest::mouseClick(search, Qt::LeftButton);
        else if (way == QLatin1String("reset"))
            QTest::mouseClick(reset, Qt::LeftButton);
        QCoreApplication::processEvents();
        if (n == 1 || n % 25 == 0) {
            const long now = residentKiB();
            if (n == 1)
                first = now;
            std::printf("%-9s after paste %3d:         %7ld KiB (%+.2f MB over the first paste)\n",
                        qPrintable(way), n, now, (now - first) / 1024.0);
        }
    }
    const long last = residentKiB();
    std::printf("%-9s %d pastes: %.3f MB a paste after the first; %.3f of the floor\n", qPrintable(way), Pastes,
                (last - first) / 1024.0 / (Pastes - 1), double(last) / double(first));
    std::fflush(stdout);
    windows.reset();
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1) {
        TorneviApplication::prepare();
        TorneviApplication app(argc, argv);
        const QString way = QString::fromLocal8Bit(argv[1]);
        if (!Ways.contains(way)) {
            std::fprintf(stderr, "usage: %s [alone|searched|reset]\n", argv[0]);
            return 2;
        }
        return runOneWay(way);
    }
    // Each way starts from a fresh process, so none inherits another's heap.
    QCoreApplication app(argc, argv);
    for (const QString &way : Ways) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {way});
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            return 1;
    }
    return 0;
}
