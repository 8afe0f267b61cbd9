#pragma once
#include <QMap>
#include <QString>

// A project's sound track: the file, where it sits on the timeline, how loud it plays and the
// text marks (phonemes, beats) placed on frames.
//
// The timeline and the sound meet by frame index: the sound's first sample plays at the start of
// timeline frame `offset` (negative: the sound starts before frame 0 and its first part is never
// heard), and timeline frame f at rate r starts at (f - offset) / r seconds into the sound.
struct SoundTrack {
    QString file;             // relative to the project's content folder ("sound/voice.wav");
                              // empty: the project has no sound
    int offset = 0;           // the timeline frame where the sound starts
    double volume = 1.0;      // 0 (silent) .. 1 (as recorded)
    QMap<int, QString> marks; // timeline frame -> its text

    bool isEmpty() const { return file.isEmpty(); }
    double secondsAt(int frame, double fps) const { return (frame - offset) / fps; }
    friend bool operator==(const SoundTrack &, const SoundTrack &) = default;
};
