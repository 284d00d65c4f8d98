// SPDX-License-Identifier: MIT
#ifndef PARLO_FUZZCOMMON_H
#define PARLO_FUZZCOMMON_H

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>

#include <cstdio>
#include <cstdlib>

// Violated invariants end the run at once, so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", #condition, __FILE__,           \
                         __LINE__);                                                                \
            __builtin_trap();                                                                      \
        }                                                                                          \
    } while (false)

// Text from a small alphabet, so that patterns meet texts often: letters in and out of Latin
// script, digits in and out of ASCII, word separators, the metacharacters of expressions and
// placeholders, and both halves of a surrogate pair (alone or together). The wider alphabet adds
// the other line ends, a combining mark, a number that is no decimal digit and a letter outside
// the BMP; it is kept apart so that the seeds of the targets using the first keep their meaning.
enum class Alphabet { Basic, Wide };

inline QString fuzzText(FuzzedDataProvider &fdp, size_t maxLength, Alphabet which = Alphabet::Basic)
{
    static const char16_t basic[] = {
        u'a', u'b',      u'A',      u'B',      u'_',      u'-', u' ', u'\n', u'1',
        u'0', u'\u00e9', u'\u0436', u'\u0663', u'(',      u')', u'*', u'\\', u'^',
        u'$', u'.',      u'?',      u'+',      u'[',      u']', u'|', u'{',  u'}',
        u'<', 0xD83D,    0xDE00,    u'\u00df', u'\u0130', u'=', u'!', u'x'};
    static const char16_t wide[] = {u'\r', u'\u2028', u'\u2029', u'\u0301', u'\u00b2'};
    constexpr size_t basicCount = sizeof(basic) / sizeof(basic[0]);
    const size_t count =
        basicCount + (which == Alphabet::Wide ? sizeof(wide) / sizeof(wide[0]) : 0);
    const size_t length = fdp.ConsumeIntegralInRange<size_t>(0, maxLength);
    QString s;
    s.reserve(qsizetype(length));
    for (size_t i = 0; i < length && fdp.remaining_bytes() > 0; ++i) {
        const uint8_t b = fdp.ConsumeIntegral<uint8_t>();
        if (b == 0xff) {
            // A pair, so that valid non-BMP text is common too.
            s += QChar(0xD83D);
            s += QChar(0xDE00);
        } else if (b == 0xfe && which == Alphabet::Wide) {
            // U+1D400, a letter outside the BMP.
            s += QChar(0xD835);
            s += QChar(0xDC00);
        } else {
            const size_t k = b % count;
            s += QChar(k < basicCount ? basic[k] : wide[k - basicCount]);
        }
    }
    return s;
}

#endif
