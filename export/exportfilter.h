#pragma once
#include <QImage>
#include <QVariantMap>
#include <memory>

class ImLightEq;

// The post-processing step of the export frame loop: the filter chain the user tuned in the
// filters tab, applied to every exported or rendered frame. The settings were tuned on
// preview-sized pictures; `scale` carries them to the exported size.
//
// Threads: frames are prepared on several pool threads at once, each with its own ExportFilter
// (and so its own chroma-key state); nothing is shared between instances.
class ExportFilter
{
public:
    // `backgroundDir`: the project's background folder, where the "background" entry's picture is.
    explicit ExportFilter(const QString &backgroundDir = QString());
    ~ExportFilter();
    ExportFilter(const ExportFilter &) = delete;
    ExportFilter &operator=(const ExportFilter &) = delete;

    // The filtered picture; a filter that fails leaves the picture as it was before it.
    QImage apply(const QImage &image, const QVariantMap &settings, double scale);

private:
    std::unique_ptr<ImLightEq> m_lightEq;
};
