#pragma once
#include <functional>
#include <memory>

#include "export/framerangejob.h"

class EncoderBase;

// The animation render (Ov::RenderVideo): the timeline range encoded into one file, by default
// an animated WebP in the project's "video" folder. The settings go from the snapshot straight
// to the encoder. An animation that would miss one of its frames is not written: a frame that
// cannot be read, an encoder failure or an interruption leaves an earlier file as it was.
class AnimationRenderJob : public FrameRangeJob
{
public:
    // Makes the encoder for a format name in lower case; null when there is none for it.
    using EncoderFactory = std::function<std::shared_ptr<EncoderBase>(const QString &formatName)>;

    // Without a factory, "webp" gets the WebP writer.
    AnimationRenderJob(const ExportSnapshot &snapshot, const EncoderFactory &factory);
    ~AnimationRenderJob() override;

    void run(JobSession &session) override;
    // Writes the file when every frame is in it, else drops the encoding.
    QString finish(JobSession &session) override;

protected:
    Delivery deliver(JobSession &session, const QImage &image, int index) override;
    bool goOnWithout(JobSession &session, const QString &path) override;

private:
    // Pictures the render of positions `first`..`last` encodes as frames of their own.
    int distinctFrames(int first, int last) const;

    std::shared_ptr<EncoderBase> m_encoder;
    QString m_outputPath; // without the extension the encoder adds
};
