// The model's side of storage: the stored text for the project file, loading it back, the SVG
// import of older projects and the reset between projects.
#include "guides/curves.h"

#include "guides/guideslog.h"
#include "guides/pathtext.h"
#include "guides/svgpaths.h"

#include <QSvgRenderer>

#include <cmath>

QString Curves::pathDataText() const
{
    QList<MPathPoint> points;
    points.reserve(count());
    for (const auto &p : m_points)
        points.append(*p);
    return PathText::encode(points);
}

void Curves::setViewport(double width, double height)
{
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return;
    m_viewport = QSizeF(width, height);
}

void Curves::loadPathData(const QByteArray &compressed)
{
    m_svgData.clear();
    setLoaded(false);
    emit disconnectModel();
    QByteArray text;
    if (!PathText::uncompress(compressed, &text))
        qCDebug(lcGuides) << "Stored guide paths cannot be read; the project opens without them";
    const QList<MPathPoint> points = PathText::parse(text);

    beginResetModel();
    m_points.clear();
    m_points.reserve(size_t(points.size()));
    for (const MPathPoint &p : points)
        m_points.push_back(std::make_unique<MPathPoint>(p));
    forgetEverything();
    endResetModel();
    emit countChanged();
    m_reference = m_viewport;
    setLoaded(true);
    afterLoad();
}

void Curves::setSvgData(const QByteArray &svg)
{
    m_svgData = svg;
    setLoaded(false);
    emit disconnectModel();
    parseSvgString();
    afterLoad();
}

void Curves::afterLoad()
{
    // Rescale to the view when the reference differs from it, and draw.
    setBusy(false);
    refresh();
    emit connectModel();
}

void Curves::parseSvgString()
{
    // Loading is not an edit: a locked drawing is replaced like any other, so a project never
    // shows the paths of the one before it.
    beginResetModel();
    m_points.clear();
    forgetEverything();
    endResetModel();
    emit countChanged();
    if (m_svgData.isEmpty()) {
        setLoaded(true);
        return;
    }
    const SvgPaths::Import imported = SvgPaths::importDocument(m_svgData);
    if (!imported.ok) {
        qCDebug(lcGuides).noquote() << QStringLiteral("Failed to read svg string %1 (str: %2, err: %3, line: %4)")
                                           .arg(QString(), imported.error)
                                           .arg(imported.line)
                                           .arg(imported.column);
        emit unableToLoadSvg();
        // The drawing stays empty but usable; the project file keeps the document it came from.
        setLoaded(true);
        return;
    }
    QSizeF reference(-1, -1);
    if (m_viewport.width() > 0 && m_viewport.height() > 0) {
        reference = m_viewport;
    } else {
        QSvgRenderer renderer;
        if (!renderer.load(m_svgData)) {
            qCDebug(lcGuides) << "Failed to open svg";
        } else if (!renderer.isValid()) {
            qCDebug(lcGuides) << "SVG document is invalid";
        } else {
            const QSizeF box = renderer.viewBoxF().size();
            if (box.width() > 0 && box.height() > 0)
                reference = box;
        }
    }
    m_reference = reference;
    if (!imported.points.isEmpty()) {
        beginInsertRows(QModelIndex(), 0, int(imported.points.size()) - 1);
        m_points.reserve(size_t(imported.points.size()));
        for (const MPathPoint &p : imported.points)
            m_points.push_back(std::make_unique<MPathPoint>(p));
        endInsertRows();
        emit countChanged();
    }
    setLoaded(true);
}

void Curves::resetForProject()
{
    m_viewport = QSizeF(-1, -1);
    m_reference = QSizeF(-1, -1);
    setSvgData(QByteArray());
}
