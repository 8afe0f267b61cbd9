#pragma once
// Helpers shared by the export tests: pictures with known content, snapshots and fixture
// projects made at run time, and independent readers for what an export wrote.
#include "export/exportsnapshot.h"
#include "project/projectfile.h"
#include "project/projectlayout.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <webp/demux.h>

namespace exporttest
{

// Four coloured quadrants (red, green, blue, yellow from the top left, clockwise) with a white
// square marker at the centre (an eighth of the shorter side, at least 8 px) and a frame-number
// strip along the top edge.
inline QImage quadrants(int w, int h, int frameNo = 0)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, QColor(220, 20, 20));
    p.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(20, 200, 20));
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(20, 20, 220));
    p.fillRect(0, h / 2, w / 2, h - h / 2, QColor(230, 230, 20));
    const int m = std::max(8, std::min(w, h) / 8);
    p.fillRect(w / 2 - m / 2, h / 2 - m / 2, m, m, Qt::white);
    p.fillRect(0, 0, std::min(w, 4 * (frameNo + 1)), 2, Qt::black);
    return img;
}

// Red rising from left to right, green from top to bottom, blue telling the frame number: every
// part of the picture differs from every other, so a picture cut elsewhere, or scaled from
// another part, shows in its pixels.
inline QImage ramps(int w, int h, int frameNo = 0)
{
    QImage img(w, h, QImage::Format_RGB32);
    const int blue = (frameNo * 47) % 256;
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        const int green = h > 1 ? 255 * y / (h - 1) : 0;
        for (int x = 0; x < w; ++x)
            line[x] = qRgb(w > 1 ? 255 * x / (w - 1) : 0, green, blue);
    }
    return img;
}

// The mean difference of two pictures of one size, in levels over all pixels and the three
// colours, each taken as shown over black (premultiplied); -1 when the sizes differ.
inline double meanDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return -1;
    const QImage pa = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage pb = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sum = 0;
    for (int y = 0; y < pa.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(pa.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(pb.constScanLine(y));
        for (int x = 0; x < pa.width(); ++x)
            sum += std::abs(qRed(la[x]) - qRed(lb[x])) + std::abs(qGreen(la[x]) - qGreen(lb[x])) +
                   std::abs(qBlue(la[x]) - qBlue(lb[x]));
    }
    return sum / (3.0 * pa.width() * pa.height());
}

inline bool near(QRgb a, QRgb b, int tolerance = 24)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance
           && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// A snapshot over pictures in `capturedDir` (names "f<i>.png" unless given).
inline ExportSnapshot snapshot(const QString &projectDir, int frames)
{
    ExportSnapshot s;
    s.contentsDir = projectDir + QStringLiteral("/proj_files/");
    s.capturedDir = s.contentsDir + QStringLiteral("cap/");
    QDir().mkpath(s.capturedDir);
    s.projectName = QStringLiteral("proj");
    s.cleanedDirs =
        ProjectLayout::forProjectFile(projectDir + QStringLiteral("/proj.zoxx")).cleanedFolders();
    for (int i = 0; i < frames; ++i)
        s.frames.append({QStringLiteral("f%1.png").arg(i), false, false});
    s.rangeStart = 0;
    s.rangeEnd = frames - 1;
    s.rangeSize = frames;
    s.exportFramesInRangeOnly = false;
    s.modelFps = 25;
    s.globalFps = 25;
    s.renderBitrate = 60000000;
    s.renderFileName = QStringLiteral("render");
    s.renderFormatNameStr = QStringLiteral("webp");
    s.postProcessing = 0;
    return s;
}

inline void writeFrames(const ExportSnapshot &s, const QSize &size)
{
    for (int i = 0; i < s.frames.size(); ++i)
        if (!s.frames.at(i).capFull.isEmpty())
            quadrants(size.width(), size.height(), i).save(s.capturedDir + s.frames.at(i).capFull);
}

// A project file with `frames` captured JPEG pictures of `size`, frame i painted by
// `paint(w, h, i)`; `edit` adjusts the document before it is saved. Returns the project file's
// path.
template <typename Edit, typename Paint>
QString makePaintedProject(const QString &dir, const QString &name, int frames, const QSize &size,
                           Edit edit, Paint paint)
{
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".zoxx");
    const ProjectLayout l = ProjectLayout::forProjectFile(path);
    l.ensureFolders();
    ProjectFile::Document doc;
    doc.hasFrameSettings = true;
    doc.hasRenderVideoSettings = true;
    doc.settings.frameWidth = size.width();
    doc.settings.frameHeight = size.height();
    doc.settings.timelineRangeStart = 0;
    doc.settings.timelineRangeEnd = std::max(0, frames - 1);
    for (int i = 0; i < frames; ++i) {
        ProjectFile::Frame f;
        f.capFull = QStringLiteral("c%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        f.capTumb = QStringLiteral("t%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        paint(size.width(), size.height(), i).save(l.capturedDir + f.capFull, "JPEG", 95);
        doc.frames.append(f);
    }
    edit(doc);
    ProjectFile::save(path, doc);
    return path;
}

// The same with the four quadrants of quadrants().
template <typename Edit>
QString makeProject(const QString &dir, const QString &name, int frames, const QSize &size,
                    Edit edit)
{
    return makePaintedProject(dir, name, frames, size, edit,
                              [](int w, int h, int i) { return quadrants(w, h, i); });
}

inline QString makeProject(const QString &dir, const QString &name, int frames, const QSize &size)
{
    return makeProject(dir, name, frames, size, [](ProjectFile::Document &) {});
}

// An animated WebP file read back with libwebp's own animation decoder.
struct Decoded {
    bool ok = false;
    QSize canvas;
    int loopCount = -1;
    QList<int> timestamps; // end time of each frame
    QList<QImage> frames;
};

inline Decoded decode(const QString &path)
{
    Decoded d;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return d;
    const QByteArray bytes = f.readAll();
    WebPData data{reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())};
    WebPAnimDecoderOptions opts;
    if (!WebPAnimDecoderOptionsInit(&opts))
        return d;
    opts.color_mode = MODE_BGRA; // the bytes of 0xAARRGGBB words on little-endian machines
    opts.use_threads = 0;
    WebPAnimDecoder *dec = WebPAnimDecoderNew(&data, &opts);
    if (!dec)
        return d;
    WebPAnimInfo info;
    if (WebPAnimDecoderGetInfo(dec, &info)) {
        d.canvas = QSize(int(info.canvas_width), int(info.canvas_height));
        d.loopCount = int(info.loop_count);
        d.ok = true;
        while (WebPAnimDecoderHasMoreFrames(dec)) {
            uint8_t *buf = nullptr;
            int ts = 0;
            if (!WebPAnimDecoderGetNext(dec, &buf, &ts)) {
                d.ok = false;
                break;
            }
            d.timestamps.append(ts);
            d.frames.append(
                QImage(buf, d.canvas.width(), d.canvas.height(), QImage::Format_ARGB32).copy());
        }
    }
    WebPAnimDecoderDelete(dec);
    return d;
}

// The first picture of `path` as ImageMagick reads it (not Qt's readers), as ARGB32.
inline QImage readWithImageMagick(const QString &path)
{
    QProcess identify;
    identify.start(QStringLiteral("identify"),
                   {QStringLiteral("-format"), QStringLiteral("%w %h\\n"), path + "[0]"});
    if (!identify.waitForFinished(30000) || identify.exitCode() != 0)
        return {};
    const QList<QByteArray> wh = identify.readAllStandardOutput().trimmed().split(' ');
    if (wh.size() != 2)
        return {};
    const int w = wh.at(0).toInt(), h = wh.at(1).toInt();
    QProcess convert;
    convert.start(QStringLiteral("convert"), {path + "[0]", QStringLiteral("-alpha"),
                                              QStringLiteral("on"), QStringLiteral("-depth"),
                                              QStringLiteral("8"), QStringLiteral("rgba:-")});
    if (!convert.waitForFinished(30000) || convert.exitCode() != 0)
        return {};
    const QByteArray raw = convert.readAllStandardOutput();
    if (raw.size() != qsizetype(w) * h * 4)
        return {};
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto *p = reinterpret_cast<const uchar *>(raw.constData()) + (qsizetype(y) * w + x) * 4;
            img.setPixel(x, y, qRgba(p[0], p[1], p[2], p[3]));
        }
    return img;
}

} // namespace exporttest
