// SPDX-License-Identifier: MIT
#ifndef DOCUMENTLAYOUTGUARD_H
#define DOCUMENTLAYOUTGUARD_H

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QStringView>

class QTextBlock;
class QTextDocument;
class QTextEdit;
class QTextOption;

/*
 * Works around the ways in which Qt's document layout leaves blocks without lines: undrawn, of
 * no height, until they are edited.
 *
 * - An edit made while the lazy layout of a load is still under way makes Qt's walk place the
 *   blocks not laid out yet without laying them out, and then take the layout for done (or go
 *   on beyond them). Such an edit either lays out everything from itself to where the lazy
 *   layout had got, which then goes on, or the rest of the document after the walk, whichever is
 *   less; what comes without notice, QTextDocument::markContentsDirty() above all, is mended
 *   after the walk.
 * - A change of the first block's own character format reaches the layout as an empty range,
 *   and the layout clears the block's lines without laying it out again.
 *
 * It also spares every walk of the layout the search for each block's writing direction, a look
 * into the block's text unless something fixes the direction: a document without a
 * right-to-left character gets left-to-right as its default text option, the direction every
 * block would find anyway. The first right-to-left character lets the blocks find their own
 * again. The option is not part of the text: neither undo nor the HTML export sees it.
 *
 * One guard per document, its child, so that it follows the document into any editor.
 */
class DocumentLayoutGuard : public QObject
{
    Q_OBJECT

public:
    /** Guards @p document, once however often it is called. */
    static void attach(QTextDocument *document);
    /** Guards every document that @p edit shows, from now on. */
    static void follow(QTextEdit *edit);
    /** Whether @p text holds a character of class R or AL, one a block finds its direction by. */
    static bool hasRightToLeft(QStringView text);
    /**
     * Whether the text Qt's HTML reader makes of @p html may hold such a character: one written
     * in it, or one that an entity stands for. An entity this does not know counts as one.
     */
    static bool htmlMayHoldRightToLeft(QStringView html);

    /**
     * While it lives, a load into @p document is known to hold no right-to-left character when
     * its source, the plain text or HTML given to the editor, shows that it holds none: the guard
     * then spares itself a document-sized copy of the loaded text to look for one.
     */
    class Load
    {
    public:
        enum Source { PlainText, Html };
        Load(QTextDocument *document, QStringView source, Source kind);
        ~Load();
        Q_DISABLE_COPY_MOVE(Load)

    private:
        QPointer<DocumentLayoutGuard> guard;
    };

private:
    explicit DocumentLayoutGuard(QTextDocument *document);

    QTextDocument *document() const;
    void contentsChange(int from, int removed, int added);
    void watchLayout();
    void layoutUpdated();
    bool leftBehind(const QTextBlock &block) const;
    void chooseDirection();
    void setLeftToRight();
    void restoreNaturalDirection();
    void setOption(const QTextOption &option);

    // The document's default direction is left-to-right because this guard made it so.
    bool leftToRightSet = false;
    // The layout's next walk is its own new start, nothing to mend.
    bool restartExpected = false;
    QSizeF lastPageSize;
    bool mending = false;
    // A load under way brings no right-to-left character, as its source shows.
    bool loadLeftToRight = false;
};

#endif
