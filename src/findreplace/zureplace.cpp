// SPDX-License-Identifier: MIT
#include "zureplace.h"
#include "zuregexp_p.h"
#include "zureplace_p.h"
#include "zureplaceonepass_p.h"

#include <zuguiitem.h>
#include <zulocalizedstring.h>

#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <typeinfo>

// ---------------------------------------------------------------------------------------------
// Replacement text

QString ZuReplacePrivate::expand(const QString &replacement, const QString &text, int index,
                                 long options, const QRegularExpressionMatch *match, int length)
{
    // Without UsePlaceholders the replacement is literal text: a "\1" in it is inserted as those
    // two characters.
    if (!(options & ZuFind::UsePlaceholders)) {
        return replacement;
    }
    const bool regExp = options & ZuFind::RegularExpression;
    // An expression's groups can only come from its match object. Without one the placeholders
    // stay as typed.
    if (regExp && !match) {
        return replacement;
    }
    // Plain patterns know only the whole match.
    const int groups = regExp ? match->regularExpression().captureCount() : 0;
    // captureCount() gives -1 for an invalid expression, which has no groups to insert.
    if (groups < 0) {
        return replacement;
    }
    // One pass over the replacement: a backslash and one digit name a group (so "\10" is group 1
    // followed by '0'), and what a group captured is inserted as it is, never scanned again.
    QString expanded;
    // End of the part of the replacement already taken over. An expansion sets it to at least 2,
    // so 0 after the loop means that nothing was expanded.
    qsizetype copied = 0;
    // A backslash in the last place has no digit after it, so the loop stops before it and the
    // tail copy keeps it.
    const qsizetype last = replacement.size() - 1;
    for (qsizetype i = replacement.indexOf(QLatin1Char('\\')); i != -1 && i < last;
         i = replacement.indexOf(QLatin1Char('\\'), i + 1)) {
        const char16_t c = replacement.at(i + 1).unicode();
        const int group = c - u'0';
        // Anything that names no existing group stays as it is, both characters included. The scan
        // resumes at the very next character, so a doubled backslash is no escape: in "\\1" the
        // second backslash still forms "\1".
        if (c < u'0' || c > u'9' || group > groups) {
            continue;
        }
        // Example: "[\0]" for the match "ab" has its backslash at 1. "[" and then "ab" are
        // appended, copied becomes 3, and the tail adds "]" to give "[ab]".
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
    // The expansion has to come before the edit: for a plain pattern "\0" is read from the matched
    // span of the text, which the edit overwrites.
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
    // Only an expression fills the match object. A plain search passes null and leaves it empty,
    // and expand() does not read it then.
    const int pos = ZuFind::find(text, pattern, index, options, &matchedLength,
                                 (options & RegularExpression) ? &match : nullptr);
    // A negative start handed back by the plain backward search is no match either.
    if (pos < 0) {
        return -1;
    }
    *replacedLength = substituteMatch(text, replacement, pos, options, &match, matchedLength);
    // A match at 4 replaced by three characters gives 7 forwards and 3 backwards. Backwards a
    // match at 0 gives -1 although it was replaced, so -1 alone does not tell that nothing was
    // found.
    return (options & FindBackwards) ? pos - 1 : pos + *replacedLength;
}

QList<ZuReplaceEdit> ZuReplace::replaceAllEdits(const QString &text, const QString &pattern,
                                                const QString &replacement, long options,
                                                bool *complete)
{
    // The temporary object is exactly a ZuReplace and collects its edits, so the one-pass way is
    // open to it. PromptOnReplace has to go, or the run would stop at its first match.
    ZuReplace run(pattern, replacement, options & ~long(PromptOnReplace | IncrementalFind),
                  nullptr);
    run.setData(text, -1);
    ZuReplacePrivate *const d = run.d_func();
    const QList<ZuReplaceEdit> steps = d->replaceAllEdits();
    // The flag belongs to the temporary object and would vanish with it, so it is handed on for
    // the static query.
    ZuFindPrivate::setLastSearchTooComplex(d->tooComplex);
    if (complete) {
        *complete = !d->tooComplex;
    }
    return ZuReplacePrivate::inOriginalPositions(steps, options & FindBackwards);
}

QList<ZuReplaceEdit> ZuReplace::replaceRemaining()
{
    Q_D(ZuReplace);
    // With PromptOnReplace set, replace() would open the prompt at the next match instead of
    // finishing the run.
    if ((d->options & PromptOnReplace) || needData()) {
        return {};
    }
    const bool backwards = d->options & FindBackwards;
    return ZuReplacePrivate::inOriginalPositions(d->replaceAllEdits(), backwards);
}

// Forwards every step starts at or after the end of the previous replacement, so it only needs
// moving by what the earlier steps changed the length by. Backwards every step starts before the
// previous one, in text that is still the original's, but may reach into the replacements made
// already: it is merged with those it overlaps.
QList<ZuReplaceEdit> ZuReplacePrivate::inOriginalPositions(const QList<ZuReplaceEdit> &steps,
                                                           bool backwards)
{
    QList<ZuReplaceEdit> edits;
    edits.reserve(steps.size());
    if (!backwards) {
        // Example: replacing "X" by "YY" in "aXbX" gives steps at 1 and 4. The first makes the
        // text one longer, so the second edit belongs at 4 - 1 = 3 of the original.
        qsizetype shift = 0; // what the edits so far changed the length by
        for (const ZuReplaceEdit &step : steps) {
            Q_ASSERT(edits.isEmpty()
                     || step.position - shift
                         >= edits.constLast().position + edits.constLast().length);
            edits.append({int(step.position - shift), step.length, step.replacement});
            shift += step.replacement.size() - step.length;
        }
        return edits;
    }
    // Built from the last edit to the first; the lowest is at the back.
    for (const ZuReplaceEdit &step : steps) {
        const qsizetype end = qsizetype(step.position) + step.length; // in the current text
        qsizetype shift = 0; // what the merged edits changed the length by
        qsizetype originalEnd = end;
        QString replacement = step.replacement;
        while (!edits.isEmpty()) {
            const ZuReplaceEdit &next = edits.constLast();
            // Edits are stored in original positions. Those already merged into this step lie
            // before this one, so their change in length moves it to its place in the current
            // text.
            const qsizetype nextStart = next.position + shift;
            Q_ASSERT(step.position < nextStart);
            if (nextStart >= end) {
                break;
            }
            const qsizetype nextEnd = nextStart + next.replacement.size();
            // Example: "ab" by "bc", backwards in "aab". The first step leaves "abc", the second
            // covers 0 to 2 and so only the "b" of the earlier "bc". The remaining "c" is
            // appended, and the merged edit replaces all three original characters by "bcc".
            if (nextEnd > end) {
                // The rest of that replacement stays behind the new one.
                replacement += QStringView(next.replacement).mid(end - nextStart);
                originalEnd = qsizetype(next.position) + next.length;
            } else {
                // Maps the end back through this edit as well. Example: "ab" by "b", backwards in
                // "aab". The second step ends at 2, the earlier edit shortened the text by one, so
                // the original end is 2 - 0 - (1 - 2) = 3.
                originalEnd = end - shift - (next.replacement.size() - next.length);
            }
            shift += next.replacement.size() - next.length;
            edits.removeLast();
        }
        edits.append({step.position, int(originalEnd - step.position), replacement});
    }
    std::reverse(edits.begin(), edits.end());
    return edits;
}

// ---------------------------------------------------------------------------------------------
// Replace object

ZuReplacePrivate::ZuReplacePrivate(ZuReplace *q, const QString &pattern, const QString &replacement,
                                   long options, QWidget *replaceDialog)
    : ZuFindPrivate(q, pattern, options, replaceDialog)
    , replacement(replacement)
{ }

// The private object is made here and passed up, so that ZuFind and this class work on the same
// d_ptr. d_func() relies on it being a ZuReplacePrivate.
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
    // Answering a backwards prompt for a match at position 0 moves the index to -1. The run is
    // then over, and no search is made from there.
    if (d->index == -1 && d->lastWasMatch) {
        d->lastWasMatch = false;
        return NoMatch;
    }
    // Nobody sees the text between two replacements when nobody receives them: then the run is
    // worked out in one pass, which may hand over to the loop part way.
    const bool watched =
        !d->collected && isSignalConnected(QMetaMethod::fromSignal(&ZuReplace::textReplaced));
    // A false from replaceInOnePass() does not mean that nothing was done: text, index, count and
    // edits may already have advanced, and the loop goes on from them.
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
        // A rejected match moves the search by one position, not by its length, so a match
        // overlapping it can still be found.
        if (!q->validateMatch(text, index, matchedLength)) {
            index += (options & ZuFind::FindBackwards) ? -1 : 1;
            if (index == -1) {
                break;
            }
            continue;
        }
        // Stops before touching the text. Index and matchedLength keep describing the match until
        // a button of the prompt acts on it.
        if (options & ZuFind::PromptOnReplace) {
            return promptForCurrent();
        }
        // False means that the object is gone, so no member may be touched on the way out, not
        // even lastWasMatch.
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
    // The preview holds nothing but the match, hence index 0. Captures of an expression come from
    // lastMatch, not from this string.
    ZuReplace::substituteMatch(preview, replacement, 0, options, &lastMatch, matchedLength);
    QDialog *prompt = q->replaceNextDialog(true);
    if (auto *replacePrompt = qobject_cast<ZuReplaceNextDialog *>(prompt)) {
        replacePrompt->setPrompt(matched, preview);
    }
    if (prompt) {
        prompt->show();
    }
    // A receiver of textFound may delete this object. The guard is set up before the signal, and
    // members are written only if the object survived.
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
    // Redirects replaceCurrent() and the one-pass run into the local list. The pointer has to be
    // cleared before returning, or it would outlive the list.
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
    // The search cache has to learn which span of the new text was just written before the next
    // search uses it.
    cache.textEdited(text, index, qsizetype(index) + replaced);
    textVersion = 0;
    if (collected) {
        // The inserted text is read back from the edited text, already expanded. The position is
        // that of the current text, which inOriginalPositions() converts later.
        collected->append({index, matchedLength, text.mid(index, replaced)});
    } else {
        const DeletionGuard guard(this);
        Q_EMIT q->textReplaced(text, index, replaced, matchedLength);
        if (guard.deleted()) {
            return false;
        }
    }
    // Counted after the signal, so a receiver of textReplaced that asks numReplacements() does not
    // see this replacement yet.
    ++replacementCount;
    // Forwards the search resumes behind the inserted text, so replacing "a" by "aa" at 5 goes on
    // at 7 and never meets its own output. Backwards a match at 0 leaves -1, which ends the run.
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
    // The match on display is replaced first, while index and matchedLength still describe it. The
    // rest is left to the next replace().
    if (!replaceCurrent()) {
        return;
    }
    // Cleared for good, not just for this step: later calls of replace() no longer stop at each
    // match.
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
    // Skips one position only: after skipping "aa" at 0 in "aaa", the one at 1 is offered next.
    index += (options & ZuFind::FindBackwards) ? -1 : 1;
    afterPromptStep();
}

void ZuReplacePrivate::onReplace()
{
    // The order matters: when replaceCurrent() returns false the object no longer exists, and
    // afterPromptStep() must not run.
    if (hasPromptedMatch() && replaceCurrent()) {
        afterPromptStep();
    }
}

void ZuReplacePrivate::afterPromptStep()
{
    Q_Q(ZuReplace);
    if (promptClosed) {
        if (promptDialog) {
            // This runs inside the click handler of one of the prompt's own buttons, so the dialog
            // may only be deleted once control is back in the event loop.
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
        // The lambdas hold a bare pointer to the private object. Naming this object as context
        // drops the connections when it is destroyed, even if the prompt lives longer.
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
    // A search that gave up gets its own report, since a count would suggest that the whole text
    // had been covered.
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
    // A run that neither began at the cursor nor prompted has no other end left to offer, so it
    // gets the final report instead of a question.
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
    // Not modal, so the user can still reach the other windows while the prompt waits for an
    // answer.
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
    // ActionRole buttons neither accept nor reject the dialog, so the prompt stays open from match
    // to match. Close has the reject role and finishes it.
    buttons->addButton(allButton, QDialogButtonBox::ActionRole);
    buttons->addButton(skipButton, QDialogButtonBox::ActionRole);
    buttons->addButton(replaceButton, QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Has to come last: it sets the texts of all three buttons and reads the label.
    retranslateUi();
}

void ZuReplaceNextDialog::setPrompt(const QString &matched, const QString &replacement)
{
    // Both strings are kept so that the question can be put together again when the language
    // changes.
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
    // The label is empty until the first setPrompt(). Without this test the constructor would
    // already fill in a question about two empty strings.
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
// Replacing every match in one pass (zureplaceonepass.cpp)

bool ZuReplacePrivate::canReplaceInOnePass() const
{
    Q_Q(const ZuReplace);
    if (options & ZuFind::PromptOnReplace) {
        return false;
    }
    // A subclass may reimplement validateMatch(), which the one-pass run does not call, so only
    // the exact class qualifies.
    if (index < 0 || typeid(*q) != typeid(ZuReplace)) {
        return false;
    }
    return ZuOnePassReplace::applies(pattern, options);
}

bool ZuReplacePrivate::replaceInOnePass()
{
    // The loop searches a text with lone surrogates in a repaired copy, which the models do not
    // keep: such a text is left to it.
    if ((options & ZuFind::RegularExpression) && !cache.isValidUtf16(text)) {
        return false;
    }
    // Edits are recorded only when someone collects them; otherwise the run just counts.
    ZuOnePassReplace::Run run = ZuOnePassReplace::replaceAll(text, pattern, replacement, index,
                                                             options, collected != nullptr);
    tooComplex = run.tooComplex;
    if (collected) {
        collected->append(run.edits);
    }
    // When nothing was replaced the run may return an empty text, which would wipe the current one
    // if it were taken over.
    if (run.replaced > 0) {
        setText(run.text, 0);
    }
    replacementCount += run.replaced;
    // Either the position where the loop has to continue or -1 when the run is complete. Text and
    // count must be up to date by then, as the loop builds on them.
    index = run.handOverAt;
    if (index >= 0) {
        return false; // the loop goes on from there
    }
    matchedLength = 0;
    return true;
}
