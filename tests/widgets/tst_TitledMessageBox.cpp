#include "Prerequisite.h"
#include "TitledMessageBox.h"
#include "TorneviApplication.h"
#include "WindowCentring.h"

#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

// The program's message boxes under a real window manager: the frame shows the whole caption,
// however short the message.
class tst_TitledMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void captionIsShownInFull_data();
    void captionIsShownInFull();
    void ownerlessBoxesAreCentredInTheWorkArea_data();
    void ownerlessBoxesAreCentredInTheWorkArea();
    void ownedBoxStandsOverItsOwner();
};

namespace {
QString tool(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished(5000) ? QString::fromLatin1(p.readAllStandardOutput()) : QString();
}

// The window manager's frame around the box, left, right, top and bottom, as it announces it;
// Qt's own frame geometry may still be the unframed one right after mapping.
QList<int> frameExtents(const QWidget *box)
{
    const QString out = tool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(box->winId()),
                                                      QStringLiteral("_NET_FRAME_EXTENTS")});
    QList<int> numbers;
    for (const QString &n : out.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        numbers << n.trimmed().toInt();
    return numbers.size() == 4 ? numbers : QList<int>{};
}

// The frame's title bar on the screen, from the X server, which knows where the box is before Qt
// hears of a move.
QRect titleBarRect(const QWidget *box)
{
    const QList<int> e = frameExtents(box);
    if (e.isEmpty() || e[2] <= 0)
        return {};
    const QString info = tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(box->winId())});
    const auto field = [&info](const char *name) {
        return QRegularExpression(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name))).match(info).captured(1).toInt();
    };
    return QRect(field("Absolute upper-left X") - e[0], field("Absolute upper-left Y") - e[2],
                 field("Width") + e[0] + e[1], e[2]);
}

// The whole frame on the screen, borders and title bar included, from the X server.
QRect frameRect(const QWidget *box)
{
    const QList<int> e = frameExtents(box);
    if (e.isEmpty())
        return {};
    const QString info = tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(box->winId())});
    const auto field = [&info](const char *name) {
        return QRegularExpression(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name))).match(info).captured(1).toInt();
    };
    return QRect(field("Absolute upper-left X") - e[0], field("Absolute upper-left Y") - e[2],
                 field("Width") + e[0] + e[1], field("Height") + e[2] + e[3]);
}

// The larger distance, across or down, between the centres of the frame and of the work area.
int offCentre(const QRect &frame, const QRect &area)
{
    // Twice the centres, so that odd and even sizes compare exactly.
    const int dx = (frame.left() + frame.right()) - (area.left() + area.right());
    const int dy = (frame.top() + frame.bottom()) - (area.top() + area.bottom());
    return (std::max(std::abs(dx), std::abs(dy)) + 1) / 2;
}

// The title bar as the screen shows it, window manager's drawing included.
QImage titleBar(const QWidget *box)
{
    const QRect r = titleBarRect(box);
    return r.isValid() ? box->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage() : QImage();
}

// Columns in which two pictures of the same title bar differ: where the caption is drawn.
int captionSpan(const QImage &a, const QImage &b)
{
    int first = -1, last = -1;
    for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
        for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// The title bar once the window manager has stopped drawing it: two pictures a moment apart
// agree, and it is not a blank strip.
QImage settledTitleBar(const QWidget *box)
{
    QImage last = titleBar(box);
    for (int waited = 0; waited < 5000; waited += 100) {
        QTest::qWait(100);
        const QImage now = titleBar(box);
        if (now == last && now.pixel(0, 0) != now.pixel(now.width() / 2, now.height() / 2))
            return now;
        last = now;
    }
    return last;
}

// The title bar after the window manager has drawn something new in it.
QImage redrawnTitleBar(const QWidget *box, const QImage &before)
{
    static_cast<void>(QTest::qWaitFor([&] { return titleBar(box) != before; }, 5000));
    return settledTitleBar(box);
}

// How wide the caption is drawn: the title bar with the caption against the same bar with a
// one-letter caption, which lies inside it.
int drawnCaptionWidth(QWidget *box, const QString &caption)
{
    const QImage full = settledTitleBar(box);
    box->setWindowTitle(QStringLiteral("i"));
    const QImage dot = redrawnTitleBar(box, full);
    box->setWindowTitle(caption);
    static_cast<void>(redrawnTitleBar(box, dot));
    return captionSpan(full, dot);
}

// Runs `inspect` on the next message box once the window manager has framed it (or after a few
// seconds without one), then closes it.
void whenBoxIsFramed(const std::function<void(QMessageBox *)> &inspect, int triesLeft = 100)
{
    QTimer::singleShot(50, [inspect, triesLeft] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || (!box->isVisible() && triesLeft > 0))
            return whenBoxIsFramed(inspect, triesLeft - 1);
        if (frameExtents(box).value(2) <= 0 && triesLeft > 0)
            return whenBoxIsFramed(inspect, triesLeft - 1);
        static_cast<void>(QTest::qWaitForWindowActive(box));
        // Where the box lands is not the point here (Qt places it, and under openbox it now and
        // then lands with its title bar above the screen), but its title bar must be seen.
        const QRect screen = box->screen()->geometry();
        static_cast<void>(QTest::qWaitFor([&] { return screen.contains(titleBarRect(box)); }, 2000));
        if (!screen.contains(titleBarRect(box))) {
            box->move(screen.topLeft() + QPoint(50, 50));
            static_cast<void>(QTest::qWaitFor([&] { return screen.contains(titleBarRect(box)); }, 5000));
        }
        inspect(box);
        box->defaultButton()->click();
    });
}
} // namespace

void tst_TitledMessageBox::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server with a window manager (the _wm run)");
}

void tst_TitledMessageBox::captionIsShownInFull_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("second start: \"Hiba történt - 2 !\" under \"Tornevi\"") << "second start";
    QTest::newRow("start-up message under this program's own title") << "start-up";
    QTest::newRow("error report with a short message") << "error";
}

// The caption is drawn as wide in the box as in a box whose long message gives it room to spare.
void tst_TitledMessageBox::captionIsShownInFull()
{
    QFETCH(QString, box);
    int shown = -1, roomy = -1;
    QString caption;
    whenBoxIsFramed([&](QMessageBox *b) {
        if (frameExtents(b).value(2) <= 0)
            return;   // no title bar: no window manager
        caption = b->windowTitle();
        shown = drawnCaptionWidth(b, caption);
    });
    TorneviApplication *app = TorneviApplication::instance();
    if (box == QLatin1String("second start")) {
        TitledMessageBox second(QMessageBox::NoIcon, QStringLiteral("Tornevi"), QStringLiteral("Hiba történt - 2 !"),
                                QMessageBox::Ok);
        second.setDefaultButton(QMessageBox::Ok);
        second.exec();
    } else if (box == QLatin1String("start-up")) {
        app->showStartupMessage(QStringLiteral("Hiba történt - 2 !"));
    } else {
        app->showError(QStringLiteral("x"));
    }
    if (shown < 0)
        SKIP_UNLESS_CI(QStringLiteral("no window manager frames the boxes"));

    whenBoxIsFramed([&](QMessageBox *b) { roomy = drawnCaptionWidth(b, caption); });
    QMessageBox wide(QMessageBox::NoIcon, caption, QString(60, QLatin1Char('x')), QMessageBox::Ok);
    wide.setDefaultButton(QMessageBox::Ok);
    wide.exec();
    QVERIFY2(roomy > 0, qPrintable(caption));
    QVERIFY2(shown >= roomy - 1, qPrintable(QStringLiteral("\"%1\" drawn %2 px wide, %3 px with room to spare")
                                               .arg(caption).arg(shown).arg(roomy)));
}

void tst_TitledMessageBox::ownerlessBoxesAreCentredInTheWorkArea_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("start-up message") << "start-up";
    QTest::newRow("start-up message under a long program name, widened for its caption") << "long name";
    QTest::newRow("error report with no window active") << "error";
}

// At start-up no window owns the boxes: each stands in the middle of the primary screen's work
// area, frame and title bar included, also when it is widened for a long caption.
void tst_TitledMessageBox::ownerlessBoxesAreCentredInTheWorkArea()
{
    QFETCH(QString, box);
    int off = -1;
    QRect frame, area, client;
    std::function<void(int)> whenFramed = [&](int triesLeft) {
        QTimer::singleShot(50, [&, triesLeft] {
            auto *b = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if ((!b || !b->isVisible() || frameExtents(b).value(2) <= 0) && triesLeft > 0)
                return whenFramed(triesLeft - 1);
            if (!b)
                return;
            area = QGuiApplication::primaryScreen()->availableGeometry();
            static_cast<void>(QTest::qWaitFor([&] { return offCentre(frameRect(b), area) <= 1; }, 3000));
            frame = frameRect(b);
            client = b->geometry();
            off = frame.isValid() ? offCentre(frame, area) : -1;
            b->defaultButton()->click();
        });
    };
    whenFramed(100);
    TorneviApplication *app = TorneviApplication::instance();
    QVERIFY(!QApplication::activeWindow());
    if (box == QLatin1String("start-up")) {
        app->showStartupMessage(QStringLiteral("Hiba történt - 2 !"));
    } else if (box == QLatin1String("long name")) {
        // What the start-up message shows when the program's file is named so.
        TitledMessageBox message(QMessageBox::NoIcon, QStringLiteral("Tornevi_a_konyvtar_peldanya_masodik_kiadas"),
                                 QStringLiteral("Hiba történt - 2 !"), QMessageBox::Ok);
        message.setDefaultButton(QMessageBox::Ok);
        message.exec();
        QVERIFY2(client.width() >= message.captionWidth(), qPrintable(QString::number(client.width())));
    } else {
        app->showError(QStringLiteral("x"));
    }
    if (off < 0 && frame.isNull())
        SKIP_UNLESS_CI(QStringLiteral("no window manager frames the boxes"));
    QVERIFY2(off <= 1, qPrintable(QStringLiteral("frame %1,%2 %3x%4 in the work area %5,%6 %7x%8: %9 px off")
                                      .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                                      .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height()).arg(off)));
}

// A box with an owner, as the exit question over the main window, is where Qt puts it: over
// its owner, across the middle, whatever the width its caption gave it.
void tst_TitledMessageBox::ownedBoxStandsOverItsOwner()
{
    QWidget owner;
    owner.setFixedSize(702, 549);
    new WindowCentring(&owner);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QRect ownerFrame, frame;
    whenBoxIsFramed([&](QMessageBox *b) {
        if (frameExtents(b).value(2) <= 0)
            return;
        ownerFrame = frameRect(&owner);
        static_cast<void>(QTest::qWaitFor([&] { return std::abs(frameRect(b).center().x() - ownerFrame.center().x()) <= 1; }, 3000));
        frame = frameRect(b);
    });
    TitledMessageBox question(QMessageBox::NoIcon, QStringLiteral("Figyelem: a program hosszabb felirata"),
                              QStringLiteral("Biztosan be kívánja fejezni a program használatát ?"),
                              QMessageBox::Yes | QMessageBox::No, &owner);
    question.setDefaultButton(QMessageBox::Yes);
    question.exec();
    if (frame.isNull())
        SKIP_UNLESS_CI(QStringLiteral("no window manager frames the boxes"));
    QVERIFY2(std::abs((frame.left() + frame.right()) - (ownerFrame.left() + ownerFrame.right())) <= 2,
             qPrintable(QStringLiteral("box %1..%2, owner %3..%4").arg(frame.left()).arg(frame.right())
                            .arg(ownerFrame.left()).arg(ownerFrame.right())));
    QVERIFY(ownerFrame.contains(frame));
}

int main(int argc, char *argv[])
{
    TorneviApplication app(argc, argv);
    tst_TitledMessageBox test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TitledMessageBox.moc"
