/*
 * Encodes a sequence of pictures into an animated WebP file with libwebp. init resets everything,
 * loads the option defaults and then the caller's settings into the encoder configuration, derives
 * the frame duration from the frame rate, and opens a temporary output file. encodeImage converts
 * each picture to straight-alpha ARGB at the frame size and adds it at its index times the frame
 * duration. finish closes the timeline, assembles the whole file in memory and commits it.
 * Failures record a reason in m_error; finish, abort and the destructor all end in reset, which
 * drops the encoder and, unless committed, the temporary file.
 */
#include "export/animationexporter.h"

#include "export/outputfile.h"
#include "export/outputtarget.h"
#include "model/webpoptions.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLoggingCategory>

#include <climits>
#include <cmath>
#include <cstring>

Q_LOGGING_CATEGORY(lcWebp, "zv.export.webp")

namespace
{
// libwebp's largest canvas side. Larger pictures are shrunk to fit it, and canHold measures with
// both sides clipped to it.
constexpr int MaxWebpSide = 16383;
constexpr double GB = 1024.0 * 1024.0 * 1024.0;
} // namespace

AnimationExporter::AnimationExporter(QObject *parent) : EncoderBase(parent) {}

AnimationExporter::~AnimationExporter() { reset(); }

int AnimationExporter::frameDuration(double fps)
{
    // Zero, negative, NaN and infinite rates give 0, which init treats as an invalid rate.
    if (!(fps > 0) || !std::isfinite(fps))
        return 0;
    // Rounded to the nearest millisecond: 25 fps gives 40, 30 fps gives floor(33.83) = 33, and 3
    // fps gives 333. Any rate above 2000 fps gives 0.
    return int(std::min(std::floor(1000.0 / fps + 0.5), double(INT_MAX)));
}

qint64 AnimationExporter::leastBytes(int frames, QSize size, bool lossless)
{
    // Bits per pixel well below what camera pictures take (losslessly 4 or more, lossy at
    // usual qualities half a bit or more), so that only an animation that surely cannot fit is
    // refused; one that still grows past the limit is caught when it is assembled.
    const double bitsPerPixel = lossless ? 2.0 : 0.25;
    const double pixels = double(std::max(0, size.width())) * double(std::max(0, size.height()));
    // 100 lossy frames of 1920x1080 give 100 × 2073600 × 0.25 / 8 = 6480000 bytes. The 9e18 cap
    // keeps the conversion within qint64.
    return qint64(std::min(double(std::max(0, frames)) * pixels * bitsPerPixel / 8.0, 9e18));
}

bool AnimationExporter::canHold(int frames, QString *why) const
{
    // Each side is clipped separately, which is never smaller than what encodeImage's
    // aspect-keeping shrink produces.
    const QSize size(std::min(m_frameSize.width(), MaxWebpSide),
                     std::min(m_frameSize.height(), MaxWebpSide));
    const qint64 least = leastBytes(frames, size, m_config.lossless != 0);
    // Meaningful only after a successful init: it reads the frame size, lossless flag and frame
    // duration that init set, all of which are zero after reset.
    if (least > MaxFileBytes) {
        if (why)
            *why = AnimationExporter::tr("%1 frames of %2x%3 would take at least %4 GB, more than a WebP file can "
                       "hold (4 GB); make it smaller, shorter or lossy")
                       .arg(frames)
                       .arg(size.width())
                       .arg(size.height())
                       .arg(double(least) / GB, 0, 'f', 1);
        return false;
    }
    // Timestamps are milliseconds in 32 bits, and the closing call needs one more frame.
    if ((qint64(frames) + 1) * m_frameDurationMs > INT_MAX) {
        if (why)
            *why = AnimationExporter::tr("%1 frames of %2 ms would last longer than a WebP file can time "
                       "(24 days)")
                       .arg(frames)
                       .arg(m_frameDurationMs);
        return false;
    }
    return true;
}

QVariantMap AnimationExporter::fail(const QString &reason)
{
    m_error = reason;
    qCDebug(lcWebp) << reason;
    // The same map shape init returns on success, with ok false and the reason filled in.
    return {{QStringLiteral("ok"), false}, {QStringLiteral("reason"), reason}};
}

QString AnimationExporter::encoderError() const
{
    // libwebp's last error text for this encoder, or an empty string when there is no encoder or
    // no text.
    const char *text = m_animEncoder ? WebPAnimEncoderGetError(m_animEncoder.get()) : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

void AnimationExporter::applySettings()
{
    if (m_settings.isEmpty()) {
        qCDebug(lcWebp) << "AnimationExporter: settings array is empty";
        return;
    }
    // Numbers (or their text) are clamped to the option's range; anything else keeps the default.
    const QVariantMap s = WebpOptions::normalize(m_settings);
    const auto value = [&s](const char *key, int *out) {
        const auto it = s.constFind(QLatin1String(key));
        // The type test relies on normalize handing a clamped number back as an int.
        if (it == s.constEnd() || it->metaType().id() != QMetaType::Int)
            return false;
        *out = it->toInt();
        return true;
    };
    int v = 0;
    if (value("lossless", &v))
        m_config.lossless = v;
    if (value("quality", &v))
        m_config.quality = float(v);
    if (value("method", &v))
        m_config.method = v;
    if (value("snsstrength", &v))
        m_config.sns_strength = v;
    if (value("filtertype", &v))
        m_config.filter_type = v;
    if (value("filterstrength", &v))
        m_config.filter_strength = v;
    if (value("filtersharpness", &v))
        m_config.filter_sharpness = v;
    if (value("loopcount", &v))
        m_animOptions.anim_params.loop_count = v;
    // Kept off after the settings, so the chosen filter strength is used as given rather than
    // searched for.
    m_config.autofilter = 0;
}

QVariantMap AnimationExporter::init(const QString &outputPath, int width, int height, int qmax,
                                    double fps, const QString &formatName, bool effects,
                                    const QString &effectsDescription, int frameSpan)
{
    Q_UNUSED(effects)
    Q_UNUSED(effectsDescription)
    // The render settings' qmax is a video quantizer limit (lower is better); libwebp's qmin and
    // qmax bound its quality factor (higher is better), so taking one for the other would
    // clamp every lossy render to a quality of 2 or 3. The quality range stays 0..100.
    Q_UNUSED(qmax)
    const QVariantMap settings = m_settings;
    reset();
    m_settings = settings;
    m_error.clear();
    if (formatName.compare(QLatin1String("webp"), Qt::CaseInsensitive) != 0)
        return fail(tr("Error. Wrong format"));
    m_outputFileName = outputPath + QStringLiteral(".webp");
    // A read-only animation is kept, whoever runs the export: the new one goes beside it.
    if (OutputTarget::inspect(m_outputFileName).kind() == OutputTarget::Kind::ReadOnly)
        m_outputFileName = OutputTarget::besideName(m_outputFileName, QDateTime::currentDateTime());
    // Both initialisers also fail when the linked libwebp does not match its headers, hence the
    // message. The preset fills m_config before the option defaults below overwrite most of it.
    if (!WebPAnimEncoderOptionsInit(&m_animOptions)
        || !WebPConfigPreset(&m_config, WEBP_PRESET_DEFAULT, 75.f)) {
        const QVariantMap r = fail(tr("Error. Version mismatch"));
        reset();
        return r;
    }
    // The settings' own defaults: what the settings box shows for a key that is not stored is
    // what is used.
    m_config.lossless = WebpOptions::defaultValue("lossless");
    m_config.quality = float(WebpOptions::defaultValue("quality"));
    m_config.method = WebpOptions::defaultValue("method");
    m_config.sns_strength = WebpOptions::defaultValue("snsstrength");
    m_config.filter_strength = WebpOptions::defaultValue("filterstrength");
    m_config.filter_sharpness = WebpOptions::defaultValue("filtersharpness");
    m_config.filter_type = WebpOptions::defaultValue("filtertype");
    m_config.autofilter = 0;
    // alpha_filtering 2 is libwebp's best, slowest alpha prediction. thread_level 1 lets libwebp
    // use threads, and use_sharp_yuv 1 picks the slower, sharper RGB-to-YUV conversion.
    m_config.alpha_filtering = 2;
    m_config.thread_level = 1;
    m_config.use_sharp_yuv = 1;
    m_animOptions.anim_params.loop_count = WebpOptions::defaultValue("loopcount");
    // The settings are applied after the defaults, so a stored value overrides them. lossless is
    // final only from here, which is why the key-frame range follows.
    applySettings();
    // kmin and kmax bound the distance between key frames: 9..17 for lossless, 3..5 for lossy.
    m_animOptions.kmin = m_config.lossless ? 9 : 3;
    m_animOptions.kmax = m_config.lossless ? 17 : 5;
    // A hook, when set, sees the final options and may change them before validation.
    if (m_configHook)
        m_configHook(m_config, m_animOptions);

    m_frameSpan = frameSpan;
    m_fps = fps;
    m_frameDurationMs = frameDuration(fps);
    // Only frameDuration's 0 falls below 1 ms, that is, a bad rate or one above 2000 fps.
    if (m_frameDurationMs < 1) {
        const QVariantMap r = fail(QStringLiteral("Error. Invalid frame rate"));
        reset();
        return r;
    }
    if (!WebPValidateConfig(&m_config)) {
        const QVariantMap r = fail(QStringLiteral("Error. Invalid configuration"));
        reset();
        return r;
    }
    // Non-positive sides leave no encoder, which is reported below as the encoder error.
    m_frameSize = QSize(width, height);
    if (width > 0 && height > 0)
        m_animEncoder.reset(WebPAnimEncoderNew(width, height, &m_animOptions));
    if (!m_animEncoder) {
        reset();
        return fail(tr("Error. Could not create encoder object. Possibly due to a memory error"));
    }
    // The animation goes to a temporary file beside the target; the target itself is replaced
    // only when finish() has the whole file on disk.
    m_outputFile = std::make_unique<OutputFile>(m_outputFileName);
    if (!m_outputFile->open()) {
        qCDebug(lcWebp) << "Error! Cannot open output file";
        // The error text is taken before reset destroys the OutputFile that holds it.
        const QString why = m_outputFile->errorString();
        const QString name = m_outputFileName;
        reset();
        return fail(tr("Cannot write %1: %2").arg(name, why));
    }
    // finish writes nothing unless this flag, the encoder and the file are all set.
    m_ready = true;
    qCDebug(lcWebp) << "";
    return {{QStringLiteral("ok"), true},
            {QStringLiteral("reason"), QString()},
            {QStringLiteral("file"), m_outputFileName}};
}

int AnimationExporter::encodeImage(const QImage &source)
{
    if (source.isNull()) {
        qCDebug(lcWebp) << "AnimationExporter. Source image is null";
        m_error = QStringLiteral("empty picture");
        return -1;
    }
    QImage image = source;
    // A frame of another size is stretched to the init size, ignoring its aspect, so every frame
    // matches the encoder's canvas.
    if (image.size() != m_frameSize && !m_frameSize.isEmpty()) {
        qCDebug(lcWebp).noquote()
            << QStringLiteral("AnimationExporter::encodeImage. Have to rescale image due to size "
                              "mismatch - input image size:%1x%2, output video size:%3x%4")
                   .arg(image.width())
                   .arg(image.height())
                   .arg(m_frameSize.width())
                   .arg(m_frameSize.height());
        image = image.scaled(m_frameSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (image.width() > MaxWebpSide || image.height() > MaxWebpSide)
        image = image.scaled(MaxWebpSide, MaxWebpSide, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    // libwebp takes straight (not premultiplied) alpha.
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) {
        qCDebug(lcWebp) << "AnimationExporter::encodeImage. Unable to init image";
        m_error = QStringLiteral("cannot initialise a picture");
        return -1;
    }
    // use_argb asks for an ARGB buffer, which the import or the row copy below fills.
    picture.use_argb = 1;
    picture.width = image.width();
    picture.height = image.height();
    if (!WebPPictureAlloc(&picture)) {
        qCDebug(lcWebp) << "AnimationExporter::encodeImage. Unable to alloc image";
        m_error = QStringLiteral("not enough memory for a picture");
        return -1;
    }
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // 0xAARRGGBB words are the bytes B, G, R, A here.
    const bool imported =
        WebPPictureImportBGRA(&picture, image.constBits(), int(image.bytesPerLine()));
#else
    // Here the 0xAARRGGBB words already have the byte order of libwebp's ARGB buffer, so rows are
    // copied one by one, honouring both strides.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(picture.argb + size_t(y) * size_t(picture.argb_stride), image.constScanLine(y),
                    size_t(image.width()) * 4);
    const bool imported = true;
#endif
    if (!imported) {
        qCDebug(lcWebp) << "WebP writer: failed to write image data to webp picture";
        m_error = QStringLiteral("cannot import the picture");
        WebPPictureFree(&picture);
        return -1;
    }
    // Checked after allocation, so the picture is freed on this path too.
    if (!m_animEncoder) {
        qCDebug(lcWebp) << "WebP writer: failed to write image data - encoder is not ready";
        m_error = QStringLiteral("the encoder is not ready");
        WebPPictureFree(&picture);
        return -1;
    }
    // Frame n starts at n times the duration: at 40 ms, frame n = 3 starts at 120 ms. The bound
    // refuses a frame whose end would pass INT_MAX, leaving room for the closing timestamp that
    // finish adds.
    const qint64 timestamp = qint64(m_frameDurationMs) * m_framesAdded;
    if (timestamp > INT_MAX - m_frameDurationMs
        || !WebPAnimEncoderAdd(m_animEncoder.get(), &picture, int(timestamp), &m_config)) {
        m_error = encoderError();
        if (m_error.isEmpty())
            m_error = QStringLiteral("the animation is too long");
        qCDebug(lcWebp).noquote() << QStringLiteral("WebP encoding frame: %1").arg(m_error);
        WebPPictureFree(&picture);
        return -1;
    }
    WebPPictureFree(&picture);
    // m_framesAdded feeds the timestamps and m_framesWritten tells finish whether anything was
    // encoded. Both rise only on success.
    ++m_framesAdded;
    ++m_framesWritten;
    return 0;
}

QString AnimationExporter::finish()
{
    QString result;
    if (m_ready && m_animEncoder && m_outputFile) {
        // With no frame nothing is written, and the reset below drops the temporary file, so the
        // target stays as it was.
        if (m_framesWritten < 1) {
            qCDebug(lcWebp) << "WebP writer: No frames were written...";
            m_error = QStringLiteral("no frame was encoded");
        } else {
            // This cannot overflow: encodeImage refused any frame whose end would pass INT_MAX,
            // and this is the last frame's end.
            const int timestamp = m_frameDurationMs * m_framesAdded;
            WebPData data;
            WebPDataInit(&data);
            // The closing call without a picture gives the last frame its full duration.
            if (!WebPAnimEncoderAdd(m_animEncoder.get(), nullptr, timestamp, nullptr)
                || !WebPAnimEncoderAssemble(m_animEncoder.get(), &data)) {
                m_error = encoderError();
                qCDebug(lcWebp).noquote() << QStringLiteral("WebPAnimEncoderAssemble: %1").arg(m_error);
            } else if (qint64(data.size) > MaxFileBytes) {
                m_error = AnimationExporter::tr("The animation came to %1 GB, more than a WebP file can hold "
                              "(4 GB)")
                              .arg(double(data.size) / GB, 0, 'f', 1);
            } else if (!m_outputFile->write(reinterpret_cast<const char *>(data.bytes),
                                            qint64(data.size)) ||
                       !m_outputFile->commit()) {
                m_error =
                    AnimationExporter::tr("Cannot write %1: %2").arg(m_outputFileName, m_outputFile->errorString());
                qCDebug(lcWebp) << "WebP writer error: failed to write data" << m_error;
            } else {
                // Only this path returns the file name; the others return an empty string. A call
                // before a successful init also leaves m_error as it was.
                result = m_outputFileName;
            }
            // Frees libwebp's buffer on every branch after WebPDataInit.
            WebPDataClear(&data);
        }
    }
    reset();
    return result;
}

void AnimationExporter::abort() { reset(); }

void AnimationExporter::reset()
{
    // m_error is not cleared here, so the reason survives the reset that follows each failure.
    m_framesAdded = 0;
    m_framesWritten = 0;
    m_frameDurationMs = 0;
    m_frameSpan = 0;
    m_fps = 0;
    m_ready = false;
    m_settings.clear();
    m_frameSize = QSize(0, 0);
    // Zeroed so that nothing carries over between runs. init fills both structures again through
    // libwebp's initialisers.
    std::memset(&m_config, 0, sizeof m_config);
    std::memset(&m_animOptions, 0, sizeof m_animOptions);
    m_animEncoder.reset();
    // Without a commit the temporary file goes and the target stays as it was.
    m_outputFile.reset();
}
