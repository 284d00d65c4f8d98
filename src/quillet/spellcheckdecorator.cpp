// SPDX-License-Identifier: MIT
#include <quillet/highlighter.h>
#include <quillet/spellcheckdecorator.h>
#include <quillet/speller.h>

#include <zulocalizedstring.h>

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

    bool handleContextMenu(QContextMenuEvent *event);
    QPoint menuPosition(const QContextMenuEvent *event, int wordEnd) const;
    void replaceWord(int start, int length, const QString &word);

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

    // On the heap and watched: the edit (and with it this decorator) may be deleted while the
    // menu's own event loop runs, and it would delete a stack menu a second time.
    const QPointer<SpellCheckDecorator> alive(q_func());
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
    const QPoint where = menuPosition(event, start + length);
    QAction *chosen = menu->exec(where);
    if (!alive || !menu) {
        return true;
    }
    // Read what was chosen before the menu and its actions go.
    const bool ignoreChosen = chosen == ignore;
    const bool addChosen = chosen == add;
    const QVariant replacement = chosen ? chosen->data() : QVariant();
    delete menu.data();
    if (!highlighter || !edit) {
        return true;
    }
    if (ignoreChosen) {
        highlighter->ignoreWord(word);
    } else if (addChosen) {
        highlighter->addWordToDictionary(word);
    } else if (replacement.isValid()) {
        replaceWord(start, length, replacement.toString());
    }
    return true;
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

void SpellCheckDecoratorPrivate::replaceWord(int start, int length, const QString &word)
{
    QTextCursor cursor(edit->document());
    cursor.beginEditBlock();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    cursor.insertText(word);
    cursor.endEditBlock();
    edit->setTextCursor(cursor);
}

SpellCheckDecorator::SpellCheckDecorator(QTextEdit *edit)
    : QObject(edit)
    , d_ptr(new SpellCheckDecoratorPrivate(this))
{
    Q_D(SpellCheckDecorator);
    d->edit = edit;
    if (edit) {
        edit->installEventFilter(this);
        edit->viewport()->installEventFilter(this);
        // The new highlighter checks on its own first turn of the event loop.
        d->highlighter = new Highlighter(edit, QColor());
        d->highlighter->setParent(this);
        d->highlighter->setDecorator(this);
    }
}

SpellCheckDecorator::~SpellCheckDecorator()
{
    Q_D(SpellCheckDecorator);
    if (d->highlighter) {
        if (d->highlighter->parent() == this) {
            delete d->highlighter.data();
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
