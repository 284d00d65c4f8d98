// SPDX-License-Identifier: MIT
#ifndef PARLO_BENCHCOMMON_H
#define PARLO_BENCHCOMMON_H

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>

// Best of @p runs, in milliseconds: the least disturbed run is the one that says most about the
// code on a shared machine.
inline double timeIt(int runs, const std::function<void()> &f)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// One line per case, the same in every benchmark program, flushed so that a long run shows
// its progress.
inline void report(const QString &name, double library, double baseline,
                   const QString &note = QString())
{
    std::printf("%-46s library %10.3f ms  baseline %10.3f ms  ratio %6.2f  %s\n", qPrintable(name),
                library, baseline, library / baseline, qPrintable(note));
    std::fflush(stdout);
}

#endif
