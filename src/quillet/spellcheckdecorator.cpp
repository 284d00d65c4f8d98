// SPDX-License-Identifier: MIT
#include <quillet/highlighter.h>
#include <quillet/spellcheckdecorator.h>

#include <zulocalizedstring.h>

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>

namespace Quillet {

class SpellCheckDecoratorPrivate
{
public:
    bool handleContextMenu(QContextMenuEvent *event);
    void replaceWord(int start, int length, const QString &word);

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

    QMenu menu(edit);
    const QStringList suggestions = highlighter->suggestionsForWord(word, 10);
    QList<QAction *> replaceActions;
    for (const QString &s : suggestions) {
        replaceActions.append(menu.addAction(s));
    }
    if (suggestions.isEmpty()) {
        menu.addAction(zuI18nc("@item:inmenu", "No Suggestions"))->setEnabled(false);
    }
    menu.addSeparator();
    QAction *ignore = menu.addAction(zuI18nc("@action:inmenu", "Ignore"));
    QAction *add = menu.addAction(zuI18nc("@action:inmenu", "Add to Dictionary"));
    // Where the keyboard asks, the menu opens at the word.
    QPoint where = event->globalPos();
    if (event->reason() != QContextMenuEvent::Mouse) {
        QTextCursor c(edit->document());
        c.setPosition(start + length);
        where = edit->viewport()->mapToGlobal(edit->cursorRect(c).bottomLeft());
    }
    QPointer<QAction> chosen = menu.exec(where);
    if (!chosen || !highlighter || !edit) {
        return true;
    }
    if (chosen == ignore) {
        highlighter->ignoreWord(word);
    } else if (chosen == add) {
        highlighter->addWordToDictionary(word);
    } else if (replaceActions.contains(chosen)) {
        replaceWord(start, length, chosen->text().remove(QLatin1Char('&')));
    }
    return true;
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
    , d_ptr(new SpellCheckDecoratorPrivate)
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
