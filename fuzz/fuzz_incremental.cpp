// SPDX-License-Identifier: MIT
// Sequences of setData, setPattern, setOptions and find() on an incremental find object,
// with ids that break the stated limits too: no read or write outside the item list, and every
// reported match lies inside the text it was found in.

#include "fuzzcommon.h"

#include <zufind.h>

#include <QHash>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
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
