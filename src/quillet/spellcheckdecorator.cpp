// SPDX-License-Identifier: MIT
#include <quillet/highlighter.h>
#include <quillet/spellcheckdecorator.h>
#include <quillet/speller.h>

#include <zulocalizedstring.h>

#include "highlighter_p.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>

namespace Quillet {

class SpellCheckDecoratorPrivate
{
    Q_DECLARE_PUBLIC(SpellCheckDecorator)
public:
    explicit SpellCheckDecoratorPrivate(SpellCheckDecorator *q)
        : q_ptr(q)
    { }

    struct MenuChoice
    {
        enum Kind { None, Ignore, Add, Replace } kind = None;
        QString replacement;
    };

    bool handleContextMenu(QContextMenuEvent *event);
    QPoint menuPosition(const QContextMenuEvent *event, int wordEnd) const;
    MenuChoice runMenu(const QString &word, const QPoint &where);
    void applyChoice(const MenuChoice &choice, const QString &word, int start, int length);
    void replaceWord(int start, int length, const QString &oldWord, const QString &newWord);

    SpellCheckDecorator *const q_ptr;
    QPointer<QTextEdit> edit;
    QPointer<Highlighter> highlighter;
};

bool SpellCheckDecoratorPrivate::handleContextMenu(QContextMenuEvent *event)
{
    if (!edit || !highlighter || edit->isReadOnly()) {
        return false;
    }
    int position;
    if (event->reason() == QContextMenuEvent::Mouse) {
        position =
            edit->cursorForPosition(edit->viewport()->mapFromGlobal(event->globalPos())).position();
    } else {
        position = edit->textCursor().position();
    }
    int start = 0;
    int length = 0;
    if (!highlighter->misspelledWordAt(position, &start, &length)) {
        return false;
    }
    QTextCursor cursor(edit->document());
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    const QString word = cursor.selectedText();

    // The edit, and with it this decorator, may be deleted while the menu runs its own loop.
    const QPointer<SpellCheckDecorator> alive(q_func());
    const MenuChoice choice = runMenu(word, menuPosition(event, start + length));
    if (!alive || !highlighter || !edit) {
        return true;
    }
    applyChoice(choice, word, start, length);
    return true;
}

// Shows the suggestions for @p word and returns what was chosen. Touches nothing of the
// decorator once the menu has returned: it may be gone by then.
SpellCheckDecoratorPrivate::MenuChoice SpellCheckDecoratorPrivate::runMenu(const QString &word,
                                                                           const QPoint &where)
{
    // On the heap and watched: were the edit deleted during exec(), it would delete a stack
    // menu a second time.
    const QPointer<QMenu> menu = new QMenu(edit);
    const QStringList suggestions = highlighter->suggestionsForWord(word, 10);
    for (const QString &s : suggestions) {
        // A word's '&' is no accelerator; the word itself travels in the action's data.
        QString text = s;
        text.replace(QLatin1Char('&'), QLatin1String("&&"));
        menu->addAction(text)->setData(s);
    }
    if (suggestions.isEmpty()) {
        menu->addAction(zuI18nc("@item:inmenu", "No Suggestions"))->setEnabled(false);
    }
    menu->addSeparator();
    QAction *ignore = menu->addAction(zuI18nc("@action:inmenu", "Ignore"));
    QAction *add = menu->addAction(zuI18nc("@action:inmenu", "Add to Dictionary"));
    // The personal dictionary would refuse it (a very long run of letters, say).
    add->setEnabled(Speller::isAcceptableWord(word));
    QAction *chosen = menu->exec(where);
    MenuChoice choice;
    if (!menu) {
        return choice;
    }
    if (chosen == ignore) {
        choice.kind = MenuChoice::Ignore;
    } else if (chosen == add) {
        choice.kind = MenuChoice::Add;
    } else if (chosen && chosen->data().isValid()) {
        choice.kind = MenuChoice::Replace;
        choice.replacement = chosen->data().toString();
    }
    delete menu.data();
    return choice;
}

void SpellCheckDecoratorPrivate::applyChoice(const MenuChoice &choice, const QString &word,
                                             int start, int length)
{
    switch (choice.kind) {
    case MenuChoice::Ignore:
        highlighter->ignoreWord(word);
        break;
    case MenuChoice::Add:
        highlighter->addWordToDictionary(word);
        break;
    case MenuChoice::Replace:
        replaceWord(start, length, word, choice.replacement);
        break;
    case MenuChoice::None:
        break;
    }
}

// Where the keyboard asks, the menu opens at the word.
QPoint SpellCheckDecoratorPrivate::menuPosition(const QContextMenuEvent *event, int wordEnd) const
{
    if (event->reason() == QContextMenuEvent::Mouse) {
        return event->globalPos();
    }
    QTextCursor c(edit->document());
    c.setPosition(wordEnd);
    return edit->viewport()->mapToGlobal(edit->cursorRect(c).bottomLeft());
}

// Replaces @p oldWord at @p start, if it is still there: the document may have changed while
// the menu was open, and another text must never be overwritten.
void SpellCheckDecoratorPrivate::replaceWord(int start, int length, const QString &oldWord,
                                             const QString &newWord)
{
    QTextCursor cursor(edit->document());
    if (start + length >= edit->document()->characterCount()) {
        return;
    }
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    if (cursor.selectedText() != oldWord) {
        return;
    }
    cursor.beginEditBlock();
    cursor.insertText(newWord);
    cursor.endEditBlock();
    edit->setTextCursor(cursor);
}

namespace {

// The highlighter an earlier decorator of this document left with it, else a new one.
Highlighter *highlighterFor(QTextEdit *edit)
{
    if (!edit) {
        return nullptr;
    }
    if (Highlighter *h = HighlighterPrivate::takeLeftBehind(edit)) {
        return h;
    }
    return new Highlighter(edit, QColor());
}

} // namespace

SpellCheckDecorator::SpellCheckDecorator(QTextEdit *edit)
    : SpellCheckDecorator(edit, highlighterFor(edit))
{ }

SpellCheckDecorator::SpellCheckDecorator(QTextEdit *edit, Highlighter *highlighter)
    : QObject(edit)
    , d_ptr(new SpellCheckDecoratorPrivate(this))
{
    Q_D(SpellCheckDecorator);
    d->edit = edit;
    if (edit) {
        edit->installEventFilter(this);
        edit->viewport()->installEventFilter(this);
    }
    if (highlighter) {
        // A new highlighter checks on its own first turn of the event loop; one that has checked
        // before looks at its blocks again through this decorator.
        highlighter->setParent(this);
        setHighlighter(highlighter);
    }
}

SpellCheckDecorator::~SpellCheckDecorator()
{
    Q_D(SpellCheckDecorator);
    if (d->highlighter) {
        if (d->highlighter->parent() == this) {
            // On a large document it ends its checking and goes with the document instead.
            if (!HighlighterPrivate::leaveWithDocument(d->highlighter)) {
                delete d->highlighter.data();
            }
        } else {
            // Not ours to delete: end its checking all the same.
            d->highlighter->setDecorator(nullptr);
            d->highlighter->setDocument(nullptr);
        }
    }
}

Highlighter *SpellCheckDecorator::highlighter() const
{
    Q_D(const SpellCheckDecorator);
    return d->highlighter;
}

void SpellCheckDecorator::setHighlighter(Highlighter *highlighter)
{
    Q_D(SpellCheckDecorator);
    if (d->highlighter == highlighter) {
        return;
    }
    if (d->highlighter) {
        d->highlighter->setDecorator(nullptr);
        if (d->highlighter->parent() == this) {
            delete d->highlighter.data();
        }
    }
    d->highlighter = highlighter;
    if (highlighter) {
        highlighter->setDecorator(this);
        // Blocks are now filtered through this decorator.
        highlighter->rehighlight();
    }
}

QTextEdit *SpellCheckDecorator::textEdit() const
{
    Q_D(const SpellCheckDecorator);
    return d->edit;
}

bool SpellCheckDecorator::blockNeedsChecking(const QString &blockText) const
{
    Q_UNUSED(blockText);
    return true;
}

bool SpellCheckDecorator::eventFilter(QObject *watched, QEvent *event)
{
    Q_D(SpellCheckDecorator);
    if (event->type() == QEvent::ContextMenu && d->edit
        && (watched == d->edit || watched == d->edit->viewport())) {
        return d->handleContextMenu(static_cast<QContextMenuEvent *>(event));
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Quillet
