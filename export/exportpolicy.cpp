/*
 * Turns a loaded frame into an output picture. prepare loads the file and runs the user's filters
 * on a fresh ExportFilter; shape then applies the policy's geometry through fitIntoCanvas and
 * smooth scaling, mirrors, stamps the timecode and converts to straight-alpha ARGB32. Inside,
 * pictures stay RGB32 or premultiplied ARGB32, both four bytes a pixel. An opaque flag carried
 * through shape lets the last step relabel the bytes instead of converting them. Every size passes
 * fits before a picture of it is allocated, and problems go into the result's messages.
 */
#include "export/exportpolicy.h"

#include "core/ov.h"
#include "core/trcontexts.h"
#include "export/exportfilter.h"
#include "imaging/exportframing.h"
#include "imaging/jpegreader.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QTime>

#include <cmath>
#include <cstring>

Q_LOGGING_CATEGORY(lcExportPolicy, "zv.export.policy")

namespace ExportPolicy
{

namespace
{

constexpr QImage::Format CanvasFormat = QImage::Format_ARGB32_Premultiplied;

// The largest picture the export makes: 32767 pixels a side (painting's limit) and 1 GiB. A
// crop area or output size beyond it is refused before anything is allocated.
bool fits(qint64 w, qint64 h)
{
    // The product is taken in 64 bits, so large sides cannot overflow. 16384 x 16384 x 4 bytes is
    // exactly 1 GiB and fits; 20000 x 20000 does not.
    return w > 0 && h > 0 && w <= 32767 && h <= 32767 && w * h * 4 <= (qint64(1) << 30);
}

QImage asCanvasFormat(const QImage &image)
{
    if (image.format() == CanvasFormat)
        return image;
    if (image.format() == QImage::Format_RGB32) {
        // 0xffRRGGBB is already a valid premultiplied pixel.
        QImage same = image;
        same.reinterpretAsFormat(CanvasFormat);
        return same;
    }
    // Any other format, such as straight ARGB32 or an indexed picture, is converted pixel by
    // pixel.
    return image.convertToFormat(CanvasFormat);
}

// The output format, straight alpha, as writers and encoders take it. An opaque picture has
// the same bytes in both forms, so it only changes its label.
QImage asOutputFormat(QImage image, bool opaque)
{
    if (image.format() == QImage::Format_ARGB32)
        return image;
    // Premultiplied and straight alpha differ only where alpha is below 255, so an opaque picture
    // can be relabelled. A picture with transparency must be converted to unpremultiply it.
    if (opaque && (image.format() == CanvasFormat || image.format() == QImage::Format_RGB32)) {
        image.reinterpretAsFormat(QImage::Format_ARGB32);
        return image;
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

QImage fitIntoCanvas(const QImage &image, int w, int h, int *top, int *left, bool *ok)
{
    // Where the canvas lies on the picture is the rule the previews show too.
    const QRect kept = ExportFraming::keptRect(image.size(), QSize(w, h));
    // Negating the kept rectangle's origin gives the picture's offset on the canvas. A kept
    // rectangle at (100, 0) places the picture at x = -100, cropping 100 columns on the left.
    const int x = -kept.x();
    const int y = -kept.y();
    if (top)
        *top = y;
    if (left)
        *left = x;
    // A positive offset uncovers the top or left edge, and a picture ending short of w or h
    // uncovers the right or bottom.
    const bool margins = x > 0 || y > 0 || x + image.width() < w || y + image.height() < h;
    // An opaque picture that covers the canvas stays opaque: later steps (scaling above all)
    // take the cheaper path for pictures without alpha.
    const bool opaque = !margins && image.format() == QImage::Format_RGB32;
    QImage canvas;
    // An oversize request leaves the canvas null, like a failed allocation, and both take the
    // not-ok path.
    if (fits(w, h))
        canvas = QImage(w, h, opaque ? QImage::Format_RGB32 : CanvasFormat);
    if (canvas.isNull()) {
        if (ok)
            *ok = false;
        return image;
    }
    if (ok)
        *ok = true;
    // The copy below moves raw bytes, so source and canvas must share a format: both RGB32 when
    // opaque, otherwise both premultiplied.
    const QImage source = opaque ? image : asCanvasFormat(image);
    // Painting a picture over a transparent canvas leaves exactly its pixels, so the overlap
    // is copied row by row; only the margins need clearing.
    if (margins)
        canvas.fill(Qt::transparent);
    // Clipping to the canvas gives the rows and columns to copy. A picture wholly outside leaves
    // only the cleared canvas.
    const QRect target = QRect(x, y, source.width(), source.height()) & canvas.rect();
    if (target.isEmpty())
        return canvas;
    const int bytes = target.width() * 4;
    for (int row = target.top(); row <= target.bottom(); ++row) {
        // Each row reads from the canvas column minus the offset. With x = -100 and target.left()
        // 0, the copy starts at picture column 100.
        const uchar *from = source.constScanLine(row - y) + (target.left() - x) * 4;
        uchar *to = canvas.scanLine(row) + target.left() * 4;
        std::memcpy(to, from, size_t(bytes));
    }
    return canvas;
}

double filterScale(int imageHeight, int ramPreviewHeight)
{
    // Integer division: a 2160-row picture with a 540-row preview gets 4, and a 1000-row one gets
    // 1.
    if (ramPreviewHeight < 1)
        return 1.0;
    // A picture smaller than the preview would get a scale of 0, which shrinks every filter
    // radius to nothing; the settings then apply as tuned.
    return double(std::max(1, imageHeight / ramPreviewHeight));
}

QString timecodeText(int n, double fps, const QString &scene, const QString &layer)
{
    // Whole seconds come from the frame number and rate, and leftover frames from what remains. n
    // = 60 at 25 fps gives 2 seconds and 10 frames; a rate of 0 puts every frame into the
    // remainder.
    const long long seconds = fps > 0 ? (long long)std::floor(n / fps) : 0;
    const double remainder = n - double(seconds) * fps;
    const QString sceneText = MovaRobotTr::tr("Scene: %1").arg(scene.left(5));
    const QString layerText = MovaRobotTr::tr("Layer: %1").arg(layer.left(5));
    // The frame number is padded to seven digits, so 12 becomes 0000012. The scene and layer are
    // cut to five characters.
    const QString frameText = QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0'));
    // The seconds wrap after a day, so the time string stays within 00.00.00 to 23.59.59.
    const QString timeText =
        QTime(0, 0).addSecs(int(seconds % 86400)).toString(QStringLiteral("hh.mm.ss"));
    const QString restText = QStringLiteral("%1").arg(int(remainder), 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1, %2  |  %3  |  %4 :%5")
        .arg(sceneText, layerText, frameText, timeText, restText);
}

bool drawTimecode(QImage &image, int n, double fps, const QString &scene, const QString &layer,
                  const QFont &baseFont)
{
    const int w = image.width();
    const int h = image.height();
    // Text needs the font system, which only a GUI application object brings up.
    if (w < 1 || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    QFont font = baseFont;
    font.setPixelSize(18);
    const QFontMetrics metrics(font);
    const int fh = metrics.height();
    // The box is sized for a widest-case line, not the actual text, so its width does not depend
    // on the frame.
    const int boxW =
        metrics.horizontalAdvance(
            QStringLiteral("Scene: 00000, Layer: 00000    9999999    99:99:99:99"))
        + 16;
    const int boxH = fh + 8;
    // The band takes three text lines plus 24 pixels at the bottom. The box and the text are both
    // centred in it, so the line sits inside the box.
    const int bandTop = h - (3 * fh + 24);
    const QRect band(QPoint(0, bandTop), QPoint(w - 1, h - 1));
    const QRect box((w - boxW) / 2, bandTop + (h - bandTop - boxH) / 2, boxW, boxH);
    // RGB32 and premultiplied pictures are painted as they are; any other format is converted
    // first.
    if (image.format() != CanvasFormat && image.format() != QImage::Format_RGB32)
        image = asCanvasFormat(image);
    QPainter p(&image);
    p.fillRect(box, Qt::black);
    p.setPen(Qt::white);
    p.setFont(font);
    p.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter, timecodeText(n, fps, scene, layer));
    return true;
}

Prepared shape(QImage image, const Frame &frame, const Settings &s)
{
    Prepared out;
    // The flag follows the picture through shape and decides at the end whether the output
    // conversion can be a relabel.
    bool opaque = !image.hasAlphaChannel();
    const int cw = s.crop.width(), ch = s.crop.height();
    const auto addCanvas = [&](int w, int h) {
        int top = 0, left = 0;
        bool ok = false;
        // The lambda replaces image in place. When the canvas cannot be made, image stays as it
        // was and only a message records it.
        image = fitIntoCanvas(image, w, h, &top, &left, &ok);
        if (!ok) {
            out.messages.append(
                {MovaRobotTr::tr("Failed to create image of size %1x%2").arg(w).arg(h), Ov::Error});
        } else if (top > 0 || left > 0) {
            // Padding shows as a positive offset and brings transparent margins, so the picture is
            // no longer opaque.
            opaque = false;
            out.messages.append({MovaRobotTr::tr("Image #%1: Margins added (top: %2px, left: %3px)")
                                     .arg(frame.index)
                                     .arg(top)
                                     .arg(left),
                                 Ov::Error});
        }
    };
    if (s.policy == Ov::ExportPolicyCropped || s.policy == Ov::ExportPolicyCroppedAndResized) {
        if (image.size() != QSize(cw, ch))
            addCanvas(cw, ch);
    } else if (s.policy == Ov::ExportPolicyFitByHeight && ch > 0) {
        // The width at the crop height is computed first, so an oversize result is refused before
        // scaling allocates it: 4000x3000 at height 600 gives 800.
        const qint64 w = std::max<qint64>(1, qint64(image.width()) * ch / std::max(1, image.height()));
        if (!fits(w, ch)) {
            out.messages.append(
                {MovaRobotTr::tr("Failed to create image of size %1x%2").arg(w).arg(ch),
                 Ov::Error});
            out.empty = true;
            return out;
        }
        image = image.scaledToHeight(ch, Qt::SmoothTransformation);
    } else if (s.policy == Ov::ExportPolicyFitByWidth && cw > 0) {
        const qint64 h = std::max<qint64>(1, qint64(image.height()) * cw / std::max(1, image.width()));
        if (!fits(cw, h)) {
            out.messages.append(
                {MovaRobotTr::tr("Failed to create image of size %1x%2").arg(cw).arg(h),
                 Ov::Error});
            out.empty = true;
            return out;
        }
        image = image.scaledToWidth(cw, Qt::SmoothTransformation);
    } else if (s.policy == Ov::ExportPolicyFitByHeight || s.policy == Ov::ExportPolicyFitByWidth) {
        // A fit policy with a zero crop side has nothing to scale to, so it yields an empty
        // result.
        image = QImage();
    }
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        out.empty = true;
        return out;
    }
    if (frame.mirrored)
        image = image.mirrored(true, false);
    if (s.policy == Ov::ExportPolicyCroppedAndResized) {
        const int tw = s.target.width(), th = s.target.height();
        // The height at the target width is checked too, because that picture exists before the
        // canvas crops it: 1000x2000 scaled to width 1280 has 2560 rows.
        const qint64 scaledH = std::max<qint64>(1, qint64(image.height()) * tw / std::max(1, image.width()));
        if (!fits(tw, th) || !fits(tw, scaledH)) {
            out.messages.append(
                {MovaRobotTr::tr("Failed to create image of size %1x%2").arg(tw).arg(th),
                 Ov::Error});
            out.empty = true;
            return out;
        }
        if (image.width() != tw)
            image = image.scaledToWidth(tw, Qt::SmoothTransformation);
        if (image.size() != QSize(tw, th)) {
            // A picture lower than the canvas leaves rows uncovered without a margin message.
            if (image.height() < th)
                opaque = false;
            addCanvas(tw, th);
        }
    }
    // The timecode goes on last, over the final geometry. A failure only adds a message, and the
    // frame is still output.
    if (s.timecode && !drawTimecode(image, frame.n, s.fps, s.scene, s.layer, s.font))
        out.messages.append({MovaRobotTr::tr("Error drawing timecode"), Ov::Error});
    out.image = asOutputFormat(std::move(image), opaque);
    return out;
}

Prepared prepare(const Frame &frame, const Settings &s)
{
    QString error;
    QImage image = JpegReader::load(frame.path, &error);
    // An unreadable picture is logged and flagged loadFailed, not empty; the caller decides
    // whether to go on.
    if (image.isNull()) {
        qCDebug(lcExportPolicy).noquote() << "Cannot load" << frame.path << error;
        Prepared out;
        out.loadFailed = true;
        return out;
    }
    if (s.postProcessing != Ov::NoProcessing && !s.postProcessSettings.isEmpty()) {
        // A new ExportFilter for each frame keeps filter state from passing between frames or
        // threads.
        ExportFilter filter(s.backgroundDir);
        image = filter.apply(image, s.postProcessSettings,
                             filterScale(image.height(), s.ramPreviewHeight));
        // A filter chain that returns no picture ends the job, like an empty geometry.
        if (image.isNull()) {
            Prepared out;
            out.empty = true;
            return out;
        }
    }
    return shape(std::move(image), frame, s);
}

} // namespace ExportPolicy
