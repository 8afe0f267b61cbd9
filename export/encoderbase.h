#pragma once
#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantMap>

// What the render job needs from an encoder: set up for one output, take frames one at a time,
// then either finish (write the file) or abort (write nothing). An encoder serves one render
// and lives on the job's thread.
//
// Contract: an output that existed before stays untouched until finish() has the whole new
// file on disk; a failed, empty or aborted render leaves it as it was.
class EncoderBase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Prepares the output "<outputPath>.<ext>". The result map holds "ok" (bool) and "reason"
    // (string, empty when ok). `effects` and `effectsDescription` are for encoders that apply
    // video effects themselves; `frameSpan` is the last minus the first index of the range.
    virtual QVariantMap init(const QString &outputPath, int width, int height, int qmax,
                             double fps, const QString &formatName, bool effects,
                             const QString &effectsDescription, int frameSpan) = 0;
    // Closes the encoding and writes the file. Returns its path, or an empty string when
    // nothing was written (errorString() then says why).
    virtual QString finish() = 0;
    // 0 when the frame was added, -1 on failure.
    virtual int encodeImage(const QImage &image) = 0;
    virtual bool isReady() const = 0;
    virtual void setSettings(const QVariantMap &settings) = 0;
    // Whether the output, once init has set it up, can hold `frames` frames of their own:
    // false, with the reason in `why`, when a limit of the file format would be passed.
    // Asked before the first frame; encoders without such limits keep this answer.
    virtual bool canHold(int frames, QString *why) const
    {
        Q_UNUSED(frames)
        Q_UNUSED(why)
        return true;
    }
    // Drops the encoding without writing anything.
    virtual void abort() = 0;
    // Why the last init, encodeImage or finish failed; empty after success.
    virtual QString errorString() const = 0;
};
