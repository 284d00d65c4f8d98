// SPDX-License-Identifier: MIT
#include "zureplace.h"
#include "zuregexp_p.h"
#include "zureplace_p.h"

#include <zuguiitem.h>
#include <zulocalizedstring.h>

#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <limits>
#include <typeinfo>

// ---------------------------------------------------------------------------------------------
// Replacement text

QString ZuReplacePrivate::expand(const QString &replacement, const QString &text, int index,
                                 long options, const QRegularExpressionMatch *match, int length)
{
    if (!(options & ZuFind::UsePlaceholders)) {
        return replacement;
    }
    const bool regExp = options & ZuFind::RegularExpression;
    if (regExp && !match) {
        return replacement;
    }
    // Plain patterns know only the whole match.
    const int groups = regExp ? match->regularExpression().captureCount() : 0;
    if (groups < 0) {
        return replacement;
    }
    // One pass over the replacement: a backslash and one digit name a group (so "\10" is group 1
    // followed by '0'), and what a group captured is inserted as it is, never scanned again.
    QString expanded;
    qsizetype copied = 0;
    const qsizetype last = replacement.size() - 1;
    for (qsizetype i = replacement.indexOf(QLatin1Char('\\')); i != -1 && i < last;
         i = replacement.indexOf(QLatin1Char('\\'), i + 1)) {
        const char16_t c = replacement.at(i + 1).unicode();
        const int group = c - u'0';
        if (c < u'0' || c > u'9' || group > groups) {
            continue;
        }
        expanded += QStringView(replacement).mid(copied, i - copied);
        expanded += regExp ? match->capturedView(group) : QStringView(text).mid(index, length);
        copied = i + 2;
        ++i; // the digit is used up
    }
    if (copied == 0) {
        return replacement;
    }
    expanded += QStringView(replacement).mid(copied);
    return expanded;
}

int ZuReplace::substituteMatch(QString &text, const QString &replacement, int index, long options,
                               const QRegularExpressionMatch *match, int length)
{
    const QString expanded =
        ZuReplacePrivate::expand(replacement, text, index, options, match, length);
    text.replace(index, length, expanded);
    return int(expanded.size());
}

int ZuReplace::replace(QString &text, const QString &pattern, const QString &replacement, int index,
                       long options, int *replacedLength)
{
    int matchedLength = 0;
    QRegularExpressionMatch match;
    const int pos = ZuFind::find(text, pattern, index, options, &matchedLength,
                                 (options & RegularExpression) ? &match : nullptr);
    // A negative start handed back by the plain backward search is no match either.
    if (pos < 0) {
        return -1;
    }
    *replacedLength = substituteMatch(text, replacement, pos, options, &match, matchedLength);
    return (options & FindBackwards) ? pos - 1 : pos + *replacedLength;
}

// ---------------------------------------------------------------------------------------------
// Replace object

ZuReplacePrivate::ZuReplacePrivate(ZuReplace *q, const QString &pattern, const QString &replacement,
                                   long options, QWidget *replaceDialog)
    : ZuFindPrivate(q, pattern, options, replaceDialog)
    , replacement(replacement)
{ }

ZuReplace::ZuReplace(const QString &pattern, const QString &replacement, long options,
                     QWidget *parent)
    : ZuFind(*new ZuReplacePrivate(this, pattern, replacement, options, nullptr), pattern, options,
             parent, nullptr)
{ }

ZuReplace::ZuReplace(const QString &pattern, const QString &replacement, long options,
                     QWidget *parent, QWidget *replaceDialog)
    : ZuFind(*new ZuReplacePrivate(this, pattern, replacement, options, replaceDialog), pattern,
             options, parent, replaceDialog)
{ }

ZuReplace::~ZuReplace() = default;

int ZuReplace::numReplacements() const
{
    Q_D(const ZuReplace);
    return d->replacementCount;
}

void ZuReplace::resetCounts()
{
    ZuFind::resetCounts();
    Q_D(ZuReplace);
    d->replacementCount = 0;
}

ZuFind::Result ZuReplace::replace()
{
    Q_D(ZuReplace);
    d->tooComplex = false;
    if (d->index == -1 && d->lastWasMatch) {
        d->lastWasMatch = false;
        return NoMatch;
    }
    // Nobody sees the text between two replacements when nobody receives them: then the run is
    // worked out in one pass, which may hand over to the loop part way.
    const bool watched =
        !d->collected && isSignalConnected(QMetaMethod::fromSignal(&ZuReplace::textReplaced));
    if (!watched && d->canReplaceInOnePass() && d->replaceInOnePass()) {
        d->lastWasMatch = false;
        return NoMatch;
    }
    return d->replaceStepByStep();
}

ZuFind::Result ZuReplacePrivate::replaceStepByStep()
{
    Q_Q(ZuReplace);
    for (;;) {
        const bool regExp = options & ZuFind::RegularExpression;
        index = cache.search(text, pattern, index, options, &matchedLength,
                             regExp ? &lastMatch : nullptr);
        tooComplex = cache.lastSearchTooComplex();
        if (index < 0) {
            break;
        }
        if (!q->validateMatch(text, index, matchedLength)) {
            index += (options & ZuFind::FindBackwards) ? -1 : 1;
            if (index == -1) {
                break;
            }
            continue;
        }
        if (options & ZuFind::PromptOnReplace) {
            return promptForCurrent();
        }
        if (!replaceCurrent()) {
            return ZuFind::NoMatch;
        }
        if (index == -1) {
            break;
        }
    }
    lastWasMatch = false;
    return ZuFind::NoMatch;
}

ZuFind::Result ZuReplacePrivate::promptForCurrent()
{
    Q_Q(ZuReplace);
    const QString matched = text.mid(index, matchedLength);
    // The preview is exactly what would be inserted.
    QString preview = matched;
    ZuReplace::substituteMatch(preview, replacement, 0, options, &lastMatch, matchedLength);
    QDialog *prompt = q->replaceNextDialog(true);
    if (auto *replacePrompt = qobject_cast<ZuReplaceNextDialog *>(prompt)) {
        replacePrompt->setPrompt(matched, preview);
    }
    if (prompt) {
        prompt->show();
    }
    const DeletionGuard guard(this);
    Q_EMIT q->textFound(text, index, matchedLength);
    if (!guard.deleted()) {
        lastWasMatch = true;
    }
    return ZuFind::Match;
}

QList<ZuReplaceEdit> ZuReplacePrivate::replaceAllEdits()
{
    Q_Q(ZuReplace);
    QList<ZuReplaceEdit> edits;
    collected = &edits;
    const DeletionGuard guard(this);
    q->replace();
    if (!guard.deleted()) {
        collected = nullptr;
    }
    return edits;
}

bool ZuReplacePrivate::replaceCurrent()
{
    Q_Q(ZuReplace);
    const int replaced =
        ZuReplace::substituteMatch(text, replacement, index, options, &lastMatch, matchedLength);
    cache.textEdited(text, index, qsizetype(index) + replaced);
    textVersion = 0;
    if (collected) {
        collected->append({index, matchedLength, text.mid(index, replaced)});
    } else {
        const DeletionGuard guard(this);
        Q_EMIT q->textReplaced(text, index, replaced, matchedLength);
        if (guard.deleted()) {
            return false;
        }
    }
    ++replacementCount;
    if (options & ZuFind::FindBackwards) {
        --index;
    } else {
        // One more after an empty match, or an empty match (of an empty pattern, or of an
        // expression such as "a*" or "$") would be found at the same place for ever.
        index += replaced + (matchedLength == 0 ? 1 : 0);
    }
    return true;
}

void ZuReplacePrivate::onReplaceAll()
{
    Q_Q(ZuReplace);
    // The prompt outlives its run: once the run is over, its buttons have nothing to act on.
    if (!hasPromptedMatch()) {
        return;
    }
    if (!replaceCurrent()) {
        return;
    }
    options &= ~ZuFind::PromptOnReplace;
    const DeletionGuard guard(this);
    Q_EMIT q->optionsChanged();
    if (!guard.deleted()) {
        Q_EMIT q->findNext();
    }
}

void ZuReplacePrivate::onSkip()
{
    if (!hasPromptedMatch()) {
        return;
    }
    index += (options & ZuFind::FindBackwards) ? -1 : 1;
    afterPromptStep();
}

void ZuReplacePrivate::onReplace()
{
    if (hasPromptedMatch() && replaceCurrent()) {
        afterPromptStep();
    }
}

void ZuReplacePrivate::afterPromptStep()
{
    Q_Q(ZuReplace);
    if (promptClosed) {
        if (promptDialog) {
            promptDialog->deleteLater();
        }
        promptDialog = nullptr;
    } else {
        Q_EMIT q->findNext();
    }
}

QDialog *ZuReplace::replaceNextDialog(bool create)
{
    Q_D(ZuReplace);
    if (!d->promptDialog && create) {
        auto *prompt = new ZuReplaceNextDialog(parentWidget());
        d->promptDialog = prompt;
        connect(prompt->allButton, &QPushButton::clicked, this, [d] { d->onReplaceAll(); });
        connect(prompt->skipButton, &QPushButton::clicked, this, [d] { d->onSkip(); });
        connect(prompt->replaceButton, &QPushButton::clicked, this, [d] { d->onReplace(); });
        connect(prompt, &QDialog::finished, this, [d] { d->onPromptFinished(); });
    }
    return d->promptDialog;
}

void ZuReplace::closeReplaceNextDialog()
{
    closeFindNextDialog();
}

QString ZuReplacePrivate::replacementCountText() const
{
    return replacementCount != 0
        ? zuI18np("1 replacement done.", "%1 replacements done.", replacementCount)
        : zuI18n("No text was replaced.");
}

void ZuReplace::displayFinalDialog() const
{
    Q_D(const ZuReplace);
    if (d->reportTooComplex(parentWidget())) {
        return;
    }
    ZuFindPrivate::showFinalReport(parentWidget(), d->replacementCountText());
}

bool ZuReplace::shouldRestart(bool forceQuestion, bool showCount) const
{
    Q_D(const ZuReplace);
    if (d->reportTooComplex(parentWidget())) {
        return false;
    }
    if (!forceQuestion && !(d->options & (FromCursor | PromptOnReplace))) {
        displayFinalDialog();
        return false;
    }
    const bool backwards = d->options & FindBackwards;
    QString message =
        showCount ? d->replacementCountText() : ZuFindPrivate::endReachedText(backwards);
    message += QLatin1Char('\n');
    message += backwards ? zuI18n("Do you want to restart search from the end?")
                         : zuI18n("Do you want to restart search at the beginning?");
    return d->askToRestart(parentWidget(), message,
                           ZuGuiItem(zuI18nc("@action:button Restart find & replace", "Restart")),
                           ZuGuiItem(zuI18nc("@action:button Stop find & replace", "Stop")));
}

// ---------------------------------------------------------------------------------------------
// Replace prompt

ZuReplaceNextDialog::ZuReplaceNextDialog(QWidget *parent)
    : QDialog(parent)
{
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    label = new QLabel(this);
    // The question quotes the user's text: never read it as markup.
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);

    auto *buttons = new QDialogButtonBox(this);
    allButton = new QPushButton;
    allButton->setObjectName(QStringLiteral("allButton"));
    skipButton = new QPushButton;
    skipButton->setObjectName(QStringLiteral("skipButton"));
    replaceButton = new QPushButton;
    replaceButton->setObjectName(QStringLiteral("replaceButton"));
    replaceButton->setDefault(true);
    buttons->addButton(allButton, QDialogButtonBox::ActionRole);
    buttons->addButton(skipButton, QDialogButtonBox::ActionRole);
    buttons->addButton(replaceButton, QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    retranslateUi();
}

void ZuReplaceNextDialog::setPrompt(const QString &matched, const QString &replacement)
{
    this->matched = matched;
    this->replacement = replacement;
    label->setText(zuI18n("Replace '%1' with '%2'?", matched, replacement));
}

void ZuReplaceNextDialog::retranslateUi()
{
    setWindowTitle(zuI18n("Replace"));
    allButton->setText(zuI18nc("@action:button Replace all occurrences", "&All"));
    skipButton->setText(zuI18n("&Skip"));
    replaceButton->setText(zuI18n("Replace"));
    if (!label->text().isEmpty()) {
        setPrompt(matched, replacement);
    }
}

void ZuReplaceNextDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
    QDialog::changeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Replacing every match in one pass
//
// Replacing match after match in place moves the rest of the text each time, which makes a
// replace-all quadratic. When nobody can observe the text between two replacements (no
// receiver of textReplaced, validateMatch not reimplemented, no prompt) the same sequence of
// searches is run on a model of the text (the part already replaced and the untouched rest of
// the original) and the result is built once. The searches are the ones the step-by-step loop
// makes; only where a search could look at text before its start position (an expression with
// look-behind, word boundaries, anchors and the like, or a plain pattern whose case folding
// could join a surrogate pair across that position) does the loop run as it is. Every
// replacement is recorded as an edit, which is what replaceAllEdits() hands to an editor.

namespace {

// Positions are ints everywhere else; a text that would outgrow them ends a one-pass run.
constexpr qsizetype MaxTextSize = std::numeric_limits<int>::max() - 2;

// True when a match attempt at an offset reads nothing before it and no absolute position.
bool readsOnlyForward(const QString &source)
{
    if (source.contains(QLatin1Char('^')) || source.contains(QLatin1String("(?<"))
        || source.contains(QLatin1String("(*")) || source.contains(QLatin1String("(?C"))) {
        return false;
    }
    for (qsizetype i = 0; i + 1 < source.size(); ++i) {
        if (source.at(i) != QLatin1Char('\\')) {
            continue;
        }
        const QChar c = source.at(++i);
        if (QStringView(u"bBAGKXCz").contains(c)) {
            return false;
        }
    }
    return true;
}

bool hasSurrogates(const QString &s)
{
    return std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.isSurrogate(); });
}

Qt::CaseSensitivity caseSensitivity(long options)
{
    return (options & ZuFind::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// Forwards the text is the part already rebuilt followed by the original from position `rest`.
struct ForwardText
{
    const QString &original;
    QString built;
    qsizetype rest = 0;

    qsizetype size() const { return built.size() + original.size() - rest; }
    QChar at(qsizetype i) const
    {
        return i < built.size() ? built.at(i) : original.at(rest + i - built.size());
    }
    qsizetype toOriginal(qsizetype i) const { return rest + i - built.size(); }
    qsizetype fromOriginal(qsizetype o) const { return o - rest + built.size(); }
    QString mid(qsizetype from, qsizetype length) const
    {
        from = std::max<qsizetype>(from, 0);
        const qsizetype end = std::min(from + length, size());
        QString s;
        if (from < built.size()) {
            s += QStringView(built).mid(from, std::min(end, built.size()) - from);
        }
        if (end > built.size()) {
            const qsizetype o = toOriginal(std::max(from, built.size()));
            s += QStringView(original).mid(o, toOriginal(end) - o);
        }
        return s;
    }
    void replace(qsizetype originalStart, qsizetype length, const QString &by)
    {
        built.append(QStringView(original).mid(rest, originalStart - rest));
        built.append(by);
        rest = originalStart + length;
    }
    QString toString() &&
    {
        built.append(QStringView(original).mid(rest));
        return std::move(built);
    }
};

// Backwards the text is the untouched start of the original, up to `boundary`, followed by the
// part already replaced. That part is kept as a stack of pieces, its first piece on top, so that
// the run holds neither a reversed copy nor a second whole text while it goes on.
class BackwardText
{
public:
    explicit BackwardText(const QString &original)
        : m_original(original)
        , m_boundary(original.size())
    { }

    const QString &original() const { return m_original; }
    qsizetype boundary() const { return m_boundary; }
    qsizetype size() const { return m_boundary + m_replacedSize; }
    // Walks the pieces: meant for the few characters just after the boundary.
    QChar at(qsizetype i) const
    {
        if (i < m_boundary) {
            return m_original.at(i);
        }
        qsizetype skip = i - m_boundary;
        auto p = m_pieces.crbegin();
        while (skip >= p->length) {
            skip -= p->length;
            ++p;
        }
        return view(*p).at(skip);
    }

    // [from, from + length), clipped to the text.
    QString mid(qsizetype from, qsizetype length) const
    {
        from = std::max<qsizetype>(from, 0);
        const qsizetype end = std::min(from + length, size());
        QString s;
        if (from >= end) {
            return s;
        }
        s.reserve(end - from);
        if (from < m_boundary) {
            s += QStringView(m_original).mid(from, std::min(end, m_boundary) - from);
        }
        qsizetype skip = std::max<qsizetype>(from - m_boundary, 0);
        qsizetype wanted = end - std::max(from, m_boundary);
        for (auto p = m_pieces.crbegin(); p != m_pieces.crend() && wanted > 0; ++p) {
            if (skip >= p->length) {
                skip -= p->length;
                continue;
            }
            const qsizetype take = std::min(p->length - skip, wanted);
            s += view(*p).mid(skip, take);
            wanted -= take;
            skip = 0;
        }
        return s;
    }

    // Replaces [at, at + length), which starts in the untouched part, by `by`.
    void replace(qsizetype at, qsizetype length, const QString &by)
    {
        const qsizetype end = at + length;
        if (end <= m_boundary) {
            push({int(end), int(m_boundary - end), OriginalText});
        } else {
            dropReplaced(end - m_boundary);
        }
        push({0, int(by.size()), textIndex(by)});
        m_boundary = at;
    }

    QString toString() const
    {
        QString s;
        s.reserve(size());
        s += QStringView(m_original).left(m_boundary);
        for (auto p = m_pieces.crbegin(); p != m_pieces.crend(); ++p) {
            s += view(*p);
        }
        return s;
    }

private:
    // Small, since a run may make millions of them: positions are ints, and the texts are kept
    // once each in m_texts (a constant replacement is one text for the whole run).
    struct Piece
    {
        int from;
        int length;
        int text; // index in m_texts, or OriginalText
    };
    static constexpr int OriginalText = -1;

    QStringView view(const Piece &p) const
    {
        const QString &source = p.text == OriginalText ? m_original : m_texts.at(p.text);
        return QStringView(source).mid(p.from, p.length);
    }
    int textIndex(const QString &by)
    {
        if (m_texts.isEmpty() || m_texts.constLast().constData() != by.constData()
            || m_texts.constLast().size() != by.size()) {
            m_texts.append(by);
        }
        return int(m_texts.size() - 1);
    }
    void push(Piece piece)
    {
        if (piece.length == 0) {
            return;
        }
        m_replacedSize += piece.length;
        m_pieces.append(std::move(piece));
    }
    // Drops the first `count` characters of the replaced part.
    void dropReplaced(qsizetype count)
    {
        m_replacedSize -= count;
        while (count > 0) {
            Piece &top = m_pieces.last();
            if (top.length > count) {
                top.from += count;
                top.length -= count;
                return;
            }
            count -= top.length;
            m_pieces.removeLast();
        }
    }

    const QString &m_original;
    qsizetype m_boundary;
    qsizetype m_replacedSize = 0;
    QList<Piece> m_pieces;
    QList<QString> m_texts;
};

// The last occurrence of `pattern` starting at or before `from` in the backward model.
qsizetype lastOccurrence(const BackwardText &model, const QString &pattern, qsizetype from,
                         Qt::CaseSensitivity cs)
{
    const qsizetype length = pattern.size();
    if (length == 0) {
        return from;
    }
    // Occurrences that reach into the replaced part are looked for in a bridge of the two parts.
    const qsizetype q = model.boundary();
    const qsizetype bridgeStart = std::max<qsizetype>(q - length + 1, 0);
    const qsizetype lastStraddling = std::min(from, q - 1);
    if (lastStraddling >= bridgeStart) {
        const QString bridge = model.mid(bridgeStart, q - bridgeStart + length - 1);
        const qsizetype r = bridge.lastIndexOf(pattern, lastStraddling - bridgeStart, cs);
        if (r != -1) {
            return bridgeStart + r;
        }
    }
    const qsizetype inOriginal = std::min(from, q - length);
    return inOriginal < 0 ? -1 : model.original().lastIndexOf(pattern, inOriginal, cs);
}

// The plain backward search of ZuFind::find on the backward model.
qsizetype findBackward(const BackwardText &model, const QString &pattern, qsizetype from,
                       long options)
{
    const qsizetype length = pattern.size();
    from = std::min(from, std::max<qsizetype>(model.size() - length, 0));
    if (from < 0) {
        return -1;
    }
    for (;;) {
        const qsizetype pos = lastOccurrence(model, pattern, from, caseSensitivity(options));
        if (pos == -1) {
            return -1;
        }
        const bool whole = !(options & ZuFind::WholeWordsOnly)
            || ZuFindEngine::isWholeWordSpan(model, pos, length);
        if (whole) {
            return pos;
        }
        if (pos == 0) {
            return -1;
        }
        from = pos - 1;
    }
}

} // namespace

void ZuReplacePrivate::recordEdit(qsizetype position, qsizetype length, const QString &by)
{
    if (collected) {
        collected->append({int(position), int(length), by});
    }
}

// A one-pass run has found every match there is: count them and leave no current match.
void ZuReplacePrivate::endOnePassRun(int replaced)
{
    replacementCount += replaced;
    index = -1;
    matchedLength = 0;
}

bool ZuReplacePrivate::canReplaceInOnePass() const
{
    Q_Q(const ZuReplace);
    if (options & ZuFind::PromptOnReplace) {
        return false;
    }
    if (index < 0 || typeid(*q) != typeid(ZuReplace)) {
        return false;
    }
    if ((options & ZuFind::FindBackwards) && (options & ZuFind::RegularExpression)) {
        return true; // checks what each step reads as it goes
    }
    if (options & ZuFind::RegularExpression) {
        // The word boundaries of whole words look back from the start; the forward search
        // puts the current text there.
        return readsOnlyForward(pattern);
    }
    return (options & ZuFind::CaseSensitive) || !hasSurrogates(pattern);
}

bool ZuReplacePrivate::replaceInOnePass()
{
    // The loop searches a text with lone surrogates in a repaired copy, which the models do not
    // keep: such a text is left to it.
    if ((options & ZuFind::RegularExpression) && !cache.isValidUtf16(text)) {
        return false;
    }
    if ((options & ZuFind::FindBackwards) && (options & ZuFind::RegularExpression)) {
        return replaceBackwardRegExpInOnePass();
    }
    if (options & ZuFind::FindBackwards) {
        replaceBackwardInOnePass();
        return true;
    }
    return replaceForwardInOnePass();
}

namespace {

// The forward searches of the step-by-step loop, made on the forward model.
class ForwardSearch
{
public:
    // The text must be valid UTF-16 for expressions; @p tooComplex is set when a search of an
    // expression gives up.
    ForwardSearch(const ForwardText &model, const QString &pattern, long options,
                  QRegularExpressionMatch *lastMatch, bool *tooComplex)
        : m_model(model)
        , m_pattern(pattern)
        , m_options(options)
        , m_lastMatch(lastMatch)
        , m_tooComplex(tooComplex)
    {
        if (options & ZuFind::RegularExpression) {
            m_expression = ZuFindEngine::regExp(pattern, options);
            m_readsBack = (options & ZuFind::WholeWordsOnly)
                && !(pattern.startsWith(QLatin1Char('^')) || pattern.endsWith(QLatin1Char('$')));
            if (m_readsBack) {
                m_work = model.original;
                m_work.detach();
            }
        }
    }

    // True when a search could not be made on the model: the rest is the loop's.
    bool handsOver() const { return m_handOver; }

    // The next match at or after `from`, or -1; `length` gets its length.
    qsizetype next(qsizetype from, qsizetype *length)
    {
        *length = 0;
        if (from > m_model.size()) {
            return -1;
        }
        return (m_options & ZuFind::RegularExpression) ? nextRegExp(from, length)
                                                       : nextPlain(from, length);
    }

private:
    // Whole words begin with a look one code point back from where an attempt starts, which in
    // the current text may be the end of a replacement. The search then runs on a copy of the
    // original with that code point of the current text written just before the start (nothing
    // at or after the start is ever written). False where the two cannot be made to agree:
    // the original has no room before the start, or surrogates that pair differently.
    bool placeContext(qsizetype from, qsizetype o)
    {
        if (from == 0) {
            if (o > 0) {
                // Nothing precedes the current text, which to a word boundary is the same as a
                // character that is no word character.
                *m_lastMatch = QRegularExpressionMatch();
                m_work[o - 1] = QLatin1Char(' ');
            }
            return true;
        }
        const QChar last = m_model.at(from - 1);
        const bool pairEnds =
            last.isLowSurrogate() && from >= 2 && m_model.at(from - 2).isHighSurrogate();
        const bool pairStarts =
            last.isHighSurrogate() && o < m_work.size() && m_work.at(o).isLowSurrogate();
        if ((last.isSurrogate() && !pairEnds && !pairStarts)
            || (!last.isHighSurrogate() && o < m_work.size() && m_work.at(o).isLowSurrogate())) {
            return false;
        }
        const qsizetype units = pairEnds ? 2 : 1;
        if (o < units) {
            return false;
        }
        // A match object shares the copy; writing would copy it whole.
        *m_lastMatch = QRegularExpressionMatch();
        for (qsizetype k = 1; k <= units; ++k) {
            m_work[o - k] = m_model.at(from - k);
        }
        return true;
    }

    // The part of the current text from `from` on is the original's from the same place on.
    qsizetype nextRegExp(qsizetype from, qsizetype *length)
    {
        const qsizetype o = m_model.toOriginal(from);
        if (m_readsBack && !placeContext(from, o)) {
            m_handOver = true;
            return -1;
        }
        const QString &subject = m_readsBack ? m_work : m_model.original;
        ZuFindEngine::Deadline deadline;
        ZuFindEngine::Span span;
        const ZuFindEngine::Outcome outcome = m_expression->search(subject, o, deadline, &span);
        *m_tooComplex = outcome == ZuFindEngine::Outcome::TooComplex;
        if (outcome != ZuFindEngine::Outcome::Found) {
            return -1;
        }
        if (m_options & ZuFind::UsePlaceholders) {
            *m_lastMatch = m_expression->matchObject(subject, span);
            if (m_lastMatch->capturedStart(0) != span.start
                || m_lastMatch->capturedLength(0) != span.length) {
                *m_tooComplex = true;
                return -1;
            }
        }
        *length = span.length;
        return m_model.fromOriginal(span.start);
    }

    // Candidates come from the matcher's plain search of the original; only the whole-word
    // test needs the current text around them.
    qsizetype nextPlain(qsizetype from, qsizetype *length)
    {
        const long candidates = m_options & ~long(ZuFind::WholeWordsOnly);
        int o = int(m_model.toOriginal(from));
        for (;;) {
            int unused = 0;
            const int pos =
                ZuFindSearchCache::findPlain(m_model.original, m_pattern, o, candidates, &unused);
            if (pos < 0) {
                return -1;
            }
            const qsizetype c = m_model.fromOriginal(pos);
            const bool whole = !(m_options & ZuFind::WholeWordsOnly)
                || ZuFindEngine::isWholeWordSpan(m_model, c, m_pattern.size());
            if (whole) {
                *length = m_pattern.size();
                return c;
            }
            if (c >= m_model.size()) {
                return -1;
            }
            o = pos + 1;
        }
    }

    const ForwardText &m_model;
    const QString &m_pattern;
    const long m_options;
    QRegularExpressionMatch *m_lastMatch;
    bool *m_tooComplex;
    std::shared_ptr<const ZuFindEngine::RegExp> m_expression;
    bool m_readsBack = false;
    QString m_work;
    bool m_handOver = false;
};

} // namespace

bool ZuReplacePrivate::replaceForwardInOnePass()
{
    const QString original = text;
    ForwardText model {original, QString(), 0};
    ForwardSearch search(model, pattern, options, &lastMatch, &tooComplex);
    const bool constantReplacement = !(options & ZuFind::UsePlaceholders);
    int replaced = 0;
    qsizetype p = index;
    for (;;) {
        qsizetype length = 0;
        const qsizetype s = search.next(p, &length);
        if (search.handsOver()) {
            setText(model.built + original.mid(model.rest), 0);
            replacementCount += replaced;
            index = int(p);
            return false;
        }
        if (s < 0) {
            break;
        }
        const qsizetype o = model.toOriginal(s);
        const QString expanded = constantReplacement
            ? replacement
            : expand(replacement, original, int(o), options, &lastMatch, int(length));
        model.replace(o, length, expanded);
        recordEdit(s, length, expanded);
        ++replaced;
        p = s + expanded.size() + (length == 0 ? 1 : 0);
        if (model.size() > MaxTextSize) {
            break;
        }
    }
    if (replaced > 0) {
        setText(std::move(model).toString(), 0);
    }
    endOnePassRun(replaced);
    return true;
}

void ZuReplacePrivate::replaceBackwardInOnePass()
{
    const QString original = text;
    BackwardText model(original);
    const qsizetype length = pattern.size();
    const bool constantReplacement = !(options & ZuFind::UsePlaceholders);
    int replaced = 0;
    qsizetype i = index;
    while (i >= 0) {
        const qsizetype s = findBackward(model, pattern, i, options);
        if (s < 0) {
            break;
        }
        const QString expanded = constantReplacement
            ? replacement
            : expand(replacement, model.mid(s, length), 0, options, nullptr, int(length));
        model.replace(s, length, expanded);
        recordEdit(s, length, expanded);
        ++replaced;
        i = s - 1;
        if (model.size() > MaxTextSize) {
            break;
        }
    }
    if (replaced > 0) {
        setText(model.toString(), 0);
    }
    endOnePassRun(replaced);
}

// Backwards, an expression's next match is the last match of a global match from the start of
// the text that starts before the previous replacement. The text before that replacement is
// still the original's, so the matches of a global match over the original remain, as long as
// the attempts that found them read nothing at or after it. How far each attempt reads is
// learnt once, by repeating it on a shortened text with hard partial matching (which reports
// any path that reaches the end); the matches between the last one known to stay and the
// replacement are found again on the original cut at the replacement, the same way. Where that
// cannot decide (an attempt that reaches the cut, an empty match, a surrogate pair at the cut)
// the text is rebuilt and the step-by-step loop takes over.

namespace {

// Small, since a run may find millions: positions are ints, and the expanded replacements (with
// placeholders only) are kept apart.
struct ChainMatch
{
    int start;
    int length;
    qsizetype readsBefore; // every attempt up to this one read only below this position
    int expansion; // index of its replacement among the expansions, or ConstantReplacement
};
constexpr int ConstantReplacement = -1;

// Works out, from the global match over the original, the matches a backward run may use and
// how far the attempts that found them read.
class BackwardChain
{
public:
    // @p expand, when given, makes the replacement of a match; the results go to @p expansions.
    BackwardChain(const QString &original, const QRegularExpression &re,
                  const std::function<QString(const QRegularExpressionMatch &)> &expand,
                  QList<QString> *expansions)
        : m_original(original)
        , m_re(re)
        , m_expand(expand)
        , m_expansions(expansions)
    { }

    QList<ChainMatch> build() const
    {
        QList<ChainMatch> chain;
        qsizetype offset = 0;
        bool normalAttempt = true;
        qsizetype reads = 0;
        QRegularExpressionMatchIterator it =
            m_re.globalMatch(m_original, 0, QRegularExpression::NormalMatch, Trusted);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const qsizetype start = m.capturedStart(0);
            const qsizetype length = m.capturedLength(0);
            // An attempt after an empty match is made differently: no bound learnt for it.
            const qsizetype bound =
                normalAttempt && reads != Unbounded ? readBound(offset, start, length) : Unbounded;
            reads = bound == Unbounded ? Unbounded : std::max(reads, bound);
            chain.append({int(start), int(length), reads, expansionOf(m)});
            offset = start + length;
            normalAttempt = length > 0;
        }
        return chain;
    }

    // The next match before `cut` when the known chain ends at `offset`: found again on the
    // original cut there. False when that cannot decide.
    bool findBefore(qsizetype cut, qsizetype offset, bool *found, ChainMatch *current) const
    {
        const QString cutText = QString::fromRawData(m_original.constData(), cut);
        for (;;) {
            const QRegularExpressionMatch m =
                m_re.match(cutText, offset, QRegularExpression::PartialPreferFirstMatch, Trusted);
            if (m.hasPartialMatch()) {
                return false;
            }
            if (!m.hasMatch() || m.capturedStart(0) >= cut) {
                return true;
            }
            if (m.capturedLength(0) == 0) {
                return false;
            }
            *found = true;
            *current = {int(m.capturedStart(0)), int(m.capturedLength(0)), 0, expansionOf(m)};
            offset = current->start + current->length;
        }
    }

    static constexpr qsizetype Unbounded = std::numeric_limits<qsizetype>::max();

private:
    static constexpr auto Trusted = QRegularExpression::DontCheckSubjectStringMatchOption;

    // Where the attempt from `offset` that found [start, start + length) stops reading: the
    // shortest cut after the match on which the same attempt still finds the same match, and
    // nothing reaches the cut. Most attempts read at most one character past their match (the
    // failed try of a repetition); a short look-ahead needs a few more. Beyond that the match
    // is not trusted to stay.
    qsizetype readBound(qsizetype offset, qsizetype start, qsizetype length) const
    {
        constexpr qsizetype Margins[] = {1, 16};
        for (const qsizetype margin : Margins) {
            const qsizetype t = cutAt(start + length + margin);
            const QRegularExpressionMatch again =
                m_re.match(QString::fromRawData(m_original.constData(), t), offset,
                           QRegularExpression::PartialPreferFirstMatch, Trusted);
            if (again.hasMatch() && again.capturedStart(0) == start
                && again.capturedLength(0) == length) {
                return t;
            }
        }
        return Unbounded;
    }

    int expansionOf(const QRegularExpressionMatch &m) const
    {
        if (!m_expand) {
            return ConstantReplacement;
        }
        m_expansions->append(m_expand(m));
        return int(m_expansions->size() - 1);
    }

    qsizetype cutAt(qsizetype t) const
    {
        t = std::min(t, m_original.size());
        return ZuFindEngine::splitsSurrogatePair(m_original, t) ? t + 1 : t;
    }

    const QString &m_original;
    const QRegularExpression &m_re;
    const std::function<QString(const QRegularExpressionMatch &)> &m_expand;
    QList<QString> *m_expansions;
};

} // namespace

// QRegularExpression's global match has no bound on its time: a bounded one goes first, and
// when that gives up, so does the run.
bool ZuReplacePrivate::runsAway(const QString &original)
{
    ZuFindEngine::Deadline deadline;
    const std::shared_ptr<const ZuFindEngine::RegExp> re = ZuFindEngine::regExp(pattern, options);
    const auto ignore = [](const ZuFindEngine::Span &) {};
    tooComplex = re->scan(original, original.size() + 1, deadline, ignore)
        == ZuFindEngine::Outcome::TooComplex;
    return tooComplex;
}

bool ZuReplacePrivate::replaceBackwardRegExpInOnePass()
{
    const QString original = text;
    const QRegularExpression re = ZuFindEngine::expression(pattern, options);
    lastMatch = QRegularExpressionMatch();
    if (!re.isValid() || runsAway(original)) {
        index = -1;
        matchedLength = 0;
        return true;
    }
    std::function<QString(const QRegularExpressionMatch &)> expandMatch;
    if (options & ZuFind::UsePlaceholders) {
        expandMatch = [this](const QRegularExpressionMatch &m) {
            return expand(replacement, QString(), 0, options, &m, int(m.capturedLength(0)));
        };
    }
    QList<QString> expansions;
    const BackwardChain chainMaker(original, re, expandMatch, &expansions);
    const QList<ChainMatch> chain = chainMaker.build();
    auto replacementFor = [&](const ChainMatch &m) -> const QString & {
        return m.expansion == ConstantReplacement ? replacement : expansions.at(m.expansion);
    };

    BackwardText model(original);
    int replaced = 0;
    qsizetype i = index;
    auto handOver = [&] {
        setText(model.toString(), 0);
        replacementCount += replaced;
        index = int(i);
        return false;
    };

    // The first search runs on the original itself.
    auto last = std::lower_bound(chain.cbegin(), chain.cend(), i + 1,
                                 [](const ChainMatch &e, qsizetype pos) { return e.start < pos; });
    bool found = last != chain.cbegin();
    ChainMatch current = found ? *(last - 1) : ChainMatch {-1, 0, 0, ConstantReplacement};
    while (found) {
        const QString &by = replacementFor(current);
        model.replace(current.start, current.length, by);
        recordEdit(current.start, current.length, by);
        ++replaced;
        i = current.start - 1;
        if (i == -1) {
            break;
        }
        const qsizetype cut = current.start;
        if (original.at(cut - 1).isHighSurrogate()) {
            return handOver(); // a pair across the cut
        }
        if (!ZuFindEngine::locallyValidUtf16(model, cut - 1, cut + by.size() + 1)) {
            return handOver(); // lone surrogates inserted: the loop searches such a text its way
        }
        // The matches that stay, then the ones found again up to the cut.
        const auto stays = std::upper_bound(
            chain.cbegin(), chain.cend(), cut,
            [](qsizetype pos, const ChainMatch &e) { return pos < e.readsBefore; });
        found = stays != chain.cbegin();
        qsizetype offset = 0;
        if (found) {
            current = *(stays - 1);
            if (current.length == 0) {
                return handOver();
            }
            offset = current.start + current.length;
        }
        if (!chainMaker.findBefore(cut, offset, &found, &current)) {
            return handOver();
        }
        if (model.size() > MaxTextSize) {
            break;
        }
    }
    if (replaced > 0) {
        setText(model.toString(), 0);
    }
    endOnePassRun(replaced);
    return true;
}
