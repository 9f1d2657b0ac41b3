/*
 * Drives the search page of one running main window through its widgets and checks what the list
 * then shows against an independent, read-only query of the shipped database. Each test reaches
 * controls by object name, brings the search tab to the front, sets the phrase directly and clicks
 * the search or reset button. Results are read back through the query behind the list, the hit
 * counter label and the message probe, which records every message box. The program and window are
 * built once in initTestCase and shared by every slot, so most tests call reset() first to start
 * again from the whole table.
 */
#include "CurrentRecord.h"
#include "DbGrid.h"
#include "FixtureDb.h"
#include "MessageProbe.h"
#include "PoemQuery.h"
#include "ProgramInFreshDirectory.h"
#include "SqliteConnection.h"
#include "TorneviApplication.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>

#include <sqlite3.h>

#include <limits>

using namespace Qt::StringLiterals;

// The search page in the running main window: what a phrase finds, the statement that reaches
// SQLite, the engine's pattern limit, and the reset.
class tst_SearchPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void layout_data();
    void layout();
    void tabOrderAndHints();
    void phrases_data();
    void phrases();
    void statementReachesSqliteVerbatim();
    void patternLengthLimit_data();
    void patternLengthLimit();
    void nulInPhraseChangesNothing();
    void waitPointer_data();
    void waitPointer();
    void keys_data();
    void keys();
    void editHistory_data();
    void editHistory();

private:
    // Looks the name up among all descendants of the main form; a missing name gives null, and the
    // callers dereference it at once.
    template<typename T> T *child(const char *name) const;
    QTabWidget *pages() const { return child<QTabWidget>("PageControl1"); }
    QLineEdit *phraseBox() const { return child<QLineEdit>("Edit1"); }
    // The hit counter as shown, in decimal: "89" for the whole table, "53" after searching for
    // "tavasz".
    QString counter() const { return child<QLabel>("Label12")->text(); }
    void showSearchPage();
    void search(const QString &phrase);
    void reset();
    QList<int> shownKeys() const;
    // Static, so it never touches the program's connection; see its definition for how the
    // statement is built.
    static QList<int> expectedKeys(const QString &pattern);

    // Owns the running program; m_form and every widget reached through child() live inside it.
    std::unique_ptr<ProgramInFreshDirectory> m_program;
    // Points into m_program's windows, so it dangles once cleanupTestCase has run.
    TForm1 *m_form = nullptr;
    MessageProbe *m_probe = nullptr;
};

template<typename T> T *tst_SearchPage::child(const char *name) const
{
    return m_form->findChild<T *>(QLatin1String(name));
}

void tst_SearchPage::initTestCase()
{
    // Parented to the test object, and made before the program, so the empty-list check below
    // covers start-up too.
    m_probe = new MessageProbe(this);
    m_program = std::make_unique<ProgramInFreshDirectory>();
    m_form = &m_program->windows().form1();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    // After start-up the list holds every poem, 89 in this database.
    QCOMPARE(counter(), QStringLiteral("89"));
    QCOMPARE(m_probe->messages(), QStringList());
    // Emptied at start-up: an undo must not bring back the form's placeholder text.
    QCOMPARE(phraseBox()->text(), QString());
    QVERIFY(!phraseBox()->isUndoAvailable());
}

void tst_SearchPage::cleanupTestCase()
{
    // Destroys the program and with it the form, while the application object from main() still
    // exists.
    m_program.reset();
}

void tst_SearchPage::showSearchPage()
{
    // Index 1 is the search tab; the name check fails loudly if the tabs are ever reordered.
    pages()->setCurrentIndex(1);
    QCOMPARE(pages()->currentWidget()->objectName(), QStringLiteral("TabSheet2"));
}

void tst_SearchPage::search(const QString &phrase)
{
    showSearchPage();
    // Set directly: typing characters outside Latin-1 is beyond QTest's key simulation.
    phraseBox()->setText(phrase);
    // A real click runs the button's whole handler, including the tab switch and pointer changes
    // that other tests inspect.
    QTest::mouseClick(child<QPushButton>("BitBtn1"), Qt::LeftButton);
}

void tst_SearchPage::reset()
{
    showSearchPage();
    // Same path as search(), but through the reset button; the phrase box is left as it is before
    // the click.
    QTest::mouseClick(child<QPushButton>("BitBtn2"), Qt::LeftButton);
}

QList<int> tst_SearchPage::shownKeys() const
{
    QList<int> keys;
    // The query behind the list; its positions count from 1 to recordCount() inclusive.
    const auto query = currentRecordOf(*m_form);
    for (int position = 1; position <= query->recordCount(); ++position)
        keys << query->value(position, QStringLiteral("AZ")).toInt();
    return keys;
}

// The same search asked of the committed file directly, with the pattern bound as a parameter.
QList<int> tst_SearchPage::expectedKeys(const QString &pattern)
{
    QList<int> keys;
    sqlite3 *db = nullptr;
    // Opened read-only, so this check cannot alter the file. If the open fails, keys stays empty
    // and the caller's comparison fails.
    if (sqlite3_open_v2(FixtureDb::shippedDatabase().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        // ?1 appears three times, so one binding feeds all three LIKEs. The phrase is never
        // spliced into the SQL, which keeps this query independent of the program's own quoting.
        sqlite3_prepare_v2(db, "SELECT AZ FROM tbl_Data WHERE CIM LIKE ?1 OR DATUM LIKE ?1 OR VERS LIKE ?1", -1,
                           &st, nullptr);
        const QByteArray bound = pattern.toUtf8();
        // The explicit byte length keeps a NUL inside the pattern from cutting it short.
        // SQLITE_TRANSIENT has SQLite copy the bytes at once.
        sqlite3_bind_text(st, 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
        // Any result other than SQLITE_ROW, whether the end of the rows or an error, ends the
        // loop.
        while (sqlite3_step(st) == SQLITE_ROW)
            keys << sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    // Runs on both paths: a failed open still returns a handle that must be released, and closing
    // a null handle does nothing.
    sqlite3_close(db);
    return keys;
}

void tst_SearchPage::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("bounds");   // an empty size: the control takes the size of its text
    QTest::addColumn<bool>("bold");

    // Labels carry an empty size here; layout() compares them with their size hint instead.
    QTest::newRow("Label10") << "Label10" << QRect(48, 80, 0, 0) << true;
    QTest::newRow("Edit1") << "Edit1" << QRect(48, 99, 569, 21) << true;
    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(48, 144, 569, 25) << false;
    QTest::newRow("Panel1") << "Panel1" << QRect(48, 192, 569, 3) << false;
    QTest::newRow("Label11") << "Label11" << QRect(48, 256, 0, 0) << true;
    QTest::newRow("Label12") << "Label12" << QRect(240, 256, 0, 0) << true;
    QTest::newRow("Panel2") << "Panel2" << QRect(48, 336, 569, 3) << false;
    QTest::newRow("BitBtn2") << "BitBtn2" << QRect(48, 400, 569, 25) << false;
}

void tst_SearchPage::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, bounds);
    QFETCH(bool, bold);
    auto *page = child<QWidget>("TabSheet2");
    auto *w = page->findChild<QWidget *>(name);
    QVERIFY(w);
    // The direct parent must be the page itself, not some container nested inside it.
    QCOMPARE(w->parentWidget(), page);
    QCOMPARE(w->pos(), bounds.topLeft());
    if (auto *label = qobject_cast<QLabel *>(w))
        QCOMPARE(label->size(), label->sizeHint());
    else
        QCOMPARE(w->size(), bounds.size());
    // Every control on the page uses Tahoma at 11 pixels; only the bold flag differs from row to
    // row.
    QCOMPARE(w->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(w->font().pixelSize(), 11);
    QCOMPARE(w->font().bold(), bold);
    if (auto *button = qobject_cast<QPushButton *>(w)) {
        // Not a default button: keys() relies on this, because Enter in the phrase box must press
        // nothing.
        QVERIFY(!button->isDefault());
        QVERIFY(!button->icon().isNull());
        QCOMPARE(button->iconSize(), QSize(16, 16));
    }
}

void tst_SearchPage::tabOrderAndHints()
{
    auto *edit = child<QWidget>("Edit1");
    auto *search = child<QWidget>("BitBtn1");
    auto *resetButton = child<QWidget>("BitBtn2");
    showSearchPage();
    // Keyboard focus and Tab handling need an active window, so the test waits for activation
    // first.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    edit->setFocus(Qt::TabFocusReason);
    // The tab chain runs from the phrase box to the search button and then to the reset button.
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), search);
    QTest::keyClick(search, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), resetButton);
    // The two panels take no focus, so Tab passes over them.
    for (const char *panel : {"Panel1", "Panel2"})
        QCOMPARE(child<QWidget>(panel)->focusPolicy(), Qt::NoFocus);
    const QString hint = QStringLiteral("Keresés indítása !");
    // The two buttons share one hint, both as a tool tip and as a status tip; the loop below
    // demands that every other control on the page has neither.
    for (QWidget *button : {search, resetButton}) {
        QCOMPARE(button->toolTip(), hint);
        QCOMPARE(button->statusTip(), hint);
    }
    for (QWidget *w : child<QWidget>("TabSheet2")->findChildren<QWidget *>())
        if (w != search && w != resetButton)
            QVERIFY2(w->toolTip().isEmpty() && w->statusTip().isEmpty(), qPrintable(w->objectName()));
    // The box itself sets no length cap, so the limit in patternLengthLimit comes from SQLite, not
    // from the widget.
    QCOMPARE(qobject_cast<QLineEdit *>(edit)->maxLength(), std::numeric_limits<int>::max());
}

void tst_SearchPage::phrases_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<int>("hits");   // -1: only as many as the independent query finds

    // The pattern becomes "%%", which matches every non-NULL value, so all 89 poems are found.
    QTest::newRow("empty phrase finds every poem") << "" << 89;
    QTest::newRow("blanks only") << "  " << -1;
    // The program doubles the apostrophe (see statementReachesSqliteVerbatim), so it is searched
    // for literally instead of ending the string.
    QTest::newRow("apostrophe") << "ab'c" << 0;
    QTest::newRow("lone apostrophe") << "'" << -1;
    QTest::newRow("percent is a wildcard") << "%" << 89;
    // "%_%" needs at least one character in any of the three fields.
    QTest::newRow("underscore is one character") << "_" << 89;
    QTest::newRow("two words across a line break") << QStringLiteral("halad%míg") << -1;
    QTest::newRow("small ASCII letters") << "tavasz" << 53;
    // SQLite's LIKE folds case only for ASCII letters, so capitals find the same 53 poems.
    // Accented capitals are not folded: "Ő" finds 8 poems where "ő" finds 89.
    QTest::newRow("capital ASCII letters fold") << "TAVASZ" << 53;
    QTest::newRow("small accented letter") << QStringLiteral("ő") << 89;
    QTest::newRow("capital accented letter does not fold") << QStringLiteral("Ő") << 8;
    QTest::newRow("accented capitals inside a word") << QStringLiteral("SZÍV") << 0;
    // Without an ESCAPE clause these characters have no special meaning to LIKE, including the
    // backslash.
    QTest::newRow("punctuation taken literally") << "!&:?{}\\" << 0;
    QTest::newRow("no hits") << "xyzzy" << 0;
    // Blanks are not trimmed: the pattern is "% tavasz %".
    QTest::newRow("blanks at the ends are kept") << " tavasz " << -1;
}

void tst_SearchPage::phrases()
{
    QFETCH(QString, phrase);
    QFETCH(int, hits);
    reset();
    search(phrase);

    // Wrapped in "%" on both sides, just as the program builds its statement.
    const QList<int> expected = expectedKeys(QLatin1Char('%') + phrase + QLatin1Char('%'));
    // Rows marked -1 check only that the program agrees with the independent query.
    if (hits >= 0)
        QCOMPARE(expected.size(), hits);
    QCOMPARE(shownKeys(), expected);
    QCOMPARE(counter(), QString::number(expected.size()));
    // A search brings the list page, index 0, to the front.
    QCOMPARE(pages()->currentIndex(), 0);
    QCOMPARE(phraseBox()->text(), phrase);
    const auto query = currentRecordOf(*m_form);
    QVERIFY(query->isOpen());
    // With hits the query stands on the first record; with none, recNo() is 0. bof() holds in both
    // cases.
    QCOMPARE(query->recNo(), expected.isEmpty() ? 0 : 1);
    QVERIFY(query->bof());
    QCOMPARE(m_probe->messages(), QStringList());

    // Each search starts again from the whole table.
    search(phrase);
    QCOMPARE(shownKeys(), expected);
}

namespace {
// Trace callback for sqlite3_trace_v2. For SQLITE_TRACE_STMT the last argument is the statement's
// UTF-8 text as prepared, and context is the QStringList passed at registration.
int collectStatements(unsigned type, void *context, void *, void *text)
{
    if (type == SQLITE_TRACE_STMT)
        static_cast<QStringList *>(context)->append(QString::fromUtf8(static_cast<const char *>(text)));
    return 0;
}
} // namespace

void tst_SearchPage::statementReachesSqliteVerbatim()
{
    QStringList statements;
    // The program's own connection, found by object name, so the trace sees exactly what the
    // search sends.
    sqlite3 *db = m_form->findChild<SqliteConnection *>(QStringLiteral("FDConnection1"))->handle();
    QCOMPARE(sqlite3_trace_v2(db, SQLITE_TRACE_STMT, collectStatements, &statements), SQLITE_OK);
    search(QStringLiteral("ab'c"));
    // Unregistered before the local list goes out of scope, so later statements cannot write into
    // a dead object.
    sqlite3_trace_v2(db, 0, nullptr, nullptr);

    // "ab'c" reaches SQLite with the apostrophe doubled: '%ab''c%' in each of the three LIKEs.
    const QString expected = QStringLiteral(
        "Select * FROM tbl_Data WHERE CIM like '%ab''c%' or DATUM like '%ab''c%' or VERS like '%ab''c%'");
    // Exactly two statements run: the search itself, then a count that wraps it between CR LF line
    // breaks.
    QCOMPARE(statements, (QStringList{expected, QStringLiteral("SELECT COUNT(*) FROM (\r\n") + expected
                                                    + QStringLiteral("\r\n) A")}));
}

void tst_SearchPage::patternLengthLimit_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<bool>("searched");

    // The pattern adds one "%" at each end; the engine's limit is 50,000 bytes of UTF-8.
    QTest::newRow("50,000 bytes of one-byte letters") << QString(49998, QLatin1Char('a')) << true;
    // 49,999 letters plus two "%" make 50,001 bytes, one past the limit.
    QTest::newRow("50,001 bytes of one-byte letters") << QString(49999, QLatin1Char('a')) << false;
    // This letter takes two bytes in UTF-8: 24,999 × 2 + 2 = 50,000 bytes, just within the limit.
    QTest::newRow("50,000 bytes of two-byte letters") << QString(24999, QChar(0x0151)) << true;
    // 25,000 × 2 + 2 = 50,002 bytes, over the limit.
    QTest::newRow("50,002 bytes of two-byte letters") << QString(25000, QChar(0x0151)) << false;
}

void tst_SearchPage::patternLengthLimit()
{
    QFETCH(QString, phrase);
    QFETCH(bool, searched);
    reset();
    // Emptied so that the comparison below sees only this search's messages.
    m_probe->clear();
    search(phrase);

    const auto query = currentRecordOf(*m_form);
    if (searched) {
        QCOMPARE(m_probe->messages(), QStringList());
        QVERIFY(query->isOpen());
        // The pattern is accepted but matches nothing, so the counter reads 0.
        QCOMPARE(counter(), QStringLiteral("0"));
        QCOMPARE(pages()->currentIndex(), 0);
        return;
    }
    // The probe records each box as title|text|icon|buttons|default. The text is SQLite's own
    // message for an over-long LIKE pattern, shown with the Critical icon.
    QCOMPARE(m_probe->messages(),
             QStringList{QStringLiteral("%1|LIKE or GLOB pattern too complex.|icon=%2|buttons=OK|default=OK")
                             .arg(TorneviApplication::instance()->title())
                             .arg(int(QMessageBox::Critical))});
    // The handler stopped where the engine refused: the list shows no poems, the rest stays.
    QVERIFY(!query->isOpen());
    auto *grid = child<DbGrid>("DBGrid1");
    // The grid is left without a current line.
    QCOMPARE(grid->drawnLineCount(), 1);
    QCOMPARE(grid->currentLine(), -1);
    // The counter keeps the 89 from the reset before the search, the search page stays in front,
    // and the phrase is kept for editing.
    QCOMPARE(counter(), QStringLiteral("89"));
    QCOMPARE(pages()->currentIndex(), 1);
    QCOMPARE(phraseBox()->text(), phrase);
    // The wait pointer must be gone within two seconds; waitPointer shows that it is cleared while
    // the box is still up.
    QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::overrideCursor(), 2000);

    // A reset afterwards brings every poem back and empties the phrase box.
    reset();
    QVERIFY(query->isOpen());
    QCOMPARE(counter(), QStringLiteral("89"));
    QCOMPARE(phraseBox()->text(), QString());
    QCOMPARE(pages()->currentIndex(), 0);
    // The reset adds no message of its own; only the one error remains.
    QCOMPARE(m_probe->messages().size(), 1);
}

// Pasted text may hold a NUL; it is refused before the query is touched.
void tst_SearchPage::nulInPhraseChangesNothing()
{
    // Leaves 53 hits in place, so the test can show that the refused phrase keeps them.
    search(QStringLiteral("tavasz"));
    m_probe->clear();
    const QString phrase = QStringLiteral("tav") + QChar(0) + QStringLiteral("asz");
    const auto query = currentRecordOf(*m_form);
    // Saved to prove that the query is neither re-prepared nor reopened.
    const QString statement = query->statementText();
    search(phrase);

    QCOMPARE(m_probe->messages().size(), 1);
    // The message names the character as U+0000; the whole text is printed if that check fails.
    QVERIFY2(m_probe->messages().constFirst().contains(QLatin1String("U+0000")), qPrintable(m_probe->messages().constFirst()));
    // Icon 3 is QMessageBox::Critical, the same icon as the SQLite refusal.
    QVERIFY(m_probe->messages().constFirst().contains(QLatin1String("|icon=3|")));
    QVERIFY(query->isOpen());
    QCOMPARE(query->statementText(), statement);
    QCOMPARE(query->recordCount(), 53);
    QCOMPARE(counter(), QStringLiteral("53"));
    QCOMPARE(pages()->currentIndex(), 1);
    QCOMPARE(phraseBox()->text(), phrase);
    // No override cursor at all, because no database work started.
    QVERIFY(!QGuiApplication::overrideCursor());
}

namespace {
// Sorts the override cursor into three cases: no cursor is "default", a 32×32 pixmap with its hot
// spot at 0,0 is "wait", and anything else is "other". A cursor built from a standard shape has a
// null pixmap, so it would count as "other".
QString pointerNow()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    if (!cursor)
        return QStringLiteral("default");
    const bool wait = cursor->pixmap().size() == QSize(32, 32) && cursor->hotSpot() == QPoint(0, 0);
    return wait ? QStringLiteral("wait") : QStringLiteral("other");
}

// The pointer when an error box comes up, and once the box has stayed up long enough for the
// timed reset; the box is then left to the message probe to answer.
class ReportWatch : public QObject
{
public:
    // Two entries for each message box shown: the pointer at its Show event, then after the wait
    // below.
    QStringList seen;

protected:
    // Installed on the whole application, it sees the Show events of every widget and acts only on
    // message boxes.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox *>(watched)) {
            seen << pointerNow();
            QElapsedTimer shown;
            shown.start();
            // qWait runs the event loop, so timers can fire while the box is up. It stops as soon
            // as no override cursor remains, or after two seconds.
            while (QGuiApplication::overrideCursor() && shown.elapsed() < 2000)
                QTest::qWait(10);
            seen << pointerNow();
        }
        // Returns false, so the box still receives its Show event and the probe can answer it.
        return false;
    }
};
} // namespace

void tst_SearchPage::waitPointer_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QStringList>("atListPage");   // pointer when the list page comes to the front
    QTest::addColumn<QStringList>("atReport");     // pointer as the error box comes up, then while it stays
    QTest::addColumn<QString>("afterClick");       // before the event loop runs again

    const QStringList none;
    QTest::newRow("search with hits: cleared as soon as the list is in front")
        << u"BitBtn1"_s << u"tavasz"_s << QStringList{u"wait"_s} << none << u"default"_s;
    QTest::newRow("search without hits") << u"BitBtn1"_s << u"xyzzy"_s << QStringList{u"wait"_s} << none << u"default"_s;
    QTest::newRow("reset") << u"BitBtn2"_s << u"tavasz"_s << QStringList{u"wait"_s} << none << u"default"_s;
    QTest::newRow("search SQLite refuses: up with the report, cleared by the timed reset while it shows")
        << u"BitBtn1"_s << QString(49999, QLatin1Char('a')) << none << QStringList{u"wait"_s, u"default"_s} << u"default"_s;
    QTest::newRow("phrase holding NUL: no database work, so no pointer with the report")
        << QStringLiteral("BitBtn1") << (QStringLiteral("tav") + QChar(0) + QStringLiteral("asz")) << none
        << QStringList{QStringLiteral("default"), QStringLiteral("default")} << QStringLiteral("default");
}

void tst_SearchPage::waitPointer()
{
    QFETCH(QString, button);
    QFETCH(QString, phrase);
    QFETCH(QStringList, atListPage);
    QFETCH(QStringList, atReport);
    QFETCH(QString, afterClick);
    // The reset's own wait pointer is allowed to clear before anything is watched.
    reset();
    showSearchPage();
    phraseBox()->setText(phrase);
    QTRY_COMPARE_WITH_TIMEOUT(pointerNow(), QStringLiteral("default"), 2000);

    QStringList seenAtListPage;
    // The connection dies with this object at the end of the test, so later tab changes cannot
    // write into seenAtListPage.
    QObject context;
    connect(pages(), &QTabWidget::currentChanged, &context, [&] { seenAtListPage << pointerNow(); });
    ReportWatch reports;
    // Installed only around the click: a box shown inside the click's handler is caught, and
    // nothing is caught outside it.
    qApp->installEventFilter(&reports);
    QTest::mouseClick(child<QPushButton>(qPrintable(button)), Qt::LeftButton);
    // Read as soon as the click returns, before any further events are processed.
    const QString seenAfterClick = pointerNow();
    qApp->removeEventFilter(&reports);

    QCOMPARE(seenAtListPage, atListPage);
    QCOMPARE(reports.seen, atReport);
    QCOMPARE(seenAfterClick, afterClick);
    // The pointer is left at the default for the next row.
    QTRY_COMPARE_WITH_TIMEOUT(pointerNow(), QStringLiteral("default"), 2000);
}

void tst_SearchPage::keys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("counterAfter");   // the phrase "tavasz" finds 53

    // Enter in the box presses nothing, because neither button is a default button (see layout()).
    QTest::newRow("Enter in the phrase box starts nothing") << "Edit1" << int(Qt::Key_Return) << "89";
    QTest::newRow("keypad Enter in the phrase box starts nothing") << "Edit1" << int(Qt::Key_Enter) << "89";
    QTest::newRow("Space on the search button searches") << "BitBtn1" << int(Qt::Key_Space) << "53";
    QTest::newRow("Enter on the search button searches") << "BitBtn1" << int(Qt::Key_Return) << "53";
    QTest::newRow("keypad Enter on the search button searches") << "BitBtn1" << int(Qt::Key_Enter) << "53";
    QTest::newRow("Enter on the reset button resets") << "BitBtn2" << int(Qt::Key_Return) << "89";
    QTest::newRow("Space on the reset button resets") << "BitBtn2" << int(Qt::Key_Space) << "89";
}

void tst_SearchPage::keys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, counterAfter);
    reset();
    showSearchPage();
    phraseBox()->setText(QStringLiteral("tavasz"));
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    QWidget *target = m_form->findChild<QWidget *>(focus);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);

    // The key goes to the focused widget, just as a user's key press would.
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(counter(), counterAfter);
    // Only the phrase-box rows stop here. The reset rows also expect "89" but go on to check the
    // list page and the grid's focus.
    if (counterAfter == QLatin1String("89") && focus == QLatin1String("Edit1")) {
        QCOMPARE(pages()->currentIndex(), 1);
        return;
    }
    // The list comes to the front, and the focus leaves the button for the grid.
    QCOMPARE(pages()->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>("DBGrid1"));
}

void tst_SearchPage::editHistory_data()
{
    QTest::addColumn<QString>("typed");     // into the emptied box
    QTest::addColumn<int>("pasted");        // characters pasted after it, 0 for none
    QTest::addColumn<QString>("button");    // pressed then, or none
    QTest::addColumn<QStringList>("undone");   // the phrase after one Ctrl+Z and after another

    // Typing alone can be undone: two Ctrl+Z leave the box empty.
    QTest::newRow("typed letters can be undone") << "tenger" << 0 << "" << QStringList{u""_s, u""_s};
    // A search drops the box's history, so Ctrl+Z leaves "tenger" in place.
    QTest::newRow("nothing to undo after a search") << "tenger" << 0 << "BitBtn1" << QStringList{u"tenger"_s, u"tenger"_s};
    // The reset empties the box and leaves nothing to undo.
    QTest::newRow("nothing to undo after the reset") << "tenger" << 0 << "BitBtn2" << QStringList{u""_s, u""_s};
    // The first Ctrl+Z removes the 35,000 pasted characters. The second finds nothing older, so
    // the typed "ab" stays.
    QTest::newRow("a long paste is undone, nothing before it") << "ab" << 35000 << "" << QStringList{u"ab"_s, u"ab"_s};
    // The refused phrase stays for mending, and the paste that made it too long can be undone.
    QTest::newRow("a search SQLite refuses keeps the paste undoable")
        << "ab" << 49999 << "BitBtn1" << QStringList{u"ab"_s, u"ab"_s};
}

// The box's undo history stays bounded: each paste of a long clipboard kept a megabyte in it.
void tst_SearchPage::editHistory()
{
    QFETCH(QString, typed);
    QFETCH(int, pasted);
    QFETCH(QString, button);
    QFETCH(QStringList, undone);
    reset();
    showSearchPage();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    QLineEdit *box = phraseBox();
    // The box needs focus for the typed keys and for Ctrl+V and Ctrl+Z to reach it.
    box->setFocus(Qt::MouseFocusReason);
    // The reset has left no undo history.
    QVERIFY(!box->isUndoAvailable());

    QTest::keyClicks(box, typed);
    if (pasted > 0) {
        QGuiApplication::clipboard()->setText(QString(pasted, QLatin1Char('x')));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        // The paste arrived whole, since the box sets no length cap.
        QCOMPARE(box->text().size(), typed.size() + pasted);
    }
    // Lets pending events from typing and pasting run before the probe is emptied and any button
    // is pressed.
    QCoreApplication::processEvents();
    m_probe->clear();
    if (!button.isEmpty()) {
        QTest::mouseClick(child<QPushButton>(qPrintable(button)), Qt::LeftButton);
        QCoreApplication::processEvents();
        // A successful search brings the list page to the front, so the test returns to the search
        // tab and refocuses the box before pressing Ctrl+Z.
        showSearchPage();
        box->setFocus(Qt::MouseFocusReason);
    }
    QStringList seen;
    // The first undo shows what one step takes back; the second shows that nothing older remains.
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        seen << box->text();
    }
    QCOMPARE(seen, undone);
    // Leaves the probe empty again, dropping the refused search's error box.
    m_probe->clear();
}

int main(int argc, char *argv[])
{
    // The program's own application class, not QTEST_MAIN's: its title() is part of the expected
    // error text.
    TorneviApplication app(argc, argv);
    tst_SearchPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SearchPage.moc"
