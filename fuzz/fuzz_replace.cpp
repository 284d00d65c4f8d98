// SPDX-License-Identifier: MIT
// ZuReplace::replace on arbitrary input, and the replace object's replace-all with and without
// a receiver: a replace step changes the length by exactly replacedLength - matchedLength, a
// receiver that mirrors the steps ends with the object's text, and the one-pass rebuild used
// when nobody watches gives the same text and count as the step-by-step loop. Placeholder
// expansion is checked against QString::replace wherever both read the replacement the same way.

#include "fuzzcommon.h"

#include <zureplace.h>

#include <QRegularExpression>
#include <QRegularExpressionMatch>

#include <cstdlib>

namespace {
// The text a replace object holds, read back through one more step: an empty pattern searched
// from -1 matches at the last position, and the first report carries the whole text with the
// replacement inserted there.
QString heldText(ZuReplace &run, bool *known)
{
    run.setPattern(QString());
    run.setOptions(0);
    QString held;
    *known = false;
    QObject context;
    QObject::connect(&run, &ZuReplace::textReplaced, &context,
                     [&](const QString &text, int at, int replacedLength, int) {
                         if (!*known) {
                             held = text.left(at) + text.mid(at + replacedLength);
                             *known = true;
                         }
                     });
    run.replace();
    return held;
}
// Whether QString::replace reads @p replacement as the engine does for an expression with
// @p groups groups: QString takes a second digit when the number stays a group, any Unicode digit,
// and no "\0".
bool expandsAlike(const QString &replacement, int groups)
{
    if (groups >= 10) {
        return false;
    }
    for (qsizetype i = 0; i + 1 < replacement.size(); ++i) {
        if (replacement.at(i) != QLatin1Char('\\')) {
            continue;
        }
        const QChar next = replacement.at(i + 1);
        if (next == QLatin1Char('0') || (next.digitValue() >= 0 && next.unicode() > 0x7f)) {
            return false;
        }
    }
    return true;
}

// The static replace of the first match of an expression, against QString::replace over a text
// whose global match has that one match only.
void checkExpressionExpansion(const QString &text, const QString &pattern,
                              const QString &replacement, long options)
{
    const long forward = (options & (ZuFind::CaseSensitive | ZuFind::WholeWordsOnly))
        | ZuFind::RegularExpression | ZuFind::UsePlaceholders;
    int matchedLength = 0;
    QRegularExpressionMatch match;
    const int pos = ZuFind::find(text, pattern, 0, forward, &matchedLength, &match);
    if (pos < 0 || !text.isValidUtf16()) {
        return;
    }
    const QRegularExpression re = match.regularExpression();
    if (!expandsAlike(replacement, re.captureCount())) {
        return;
    }
    QRegularExpressionMatchIterator it = re.globalMatch(text);
    int matches = 0;
    while (it.hasNext() && matches < 2) {
        it.next();
        ++matches;
    }
    if (matches != 1) {
        return;
    }
    QString ours = text;
    int replacedLength = 0;
    ZuReplace::replace(ours, pattern, replacement, 0, forward, &replacedLength);
    QString theirs = text;
    theirs.replace(re, replacement);
    FUZZ_CHECK(ours == theirs);
}

// A plain pattern knows "\0" only: the matched text, put in by QString::replace.
void checkPlainExpansion(const QString &text, const QString &pattern, const QString &replacement,
                         long options)
{
    const long plain =
        (options & (ZuFind::CaseSensitive | ZuFind::WholeWordsOnly)) | ZuFind::UsePlaceholders;
    int matchedLength = 0;
    const int pos = ZuFind::find(text, pattern, 0, plain, &matchedLength, nullptr);
    if (pos < 0) {
        return;
    }
    QString expanded = replacement;
    expanded.replace(QLatin1String("\\0"), text.mid(pos, matchedLength));
    QString ours = text;
    int replacedLength = 0;
    ZuReplace::replace(ours, pattern, replacement, 0, plain, &replacedLength);
    FUZZ_CHECK(replacedLength == expanded.size());
    FUZZ_CHECK(ours == text.left(pos) + expanded + text.mid(pos + matchedLength));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const long options = fdp.ConsumeIntegral<uint16_t>() & 0x023f; // no prompt, no incremental
    const int start = fdp.ConsumeIntegralInRange<int>(-3, 60);
    const QString pattern = fuzzText(fdp, 8);
    const QString replacement = fuzzText(fdp, 8);
    const QString text = fuzzText(fdp, 120);
    const bool backwards = options & ZuFind::FindBackwards;

    // The static replace.
    {
        QString edited = text;
        int matchedLength = 0;
        const int pos = ZuFind::find(text, pattern, start, options, &matchedLength, nullptr);
        int replacedLength = -7;
        const int next =
            ZuReplace::replace(edited, pattern, replacement, start, options, &replacedLength);
        if (pos < 0) {
            FUZZ_CHECK(next == -1 && edited == text && replacedLength == -7);
        } else {
            FUZZ_CHECK(replacedLength >= 0);
            FUZZ_CHECK(edited.size() == text.size() - matchedLength + replacedLength);
            FUZZ_CHECK(QStringView(edited).left(pos) == QStringView(text).left(pos));
            FUZZ_CHECK(QStringView(edited).mid(pos + replacedLength)
                       == QStringView(text).mid(pos + matchedLength));
            FUZZ_CHECK(next == (backwards ? pos - 1 : pos + replacedLength));
        }
    }

    checkExpressionExpansion(text, pattern, replacement, options);
    checkPlainExpansion(text, pattern, replacement, options);

    // The replace loop, spelt out with the uncached static functions.
    QList<int> expectedAt;
    QString expectedText = text;
    {
        int i = start == -1 ? (backwards ? int(text.size()) : 0) : start;
        while (expectedAt.size() < 1000) {
            int matchedLength = 0;
            const int at = ZuFind::find(expectedText, pattern, i, options, &matchedLength, nullptr);
            if (at < 0) {
                break;
            }
            int replacedLength = 0;
            ZuReplace::replace(expectedText, pattern, replacement, i, options, &replacedLength);
            expectedAt.append(at);
            i = backwards ? at - 1 : at + replacedLength + (matchedLength == 0 ? 1 : 0);
            if (i == -1) {
                break;
            }
        }
    }

    // The replace object, watched step by step and unwatched.
    QString mirror = text;
    QList<int> seenAt;
    int steps = 0;
    ZuReplace watched(pattern, replacement, options, nullptr);
    QObject::connect(&watched, &ZuReplace::textReplaced, &watched,
                     [&](const QString &now, int at, int replacedLength, int matchedLength) {
                         FUZZ_CHECK(at >= 0 && matchedLength >= 0 && replacedLength >= 0);
                         FUZZ_CHECK(at + matchedLength <= mirror.size());
                         FUZZ_CHECK(now.size() == mirror.size() - matchedLength + replacedLength);
                         mirror.replace(at, matchedLength, now.mid(at, replacedLength));
                         FUZZ_CHECK(mirror == now);
                         seenAt.append(at);
                         ++steps;
                     });
    watched.setData(text, start);
    FUZZ_CHECK(watched.replace() == ZuFind::NoMatch);
    FUZZ_CHECK(watched.numReplacements() == steps);
    if (expectedAt.size() < 1000) {
        FUZZ_CHECK(seenAt == expectedAt);
        FUZZ_CHECK(mirror == expectedText);
    }

    ZuReplace quiet(pattern, replacement, options, nullptr);
    quiet.setData(text, start);
    FUZZ_CHECK(quiet.replace() == ZuFind::NoMatch);
    FUZZ_CHECK(quiet.numReplacements() == steps);
    const QString mirrored = mirror; // the read-back below is mirrored too
    bool knownWatched = false;
    bool knownQuiet = false;
    const QString a = heldText(watched, &knownWatched);
    const QString b = heldText(quiet, &knownQuiet);
    FUZZ_CHECK(knownWatched == knownQuiet && a == b);
    if (knownWatched) {
        FUZZ_CHECK(a == mirrored);
    }
    return 0;
}
