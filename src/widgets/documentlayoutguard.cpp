// SPDX-License-Identifier: MIT
#include "documentlayoutguard.h"

#include <QAbstractTextDocumentLayout>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <utility>

namespace {

// A lazy layout lays the document out from the top in turns of the event loop; until it is
// done, the last block has no lines. A document with a null page size is not laid out at all.
bool layoutUnderWay(const QTextDocument *document)
{
    if (document->pageSize().isNull()) {
        return false;
    }
    const QTextBlock last = document->lastBlock();
    return last.isVisible() && last.layout()->lineCount() == 0;
}

} // namespace

void DocumentLayoutGuard::attach(QTextDocument *document)
{
    if (!document->findChild<DocumentLayoutGuard *>(QString(), Qt::FindDirectChildrenOnly)) {
        new DocumentLayoutGuard(document);
    }
}

void DocumentLayoutGuard::follow(QTextEdit *edit)
{
    attach(edit->document());
    // QTextEdit::setDocument() ends with textChanged(), before anything can edit the new
    // document through the edit.
    connect(edit, &QTextEdit::textChanged, edit,
            [edit, guarded = QPointer<QTextDocument>(edit->document())]() mutable {
                if (edit->document() != guarded) {
                    guarded = edit->document();
                    attach(guarded);
                }
            });
}

DocumentLayoutGuard::DocumentLayoutGuard(QTextDocument *document)
    : QObject(document)
{
    // Before the layout hears of the change: what is added to the change here is laid out with
    // it, in the same walk.
    connect(document, &QTextDocument::contentsChange, this, &DocumentLayoutGuard::contentsChange);
    connect(document, &QTextDocument::documentLayoutChanged, this,
            &DocumentLayoutGuard::watchLayout);
    watchLayout();
}

QTextDocument *DocumentLayoutGuard::document() const
{
    return static_cast<QTextDocument *>(parent());
}

void DocumentLayoutGuard::contentsChange(int from, int removed, int added)
{
    QTextDocument *doc = document();
    const int length = doc->characterCount();
    // A load first empties the document, then fills it anew, and Qt lays a new document out
    // from the top by itself.
    if (length <= 1) {
        return;
    }
    if (removed == 0 && added == length) {
        // Qt's own layout of the new document starts now; it has nothing to mend.
        loadLayoutStarting = true;
        return;
    }
    if (layoutUnderWay(doc)) {
        doc->markContentsDirty(from, length - from);
    } else if (removed == 0 && added == 0) {
        doc->markContentsDirty(from, doc->findBlock(from).length());
    }
}

void DocumentLayoutGuard::watchLayout()
{
    if (QAbstractTextDocumentLayout *layout = document()->documentLayout()) {
        connect(layout, &QAbstractTextDocumentLayout::update, this,
                &DocumentLayoutGuard::layoutUpdated, Qt::UniqueConnection);
    }
}

// What the guard cannot see coming, QTextDocument::markContentsDirty() above all (as
// QSyntaxHighlighter uses it), is mended after the layout's walk.
void DocumentLayoutGuard::layoutUpdated()
{
    QTextDocument *doc = document();
    if (std::exchange(loadLayoutStarting, false) || mending || !layoutUnderWay(doc)) {
        return;
    }
    QTextBlock block = doc->begin();
    while (block.isValid() && (!block.isVisible() || block.layout()->lineCount() > 0)) {
        block = block.next();
    }
    if (block.isValid() && leftBehind(block)) {
        mending = true;
        doc->markContentsDirty(block.position(), doc->characterCount() - block.position());
        mending = false;
    }
}

// Whether @p block, the first without lines, was passed by a walk that took the layout for done
// or went on beyond it. A block never placed is still to come for a lazy layout; else asking for
// its place settles it, as a lazy layout lays it out then.
bool DocumentLayoutGuard::leftBehind(const QTextBlock &block) const
{
    if (block.layout()->position().y() <= 0) {
        return false;
    }
    document()->documentLayout()->blockBoundingRect(block);
    return block.layout()->lineCount() == 0;
}
