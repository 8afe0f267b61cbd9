#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <atomic>

// The staticness and missing-file search over a copy of the frame list. It runs on a pool
// thread and touches nothing but its own input; the frames model applies the result on the
// GUI thread, and only when the list has not changed since the copy was taken.
namespace StaticnessSearch
{

struct Frame {
    QString capFull;
    QString refFull;
    bool mirrored = false;
};

struct Input {
    QList<Frame> frames; // the whole timeline, so the range ends see their neighbours
    int lo = 0;
    int hi = -1;
    QString capDir; // empty: no missing-file check for captured pictures
    QSet<QString> capInFlight; // captured pictures still being written: not checked
    QString refDir;
    quint64 serial = 0; // the model's edit serial when the copy was taken
};

struct Result {
    int lo = 0;
    QList<int> staticStates;    // for rows lo..hi
    QList<signed char> capMiss; // 1 missing, 0 present, -1 not checked
    QList<signed char> refMiss;
    quint64 serial = 0;
    bool cancelled = false;
};

// Marker of frame i: -1 alone, 0 first of a run of identical frames, 1 inside, 2 last.
int staticState(const QList<Frame> &frames, int i);

Result run(const Input &input, const std::atomic<bool> &cancel);

} // namespace StaticnessSearch
