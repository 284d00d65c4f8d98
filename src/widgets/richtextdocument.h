// SPDX-License-Identifier: MIT
#ifndef RICHTEXTDOCUMENT_H
#define RICHTEXTDOCUMENT_H

#include <QString>

class QTextCursor;
class QTextDocument;

// The document work behind ZuRichTextEdit's headings, links and HTML export: plain functions
// on cursors and text, so that they hold no state of the widget.
namespace RichTextDocument {

/**
 * QTextEdit's HTML made readable elsewhere: every empty paragraph becomes one line with a
 * non-breaking space and no margins, and lists lose the zero left margin so that readers indent
 * them their own way.
 */
QString cleanHtml(const QString &html);

/**
 * Qt's HTML for a document whose title is @p title, made safe and well formed for other
 * readers: the head written anew (the title escaped), no script, event attribute or link target
 * with a scheme that runs code (the link's text stays), one style attribute per element, no end
 * tag without its start, no NUL or lone surrogate; rules, generic font families and sizes as
 * browsers need them to show the document as the edit does.
 */
QString mendHtml(const QString &html, const QString &title);

/** The clean export of @p document: its HTML through cleanHtml() and mendHtml(). */
QString cleanDocumentHtml(const QTextDocument &document);

/** True when the text at @p cursor (the character before it) is part of a link. */
bool isOnLink(const QTextCursor &cursor);

/** Selects the link under @p cursor, else the word under it unless something is selected. */
void selectLinkText(QTextCursor *cursor);

/**
 * Replaces the selection of @p cursor, less the white space at its ends, (or the word under it)
 * with @p linkText linking to @p linkUrl, or with plain text when @p linkUrl is empty; one undo
 * step. Gives the cursor just after the new text, set to type on in the text's format, no link.
 */
QTextCursor updateLink(QTextCursor cursor, const QString &linkUrl, const QString &linkText);

/**
 * When @p cursor stands in an empty block that would type on as a link (a Return at the end of
 * one), makes it type plain text, in the cursor's last undo step. Tells whether it did.
 */
bool unlinkEmptyBlock(QTextCursor &cursor);

/** Makes the blocks of @p cursor headings of @p level (0 for body text); one undo step. */
void setHeadingLevel(QTextCursor &cursor, int level);

/**
 * Gives the headings of a just loaded @p document the edit's own heading style: as the typing
 * format of their lines, and the title size to title text at the size Qt's HTML reader gives
 * <h1>, since Qt's HTML writer has no name for it. Leaves no undo step and no modification.
 */
void restoreHeadingStyles(QTextDocument *document);

} // namespace RichTextDocument

#endif
