// SPDX-License-Identifier: MIT
#include "zuspellchecksession_p.h"

#include <quillet/dialog.h>
#include <textdiff_p.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

// Keeps an interactive spell check in step with a document the user may go on editing, and can put
// back the text it started from. The snapshot stores plain text with two formats when formatting
// is uniform, and a rich fragment otherwise. The session turns dialog positions into document
// positions: through a cursor for the word on show, through the common start and end of the two
// texts for others. Callers map first, write second, and report the write with corrected(). A
// failed map leads to resync(), after which map() refuses positions until the dialog has the new
// text.
DocumentSnapshot::DocumentSnapshot(const QTextDocument *document)
    : m_blockFormat(document->begin().blockFormat())
    , m_charFormat(document->begin().charFormat())
    , m_uniform(hasUniformFormats(document))
{
    if (m_uniform) {
        m_text = document->toRawText();
    } else {
        m_rich = QTextDocumentFragment(document);
    }
}

void DocumentSnapshot::restore(QTextCursor &cursor) const
{
    if (!m_uniform) {
        cursor.insertFragment(m_rich);
        return;
    }
    // The emptied document's one block keeps formats the user may have given it.
    cursor.setBlockFormat(m_blockFormat);
    cursor.setBlockCharFormat(m_charFormat);
    // The paragraph separators of the raw text become blocks with the cursor's formats.
    cursor.insertText(m_text, m_charFormat);
}

// No frames, tables, lists or objects, and every block and every fragment alike.
bool DocumentSnapshot::hasUniformFormats(const QTextDocument *document)
{
    // The checks run from cheap to costly: frames first, tables included, then the first block,
    // and last the walk over the fragments. Format indexes are compared instead of formats, since
    // equal formats in one document share an index.
    if (!document->rootFrame()->childFrames().isEmpty()) {
        return false;
    }
    const QTextBlock first = document->begin();
    const int blockFormat = first.blockFormatIndex();
    const int charFormat = first.charFormatIndex();
    if (first.blockFormat().objectIndex() != -1 || first.charFormat().objectIndex() != -1
        || first.charFormat().isImageFormat()) {
        return false;
    }
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (block.blockFormatIndex() != blockFormat || block.charFormatIndex() != charFormat) {
            return false;
        }
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormatIndex() != charFormat) {
                return false;
            }
        }
    }
    return true;
}

// The dialog is the parent, so the session goes when the dialog does. The buffer and the snapshot
// are both taken here, before any correction.
ZuSpellCheckSession::ZuSpellCheckSession(Quillet::Dialog *dialog, QTextDocument *document)
    : QObject(dialog)
    , dialog(dialog)
    , document(document)
    , buffer(document->toPlainText())
    , word(document)
    , before(document)
{
    connect(document, &QTextDocument::contentsChange, this, [this] { edited(); });
}

int ZuSpellCheckSession::map(int bufferPos, const QString &text) const
{
    if (resyncPending || !document) {
        return -1;
    }
    int docPos = bufferPos;
    // An unset wordBufferPos is -1 and matches no real position.
    if (bufferPos == wordBufferPos) {
        docPos = word.selectionStart();
    } else if (editedSinceSync) {
        docPos = mapThroughEdits(bufferPos, int(text.size()));
    }
    // characterCount() includes the final paragraph separator, hence the minus one. Without this
    // test setPosition() could be given a place outside the text.
    if (docPos < 0 || docPos + text.size() > document->characterCount() - 1) {
        return -1;
    }
    QTextCursor c(document);
    c.setPosition(docPos);
    c.setPosition(docPos + int(text.size()), QTextCursor::KeepAnchor);
    return c.selectedText() == text ? docPos : -1;
}

// The text before and after what the user changed is the same in the buffer and the
// document; a position there maps, one inside the change does not.
int ZuSpellCheckSession::mapThroughEdits(int bufferPos, int length) const
{
    const QString current = document->toPlainText();
    const int prefix = Quillet::commonPrefix(current, buffer);
    const int suffix =
        Quillet::commonSuffix(current, buffer, int(qMin(current.size(), buffer.size())) - prefix);
    // Example: the buffer is "one teh two" and the document "one big teh two", so prefix is 4 and
    // suffix 7. "teh" at 4 ends at 7, past the prefix, but 4 >= 11 - 7 puts it in the suffix, and
    // it maps to 4 + 15 - 11 = 8.
    if (bufferPos + length <= prefix) {
        return bufferPos;
    }
    if (bufferPos >= buffer.size() - suffix) {
        return int(bufferPos + current.size() - buffer.size());
    }
    return -1;
}

void ZuSpellCheckSession::showWord(int bufferPos, int docPos, int length)
{
    wordBufferPos = bufferPos;
    word.setPosition(docPos);
    word.setPosition(docPos + length, QTextCursor::KeepAnchor);
}

void ZuSpellCheckSession::corrected(int bufferPos, const QString &oldWord, const QString &newWord)
{
    buffer.replace(bufferPos, oldWord.size(), newWord);
    wordBufferPos = -1;
    madeCorrections = true;
    // After a user edit the corrections no longer form one undo step, so the count is left alone
    // and Cancel falls back to the snapshot.
    if (!userEdited) {
        correctionsAreLastStep = true;
        undoStepsAfterCorrections = document->availableUndoSteps();
    }
}

// Takes the oldest snapshot, so that Cancel goes back to before the first dialog. Setting
// userEdited rules out the undo path, which would take back only the corrections of the new
// session.
void ZuSpellCheckSession::continueFrom(const ZuSpellCheckSession *previous)
{
    before = previous->before;
    userEdited = true;
}

void ZuSpellCheckSession::resync()
{
    if (resyncPending) {
        return;
    }
    resyncPending = true;
    // Queued, so that the dialog does not get a new buffer while it is still emitting the signal
    // that led here. With the session as context the call is dropped if the session goes first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            resyncPending = false;
            if (!document) {
                return;
            }
            buffer = document->toPlainText();
            editedSinceSync = false;
            wordBufferPos = -1;
            dialog->setBuffer(buffer);
        },
        Qt::QueuedConnection);
}

void ZuSpellCheckSession::edited()
{
    // The session's own writes also emit contentsChange; while writing is non-zero they do not
    // count as the user's.
    if (writing) {
        return;
    }
    userEdited = true;
    editedSinceSync = true;
    correctionsAreLastStep = false;
}
