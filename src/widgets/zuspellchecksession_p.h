// SPDX-License-Identifier: MIT
#ifndef ZUSPELLCHECKSESSION_P_H
#define ZUSPELLCHECKSESSION_P_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocumentFragment>

class QTextDocument;

namespace Quillet {
class Dialog;
} // namespace Quillet

// The document as an interactive check found it, for Cancel to put back. Most documents carry
// one block format and one character format throughout; for them the text and the two formats
// say everything, and taking them costs a fraction of copying the document into a fragment,
// which on a large text held up the start of the check.
class DocumentSnapshot
{
public:
    DocumentSnapshot() = default;
    explicit DocumentSnapshot(const QTextDocument *document);

    // Writes the snapshot at @p cursor, which stands in an emptied document.
    void restore(QTextCursor &cursor) const;

private:
    static bool hasUniformFormats(const QTextDocument *document);

    QTextBlockFormat m_blockFormat;
    QTextCharFormat m_charFormat;
    bool m_uniform = false;
    QString m_text;
    QTextDocumentFragment m_rich;
};

/*
 * One interactive spell check. The dialog reports positions in its own buffer, a copy of the
 * document made when the check started with its corrections applied; the user may edit the
 * document while the dialog waits. The shown word is followed by a cursor; any other position is
 * mapped through the part of the text the user's edits left alone. A word is written or shown
 * only when the document still holds it at the mapped place; otherwise the dialog is given the
 * current text to check again.
 */
class ZuSpellCheckSession : public QObject
{
public:
    ZuSpellCheckSession(Quillet::Dialog *dialog, QTextDocument *document);

    // The document position of buffer position @p bufferPos holding @p text, or -1.
    int map(int bufferPos, const QString &text) const;
    void showWord(int bufferPos, int docPos, int length);
    void corrected(int bufferPos, const QString &oldWord, const QString &newWord);
    // A check that starts over in a new dialog keeps what the first one knew.
    void continueFrom(const ZuSpellCheckSession *previous);
    // Gives the dialog the current text; the check starts over with it.
    void resync();

    Quillet::Dialog *const dialog;
    const QPointer<QTextDocument> document;
    QString buffer; // the dialog's buffer as it stands
    QTextCursor word; // the word the dialog shows, moved along by edits around it
    int wordBufferPos = -1;
    DocumentSnapshot before;
    int undoStepsAfterCorrections = -1;
    bool resyncPending = false;
    bool restarted = false; // the check went on in a new dialog
    bool userEdited = false;
    bool editedSinceSync = false;
    bool madeCorrections = false;
    // The corrections form the document's last undo step, so one undo takes them all back.
    bool correctionsAreLastStep = false;
    int writing = 0;

private:
    int mapThroughEdits(int bufferPos, int length) const;
    void edited();
};

#endif
