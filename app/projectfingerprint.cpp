#include "app/projectfingerprint.h"

#include "guides/pathtext.h"

#include <cmath>

namespace ProjectFingerprint
{

namespace
{

// The points as shares of the view, to four decimals: far below a pixel, far above the error
// a rescale leaves behind.
QByteArray relativePaths(const ProjectFile::GuidePaths &g)
{
    QByteArray text;
    if (g.data.isEmpty() || !PathText::uncompress(QByteArray::fromBase64(g.data), &text))
        return g.data;
    const double w = g.viewportX > 0 ? g.viewportX : 1.0;
    const double h = g.viewportY > 0 ? g.viewportY : 1.0;
    QByteArray out;
    for (const MPathPoint &p : PathText::parse(text)) {
        out += QByteArray::number(p.id);
        for (size_t i = 0; i < p.v.size(); ++i) {
            const double share = p.v[i] / (i % 2 == 0 ? w : h);
            out += ',' + QByteArray::number(std::round(share * 1e4) / 1e4, 'g', 10);
        }
        out += ';';
    }
    return out;
}

} // namespace

QByteArray of(const ProjectFile::Settings &settings)
{
    ProjectFile::Document doc;
    doc.settings = settings;
    // Sizes the window gives its parts (the timing preview, the timeline) follow the window and
    // the tab on show; they are written with the project but are nobody's edit.
    doc.settings.ramPreviewWidth = 0;
    doc.settings.ramPreviewHeight = 0;
    doc.settings.timelineH = 0;
    doc.settings.guidePaths.data = relativePaths(settings.guidePaths);
    doc.settings.guidePaths.viewportX = 0;
    doc.settings.guidePaths.viewportY = 0;
    return ProjectFile::serialize(doc);
}

} // namespace ProjectFingerprint
