#include "SearchPage.h"

#include "DbActivity.h"
#include "GlyphStrip.h"
#include "PoemQuery.h"
#include "PoemStore.h"
#include "Tahoma.h"
#include "ui_SearchPage.h"

#include <QShowEvent>

#include <QKeyEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <iterator>

namespace {
// QLineEdit's undo history keeps a 16-byte entry for every character an edit removes or inserts,
// without limit: each paste of a long clipboard over the phrase kept a megabyte. Ordinary typing
// stays undoable up to this many characters; a longer edit is kept alone.
constexpr qsizetype EditHistoryChars = 4096;

// How one text became another: the common start, then the characters removed and inserted.
struct Change
{
    qsizetype at = 0;
    qsizetype removed = 0;
    qsizetype inserted = 0;
};

Change changeBetween(const QString &before, const QString &after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    const qsizetype head = std::mismatch(before.cbegin(), before.cbegin() + shorter, after.cbegin()).first - before.cbegin();
    const qsizetype tail = std::mismatch(before.crbegin(), before.crbegin() + (shorter - head), after.crbegin()).first
                           - before.crbegin();
    return {head, before.size() - head - tail, after.size() - head - tail};
}

// The cursor and selection, put back after setText() has moved them.
struct Caret
{
    int position;
    int start;
    int length;
};

Caret caretOf(const QLineEdit *box)
{
    return {box->cursorPosition(), box->selectionStart(), box->selectionLength()};
}

void restoreCaret(QLineEdit *box, Caret caret)
{
    if (caret.length == 0)
        box->setCursorPosition(caret.position);
    else if (caret.position == caret.start)   // selected backwards
        box->setSelection(caret.start + caret.length, -caret.length);
    else
        box->setSelection(caret.start, caret.length);
}
} // namespace

SearchPage::SearchPage(QWidget *parent) : DeferredPage(parent), ui(std::make_unique<Ui::SearchPage>())
{
    // The page is made before the page control takes it in; starting in the window's font spares
    // the phrase box a layout in the default font. The form makes the labels and the box bold
    // over it, before their text is laid out; the buttons keep the regular face.
    setFont(Tahoma::font(11));
}

SearchPage::~SearchPage() = default;

void SearchPage::createContents()
{
    ui->setupUi(this);
    fitLabels();
    applyGlyphs();
    connectButtons();
    trackPhraseEdits();
    if (m_phraseCleared)
        clearPhraseBox();
    if (m_hitCount >= 0)
        showHitCount(m_hitCount);
}

// The labels take the size of their text.
void SearchPage::fitLabels()
{
    ui->Label10->adjustSize();
    ui->Label11->adjustSize();
    ui->Label12->adjustSize();
}

void SearchPage::applyGlyphs()
{
    ui->BitBtn1->setIcon(GlyphStrip::icon(QStringLiteral(":/glyphs/search_hand.png")));
    ui->BitBtn2->setIcon(GlyphStrip::icon(QStringLiteral(":/glyphs/reset_hand.png")));
}

void SearchPage::connectButtons()
{
    connect(ui->BitBtn1, &QPushButton::clicked, this, &SearchPage::BitBtn1Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &SearchPage::BitBtn2Click);
    ui->BitBtn1->installEventFilter(this);
    ui->BitBtn2->installEventFilter(this);
}

// Enter presses the focused button. Qt's auto-default buttons do that too, but they tell assistive
// tools that the focused one is the window's default button and never that it stopped being so: a
// screen reader went on naming the search button the default after the page was left.
bool SearchPage::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == ui->BitBtn1 || watched == ui->BitBtn2) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            static_cast<QPushButton *>(watched)->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SearchPage::setStore(PoemStore *store)
{
    m_store = store;
}

void SearchPage::clearPhrase()
{
    if (!hasContents()) {
        m_phraseCleared = true;
        return;
    }
    clearPhraseBox();
}

// setText() rather than clear(), which keeps the text it removes in the undo history: an undo
// would bring back the form's placeholder or the phrase the reset took away.
void SearchPage::clearPhraseBox()
{
    ui->Edit1->setText(QString());
    m_editedChars = 0;
}

void SearchPage::showHitCount(int count)
{
    if (!hasContents()) {
        m_hitCount = count;
        return;
    }
    ui->Label12->setText(QString::number(count));
    ui->Label12->adjustSize();
}

// The wait pointer shows from the click until the page has shown the result. After a failure
// the report comes once the request is over, so the store's timed reset can clear the pointer
// while the report is up.
void SearchPage::ask(const std::function<bool()> &request, Phrase phrase)
{
    DbActivity::Request running;
    if (!request()) {
        running.fail();
        emit requestFailed(m_store->errorString());
        return;
    }
    // Only once the query is open again: a failed reset keeps the phrase.
    if (phrase == Phrase::Clear)
        clearPhrase();
    else
        forgetPhraseEdits();
    showHitCount(m_store->query()->recordCount());
    emit listPageWanted();
    running.finish();
}

void SearchPage::BitBtn1Click()
{
    makeContents();
    if (m_store)
        ask([this] { return m_store->search(ui->Edit1->text()); }, Phrase::Keep);
}

void SearchPage::BitBtn2Click()
{
    if (m_store)
        ask([this] { return m_store->showAll(); }, Phrase::Clear);
}

void SearchPage::trackPhraseEdits()
{
    QLineEdit *box = ui->Edit1;
    m_phrase = box->text();
    connect(box, &QLineEdit::selectionChanged, this, [this] { m_selected = ui->Edit1->selectionLength(); });
    // textEdited comes before textChanged, so the edit is measured against the text before it.
    connect(box, &QLineEdit::textEdited, this, &SearchPage::phraseEdited);
    connect(box, &QLineEdit::textChanged, this, [this](const QString &text) { m_phrase = text; });
}

void SearchPage::phraseEdited(const QString &text)
{
    // An undo takes nothing into the history: it leaves the edit there to be redone.
    if (ui->Edit1->isRedoAvailable())
        return;
    // A paste over the same text changes nothing visible, yet the history took in the whole
    // selection twice: removed and inserted again.
    const qsizetype removed = std::max(changeBetween(m_phrase, text).removed, m_selected);
    m_editedChars += removed + (text.size() - m_phrase.size() + removed);
    m_beforeLastEdit = m_phrase;
    if (m_editedChars > EditHistoryChars && !m_cutPending) {
        m_cutPending = true;
        // Once the box has finished its own change.
        QMetaObject::invokeMethod(this, &SearchPage::keepOnlyLastEdit, Qt::QueuedConnection);
    }
}

// setText() empties the history; the latest edit is then made again as one edit, so that one
// undo still takes it back and nothing older is kept.
void SearchPage::keepOnlyLastEdit()
{
    m_cutPending = false;
    if (m_editedChars <= EditHistoryChars)
        return;   // a search or the reset has emptied the history meanwhile
    QLineEdit *box = ui->Edit1;
    const QString after = box->text();
    const Change change = changeBetween(m_beforeLastEdit, after);
    const Caret caret = caretOf(box);
    {
        // The box ends with the text it has; those who follow it see no change on the way.
        const QSignalBlocker quiet(box);
        box->setText(m_beforeLastEdit);
        box->setSelection(int(change.at), int(change.removed));
        box->insert(after.mid(change.at, change.inserted));
        restoreCaret(box, caret);
    }
    m_selected = box->selectionLength();
    m_editedChars = change.removed + change.inserted;
}

// After a search the phrase stays for the next one, its history does not.
void SearchPage::forgetPhraseEdits()
{
    QLineEdit *box = ui->Edit1;
    if (box->isUndoAvailable() || box->isRedoAvailable()) {
        const Caret caret = caretOf(box);
        const QSignalBlocker quiet(box);
        box->setText(box->text());
        restoreCaret(box, caret);
    }
    m_selected = box->selectionLength();
    m_editedChars = 0;
}
