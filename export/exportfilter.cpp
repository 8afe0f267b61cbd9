#include "export/exportfilter.h"

ExportFilter::ExportFilter() = default;
ExportFilter::~ExportFilter() = default;

QImage ExportFilter::apply(const QImage &image, const QVariantMap &settings, double scale)
{
    Q_UNUSED(settings)
    Q_UNUSED(scale)
    return image;
}
