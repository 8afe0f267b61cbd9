#pragma once
#include <QString>

// What the window says when an export ends: where it wrote and how many frames, or why it did
// not. A plain unit: the main window feeds it what the job reported and shows the result.
class ExportReport
{
public:
    struct Job {
        int kind = -1;   // Ov::RobotJobTypes: RenderVideo, ExportFrames or ExportVideo
        int written = 0; // frames written (or encoded)
        bool succeeded = false;
        QString where; // the file (animation, video) or folder (sequence) written
        QString why;   // the job's last error, when it failed
    };

    // The sentence for the message list and the status line, its level (Ov::MessageTypes) and
    // the path the file manager is offered (empty when nothing was written).
    struct Said {
        QString text;
        int level = 0;
        QString path;
        bool ok = false;
    };

    static bool reports(int kind);
    static Said describe(const Job &job);
};
