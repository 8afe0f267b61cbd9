/*
 * Holds one ImLightEq, given the background folder once at construction, and passes it with each
 * picture to applyPostProcessing.
 */
#include "export/exportfilter.h"

#include "imaging/postprocessing.h"

ExportFilter::ExportFilter(const QString &backgroundDir)
    : m_lightEq(std::make_unique<ImLightEq>())
{
    m_lightEq->setBackgroundDir(backgroundDir);
}

ExportFilter::~ExportFilter() = default;

QImage ExportFilter::apply(const QImage &image, const QVariantMap &settings, double scale)
{
    return applyPostProcessing(*m_lightEq, image, settings, scale);
}
