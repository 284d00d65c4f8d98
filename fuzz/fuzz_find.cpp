// SPDX-License-Identifier: MIT
// ZuFind::find on arbitrary text, patterns, starts and options, and a find object stepping
// through the same text: every reported match lies inside the text, the object (which caches
// the compiled expression, the UTF-16 check and the backward chain) lands exactly where a loop
// over the static function lands, and both land where the oracle's loop over Qt's own searches
// lands, wherever the oracle can judge.

#include "findoracle.h"
#include "fuzzcommon.h"

#include <zufind.h>

#include <QElapsedTimer>
#include <QRegularExpressionMatch>

namespace {
// A step that took this long may have run into the engine's time bound, which Qt's searches do
// not have and which the two searches of a step may meet differently: such a step ends the run
// and the oracle does not judge it.
constexpr qint64 SlowStepMs = 300;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const long options = fdp.ConsumeIntegral<uint16_t>() & 0x03bf; // no incremental find
    const int start = fdp.ConsumeIntegralInRange<int>(-3, 80);
    const QString pattern = fuzzText(fdp, 10, Alphabet::Wide);
    const QString text = fuzzText(fdp, 160, Alphabet::Wide);
    const bool backwards = options & ZuFind::FindBackwards;
    const bool regExp = options & ZuFind::RegularExpression;

    int length = -7;
    QRegularExpressionMatch match;
    const int pos = ZuFind::find(text, pattern, start, options, &length, regExp ? &match : nullptr);
    FUZZ_CHECK(length >= 0);
    if (pos == -1) {
        FUZZ_CHECK(length == 0);
    } else if (pos < -1) {
        // Only the plain backward search hands a negative start back.
        FUZZ_CHECK(!regExp && backwards && length == 0 && pos <= start);
    } else {
        FUZZ_CHECK(pos + length <= text.size());
        if (regExp) {
            FUZZ_CHECK(match.capturedStart(0) == pos && match.capturedLength(0) == length);
        } else {
            FUZZ_CHECK(length == pattern.size());
            FUZZ_CHECK(QStringView(text)
                           .mid(pos, length)
                           .compare(pattern,
                                    (options & ZuFind::CaseSensitive) ? Qt::CaseSensitive
                                                                      : Qt::CaseInsensitive)
                       == 0);
        }
    }

    ZuFind find(pattern, options, nullptr);
    find.closeFindNextDialog();
    int reportedAt = -2;
    int reportedLength = -2;
    QObject::connect(&find, &ZuFind::textFound, &find, [&](const QString &found, int at, int len) {
        FUZZ_CHECK(found == text);
        FUZZ_CHECK(at >= 0 && len >= 0 && at + len <= found.size());
        reportedAt = at;
        reportedLength = len;
    });
    find.setData(text, start);
    int index = start == -1 ? (backwards ? int(text.size()) : 0) : start;
    bool lastWasMatch = false;
    QList<int> reported;
    bool slow = false;
    constexpr int Steps = 64;
    for (int step = 0; step < Steps; ++step) {
        bool expectMatch = true;
        if (lastWasMatch) {
            if (backwards && index == 0) {
                expectMatch = false;
            } else {
                index += backwards ? -1 : 1;
            }
        }
        int expectedLength = 0;
        QElapsedTimer timer;
        timer.start();
        if (expectMatch) {
            index = ZuFind::find(text, pattern, index, options, &expectedLength, nullptr);
            expectMatch = index >= 0;
        }
        const ZuFind::Result result = find.find();
        if (timer.elapsed() > SlowStepMs) {
            // Either search may have run out of time where the other did not.
            slow = true;
            break;
        }
        FUZZ_CHECK((result == ZuFind::Match) == expectMatch);
        if (!expectMatch) {
            FUZZ_CHECK(find.index() == -1 && find.needData());
            break;
        }
        FUZZ_CHECK(reportedAt == index && reportedLength == expectedLength);
        FUZZ_CHECK(find.index() == index);
        reported.append(reportedAt);
        lastWasMatch = true;
    }

    // Negative starts other than -1 count from the end in Qt's searches, a rule of their own.
    const FindOracle oracle(text, pattern, options);
    if (start >= -1 && !slow && oracle.valid()) {
        FUZZ_CHECK(reported == oracle.steps(start, Steps));
    }
    return 0;
}
