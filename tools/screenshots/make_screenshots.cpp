// Makes the pictures of the program that docs/ and the AppStream metainfo show, and the list
// grid's states for a look by hand: each page of the main window, the detail window on a poem,
// and the grid with the pointer over its title, narrowed with its title held down, and widened
// and scrolled to the last poem.
// Usage: make_screenshots <folder>   (on an X server at 96 dpi, e.g. under xvfb-run; with
// QT_SCALE_FACTOR set, the same layout scaled as a whole)
#include "DbGrid.h"
#include "PoemQuery.h"
#include "ProgramInFreshDirectory.h"
#include "SearchPage.h"
#include "TorneviApplication.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

namespace {
bool save(const QPixmap &picture, const QString &path)
{
    if (picture.save(path))
        return true;
    std::fprintf(stderr, "make_screenshots: cannot write %s\n", qPrintable(path));
    return false;
}

// The middle of the grid's title cell, in its window.
QPoint titleOf(DbGrid *grid)
{
    const QHeaderView *header = grid->horizontalHeader();
    const int column = 0;   // the grid's one column, its field's
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    return header->viewport()->mapTo(grid->window(), middle);
}
} // namespace

int main(int argc, char *argv[])
{
    TorneviApplication::prepare();
    TorneviApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_screenshots <folder>\n");
        return 2;
    }
    const QDir folder(QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1])));
    if (!QDir().mkpath(folder.path()))
        return 1;

    ProgramInFreshDirectory program;
    TForm1 &form = program.windows().form1();
    TForm2 &detail = program.windows().form2();
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    form.activateWindow();
    auto *pages = form.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    auto *grid = form.findChild<DbGrid *>(QStringLiteral("DBGrid1"));
    auto *query = form.findChild<PoemQuery *>(QStringLiteral("FDQuery1"));
    form.findChild<SearchPage *>(QStringLiteral("TabSheet2"))->showHitCount(query->recordCount());
    form.recordCursor()->first();

    bool ok = true;
    const char *const names[] = {"list-page", "search-page", "about-page"};
    for (int page = 0; page < 3; ++page) {
        pages->setCurrentIndex(page);
        ok &= save(form.grab(), folder.filePath(QString::fromLatin1(names[page]) + QStringLiteral(".png")));
    }

    // The detail window as a double click opens it on the tenth poem, kept up for the picture.
    pages->setCurrentIndex(0);
    form.recordCursor()->moveToRow(9);
    detail.show();
    ok &= QTest::qWaitForWindowExposed(&detail);
    ok &= save(detail.grab(), folder.filePath(QStringLiteral("detail-window.png")));
    detail.hide();

    form.recordCursor()->moveToRow(2);
    grid->setFocus();
    QWindow *window = form.windowHandle();
    QTest::mouseMove(window, titleOf(grid));
    ok &= save(grid->grab(), folder.filePath(QStringLiteral("grid-hot.png")));

    grid->setFieldColumnWidth(150);
    QTest::mousePress(window, Qt::LeftButton, {}, titleOf(grid));
    ok &= save(grid->grab(), folder.filePath(QStringLiteral("grid-narrow.png")));
    QTest::mouseRelease(window, Qt::LeftButton, {}, titleOf(grid));

    grid->setFieldColumnWidth(900);
    grid->horizontalScrollBar()->setValue(40);
    form.recordCursor()->last();
    ok &= save(grid->grab(), folder.filePath(QStringLiteral("grid-wide.png")));
    return ok ? 0 : 1;
}
