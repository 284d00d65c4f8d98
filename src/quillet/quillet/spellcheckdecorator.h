// SPDX-License-Identifier: MIT
#ifndef QUILLET_SPELLCHECKDECORATOR_H
#define QUILLET_SPELLCHECKDECORATOR_H

#include <parlo6quillet_export.h>

#include <QObject>

#include <memory>

class QTextEdit;

namespace Quillet {

class Highlighter;
class SpellCheckDecoratorPrivate;

/**
 * Adds background spell checking to a QTextEdit: creates a Highlighter and filters the edit's
 * events, so that a context-menu request on a misspelt word offers suggestions, "Ignore" and
 * "Add to Dictionary" (a replacement is one undo step). Elsewhere the edit's own context menu
 * appears untouched.
 *
 * The decorator owns its highlighter; deleting the decorator ends the checking and removes the
 * marks. On a large document a highlighter of the plain Highlighter class that set no formats
 * is not deleted then but left with the document, inactive: deleting a QSyntaxHighlighter relays
 * out its whole document. The next decorator made for the edit takes it up again, and it goes
 * with the document. Derived classes decide per block whether it is checked
 * (blockNeedsChecking()).
 */
class PARLO6QUILLET_EXPORT SpellCheckDecorator : public QObject
{
    Q_OBJECT
public:
    /** Decorates @p edit (which becomes the parent) with a new highlighter. */
    explicit SpellCheckDecorator(QTextEdit *edit);
    ~SpellCheckDecorator() override;

    /** The highlighter in use; null when there is none. */
    Highlighter *highlighter() const;
    /**
     * Uses @p highlighter from now on. The decorator owns it only if it is (or is made) the
     * decorator's child; the previous highlighter is deleted when the decorator owned it.
     */
    void setHighlighter(Highlighter *highlighter);

    /** The decorated edit. */
    QTextEdit *textEdit() const;

    /** Whether a block of this text is checked; true for all. */
    virtual bool blockNeedsChecking(const QString &blockText) const;

protected:
    /**
     * Decorates @p edit (which becomes the parent) with @p highlighter, made the decorator's
     * child, or with none when it is null; makes no highlighter of its own.
     */
    SpellCheckDecorator(QTextEdit *edit, Highlighter *highlighter);
    /** Replaces the edit's context menu over a misspelt word by the suggestions menu. */
    bool eventFilter(QObject *watched, QEvent *event) override;
    std::unique_ptr<SpellCheckDecoratorPrivate> const d_ptr;

private:
    Q_DECLARE_PRIVATE(SpellCheckDecorator)
};

} // namespace Quillet

#endif
