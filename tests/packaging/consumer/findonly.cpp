// SPDX-License-Identifier: MIT
// Uses nothing but the find engine, so a linker that drops unused libraries records only the
// widgets library: that library must find the platform library on its own.
#include <zufind.h>

#include <QString>

#include <cstdio>

int main()
{
    int matchedLength = 0;
    const int at = ZuFind::find(QStringLiteral("one two"), QStringLiteral("two"), 0, 0,
                                &matchedLength, nullptr);
    if (at != 4) {
        std::fprintf(stderr, "find-only consumer: match at %d, expected 4\n", at);
        return 1;
    }
    return 0;
}
