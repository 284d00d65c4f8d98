// SPDX-License-Identifier: MIT
#include "documentlayoutguard.h"

#include <QAbstractTextDocumentLayout>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Nothing before the Hebrew block is written from right to left.
constexpr char16_t firstRightToLeft = 0x0590;

// Where Qt's tables put the characters of class R or AL: Hebrew to Arabic Extended, the
// right-to-left mark, the presentation forms, and behind two pairs of high surrogates
// (U+10800-U+10FFF, U+1E800-U+1EFFF). Any other unit needs no look-up.
bool mayBeRightToLeft(char16_t unit)
{
    // Without branches, so that a loop over it is vectorised.
    return (char16_t(unit - firstRightToLeft) <= 0x08FF - firstRightToLeft) | (unit == 0x200F)
        | (char16_t(unit - 0xFB1D) <= 0xFEFF - 0xFB1D) | (char16_t(unit & 0xFFFE) == 0xD802)
        | (char16_t(unit & 0xFFFE) == 0xD83A);
}

} // namespace

// QTextBlock::textDirection() looks for the first character of class R or AL. Most text has
// none that could be: a chunk without one, found by a loop the compiler vectorises, is passed
// over whole.
bool DocumentLayoutGuard::hasRightToLeft(QStringView text)
{
    constexpr qsizetype chunk = 64;
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype start = 0; start < size; start += chunk) {
        const qsizetype end = qMin(start + chunk, size);
        // The highest unit first, the cheapest vectorised test: Latin text goes no further.
        char16_t highest = 0;
        for (qsizetype i = start; i < end; ++i) {
            highest = qMax(highest, units[i]);
        }
        if (highest < firstRightToLeft) {
            continue;
        }
        // gcc vectorises an unsigned accumulator, not a bool.
        unsigned candidates = 0;
        for (qsizetype i = start; i < end; ++i) {
            candidates |= unsigned(mayBeRightToLeft(units[i]));
        }
        if (candidates == 0) {
            continue;
        }
        for (qsizetype i = start; i < end; ++i) {
            const char16_t unit = units[i];
            if (!mayBeRightToLeft(unit)) {
                continue;
            }
            char32_t ucs4 = unit;
            // A pair may straddle the chunk's end; its low half alone is passed over.
            if (QChar::isHighSurrogate(unit) && i + 1 < size
                && QChar::isLowSurrogate(units[i + 1])) {
                ucs4 = QChar::surrogateToUcs4(unit, units[i + 1]);
                ++i;
            }
            const QChar::Direction direction = QChar::direction(ucs4);
            if (direction == QChar::DirR || direction == QChar::DirAL) {
                return true;
            }
        }
    }
    return false;
}

namespace {

// Named entities of HTML that stand for characters of no right-to-left class, sorted.
constexpr QStringView plainEntities[] = {
    u"amp",   u"apos",  u"bull",  u"copy", u"deg",   u"euro",   u"gt",    u"hellip",
    u"laquo", u"ldquo", u"lsquo", u"lt",   u"mdash", u"middot", u"nbsp",  u"ndash",
    u"quot",  u"raquo", u"rdquo", u"reg",  u"rsquo", u"shy",    u"times", u"trade",
};

bool isAsciiAlphanumeric(char16_t unit)
{
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')
        || (unit >= u'0' && unit <= u'9');
}

// Whether the entity that @p entity, the text after an '&', begins with may stand for a
// right-to-left character. An '&' that begins no entity stays in the text as it is.
bool entityMayBeRightToLeft(QStringView entity)
{
    if (entity.startsWith(u'#')) {
        qsizetype i = 1;
        const bool hex = i < entity.size() && (entity[i] == u'x' || entity[i] == u'X');
        i += hex ? 1 : 0;
        char32_t value = 0;
        const qsizetype first = i;
        for (; i < entity.size(); ++i) {
            const char16_t unit = entity[i].unicode();
            int digit = -1;
            if (unit >= u'0' && unit <= u'9') {
                digit = unit - u'0';
            } else if (hex && (unit | 0x20) >= u'a' && (unit | 0x20) <= u'f') {
                digit = (unit | 0x20) - u'a' + 10;
            } else {
                break;
            }
            value = value * (hex ? 16 : 10) + char32_t(digit);
            // Beyond Unicode, what the reader makes of it is its own affair.
            if (value > 0x10FFFF) {
                return true;
            }
        }
        // The reader joins two entities of surrogates into one character.
        return i > first
            && (QChar::isSurrogate(value)
                || DocumentLayoutGuard::hasRightToLeft(QChar::fromUcs4(value)));
    }
    qsizetype length = 0;
    while (length < entity.size() && isAsciiAlphanumeric(entity[length].unicode())) {
        ++length;
    }
    return length > 0
        && !std::binary_search(std::begin(plainEntities), std::end(plainEntities),
                               entity.first(length));
}

} // namespace

// Qt's reader puts into the text only what is written in the HTML and what its entities stand
// for: a right-to-left character written in a tag or a comment merely makes this say maybe.
bool DocumentLayoutGuard::htmlMayHoldRightToLeft(QStringView html)
{
    if (hasRightToLeft(html)) {
        return true;
    }
    for (qsizetype amp = html.indexOf(u'&'); amp >= 0; amp = html.indexOf(u'&', amp + 1)) {
        if (entityMayBeRightToLeft(html.sliced(amp + 1))) {
            return true;
        }
    }
    return false;
}

DocumentLayoutGuard::Load::Load(QTextDocument *document, QStringView source, Source kind)
    : guard(document->findChild<DocumentLayoutGuard *>(QString(), Qt::FindDirectChildrenOnly))
{
    if (guard) {
        guard->loadLeftToRight =
            kind == PlainText ? !hasRightToLeft(source) : !htmlMayHoldRightToLeft(source);
    }
}

DocumentLayoutGuard::Load::~Load()
{
    if (guard) {
        guard->loadLeftToRight = false;
    }
}

namespace {

QString textOf(QTextDocument *document, int from, int count)
{
    const int end = qMin(from + count, document->characterCount() - 1);
    QTextCursor cursor(document);
    cursor.setPosition(qMin(from, end));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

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

bool laidOut(const QTextBlock &block)
{
    return !block.isVisible() || block.layout()->lineCount() > 0;
}

// Where a lazy layout has got, searched for among the blocks from @p after on: up to there the
// blocks have lines, beyond it none. A hidden block never has any and counts as laid out: where
// there are such, the search may miss the front, which merely misjudges a cost.
int lazyLayoutFront(const QTextDocument *document, int after)
{
    int low = document->findBlock(after).blockNumber();
    int high = document->blockCount() - 1;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (laidOut(document->findBlockByNumber(middle))) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return document->findBlockByNumber(low).position();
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
    if (!document->isEmpty()) {
        chooseDirection();
    }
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
    // from the top by itself. The direction is best set while there is nothing to lay out: a
    // change of the default text option lays out the whole document again.
    if (length <= 1) {
        setLeftToRight();
        return;
    }
    if (removed == 0 && added == length) {
        chooseDirection();
        // Qt's own layout of the new document starts now; it has nothing to mend.
        restartExpected = true;
        return;
    }
    if (leftToRightSet && added > 0 && hasRightToLeft(textOf(doc, from, added))) {
        restoreNaturalDirection();
    }
    // Qt's walk for the edit lays out the edit, only moves the blocks after it, and stops at the
    // first of its checkpoints, 2000 px apart, beyond where the lazy layout had got. Blocks not
    // laid out yet have no height: it meets no such checkpoint, runs to the end and takes the
    // layout for done. Either the rest of the document joins the edit, so that the walk lays out
    // everything from the edit on until such a checkpoint and leaves the rest lazy; or the walk
    // runs on, and layoutUpdated() lays out the text from where the lazy layout had got to the
    // end. Whichever lays out less: the first costs as much again at every key typed until the
    // lazy layout is done, the second finishes it.
    if (layoutUnderWay(doc)) {
        const int front = lazyLayoutFront(doc, from + added);
        if (front - from < length - front) {
            doc->markContentsDirty(from, length - from);
            return;
        }
    }
    if (removed == 0 && added == 0) {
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

namespace {

// QTextDocument::markContentsDirty() during the layout's walk for an edit joins the edit's range,
// and the layout would lay out everything between the two again: the layout hears of the range
// alone, as the document would tell it.
struct LayoutNotice : QAbstractTextDocumentLayout
{
    using QAbstractTextDocumentLayout::documentChanged;
};

} // namespace

// What the guard cannot see coming, QTextDocument::markContentsDirty() above all (as
// QSyntaxHighlighter uses it), is mended after the layout's walk.
void DocumentLayoutGuard::layoutUpdated()
{
    QTextDocument *doc = document();
    // A new page size (the edit resized) lays the document out anew, as does a load.
    const bool resized = doc->pageSize() != lastPageSize;
    lastPageSize = doc->pageSize();
    if (std::exchange(restartExpected, false) || resized || mending || !layoutUnderWay(doc)) {
        return;
    }
    QTextBlock block = doc->begin();
    while (block.isValid() && laidOut(block)) {
        block = block.next();
    }
    if (block.isValid() && leftBehind(block)) {
        mending = true;
        const int rest = doc->characterCount() - block.position();
        (doc->documentLayout()->*&LayoutNotice::documentChanged)(block.position(), rest, rest);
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

// Setting the option lays the document out anew, from the top.
void DocumentLayoutGuard::setOption(const QTextOption &option)
{
    restartExpected = true;
    document()->setDefaultTextOption(option);
    restartExpected = false;
}

void DocumentLayoutGuard::chooseDirection()
{
    // Else the text copied whole: walks over the blocks or their fragments cost more, several
    // times as much where the lines are short.
    const bool rightToLeft = !loadLeftToRight && hasRightToLeft(document()->toRawText());
    if (!rightToLeft) {
        setLeftToRight();
    } else if (leftToRightSet) {
        restoreNaturalDirection();
    }
}

void DocumentLayoutGuard::setLeftToRight()
{
    QTextDocument *doc = document();
    QTextOption option = doc->defaultTextOption();
    if (option.textDirection() == Qt::LayoutDirectionAuto) {
        option.setTextDirection(Qt::LeftToRight);
        setOption(option);
        leftToRightSet = true;
    }
}

// Lays the whole document out again, as a load does: the blocks find their directions anew.
void DocumentLayoutGuard::restoreNaturalDirection()
{
    leftToRightSet = false;
    QTextDocument *doc = document();
    QTextOption option = doc->defaultTextOption();
    // An option the application set in the meantime stays as it is.
    if (option.textDirection() == Qt::LeftToRight) {
        option.setTextDirection(Qt::LayoutDirectionAuto);
        setOption(option);
    }
}
