#pragma once
#include <QImage>
#include <QVariantMap>

// The post-processing step of the export frame loop: the filter chain the user tuned in the
// filters tab, applied to every exported or rendered frame. The settings were tuned on
// preview-sized pictures; `scale` carries them to the exported size.
//
// Threads: frames are prepared on several pool threads at once, each with its own ExportFilter,
// so an instance may keep per-frame state but nothing may be shared between instances without
// a lock.
class ExportFilter
{
public:
    ExportFilter();
    ~ExportFilter();
    ExportFilter(const ExportFilter &) = delete;
    ExportFilter &operator=(const ExportFilter &) = delete;

    // The filtered picture. This is where the post-processing chain plugs in (an ImLightEq held
    // by this object, called through applyPostProcessing); until it does, the picture passes
    // through unchanged.
    QImage apply(const QImage &image, const QVariantMap &settings, double scale);
};
