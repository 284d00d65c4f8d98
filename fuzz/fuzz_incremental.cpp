// SPDX-License-Identifier: MIT
// Sequences of setData, setPattern, setOptions and find() on an incremental find object,
// with ids that break the stated limits too: no read or write outside the item list, and every
// reported match lies inside the text it was found in. The same input read a second way is a
// typing session over one text, in which every step lands where the oracle's own account of
// prefixes, each searched from where the shorter one matched, says it must.

#include "findoracle.h"
#include "fuzzcommon.h"

#include <zufind.h>

#include <QElapsedTimer>
#include <QHash>

namespace {

// A step that took this long may have run into the engine's time bound, which Qt's searches do
// not have: the oracle does not judge the session from there on.
constexpr qint64 SlowStepMs = 300;

struct Reported
{
    int at = -1;
    int length = -1;
};

// What the oracle expects of a search for @p pattern from @p from; false when it cannot judge.
bool expect(const QString &text, const QString &pattern, long options, int from, Reported *expected)
{
    const FindOracle oracle(text, pattern, options);
    expected->at = oracle.search(from, &expected->length);
    return oracle.valid();
}

// Runs find() and tells whether the oracle can still judge the session.
bool timedFind(ZuFind &find, ZuFind::Result *result)
{
    QElapsedTimer timer;
    timer.start();
    *result = find.find();
    return timer.elapsed() <= SlowStepMs;
}

void typingSession(const uint8_t *data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const long options = ZuFind::IncrementalFind
        | (fdp.ConsumeIntegral<uint8_t>()
           & (ZuFind::WholeWordsOnly | ZuFind::CaseSensitive | ZuFind::FindBackwards
              | ZuFind::RegularExpression));
    const QString text = fuzzText(fdp, 40, Alphabet::Wide);
    ZuFind find(QString(), options, nullptr);
    find.closeFindNextDialog();
    Reported last;
    QObject::connect(&find, &ZuFind::textFoundAtId, &find, [&last](int id, int at, int length) {
        FUZZ_CHECK(id == 0);
        last = {at, length};
    });
    find.setData(0, text, -1);

    // Where each prefix of the pattern matched; a prefix that failed has no entry.
    QHash<QString, Reported> matched;
    const int start = (options & ZuFind::FindBackwards) ? int(text.size()) : 0;
    Reported empty;
    ZuFind::Result result;
    if (!expect(text, QString(), options, start, &empty) || empty.at < 0
        || !timedFind(find, &result)) {
        return;
    }
    FUZZ_CHECK(result == ZuFind::Match && last.at == empty.at && last.length == empty.length);
    matched.insert(QString(), empty);
    QString pattern;
    bool failed = false;

    for (int op = 0; op < 24 && fdp.remaining_bytes() > 0; ++op) {
        last = Reported();
        const int what = fdp.ConsumeIntegralInRange<int>(0, 3);
        if (what <= 1) {
            const QString typed = pattern + fuzzText(fdp, 1, Alphabet::Wide);
            if (typed == pattern) {
                continue;
            }
            Reported expected;
            // Searched from where the shorter prefix matched, without stepping past it.
            if (!failed && !expect(text, typed, options, matched.value(pattern).at, &expected)) {
                return;
            }
            pattern = typed;
            find.setPattern(pattern);
            if (!timedFind(find, &result)) {
                return;
            }
            if (expected.at < 0) {
                FUZZ_CHECK(result == ZuFind::NoMatch);
                failed = true;
                continue;
            }
            FUZZ_CHECK(result == ZuFind::Match && last.at == expected.at
                       && last.length == expected.length);
            matched.insert(pattern, expected);
        } else if (what == 2) {
            if (pattern.isEmpty()) {
                continue;
            }
            // As an editor erases: a character outside the BMP at once.
            const qsizetype n = pattern.size();
            pattern.chop(n >= 2 && pattern.at(n - 1).isLowSurrogate()
                                 && pattern.at(n - 2).isHighSurrogate()
                             ? 2
                             : 1);
            const auto record = matched.constFind(pattern);
            if (record == matched.cend()) {
                return; // erasing within a failed tail: beyond this account
            }
            // Answered from the record, without a search.
            find.setPattern(pattern);
            const Reported expected = *record;
            if (!timedFind(find, &result)) {
                return;
            }
            FUZZ_CHECK(result == ZuFind::Match && last.at == expected.at
                       && last.length == expected.length);
            for (auto it = matched.begin(); it != matched.end();) {
                it = it.key().size() > pattern.size() ? matched.erase(it) : std::next(it);
            }
            failed = false;
        } else {
            if (failed) {
                return;
            }
            // Find next: one position on from the current match.
            const bool backwards = options & ZuFind::FindBackwards;
            const int at = matched.value(pattern).at;
            Reported expected;
            if (!(backwards && at == 0)
                && !expect(text, pattern, options, at + (backwards ? -1 : 1), &expected)) {
                return;
            }
            if (!timedFind(find, &result)) {
                return;
            }
            if (expected.at < 0) {
                FUZZ_CHECK(result == ZuFind::NoMatch);
                return; // what a failed step leaves is beyond this account
            }
            FUZZ_CHECK(result == ZuFind::Match && last.at == expected.at
                       && last.length == expected.length);
            matched.insert(pattern, expected);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    typingSession(data, size);

    FuzzedDataProvider fdp(data, size);
    long options = ZuFind::IncrementalFind | (fdp.ConsumeIntegral<uint8_t>() & 0x39);
    ZuFind find(fuzzText(fdp, 4), options, nullptr);
    find.closeFindNextDialog();
    // The longest text ever fed under each id: a match may come from an earlier version.
    QHash<int, qsizetype> longest;
    QObject::connect(&find, &ZuFind::textFound, &find, [&](const QString &text, int at, int len) {
        FUZZ_CHECK(at >= 0 && len >= 0 && at + len <= text.size());
    });
    QObject::connect(&find, &ZuFind::textFoundAtId, &find, [&](int id, int at, int len) {
        FUZZ_CHECK(longest.contains(id));
        FUZZ_CHECK(at >= 0 && len >= 0 && at + len <= longest.value(id));
    });

    for (int op = 0; op < 48 && fdp.remaining_bytes() > 0; ++op) {
        switch (fdp.ConsumeIntegralInRange<int>(0, 9)) {
        case 0:
        case 1: {
            const int id = fdp.ConsumeIntegralInRange<int>(-3, 4);
            const int start = fdp.ConsumeIntegralInRange<int>(-2, 20);
            const QString text = fuzzText(fdp, 40);
            const bool incremental = find.options() & ZuFind::IncrementalFind;
            find.setData(id, text, start);
            if (id >= 0 || (!incremental && id == -1)) {
                longest[id] = std::max(longest.value(id), text.size());
            } else if (incremental && id == -1) {
                // The implicit id is not visible: allow it under any id.
                for (int i = 0; i <= 64; ++i) {
                    longest[i] = std::max(longest.value(i), text.size());
                }
            }
            break;
        }
        case 2:
        case 3: {
            // Type a character, erase one, or change the pattern.
            QString p = find.pattern();
            const int what = fdp.ConsumeIntegralInRange<int>(0, 2);
            if (what == 0) {
                p += fuzzText(fdp, 1);
            } else if (what == 1) {
                p.chop(1);
            } else {
                p = fuzzText(fdp, 4);
            }
            find.setPattern(p);
            break;
        }
        case 4:
            options ^= long(1) << fdp.ConsumeIntegralInRange<int>(0, 6);
            find.setOptions(options);
            break;
        default:
            find.find();
            FUZZ_CHECK(find.index() >= -1 || (find.options() & ZuFind::FindBackwards));
            break;
        }
    }
    return 0;
}
