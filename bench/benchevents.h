#pragma once
// Receivers that stamp the camera thread's events as they arrive, and an event loop that runs
// until a condition holds, for the benchmarks that drive the live thread without a window.
#include "capture/webcamevent.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

class EventStamps : public QObject
{
public:
    QElapsedTimer clock;
    std::vector<std::pair<int, qint64>> events;
    EventStamps() { clock.start(); }
    // When the first event of `kind` came at or after `after`; -1: none yet.
    qint64 first(int kind, qint64 after) const
    {
        for (const auto &e : events)
            if (e.first == kind && e.second >= after)
                return e.second;
        return -1;
    }
    // The gaps between the events of `kind` that came from `from` to `to`.
    std::vector<double> gaps(int kind, qint64 from, qint64 to) const
    {
        std::vector<double> out;
        qint64 last = -1;
        for (const auto &e : events) {
            if (e.first != kind || e.second < from || e.second > to)
                continue;
            if (last >= 0)
                out.push_back(double(e.second - last));
            last = e.second;
        }
        return out;
    }

protected:
    void customEvent(QEvent *event) override
    {
        if (auto *e = dynamic_cast<WebCamEvent *>(event))
            events.push_back({e->kind(), clock.elapsed()});
    }
};

// Runs the event loop (sleeping between events, so it takes no core of its own) until `done`
// holds or the time is up.
inline bool spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || t.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start(1);
    if (!done())
        loop.exec();
    return done();
}
