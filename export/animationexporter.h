#pragma once
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

#include <webp/encode.h>
#include <webp/mux.h>

#include "export/encoderbase.h"

class OutputFile;

// The animated WebP writer over libwebp's animation encoder. Frames are encoded as they arrive;
// the finished animation is assembled in memory and written in one go by finish(), into a
// temporary file beside the target that replaces the target only once it is complete.
//
// Configuration (init): libwebp's default preset at quality 75, then lossless, quality 100,
// method 6, strong filtering and sharp YUV, then the user's settings (setSettings, the keys
// of WebpOptions) clamped to their ranges. Key frames every 3..5 frames when lossy, 9..17 when
// lossless. Frame duration is 1000 / fps ms rounded; the last frame keeps its full duration.
//
// Used on one thread (the render job's).
class AnimationExporter : public EncoderBase
{
    Q_OBJECT
public:
    explicit AnimationExporter(QObject *parent = nullptr);
    ~AnimationExporter() override;

    QVariantMap init(const QString &outputPath, int width, int height, int qmax, double fps,
                     const QString &formatName, bool effects, const QString &effectsDescription,
                     int frameSpan) override;
    QString finish() override;
    int encodeImage(const QImage &image) override;
    bool isReady() const override { return m_ready; }
    void setSettings(const QVariantMap &settings) override { m_settings = settings; }
    bool canHold(int frames, QString *why) const override;
    void abort() override;
    QString errorString() const override { return m_error; }

    // Adjusts libwebp's configuration after init has built it and before it is validated:
    // for callers that must match another encoder's exact settings (comparisons, benchmarks).
    using ConfigHook = std::function<void(WebPConfig &, WebPAnimEncoderOptions &)>;
    void setConfigHook(ConfigHook hook) { m_configHook = std::move(hook); }

    // State, for the render job's checks and for tests.
    QString outputFileName() const { return m_outputFileName; }
    QSize frameSize() const { return m_frameSize; }
    int frameDurationMs() const { return m_frameDurationMs; }
    int framesWritten() const { return m_framesWritten; }
    const WebPConfig &config() const { return m_config; }
    const WebPAnimEncoderOptions &animOptions() const { return m_animOptions; }

    // 1000 / fps rounded to the nearest millisecond, halves upwards.
    static int frameDuration(double fps);
    // The least a file of `frames` frames of `size` is expected to take with this lossless or
    // lossy setting: real frames of camera pictures take more.
    static qint64 leastBytes(int frames, QSize size, bool lossless);
    // What a WebP file can hold: its sizes are 32-bit numbers.
    static constexpr qint64 MaxFileBytes = 0xFFFFFFFFll - 64;

private:
    struct EncoderDeleter
    {
        void operator()(WebPAnimEncoder *e) const { WebPAnimEncoderDelete(e); }
    };
    QVariantMap fail(const QString &reason);
    void applySettings();
    void reset();
    QString encoderError() const;

    WebPConfig m_config{};
    WebPAnimEncoderOptions m_animOptions{};
    std::unique_ptr<WebPAnimEncoder, EncoderDeleter> m_animEncoder;
    QSize m_frameSize{10, 10};
    QString m_outputFileName;
    QVariantMap m_settings;
    int m_frameDurationMs = 0;
    int m_frameSpan = 0;
    double m_fps = 0;
    bool m_ready = false;
    int m_framesAdded = 0;
    int m_framesWritten = 0;
    std::unique_ptr<OutputFile> m_outputFile;
    QString m_error;
    ConfigHook m_configHook;
};
