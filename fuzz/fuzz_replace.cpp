// SPDX-License-Identifier: MIT
// ZuReplace::replace on arbitrary input, and the replace object's replace-all with and without
// a receiver: a replace step changes the length by exactly replacedLength - matchedLength, a
// receiver that mirrors the steps ends with the object's text, and the one-pass rebuild used
// when nobody watches gives the same text and count as the step-by-step loop.

#include "fuzzcommon.h"

#include <zureplace.h>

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
