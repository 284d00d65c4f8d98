// SPDX-License-Identifier: MIT
#ifndef PARLO_BENCHCOMMON_H
#define PARLO_BENCHCOMMON_H

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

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

struct Medians
{
    double library;
    double baseline;
};

// Medians of @p runs interleaved runs of @p library and @p baseline, in milliseconds: both meet
// the same state of a shared machine.
inline Medians interleaved(int runs, const std::function<void()> &library,
                           const std::function<void()> &baseline)
{
    std::vector<double> times[2];
    for (int i = 0; i < runs; ++i) {
        int which = 0;
        for (const std::function<void()> *f : {&library, &baseline}) {
            QElapsedTimer timer;
            timer.start();
            (*f)();
            times[which++].push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    for (std::vector<double> &t : times) {
        std::sort(t.begin(), t.end());
    }
    return {times[0][times[0].size() / 2], times[1][times[1].size() / 2]};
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
