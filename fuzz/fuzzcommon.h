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
// placeholders, and both halves of a surrogate pair (alone or together).
inline QString fuzzText(FuzzedDataProvider &fdp, size_t maxLength)
{
    static const char16_t alphabet[] = {
        u'a', u'b',      u'A',      u'B',      u'_',      u'-', u' ', u'\n', u'1',
        u'0', u'\u00e9', u'\u0436', u'\u0663', u'(',      u')', u'*', u'\\', u'^',
        u'$', u'.',      u'?',      u'+',      u'[',      u']', u'|', u'{',  u'}',
        u'<', 0xD83D,    0xDE00,    u'\u00df', u'\u0130', u'=', u'!', u'x'};
    constexpr size_t count = sizeof(alphabet) / sizeof(alphabet[0]);
    const size_t length = fdp.ConsumeIntegralInRange<size_t>(0, maxLength);
    QString s;
    s.reserve(qsizetype(length));
    for (size_t i = 0; i < length && fdp.remaining_bytes() > 0; ++i) {
        const uint8_t b = fdp.ConsumeIntegral<uint8_t>();
        if (b == 0xff) {
            // A pair, so that valid non-BMP text is common too.
            s += QChar(0xD83D);
            s += QChar(0xDE00);
        } else {
            s += QChar(alphabet[b % count]);
        }
    }
    return s;
}

#endif
