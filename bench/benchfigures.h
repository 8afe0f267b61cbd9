#pragma once
// Small helpers the benchmarks share: the median of a set of timings, and letting the event
// loop run for a while without blocking the measuring code.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <vector>

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
