// SPDX-License-Identifier: MIT
#include "zureplace.h"
#include "zureplace_p.h"

#include <zuguiitem.h>
#include <zulocalizedstring.h>
#include <zumessagebox.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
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
    if (d->index == -1 && d->lastWasMatch) {
        d->lastWasMatch = false;
        return NoMatch;
    }
    // The one-pass replace may hand over to the loop below part way.
    if (d->canReplaceInOnePass() && d->replaceInOnePass()) {
        d->lastWasMatch = false;
        return NoMatch;
    }
    for (;;) {
        const bool regExp = d->options & RegularExpression;
        d->index = d->cache.search(d->text, d->pattern, d->index, d->options, &d->matchedLength,
                                   regExp ? &d->lastMatch : nullptr);
        if (d->index < 0) {
            break;
        }
        if (!validateMatch(d->text, d->index, d->matchedLength)) {
            d->index += (d->options & FindBackwards) ? -1 : 1;
            if (d->index == -1) {
                break;
            }
            continue;
        }
        if (d->options & PromptOnReplace) {
            const QString matched = d->text.mid(d->index, d->matchedLength);
            QString preview = matched;
            substituteMatch(preview, d->replacement, 0, d->options, &d->lastMatch,
                            d->matchedLength);
            QDialog *prompt = replaceNextDialog(true);
            if (auto *replacePrompt = qobject_cast<ZuReplaceNextDialog *>(prompt)) {
                replacePrompt->setPrompt(matched, preview);
            }
            if (prompt) {
                prompt->show();
            }
            const ZuFindPrivate::DeletionGuard guard(d);
            Q_EMIT textFound(d->text, d->index, d->matchedLength);
            if (!guard.deleted()) {
                d->lastWasMatch = true;
            }
            return Match;
        }
        if (!d->replaceCurrent()) {
            return NoMatch;
        }
        if (d->index == -1) {
            break;
        }
    }
    d->lastWasMatch = false;
    return NoMatch;
}

bool ZuReplacePrivate::replaceCurrent()
{
    Q_Q(ZuReplace);
    const int replaced =
        ZuReplace::substituteMatch(text, replacement, index, options, &lastMatch, matchedLength);
    cache.textEdited(text, index, qsizetype(index) + replaced);
    const DeletionGuard guard(this);
    Q_EMIT q->textReplaced(text, index, replaced, matchedLength);
    if (guard.deleted()) {
        return false;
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

void ZuReplace::displayFinalDialog() const
{
    Q_D(const ZuReplace);
    const QString message = d->replacementCount != 0
        ? zuI18np("1 replacement done.", "%1 replacements done.", d->replacementCount)
        : zuI18n("No text was replaced.");
    ZuMessageBox::information(parentWidget(), message, QString(), QString(), 1);
}

bool ZuReplace::shouldRestart(bool forceQuestion, bool showCount) const
{
    Q_D(const ZuReplace);
    if (!forceQuestion && !(d->options & (FromCursor | PromptOnReplace))) {
        displayFinalDialog();
        return false;
    }
    const bool backwards = d->options & FindBackwards;
    QString message;
    if (showCount) {
        message = d->replacementCount != 0
            ? zuI18np("1 replacement done.", "%1 replacements done.", d->replacementCount)
            : zuI18n("No text was replaced.");
    } else {
        message = backwards ? zuI18n("Beginning of document reached.")
                            : zuI18n("End of document reached.");
    }
    message += QLatin1Char('\n');
    message += backwards ? zuI18n("Do you want to restart search from the end?")
                         : zuI18n("Do you want to restart search at the beginning?");
    const int answer = ZuMessageBox::questionTwoActions(
        parentWidget(), message, QString(),
        ZuGuiItem(zuI18nc("@action:button Restart find & replace", "Restart")),
        ZuGuiItem(zuI18nc("@action:button Stop find & replace", "Stop")), QString(), 1);
    return answer == ZuMessageBox::PrimaryAction;
}

// ---------------------------------------------------------------------------------------------
// Replace prompt

ZuReplaceNextDialog::ZuReplaceNextDialog(QWidget *parent)
    : QDialog(parent)
{
    setModal(false);
    setWindowTitle(zuI18n("Replace"));
    auto *layout = new QVBoxLayout(this);
    label = new QLabel(this);
    // The question quotes the user's text: never read it as markup.
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);

    auto *buttons = new QDialogButtonBox(this);
    allButton = new QPushButton(zuI18nc("@action:button Replace all occurrences", "&All"));
    allButton->setObjectName(QStringLiteral("allButton"));
    skipButton = new QPushButton(zuI18n("&Skip"));
    skipButton->setObjectName(QStringLiteral("skipButton"));
    replaceButton = new QPushButton(zuI18n("Replace"));
    replaceButton->setObjectName(QStringLiteral("replaceButton"));
    replaceButton->setDefault(true);
    buttons->addButton(allButton, QDialogButtonBox::ActionRole);
    buttons->addButton(skipButton, QDialogButtonBox::ActionRole);
    buttons->addButton(replaceButton, QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ZuReplaceNextDialog::setPrompt(const QString &matched, const QString &replacement)
{
    label->setText(zuI18n("Replace '%1' with '%2'?", matched, replacement));
}

// ---------------------------------------------------------------------------------------------
// Replacing every match in one pass
//
// Replacing match after match in place moves the rest of the text each time, which makes a
// replace-all quadratic. When nobody can observe the text between two replacements (no
// receiver of textReplaced, validateMatch not reimplemented, no prompt) the same sequence of
// searches is run on a model of the text (the part already rebuilt followed by the untouched
// rest of the original) and the result is rebuilt once. The searches are the ones the step
// by step loop makes; only where a search could look at text before its start position (an
// expression with look-behind, word boundaries, anchors and the like, or a plain pattern whose
// case folding could join a surrogate pair across that position) does the loop run as it is.

namespace {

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
    for (const QChar c : s) {
        if (c.isSurrogate()) {
            return true;
        }
    }
    return false;
}

// The current text: rebuilt part, then the original from position `rest`.
struct TextModel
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
};

} // namespace

// A one-pass run has found every match there is: count them and leave no current match.
void ZuReplacePrivate::endOnePassRun(int replaced)
{
    replacementCount += replaced;
    index = -1;
    matchedLength = 0;
}

bool ZuReplacePrivate::canReplaceInOnePass() const
{
    const ZuReplace *q = q_func();
    if (options & ZuFind::PromptOnReplace) {
        return false;
    }
    if (index < 0 || typeid(*q) != typeid(ZuReplace)) {
        return false;
    }
    if (q->isSignalConnected(QMetaMethod::fromSignal(&ZuReplace::textReplaced))) {
        return false;
    }
    if ((options & ZuFind::FindBackwards) && (options & ZuFind::RegularExpression)) {
        return true; // checks what each step reads as it goes
    }
    if (options & ZuFind::RegularExpression) {
        QString source = pattern;
        if (!(pattern.startsWith(QLatin1Char('^')) || pattern.endsWith(QLatin1Char('$')))
            && (options & ZuFind::WholeWordsOnly)) {
            return false; // wrapped in word boundaries
        }
        return readsOnlyForward(source);
    }
    return (options & ZuFind::CaseSensitive) || !hasSurrogates(pattern);
}

bool ZuReplacePrivate::replaceInOnePass()
{
    if ((options & ZuFind::FindBackwards) && (options & ZuFind::RegularExpression)) {
        return replaceBackwardRegExpInOnePass();
    }
    if (options & ZuFind::FindBackwards) {
        replaceBackwardInOnePass();
        return true;
    }
    const QString original = text;
    TextModel model {original, QString(), 0};
    const bool regExp = options & ZuFind::RegularExpression;
    const Qt::CaseSensitivity cs =
        (options & ZuFind::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool wholeWords = options & ZuFind::WholeWordsOnly;
    const QRegularExpression re =
        regExp ? ZuFindEngine::expression(pattern, options) : QRegularExpression();
    // The checked match of the step by step loop fails when the text from its start on is not
    // valid UTF-16 (that part of the current text is the original's from the same place on), or
    // when it starts inside a surrogate pair. The last malformed position of the original tells.
    qsizetype lastMalformed = -1;
    if (regExp && !cache.isValidUtf16(original)) {
        for (qsizetype i = original.size() - 1; i >= 0 && lastMalformed == -1; --i) {
            if (!ZuFindEngine::locallyValidUtf16(original, i, i + 1)) {
                lastMalformed = i;
            }
        }
    }
    const bool constantReplacement = !(options & ZuFind::UsePlaceholders);
    int replaced = 0;
    qsizetype p = index;

    auto findNext = [&](qsizetype from, qsizetype *length) -> qsizetype {
        *length = 0;
        if (from > model.size()) {
            return -1;
        }
        if (regExp) {
            const qsizetype o = model.toOriginal(from);
            if (!re.isValid()
                || (o < original.size()
                    && (o <= lastMalformed || original.at(o).isLowSurrogate()))) {
                return -1;
            }
            lastMatch = re.match(original, o, QRegularExpression::NormalMatch,
                                 QRegularExpression::DontCheckSubjectStringMatchOption);
            if (!lastMatch.hasMatch()) {
                return -1;
            }
            *length = lastMatch.capturedLength(0);
            return model.fromOriginal(lastMatch.capturedStart(0));
        }
        qsizetype o = model.toOriginal(from);
        for (;;) {
            const qsizetype pos = original.indexOf(pattern, o, cs);
            if (pos == -1) {
                return -1;
            }
            const qsizetype c = model.fromOriginal(pos);
            const bool whole =
                !wholeWords || ZuFindEngine::isWholeWordSpan(model, c, pattern.size());
            if (whole) {
                *length = pattern.size();
                return c;
            }
            if (c >= model.size()) {
                return -1;
            }
            o = pos + 1;
        }
    };

    for (;;) {
        qsizetype length = 0;
        const qsizetype s = findNext(p, &length);
        if (s < 0) {
            break;
        }
        const qsizetype o = model.toOriginal(s);
        const QString expanded = constantReplacement
            ? replacement
            : expand(replacement, original, int(o), options, &lastMatch, int(length));
        model.built.append(QStringView(original).mid(model.rest, o - model.rest));
        model.built.append(expanded);
        model.rest = o + length;
        ++replaced;
        p = s + expanded.size() + (length == 0 ? 1 : 0);
        // Positions are ints everywhere else; a text that outgrows them ends the run.
        if (model.size() > std::numeric_limits<int>::max() - 2) {
            break;
        }
    }
    if (replaced > 0) {
        model.built.append(QStringView(original).mid(model.rest));
        setText(model.built);
    }
    endOnePassRun(replaced);
    return true;
}

namespace {

// Backwards the text is the untouched start of the original, up to `boundary`, followed by the
// part already replaced, kept reversed so that growing it at its front is an append.
struct BackwardModel
{
    const QString &original;
    qsizetype boundary;
    QString reversedRest;

    qsizetype size() const { return boundary + reversedRest.size(); }
    QChar at(qsizetype i) const
    {
        return i < boundary ? original.at(i)
                            : reversedRest.at(reversedRest.size() - 1 - (i - boundary));
    }
    QString mid(qsizetype from, qsizetype length) const
    {
        QString s;
        s.reserve(length);
        for (qsizetype i = from; i < from + length; ++i) {
            s += at(i);
        }
        return s;
    }
    // Whether the pattern (without surrogates when case-insensitive) occurs at `from`, compared
    // the way QString compares: exactly, or by the case folding of each character.
    bool matchesAt(qsizetype from, const QString &pattern, Qt::CaseSensitivity cs) const
    {
        for (qsizetype j = 0; j < pattern.size(); ++j) {
            const QChar a = at(from + j);
            const QChar b = pattern.at(j);
            if (cs == Qt::CaseSensitive
                    ? a != b
                    : (a.isSurrogate() || a.toCaseFolded() != b.toCaseFolded())) {
                return false;
            }
        }
        return true;
    }
    static void appendReversed(QString &to, QStringView piece)
    {
        const qsizetype old = to.size();
        to.resize(old + piece.size());
        std::reverse_copy(piece.begin(), piece.end(), to.begin() + old);
    }
    // The text as it stands: the untouched start followed by the replaced part in order.
    QString toString() const
    {
        QString s = original.left(boundary);
        s.reserve(size());
        appendReversed(s, reversedRest);
        return s;
    }
    // Replaces [at, at + length) (at < boundary or an empty span at it) by `by`.
    void replace(qsizetype at, qsizetype length, const QString &by)
    {
        const qsizetype end = at + length;
        if (end <= boundary) {
            appendReversed(reversedRest, QStringView(original).mid(end, boundary - end));
        } else {
            reversedRest.chop(end - boundary);
        }
        appendReversed(reversedRest, by);
        boundary = at;
    }
};

} // namespace

void ZuReplacePrivate::replaceBackwardInOnePass()
{
    const QString original = text;
    BackwardModel model {original, original.size(), QString()};
    const Qt::CaseSensitivity cs =
        (options & ZuFind::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool wholeWords = options & ZuFind::WholeWordsOnly;
    const qsizetype length = pattern.size();

    // The last occurrence starting at or before `from` in the current text.
    auto lastOccurrence = [&](qsizetype from) -> qsizetype {
        if (length == 0) {
            return from;
        }
        const qsizetype q = model.boundary;
        // Occurrences that reach into the replaced part: compared in place when the pattern
        // is short, else looked for in a bridge of the two parts.
        const qsizetype bridgeStart = std::max<qsizetype>(q - length + 1, 0);
        const qsizetype lastStraddling = std::min(from, q - 1);
        if (lastStraddling >= bridgeStart && length <= 16) {
            for (qsizetype c = lastStraddling; c >= bridgeStart; --c) {
                if (c + length <= model.size() && model.matchesAt(c, pattern, cs)) {
                    return c;
                }
            }
        } else if (lastStraddling >= bridgeStart) {
            const qsizetype reach = std::min(length - 1, model.reversedRest.size());
            const QString bridge = original.mid(bridgeStart, q - bridgeStart) + model.mid(q, reach);
            const qsizetype r = bridge.lastIndexOf(pattern, lastStraddling - bridgeStart, cs);
            if (r != -1) {
                return bridgeStart + r;
            }
        }
        const qsizetype inOriginal = std::min(from, q - length);
        return inOriginal < 0 ? -1 : original.lastIndexOf(pattern, inOriginal, cs);
    };
    // The plain backward search of ZuFind::find on the current text.
    auto findBackward = [&](qsizetype from) -> qsizetype {
        from = std::min(from, std::max<qsizetype>(model.size() - length, 0));
        if (from < 0) {
            return -1;
        }
        for (;;) {
            const qsizetype pos = lastOccurrence(from);
            if (pos == -1) {
                return -1;
            }
            const bool whole = !wholeWords || ZuFindEngine::isWholeWordSpan(model, pos, length);
            if (whole) {
                return pos;
            }
            if (pos == 0) {
                return -1;
            }
            from = pos - 1;
        }
    };

    const bool constantReplacement = !(options & ZuFind::UsePlaceholders);
    int replaced = 0;
    qsizetype i = index;
    while (i >= 0) {
        const qsizetype s = findBackward(i);
        if (s < 0) {
            break;
        }
        const QString expanded = constantReplacement
            ? replacement
            : expand(replacement, model.mid(s, length), 0, options, nullptr, int(length));
        model.replace(s, length, expanded);
        ++replaced;
        i = s - 1;
        if (model.size() > std::numeric_limits<int>::max() - 2) {
            break;
        }
    }
    if (replaced > 0) {
        setText(model.toString());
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
bool ZuReplacePrivate::replaceBackwardRegExpInOnePass()
{
    const QString original = text;
    const qsizetype n = original.size();
    const QRegularExpression re = ZuFindEngine::expression(pattern, options);
    lastMatch = QRegularExpressionMatch();
    if (!re.isValid() || !cache.isValidUtf16(original)) {
        // The checked search of the loop finds nothing in such a text.
        index = -1;
        matchedLength = 0;
        return true;
    }
    const auto trusted = QRegularExpression::DontCheckSubjectStringMatchOption;
    const bool placeholders = options & ZuFind::UsePlaceholders;
    constexpr qsizetype Unbounded = std::numeric_limits<qsizetype>::max();

    struct Element
    {
        qsizetype start;
        qsizetype length;
        qsizetype readsBefore; // every attempt up to this one read only below this position
        QRegularExpressionMatch match;
    };
    QList<Element> chain;
    {
        auto cutAt = [&](qsizetype t) {
            t = std::min(t, n);
            return ZuFindEngine::splitsSurrogatePair(original, t) ? t + 1 : t;
        };
        qsizetype offset = 0;
        bool normalAttempt = true;
        qsizetype reads = 0;
        QRegularExpressionMatchIterator it =
            re.globalMatch(original, 0, QRegularExpression::NormalMatch, trusted);
        while (it.hasNext()) {
            QRegularExpressionMatch m = it.next();
            const qsizetype start = m.capturedStart(0);
            const qsizetype length = m.capturedLength(0);
            qsizetype bound = Unbounded;
            if (normalAttempt && reads != Unbounded) {
                for (const qsizetype margin : {1, 16}) {
                    const qsizetype t = cutAt(start + length + margin);
                    const QRegularExpressionMatch again =
                        re.match(QString::fromRawData(original.constData(), t), offset,
                                 QRegularExpression::PartialPreferFirstMatch, trusted);
                    if (again.hasMatch() && again.capturedStart(0) == start
                        && again.capturedLength(0) == length) {
                        bound = t;
                        break;
                    }
                }
            }
            reads = bound == Unbounded ? Unbounded : std::max(reads, bound);
            chain.append({start, length, reads, placeholders ? m : QRegularExpressionMatch()});
            offset = start + length;
            normalAttempt = length > 0;
        }
    }

    BackwardModel model {original, n, QString()};
    model.reversedRest.reserve(n);
    int replaced = 0;
    qsizetype i = index;
    auto handOver = [&] {
        setText(model.toString());
        replacementCount += replaced;
        index = int(i);
        return false;
    };

    // The first search runs on the original itself.
    const qsizetype firstEnd = i + 1;
    auto last = std::lower_bound(chain.cbegin(), chain.cend(), firstEnd,
                                 [](const Element &e, qsizetype pos) { return e.start < pos; });
    bool found = last != chain.cbegin();
    Element current = found ? *(last - 1) : Element {-1, 0, 0, QRegularExpressionMatch()};
    while (found) {
        const QString expanded = placeholders
            ? expand(replacement, QString(), 0, options, &current.match, int(current.length))
            : replacement;
        model.replace(current.start, current.length, expanded);
        ++replaced;
        i = current.start - 1;
        if (i == -1) {
            break;
        }
        const qsizetype cut = current.start;
        if (original.at(cut - 1).isHighSurrogate()) {
            return handOver(); // a pair across the cut
        }
        if (!ZuFindEngine::locallyValidUtf16(model, cut - 1, cut + expanded.size() + 1)) {
            break; // lone surrogates inserted: the checked search of the loop finds nothing
        }
        // The matches that stay, then the ones found again up to the cut.
        const auto stays =
            std::upper_bound(chain.cbegin(), chain.cend(), cut,
                             [](qsizetype pos, const Element &e) { return pos < e.readsBefore; });
        found = stays != chain.cbegin();
        qsizetype offset = 0;
        if (found) {
            current = *(stays - 1);
            if (current.length == 0) {
                return handOver();
            }
            offset = current.start + current.length;
        }
        const QString cutText = QString::fromRawData(original.constData(), cut);
        for (;;) {
            QRegularExpressionMatch m =
                re.match(cutText, offset, QRegularExpression::PartialPreferFirstMatch, trusted);
            if (m.hasPartialMatch()) {
                return handOver();
            }
            if (!m.hasMatch() || m.capturedStart(0) >= cut) {
                break;
            }
            if (m.capturedLength(0) == 0) {
                return handOver();
            }
            found = true;
            current = {m.capturedStart(0), m.capturedLength(0), 0, m};
            offset = current.start + current.length;
        }
        if (model.size() > std::numeric_limits<int>::max() - 2) {
            break;
        }
    }
    if (replaced > 0) {
        setText(model.toString());
    }
    endOnePassRun(replaced);
    return true;
}
