// SPDX-License-Identifier: MIT
#ifndef QUILLET_HIGHLIGHTER_H
#define QUILLET_HIGHLIGHTER_H

#include <parlo6quillet_export.h>

#include <QColor>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextLayout>

#include <memory>

class QTextEdit;

namespace Quillet {

class HighlighterPrivate;
class SpellCheckDecorator;

/**
 * Marks misspelt words of a QTextEdit with the spell-check underline.
 *
 * Each block's result is kept with the block, so a block is checked again only when its text,
 * the language or the word lists change: typing in one paragraph rechecks that paragraph only.
 * A large document is checked in slices: what fits in a short time budget is checked at once,
 * the rest while the event loop is idle, the visible blocks first, until every block is marked.
 * Every recheck of the whole document (another language, an ignored or added word,
 * rehighlight(), setActive()) takes the same way and keeps the old marks until each block has
 * its new ones. A long block is checked a piece at a time, and after an edit only around it.
 *
 * The highlighter keeps its result in the blocks' user data (QTextBlock::userData()). The marks
 * are not formats of the document: they are painted over the edit's viewport, for the blocks in
 * view only, so marking costs no relayout, leaves toPlainText(), toHtml() and the undo stack
 * alone, and does not go to paper with QTextEdit::print(). Formats that a derived class sets in
 * highlightBlock() are formats of the document as with any QSyntaxHighlighter.
 */
class PARLO6QUILLET_EXPORT Highlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    /**
     * Attaches to @p edit's document; the edit becomes the parent. An invalid @p color marks in
     * red. Checks in the default language until setCurrentLanguage() is called.
     */
    explicit Highlighter(QTextEdit *edit, const QColor &color = QColor());
    ~Highlighter() override;

    /** The language checked in; empty means the default language. */
    QString currentLanguage() const;
    /** Checks in @p language from now on (empty = the default language) and rehighlights. */
    void setCurrentLanguage(const QString &language);
    /** Whether the current language has a dictionary; without one nothing is marked. */
    bool spellCheckerFound() const;

    /**
     * Rechecks every block in time-budgeted slices, the visible ones first; the old marks stay
     * until each block has its new ones. Hides QSyntaxHighlighter::rehighlight(), which would
     * check the whole document at once.
     */
    void rehighlight();

    /** Whether the highlighter marks words (true when made). */
    bool isActive() const;
    /** An inactive highlighter marks nothing. */
    void setActive(bool active);

    /** The colour of the underline. */
    QColor misspelledColor() const;

    /** Whether @p word is misspelt in the current language. */
    bool isWordMisspelled(const QString &word) const;
    /** At most @p max corrections for @p word, best first; all of them for a negative @p max. */
    QStringList suggestionsForWord(const QString &word, int max = 10) const;
    /** Accepts @p word for this session and unmarks it. */
    void ignoreWord(const QString &word);
    /** Adds @p word to the personal dictionary and unmarks it. */
    void addWordToDictionary(const QString &word);

    /**
     * Finds the misspelt word at or just before document position @p position; sets @p start
     * and @p length (document positions) and returns true when there is one.
     */
    bool misspelledWordAt(int position, int *start, int *length) const;

    /**
     * The misspelt words of @p block as they are marked: block positions and the underline
     * format. Empty for a block not checked yet or not to be checked; while a block waits for
     * its recheck, its old marks, moved with any edit.
     */
    QList<QTextLayout::FormatRange> misspelledRanges(const QTextBlock &block) const;

    /** True when no block waits for its idle-time check. */
    bool isCheckingComplete() const;

    /** The decorator that uses this highlighter; null when none does. */
    SpellCheckDecorator *decorator() const;

protected:
    /** For the library's derived highlighters: takes over their private object @p dd. */
    Highlighter(HighlighterPrivate &dd, QTextEdit *edit, const QColor &color);
    /** Does nothing: the marks are not formats. A derived class may set formats here. */
    void highlightBlock(const QString &text) override;

    std::unique_ptr<HighlighterPrivate> const d_ptr;

private:
    friend class SpellCheckDecorator;
    void setDecorator(SpellCheckDecorator *decorator);

    Q_DECLARE_PRIVATE(Highlighter)
};

} // namespace Quillet

#endif
