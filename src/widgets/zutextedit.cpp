// SPDX-License-Identifier: MIT
#include "zutextedit.h"
#include "zutextedit_p.h"

#include "documentlayoutguard.h"
#include "ownedit_p.h"
#include "zuspellchecksession_p.h"
#include "zutextdecorator.h"
#include "zutexteditfind_p.h"

#include <zucursor.h>
#include <zulocalizedstring.h>
#include <zumessagebox.h>
#include <zustandardaction.h>
#include <zustandardshortcut.h>

#include <quillet/backgroundchecker.h>
#include <quillet/configdialog.h>
#include <quillet/dialog.h>
#include <quillet/highlighter.h>
#include <quillet/settings.h>
#include <quillet/spellcheckdecorator.h>
#include <quillet/speller.h>

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextToSpeech>

#include <cmath>

namespace {

// Extends a QTextEdit with configurable keys, pasting of HTML as plain text, a read-only look,
// spell checking, find and replace, a context menu and speech. Keys run through one table, which
// both the shortcut override and the key press consult. Background checking hangs on a decorator
// holding a highlighter; when it is switched off, the editor's own highlighter is parked on the
// document and can be taken up again. An interactive check joins a dialog to a
// ZuSpellCheckSession, whose position mapping must succeed before a correction is written. Find
// and replace is handed to a controller.
bool listMatches(QList<QKeySequence> (*list)(), const QKeySequence &combination)
{
    return list().contains(combination);
}

// Packs the key and the modifier bits into one int, the form QKeySequence takes. Ctrl+C, for
// example, is 0x43 | 0x04000000 = 0x04000043.
int combinationOf(const QKeyEvent *event)
{
    return event->key() | int(event->modifiers());
}

// Sets both roles in every colour group, so the colour stays the same whether the window is
// active, inactive or disabled.
void setBaseAndWindow(QPalette &palette, const QColor &color)
{
    palette.setBrush(QPalette::All, QPalette::Base, QBrush(color));
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(color));
}

} // namespace

// The public constructors create this object before the QTextEdit base exists, so q may only be
// stored here. Whatever needs a working editor belongs in init().
ZuTextEditPrivate::ZuTextEditPrivate(ZuTextEdit *q)
    : q_ptr(q)
    , paletteWasCustom(false)
    , spellCheckOn(Quillet::Settings().checkerEnabledByDefault())
    , findReplaceOn(true)
    , tabItemShown(true)
    , autoCorrectButtonShown(false)
    , findController(std::make_unique<ZuTextEditFindController>(q))
{ }

// The speech object is also a child of the editor. Deleting it here takes it off the child list,
// so QObject does not delete it a second time.
ZuTextEditPrivate::~ZuTextEditPrivate()
{
    delete activeDecorator;
    findController.reset();
    delete menuSpeller;
    delete speech;
}

// Called from the editor's constructor bodies, when the QTextEdit part is complete and d_ptr is
// set.
void ZuTextEditPrivate::init()
{
    Q_Q(ZuTextEdit);
    ZuCursor::setAutoHideCursor(q, true, false);
    DocumentLayoutGuard::follow(q);
    // A language picked in the spell check dialog reaches the editor as its own languageChanged
    // signal, and this connection stores it. The setter emits the same signal, but the nested call
    // finds nothing changed and returns, which ends the loop.
    QObject::connect(q, &ZuTextEdit::languageChanged, q, &ZuTextEdit::setSpellCheckingLanguage);
}

ZuTextEdit::ZuTextEdit(const QString &text, QWidget *parent)
    : ZuTextEdit(*new ZuTextEditPrivate(this), text, parent)
{ }

ZuTextEdit::ZuTextEdit(QWidget *parent)
    : ZuTextEdit(*new ZuTextEditPrivate(this), parent)
{ }

// Takes ownership of dd; a subclass passes its own private object this way.
ZuTextEdit::ZuTextEdit(ZuTextEditPrivate &dd, const QString &text, QWidget *parent)
    : QTextEdit(text, parent)
    , d_ptr(&dd)
{
    d_ptr->init();
}

ZuTextEdit::ZuTextEdit(ZuTextEditPrivate &dd, QWidget *parent)
    : QTextEdit(parent)
    , d_ptr(&dd)
{
    d_ptr->init();
}

ZuTextEdit::~ZuTextEdit()
{
    // A highlighter clears its marks when it goes; the document must not report that as an
    // edit to receivers that may be half destroyed along with this widget's window.
    Q_D(ZuTextEdit);
    const QSignalBlocker blocker(document());
    // The order matters: clearDecorator() may turn the live highlighter into the dormant one, and
    // the next call then decides whether that one may stay with the document.
    clearDecorator();
    d->releaseDormantHighlighter();
    // A receiver of the document's signals may delete the editor in the middle of one of the
    // editor's own writes. Qt goes on with that edit after the signal, so a document the editor
    // owns stays until the event loop turns instead of going with the widget.
    if (d->findController->writesToDocument()) {
        QTextDocument *doc = document();
        // The editor may own the document through objects in between, so the whole parent chain is
        // searched. A document owned elsewhere is left alone.
        for (QObject *owner = doc->parent(); owner; owner = owner->parent()) {
            if (owner == this) {
                // Without this the widget's destructor would delete the document along with its
                // other children, before the deferred deletion could run.
                doc->setParent(nullptr);
                doc->deleteLater();
                break;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Keys

// The editor's rows run its own slots and virtuals, so the table is a member of the class it
// befriends; read-only rows are skipped in the one place that tests it.
const ZuTextEditPrivate::ShortcutRow ZuTextEditPrivate::shortcutRows[] = {
    {ZuStandardShortcut::copy, false, false, [](ZuTextEditPrivate &d) { d.q_func()->copy(); }},
    {ZuStandardShortcut::paste, false, false, [](ZuTextEditPrivate &d) { d.q_func()->paste(); }},
    {ZuStandardShortcut::cut, false, false, [](ZuTextEditPrivate &d) { d.q_func()->cut(); }},
    {ZuStandardShortcut::undo, false, true, [](ZuTextEditPrivate &d) { d.q_func()->undo(); }},
    {ZuStandardShortcut::redo, false, true, [](ZuTextEditPrivate &d) { d.q_func()->redo(); }},
    {ZuStandardShortcut::deleteWordBack, false, true,
     [](ZuTextEditPrivate &d) { d.q_func()->deleteWordBack(); }},
    {ZuStandardShortcut::deleteWordForward, false, true,
     [](ZuTextEditPrivate &d) { d.q_func()->deleteWordForward(); }},
    {ZuStandardShortcut::backwardWord, false, false,
     [](ZuTextEditPrivate &d) { d.moveCursor(QTextCursor::WordLeft); }},
    {ZuStandardShortcut::forwardWord, false, false,
     [](ZuTextEditPrivate &d) { d.moveCursor(QTextCursor::WordRight); }},
    {ZuStandardShortcut::next, false, false,
     [](ZuTextEditPrivate &d) { d.movePage(QTextCursor::Down); }},
    {ZuStandardShortcut::prior, false, false,
     [](ZuTextEditPrivate &d) { d.movePage(QTextCursor::Up); }},
    {ZuStandardShortcut::begin, false, false,
     [](ZuTextEditPrivate &d) { d.moveCursor(QTextCursor::Start); }},
    {ZuStandardShortcut::end, false, false,
     [](ZuTextEditPrivate &d) { d.moveCursor(QTextCursor::End); }},
    {ZuStandardShortcut::beginningOfLine, false, false,
     [](ZuTextEditPrivate &d) { d.moveCursor(QTextCursor::StartOfLine); }},
    {ZuStandardShortcut::endOfLine, false, false,
     [](ZuTextEditPrivate &d) { d.moveCursor(QTextCursor::EndOfLine); }},
    {ZuStandardShortcut::find, true, false, [](ZuTextEditPrivate &d) { d.q_func()->slotFind(); }},
    {ZuStandardShortcut::findNext, true, false,
     [](ZuTextEditPrivate &d) { d.q_func()->slotFindNext(); }},
    {ZuStandardShortcut::findPrev, true, false,
     [](ZuTextEditPrivate &d) { d.q_func()->slotFindPrevious(); }},
    {ZuStandardShortcut::replace, true, true,
     [](ZuTextEditPrivate &d) { d.q_func()->slotReplace(); }},
    {ZuStandardShortcut::pasteSelection, false, true,
     [](ZuTextEditPrivate &d) {
         // Where the platform has no mouse selection the text comes back empty, and nothing is
         // inserted.
         const QString text = QApplication::clipboard()->text(QClipboard::Selection);
         if (!text.isEmpty()) {
             d.q_func()->insertPlainText(text);
         }
     }},
};

// The first matching row in table order wins. With find and replace off, its rows are passed over,
// so their keys are not claimed and stay free for Qt or the application. The result points into
// the static table, and null means the key is not ours.
const ZuTextEditPrivate::ShortcutRow *ZuTextEditPrivate::shortcutFor(int combination) const
{
    const QKeySequence sequence(combination);
    for (const ShortcutRow &row : shortcutRows) {
        if (row.findReplace && !findReplaceOn) {
            continue;
        }
        if (listMatches(row.list, sequence)) {
            return &row;
        }
    }
    return nullptr;
}

bool ZuTextEdit::event(QEvent *event)
{
    Q_D(ZuTextEdit);
    // Accepting the override makes Qt deliver the key as an ordinary key press instead of firing a
    // window shortcut with the same combination. Select All has no row in the table; it is claimed
    // here and then handled by QTextEdit.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (d->shortcutFor(combinationOf(keyEvent)) || keyEvent->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void ZuTextEditPrivate::moveCursor(QTextCursor::MoveOperation op)
{
    Q_Q(ZuTextEdit);
    QTextCursor c = q->textCursor();
    // MoveAnchor drops a selection instead of extending it.
    c.movePosition(op, QTextCursor::MoveAnchor);
    q->setTextCursor(c);
}

// Moves line by line until a viewport height has been covered, so lines of different heights are
// measured as they are. The work is done on a copy of the cursor, and the view does not scroll
// during the loop, which keeps the rectangles comparable.
void ZuTextEditPrivate::movePage(QTextCursor::MoveOperation op)
{
    Q_Q(ZuTextEdit);
    const QTextCursor::MoveOperation back =
        op == QTextCursor::Down ? QTextCursor::Up : QTextCursor::Down;
    const QAbstractSlider::SliderAction scroll = op == QTextCursor::Down
        ? QAbstractSlider::SliderPageStepAdd
        : QAbstractSlider::SliderPageStepSub;
    QTextCursor c = q->textCursor();
    qreal previous = q->cursorRect(c).bottom();
    qreal travelled = 0;
    for (;;) {
        const qreal current = q->cursorRect(c).bottom();
        // At the first or last line the move fails; the cursor stays there and no page scroll is
        // triggered.
        if (!c.movePosition(op, QTextCursor::MoveAnchor)) {
            break;
        }
        travelled += std::abs(current - previous);
        previous = current;
        // The distance lags one move behind, and the step back makes up for it. With a viewport of
        // 100 and lines of 20, the sixth pass has measured 5 * 20 = 100 but moved six lines; going
        // back one leaves a net move of five.
        if (travelled >= q->viewport()->height()) {
            c.movePosition(back, QTextCursor::MoveAnchor);
            q->verticalScrollBar()->triggerAction(scroll);
            break;
        }
    }
    q->setTextCursor(c);
}

void ZuTextEdit::keyPressEvent(QKeyEvent *event)
{
    Q_D(ZuTextEdit);
    // QTextEdit sees a key only when no row matches, so a key the user has configured takes
    // precedence over Qt's built-in handling.
    if (const ZuTextEditPrivate::ShortcutRow *row = d->shortcutFor(combinationOf(event))) {
        // A row that is not allowed now still takes the key, so that it does not reach Qt.
        if (!row->writes || !isReadOnly()) {
            row->run(*d);
        }
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

// A selection is dropped first, so what goes is the text from the cursor back to the previous word
// start, not the selected text. Read-only is not tested here; the key table does that through its
// writes flag.
void ZuTextEdit::deleteWordBack()
{
    QTextCursor c = textCursor();
    c.clearSelection();
    c.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

void ZuTextEdit::deleteWordForward()
{
    QTextCursor c = textCursor();
    c.clearSelection();
    // NextWord stops at the start of the following word, so the space between goes too: with the
    // cursor at the front of "one two", "two" is left.
    c.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

// ---------------------------------------------------------------------------------------------
// Paste

namespace {

// Without rich text QTextEdit takes only text/plain, and would drop a clipboard or a drop that
// holds nothing but text/html: a copy from a browser, for instance.
bool offersOnlyHtml(const QTextEdit *edit, const QMimeData *source)
{
    return !edit->acceptRichText() && !source->hasText() && source->hasHtml();
}

} // namespace

// Must accept the same HTML-only data that insertFromMimeData() converts, otherwise Qt would
// refuse the paste or drop before it got there.
bool ZuTextEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return offersOnlyHtml(this, source) || QTextEdit::canInsertFromMimeData(source);
}

void ZuTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!offersOnlyHtml(this, source)) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData text;
    // The HTML is parsed and reduced to its text, so "<b>a</b>" is inserted as "a". Handing the
    // result to the base class keeps Qt's usual insertion behaviour.
    text.setText(QTextDocumentFragment::fromHtml(source->html()).toPlainText());
    QTextEdit::insertFromMimeData(&text);
}

// ---------------------------------------------------------------------------------------------
// Read-only and focus

void ZuTextEdit::setReadOnly(bool readOnly)
{
    Q_D(ZuTextEdit);
    if (readOnly) {
        // A second call must not get past this point: setPalette() below sets WA_SetPalette, so
        // paletteWasCustom would then record the editor's own palette as a custom one.
        if (isReadOnly()) {
            return;
        }
        clearDecorator();
        d->paletteWasCustom = testAttribute(Qt::WA_SetPalette);
        QPalette p = palette();
        const QColor c = p.brush(QPalette::Disabled, QPalette::Window).color();
        setBaseAndWindow(p, c);
        setPalette(p);
        QTextEdit::setReadOnly(true);
        return;
    }
    // Stands before the early return, so that a call on an editor that is already editable still
    // supplies a missing highlighter. Without focus, focusInEvent() does it later.
    if (hasFocus() && d->spellCheckOn && !d->activeDecorator) {
        createHighlighter();
    }
    if (!isReadOnly()) {
        return;
    }
    if (d->paletteWasCustom && testAttribute(Qt::WA_SetPalette)) {
        QPalette p = palette();
        const QColor c = p.brush(QPalette::Active, QPalette::Base).color();
        setBaseAndWindow(p, c);
        setPalette(p);
    } else {
        // An empty palette sets no roles of its own, so the widget goes back to the colours it
        // inherits.
        setPalette(QPalette());
    }
    QTextEdit::setReadOnly(false);
}

// The highlighter is made on first focus, so an editor that is never entered does not pay for one.
void ZuTextEdit::focusInEvent(QFocusEvent *event)
{
    Q_D(ZuTextEdit);
    if (d->spellCheckOn && !isReadOnly() && !d->activeDecorator) {
        createHighlighter();
    }
    QTextEdit::focusInEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Background spell checking

bool ZuTextEdit::checkSpellingEnabled() const
{
    Q_D(const ZuTextEdit);
    return d->spellCheckOn;
}

void ZuTextEdit::setCheckSpellingEnabled(bool check)
{
    Q_D(ZuTextEdit);
    Q_EMIT checkSpellingChanged(check);
    if (check == d->spellCheckOn) {
        return;
    }
    d->spellCheckOn = check;
    if (check) {
        // Without focus nothing is made yet; focusInEvent() sees the flag and creates the
        // highlighter when the user enters the editor.
        if (hasFocus()) {
            createHighlighter();
            if (!d->spellLanguage.isEmpty()) {
                setSpellCheckingLanguage(d->spellLanguage);
            }
        }
        return;
    }
    clearDecorator();
}

bool ZuTextEdit::shouldBlockBeSpellChecked(const QString &block) const
{
    Q_UNUSED(block)
    return true;
}

// Takes up the dormant highlighter if it belongs to the current document, and makes a new one
// otherwise. The language is set before the decorator is attached. Recording madeHighlighter is
// what later lets keepHighlighterDormant() tell this one from a highlighter the application
// supplied.
void ZuTextEdit::createHighlighter()
{
    Q_D(ZuTextEdit);
    Quillet::Highlighter *highlighter = d->wakeDormantHighlighter();
    if (!highlighter) {
        highlighter = new Quillet::Highlighter(this, QColor());
    }
    d->applyLanguage(highlighter);
    setHighlighter(highlighter);
    d->madeHighlighter = highlighter;
}

// The editor's language, where one is set and installed; checking stops where it is not.
void ZuTextEditPrivate::applyLanguage(Quillet::Highlighter *highlighter)
{
    if (spellLanguage.isEmpty() || languageInstalled) {
        highlighter->setCurrentLanguage(spellLanguage);
    }
    // This also switches a highlighter on again that keepHighlighterDormant() had made inactive.
    highlighter->setActive(languageInstalled);
}

// Made on first use and kept until the editor goes. It answers questions about dictionaries and
// backends; the highlighter and the dialog get their language separately.
Quillet::Speller *ZuTextEditPrivate::dictionaryLister()
{
    if (!menuSpeller) {
        menuSpeller = new Quillet::Speller(QString());
    }
    return menuSpeller;
}

void ZuTextEdit::setHighlighter(Quillet::Highlighter *highlighter)
{
    Q_D(ZuTextEdit);
    if (highlighter != d->dormantHighlighter) {
        // Two highlighters on one document would undo each other's marks.
        d->dropDormantHighlighter();
    }
    // If the dormant highlighter is the one being installed, it is in use from here on and must
    // not be dropped as dormant later.
    d->dormantHighlighter = nullptr;
    // A decorator made without a highlighter of its own, which it would otherwise make only to
    // have it deleted here.
    d->activeDecorator = new ZuTextDecorator(this, highlighter);
}

Quillet::Highlighter *ZuTextEdit::highlighter() const
{
    Q_D(const ZuTextEdit);
    return d->activeDecorator ? d->activeDecorator->highlighter() : nullptr;
}

void ZuTextEdit::addTextDecorator(Quillet::SpellCheckDecorator *decorator)
{
    Q_D(ZuTextEdit);
    d->activeDecorator = decorator;
}

// keepHighlighterDormant() has to come before the delete, because it takes the editor's own
// highlighter out of the decorator. With no decorator set, both steps do nothing.
void ZuTextEdit::clearDecorator()
{
    Q_D(ZuTextEdit);
    d->keepHighlighterDormant();
    delete d->activeDecorator;
    d->activeDecorator = nullptr;
}

// The highlighter this editor made stays with the document, inactive: its marks go in
// time-budgeted slices, and it goes with the document, which no longer walks its blocks then.
void ZuTextEditPrivate::keepHighlighterDormant()
{
    Q_Q(ZuTextEdit);
    Quillet::Highlighter *highlighter = activeDecorator ? activeDecorator->highlighter() : nullptr;
    // A highlighter supplied by the application, or one whose document the editor no longer shows,
    // is not kept and stays with its decorator.
    if (!highlighter || highlighter != madeHighlighter
        || highlighter->document() != q->document()) {
        return;
    }
    dropDormantHighlighter();
    highlighter->setActive(false);
    // As a child of the document the highlighter cannot outlive it, even when setDocument()
    // replaces that document.
    highlighter->setParent(q->document());
    activeDecorator->setHighlighter(nullptr);
    dormantHighlighter = highlighter;
}

// The dormant highlighter, active again and in the language a new one would have; null when there
// is none for the document shown now.
Quillet::Highlighter *ZuTextEditPrivate::wakeDormantHighlighter()
{
    Q_Q(ZuTextEdit);
    if (!dormantHighlighter || dormantHighlighter->document() != q->document()) {
        dropDormantHighlighter();
        return nullptr;
    }
    // Still inactive and still recorded as dormant at this point; applyLanguage() and
    // setHighlighter(), called next by createHighlighter(), complete the change.
    return dormantHighlighter;
}

void ZuTextEditPrivate::dropDormantHighlighter()
{
    // The document may have deleted the highlighter already; the guarded pointer is null then, and
    // deleting null does nothing.
    delete dormantHighlighter.data();
    dormantHighlighter = nullptr;
}

// When the editor goes, a dormant highlighter stays only on a document that goes with it.
void ZuTextEditPrivate::releaseDormantHighlighter()
{
    Q_Q(ZuTextEdit);
    if (!dormantHighlighter) {
        return;
    }
    // A document from outside has no link to the editor in its parent chain and may live on, so
    // the highlighter is removed from it.
    for (QObject *o = dormantHighlighter->document(); o; o = o->parent()) {
        if (o == q) {
            return;
        }
    }
    dropDormantHighlighter();
}

const QString &ZuTextEdit::spellCheckingLanguage() const
{
    Q_D(const ZuTextEdit);
    return d->spellLanguage;
}

// Stores the best dictionary for the language and whether there is one, passes both on to the live
// highlighter and announces the change. An empty language counts as installed and leaves the
// choice to the default.
void ZuTextEdit::setSpellCheckingLanguage(const QString &language)
{
    Q_D(ZuTextEdit);
    // A bare language ("de") is served by its best installed dictionary ("de_DE"); a language
    // without one is kept, so that the application reads back what it set, but said to be
    // unchecked rather than checked with no words known.
    const QString best =
        language.isEmpty() ? QString() : d->dictionaryLister()->bestLanguageFor(language);
    const QString chosen = best.isEmpty() ? language : best;
    const bool installed = language.isEmpty() || !best.isEmpty();
    // A dictionary added or removed since the last call changes the installed flag even when the
    // name is the same, and that counts as a change too.
    const bool changed = chosen != d->spellLanguage || installed != d->languageInstalled;
    // Stored before the signal goes out, because languageChanged calls this setter again and the
    // nested call must find the new values in place.
    d->spellLanguage = chosen;
    d->languageInstalled = installed;
    if (!changed) {
        return;
    }
    if (Quillet::Highlighter *h = highlighter()) {
        d->applyLanguage(h);
    }
    // A receiver of languageChanged may delete the editor, so the second signal is sent only if it
    // still exists.
    QPointer<ZuTextEdit> guard(this);
    Q_EMIT languageChanged(chosen);
    if (guard && !installed) {
        Q_EMIT spellCheckStatus(
            zuI18n("No dictionary for \"%1\" is installed: spell checking is off.", language));
    }
}

void ZuTextEdit::enableFindReplace(bool enabled)
{
    Q_D(ZuTextEdit);
    d->findReplaceOn = enabled;
}

// Read when the context menu is built, so a change shows from the next menu on.
void ZuTextEdit::showTabAction(bool show)
{
    Q_D(ZuTextEdit);
    d->tabItemShown = show;
}

// Read when a check starts; a dialog that is already open keeps its button as it was.
void ZuTextEdit::showAutoCorrectButton(bool show)
{
    Q_D(ZuTextEdit);
    d->autoCorrectButtonShown = show;
}

void ZuTextEdit::showSpellConfigDialog(const QString &windowIcon)
{
    Q_D(ZuTextEdit);
    Quillet::ConfigDialog dialog(this);
    if (!d->spellLanguage.isEmpty()) {
        dialog.setLanguage(d->spellLanguage);
    }
    if (!windowIcon.isEmpty()) {
        dialog.setWindowIcon(QIcon::fromTheme(windowIcon, dialog.windowIcon()));
    }
    if (dialog.exec()) {
        setSpellCheckingLanguage(dialog.language());
    }
}

// ---------------------------------------------------------------------------------------------
// Interactive spell check

void ZuTextEdit::checkSpelling()
{
    Q_D(ZuTextEdit);
    d->startSpellCheck(false);
}

// Differs from checkSpelling() in two ways: the dialog is a child of the editor itself, and the
// end or cancellation is reported through spellCheckingFinished or spellCheckingCanceled.
void ZuTextEdit::forceSpellChecking()
{
    Q_D(ZuTextEdit);
    d->startSpellCheck(true);
}

// The length comes before the position. Both must lie inside the document; showMisspelling()
// ensures that by mapping first. The user's own selection is replaced.
void ZuTextEdit::highlightWord(int length, int pos)
{
    QTextCursor c(document());
    c.setPosition(pos);
    c.setPosition(pos + length, QTextCursor::KeepAnchor);
    setTextCursor(c);
    ensureCursorVisible();
}

bool ZuTextEdit::highlightAllMatches() const
{
    Q_D(const ZuTextEdit);
    return d->findController->highlightsAllMatches();
}

void ZuTextEdit::setHighlightAllMatches(bool highlight)
{
    Q_D(ZuTextEdit);
    if (highlight == d->findController->highlightsAllMatches()) {
        return;
    }
    d->findController->setHighlightAllMatches(highlight);
    Q_EMIT highlightAllMatchesChanged(highlight);
}

// Opens a dialog and returns at once; the rest of the check runs through the connections made
// here. The previous session is given only when a check starts over, and hands on its snapshot.
void ZuTextEditPrivate::startSpellCheck(bool force, const ZuSpellCheckSession *previous)
{
    Q_Q(ZuTextEdit);
    if (q->document()->isEmpty()) {
        ZuMessageBox::information(q, zuI18n("Nothing to spell check."), QString(), QString(),
                                  ZuMessageBox::Notify);
        // Nothing was checked, but a caller waiting for the finished signal must still get it.
        if (force) {
            Q_EMIT q->spellCheckingFinished();
        }
        return;
    }
    // Made for the editor's language: loading the default dictionary first, only to change
    // it, costs more than the rest of the start on a large text.
    auto *checker = new Quillet::BackgroundChecker(spellLanguage);
    // A child of the editor's window at least, so that it stays above that window.
    auto *dialog = new Quillet::Dialog(checker, force ? q : q->window());
    // The dialog owns the checker and the session, and WA_DeleteOnClose deletes it on closing, so
    // the three go together. The lambdas may hold a plain session pointer because the dialog is
    // what calls them.
    checker->setParent(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->activeAutoCorrect(autoCorrectButtonShown);

    auto *session = new ZuSpellCheckSession(dialog, q->document());
    if (previous) {
        session->continueFrom(previous);
    }
    QObject::connect(dialog, &Quillet::Dialog::replace, q,
                     [this, session](const QString &oldWord, int pos, const QString &newWord) {
                         applyCorrection(session, oldWord, pos, newWord);
                     });
    QObject::connect(
        dialog, &Quillet::Dialog::misspelling, q,
        [this, session](const QString &word, int pos) { showMisspelling(session, word, pos); });
    QObject::connect(dialog, &Quillet::Dialog::autoCorrect, q,
                     &ZuTextEdit::spellCheckerAutoCorrect);
    QObject::connect(dialog, &Quillet::Dialog::spellCheckDone, q, [this, session, force] {
        if (session->resyncPending) {
            // The walk ended on text the user had changed: check the current text anew.
            session->restarted = true;
            startSpellCheck(force, session);
            return;
        }
        endSpellCheck();
    });
    QObject::connect(dialog, &Quillet::Dialog::cancel, q,
                     [this, session] { restoreAfterCancel(session); });
    QObject::connect(dialog, &Quillet::Dialog::spellCheckStatus, q, &ZuTextEdit::spellCheckStatus);
    QObject::connect(dialog, &Quillet::Dialog::languageChanged, q, &ZuTextEdit::languageChanged);
    if (force) {
        // Slots run in the order they were connected, so the handler above has already set
        // restarted when this one reads it. Finished is then left to the new check, which also
        // reports it if the text has become empty.
        QObject::connect(dialog, &Quillet::Dialog::spellCheckDone, q, [q, session] {
            if (!session->restarted) {
                Q_EMIT q->spellCheckingFinished();
            }
        });
        QObject::connect(dialog, &Quillet::Dialog::cancel, q, &ZuTextEdit::spellCheckingCanceled);
    }
    // The buffer is handed over after the connections are made, so no signal about it can be
    // missed.
    dialog->setBuffer(session->buffer);
    dialog->show();
}

void ZuTextEditPrivate::applyCorrection(ZuSpellCheckSession *session, const QString &oldWord,
                                        int pos, const QString &newWord)
{
    if (oldWord == newWord) {
        return;
    }
    const int docPos = session->map(pos, oldWord);
    if (docPos < 0) {
        // The word the dialog shows is no longer where it was: write nothing, check again.
        session->resync();
        return;
    }
    QTextCursor c(session->document);
    {
        // The scope covers endEditBlock(), since the change is signalled there. Were it to end
        // sooner, edited() would take the correction for something the user typed.
        OwnEdit writing(session->writing);
        // Joining puts consecutive corrections into one undo step: after three of them a single
        // undo restores the text. Once the user has edited, each correction opens a step of its
        // own, so that it does not merge with the typing.
        if (session->correctionsAreLastStep) {
            c.joinPreviousEditBlock();
        } else {
            c.beginEditBlock();
        }
        c.setPosition(docPos);
        c.setPosition(docPos + int(oldWord.size()), QTextCursor::KeepAnchor);
        c.insertText(newWord);
        c.endEditBlock();
    }
    // Comes after the edit block is closed, because corrected() records the number of undo steps
    // as it stands now.
    session->corrected(pos, oldWord, newWord);
}

void ZuTextEditPrivate::showMisspelling(ZuSpellCheckSession *session, const QString &word, int pos)
{
    Q_Q(ZuTextEdit);
    if (session->document != q->document()) {
        return; // the editor shows another document now; its positions are not the check's
    }
    const int docPos = session->map(pos, word);
    if (docPos < 0) {
        session->resync();
        return;
    }
    // Remembers the word under a cursor that moves with edits, so a following replace at this
    // position finds it even if the user has typed in front of it.
    session->showWord(pos, docPos, int(word.size()));
    q->highlightWord(int(word.size()), docPos);
}

void ZuTextEditPrivate::endSpellCheck()
{
    Q_Q(ZuTextEdit);
    // A new cursor stands at position 0 without a selection, so the last word shown is no longer
    // marked.
    q->setTextCursor(QTextCursor(q->document()));
    if (Quillet::Highlighter *h = q->highlighter()) {
        h->rehighlight();
    }
}

void ZuTextEditPrivate::restoreAfterCancel(ZuSpellCheckSession *session)
{
    Q_Q(ZuTextEdit);
    QTextDocument *doc = session->document;
    // setDocument() may have deleted the checked document, or put another in its place whose
    // cursor is none of the check's business.
    if (!doc) {
        return;
    }
    // Undo is used only while the top undo step is known to hold the corrections and nothing else.
    // The step count must still match the one recorded after the last correction, since otherwise
    // undo() would take back something different.
    if (session->madeCorrections && !session->userEdited && session->correctionsAreLastStep
        && doc->isUndoRedoEnabled()
        && doc->availableUndoSteps() == session->undoStepsAfterCorrections) {
        // Only the check's own corrections happened: take them back, history and all.
        OwnEdit writing(session->writing);
        doc->undo();
    } else if (session->userEdited || session->madeCorrections) {
        // The user edited meanwhile (or the corrections cannot be undone): restore as one step
        // of its own, so that nothing typed is lost for good.
        OwnEdit writing(session->writing);
        QTextCursor c(doc);
        // Removal and restoring share one edit block, so a single undo brings back the text as it
        // was before Cancel. The removal must come first, because restore() expects an emptied
        // document.
        c.beginEditBlock();
        c.select(QTextCursor::Document);
        c.removeSelectedText();
        session->before.restore(c);
        c.endEditBlock();
    }
    // If the editor shows another document by now, the checked one has been restored, but the
    // cursor and marks on display are left alone.
    if (doc == q->document()) {
        endSpellCheck();
    }
}

// ---------------------------------------------------------------------------------------------
// Context menu

void ZuTextEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // A receiver of the announcement, or a window closing while the menu runs, may delete this
    // editor and with it the menu, its child.
    const QPointer<ZuTextEdit> self(this);
    const QPointer<QMenu> menu = mousePopupMenu();
    if (!menu) {
        return;
    }
    Q_EMIT aboutToShowContextMenu(menu);
    if (menu && self) {
        menu->exec(event->globalPos());
    }
    // The menu from mousePopupMenu() belongs to the caller. The pointer is null if the menu went
    // with the editor, and the delete then does nothing.
    delete menu.data();
}

QMenu *ZuTextEdit::mousePopupMenu()
{
    Q_D(ZuTextEdit);
    QMenu *menu = createStandardContextMenu();
    if (!menu) {
        return nullptr;
    }
    // These pointers belong to the previous menu, which may be gone. Left in place, one could
    // match the address of a new action and popupActionTriggered() would run the wrong command.
    d->checkSpellingItem = nullptr;
    d->autoSpellCheckItem = nullptr;
    d->allowTabulationsItem = nullptr;
    d->languageSubmenu = nullptr;
    // Reports each entry of the menu, including those with a connection of their own;
    // popupActionTriggered() ignores the ones it does not know.
    connect(menu, &QMenu::triggered, this,
            [d](QAction *action) { d->popupActionTriggered(action); });
    const bool empty = document()->isEmpty();

    // Qt's standard menu of an editable text: Undo, Redo, separator, Cut, Copy, Paste, Delete,
    // separator, Select All. Clear goes in front of the eighth entry, directly after Delete. An
    // edit whose links take the mouse gets "Copy Link Location" after Copy, which moves Clear up
    // one; a read-only menu is shorter and gets no Clear.
    constexpr int clearEntryIndex = 7;
    if (!isReadOnly()) {
        const QList<QAction *> actions = menu->actions();
        if (actions.size() > clearEntryIndex) {
            QAction *clear = ZuStandardAction::create(ZuStandardAction::Clear, menu);
            connect(clear, &QAction::triggered, this, [d] { d->clearAllText(); });
            clear->setEnabled(!empty);
            menu->insertAction(actions.at(clearEntryIndex), clear);
        }
    }
    if (!isReadOnly()) {
        d->addSpellingEntries(menu, empty);
    }
    if (d->findReplaceOn) {
        d->addFindEntries(menu, empty);
    }
    menu->addSeparator();
    QAction *speak =
        menu->addAction(QIcon::fromTheme(QStringLiteral("preferences-desktop-text-to-speech")),
                        zuI18n("Speak Text"));
    speak->setEnabled(!empty);
    connect(speak, &QAction::triggered, this, &ZuTextEdit::slotSpeakText);
    return menu;
}

void ZuTextEditPrivate::addSpellingEntries(QMenu *menu, bool empty)
{
    Q_Q(ZuTextEdit);
    menu->addSeparator();
    // Without a spelling backend the check entries are left out, and their pointers stay null from
    // mousePopupMenu().
    if (!dictionaryLister()->availableBackends().isEmpty()) {
        checkSpellingItem = menu->addAction(
            QIcon::fromTheme(QStringLiteral("tools-check-spelling")), zuI18n("Check Spelling..."));
        checkSpellingItem->setEnabled(!empty);
        if (q->checkSpellingEnabled()) {
            addLanguageSubmenu(menu);
        }
        autoSpellCheckItem = menu->addAction(zuI18n("Auto Spell Check"));
        autoSpellCheckItem->setCheckable(true);
        autoSpellCheckItem->setChecked(q->checkSpellingEnabled());
        menu->addSeparator();
    }
    if (tabItemShown) {
        allowTabulationsItem = menu->addAction(zuI18n("Allow Tabulations"));
        allowTabulationsItem->setCheckable(true);
        // The entry is the reverse of the property: when Tab moves the focus, it cannot insert a
        // tabulation.
        allowTabulationsItem->setChecked(!q->tabChangesFocus());
    }
}

// Uses menuSpeller directly and so relies on dictionaryLister() having been called, as
// addSpellingEntries() does just before.
void ZuTextEditPrivate::addLanguageSubmenu(QMenu *menu)
{
    Q_Q(ZuTextEdit);
    languageSubmenu = new QMenu(zuI18n("Spell Checking Language"), menu);
    auto *group = new QActionGroup(languageSubmenu);
    group->setExclusive(true);
    // With no language set, the default one is ticked, since that is what an empty name stands
    // for.
    const QString checkedCode =
        spellLanguage.isEmpty() ? menuSpeller->defaultLanguage() : spellLanguage;
    const QMap<QString, QString> dictionaries = menuSpeller->availableDictionaries();
    // The map goes from the name shown to the language code. The code is kept as the action's
    // data, and is what gets compared and later set.
    for (auto it = dictionaries.cbegin(); it != dictionaries.cend(); ++it) {
        QAction *entry = languageSubmenu->addAction(it.key());
        entry->setCheckable(true);
        entry->setChecked(it.value() == checkedCode);
        entry->setData(it.value());
        group->addAction(entry);
        QObject::connect(
            entry, &QAction::triggered, entry,
            [q, entry] { q->setSpellCheckingLanguage(entry->data().toString()); },
            Qt::DirectConnection);
    }
    menu->addMenu(languageSubmenu);
}

void ZuTextEditPrivate::addFindEntries(QMenu *menu, bool empty)
{
    Q_Q(ZuTextEdit);
    QAction *find = ZuStandardAction::create(ZuStandardAction::Find, menu);
    QAction *findNext = ZuStandardAction::create(ZuStandardAction::FindNext, menu);
    QAction *findPrev = ZuStandardAction::create(ZuStandardAction::FindPrev, menu);
    QObject::connect(find, &QAction::triggered, q, &ZuTextEdit::slotFind);
    QObject::connect(findNext, &QAction::triggered, q, &ZuTextEdit::slotFindNext);
    QObject::connect(findPrev, &QAction::triggered, q, &ZuTextEdit::slotFindPrevious);
    if (empty) {
        find->setEnabled(false);
        findNext->setEnabled(false);
        findPrev->setEnabled(false);
    } else {
        // Next and previous continue an existing search, so they stay disabled until there is one.
        findNext->setEnabled(findController->hasFindRun());
        findPrev->setEnabled(findController->hasFindRun());
    }
    menu->addSeparator();
    menu->addAction(find);
    menu->addAction(findNext);
    menu->addAction(findPrev);
    if (!q->isReadOnly()) {
        QAction *replace = ZuStandardAction::create(ZuStandardAction::Replace, menu);
        QObject::connect(replace, &QAction::triggered, q, &ZuTextEdit::slotReplace);
        replace->setEnabled(!empty);
        menu->addAction(replace);
    }
}

void ZuTextEditPrivate::popupActionTriggered(QAction *action)
{
    Q_Q(ZuTextEdit);
    if (!action) {
        return;
    }
    if (action == checkSpellingItem) {
        startSpellCheck(false);
    } else if (action == autoSpellCheckItem) {
        // The new state comes from the editor, not from the tick on the action, which Qt has
        // already flipped by now.
        q->setCheckSpellingEnabled(!q->checkSpellingEnabled());
    } else if (action == allowTabulationsItem) {
        q->setTabChangesFocus(!q->tabChangesFocus());
    }
}

// Removes the text through a cursor, so the user can undo it; QTextEdit::clear() would empty the
// undo history as well.
void ZuTextEditPrivate::clearAllText()
{
    Q_Q(ZuTextEdit);
    QTextCursor c = q->textCursor();
    c.beginEditBlock();
    c.movePosition(QTextCursor::Start);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    c.endEditBlock();
}

// ---------------------------------------------------------------------------------------------
// Find and replace

void ZuTextEdit::slotFind()
{
    Q_D(ZuTextEdit);
    d->findController->showFindDialog();
}

void ZuTextEdit::slotDoFind()
{
    Q_D(ZuTextEdit);
    d->findController->startFind();
}

void ZuTextEdit::slotFindNext()
{
    Q_D(ZuTextEdit);
    d->findController->findNext();
}

void ZuTextEdit::slotFindPrevious()
{
    Q_D(ZuTextEdit);
    d->findController->findPrevious();
}

// Another name for slotReplace(): it opens the dialog and changes no text itself.
void ZuTextEdit::replace()
{
    slotReplace();
}

void ZuTextEdit::slotReplace()
{
    Q_D(ZuTextEdit);
    d->findController->showReplaceDialog();
}

void ZuTextEdit::slotDoReplace()
{
    Q_D(ZuTextEdit);
    d->findController->startReplace();
}

void ZuTextEdit::slotReplaceNext()
{
    Q_D(ZuTextEdit);
    d->findController->replaceNext();
}

// ---------------------------------------------------------------------------------------------
// Speech

void ZuTextEdit::slotSpeakText()
{
    Q_D(ZuTextEdit);
    const QTextCursor c = textCursor();
    // A selection is read on its own; without one the whole text is.
    const QString text = c.hasSelection() ? c.selectedText() : toPlainText();
    // The speech engine is created on first use and then kept, so editors that never speak do not
    // load one.
    if (!d->speech) {
        d->speech = new QTextToSpeech(this);
    }
    d->speech->say(text);
}
