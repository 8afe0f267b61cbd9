/*
 * Builds four normalised level histograms from a reduced copy of the picture, writing 256 shares
 * plus their maximum into each list.
 */
#include "imaging/histocalc.h"

#include <QLoggingCategory>

#include <algorithm>
#include <array>

Q_LOGGING_CATEGORY(lcHisto, "zv.scopes")

HistoCalc::HistoCalc(QObject *parent) : QObject(parent) {}

bool HistoCalc::calcHistograms(const QImage &picture, QVariantList &luma, QVariantList &red,
                               QVariantList &green, QVariantList &blue)
{
    QImage small;
    // Fitting into 300x300 bounds the work; fast scaling samples existing pixels instead of
    // blending them.
    if (!picture.isNull())
        small = picture.scaled(300, 300, Qt::KeepAspectRatio, Qt::FastTransformation);
    if (small.isNull()) {
        qCDebug(lcHisto) << "HistoCalc: No input image for histogram";
        return false;
    }
    // Both formats hold one QRgb per pixel, which the loop below reads straight from each scan
    // line.
    if (small.format() != QImage::Format_RGB32 && small.format() != QImage::Format_ARGB32)
        small = small.convertToFormat(QImage::Format_RGB32);

    std::array<quint32, 256> cy{}, cr{}, cg{}, cb{};
    for (int y = 0; y < small.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(small.constScanLine(y));
        for (int x = 0; x < small.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            ++cr[r];
            ++cg[g];
            ++cb[b];
            // The weights 3, 4 and 1 sum to 8, so the shift stays within 0..255: white gives 2040
            // >> 3 = 255.
            ++cy[(3 * r + 4 * g + b) >> 3];
        }
    }
    // Never zero here, since a non-null image has at least one pixel.
    const double total = double(small.width()) * small.height();
    auto fill = [total](QVariantList &list, const std::array<quint32, 256> &counts) {
        list.clear();
        list.reserve(257);
        double top = 0;
        for (quint32 c : counts) {
            const double share = c / total;
            top = std::max(top, share);
            list.append(share);
        }
        list.append(top);
    };
    fill(luma, cy);
    fill(red, cr);
    fill(green, cg);
    fill(blue, cb);
    return true;
}
