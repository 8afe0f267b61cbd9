// The model's side of storage: the stored text for the project file, loading it back, the SVG
// import of older projects and the reset between projects.
#include "guides/curves.h"

#include "guides/guideslog.h"
#include "guides/pathtext.h"
#include "guides/svgpaths.h"

#include <QSvgRenderer>
#include <QtConcurrent>

#include <cmath>

QString Curves::pathDataText() const
{
    // Still being read: the file's own value (empty for the SVG form, whose attribute the
    // project file keeps as it was).
    if (m_loadPending)
        return m_pendingText.isEmpty() ? QString() : QString::fromLatin1(m_pendingText.toBase64());
    if (m_storedFormValid)
        return m_storedForm;
    QList<MPathPoint> points;
    points.reserve(count());
    for (const auto &p : m_points)
        points.append(*p);
    m_storedForm = PathText::encode(points);
    m_storedFormValid = true;
    return m_storedForm;
}

void Curves::setViewport(double width, double height)
{
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return;
    m_viewport = QSizeF(width, height);
}

Curves::StoredLoad Curves::readStoredText(const QByteArray &compressed)
{
    StoredLoad r;
    QByteArray text;
    if (!PathText::uncompress(compressed, &text)) {
        qCDebug(lcGuides) << "Stored guide paths cannot be read; the project opens without them";
        r.problems = tr("The guide paths of this project are damaged and were left out");
        return r;
    }
    PathText::ReadResult read = PathText::read(text);
    r.problems = PathText::readProblems(read);
    r.points = std::move(read.points);
    return r;
}

Curves::StoredLoad Curves::readSvg(const QByteArray &svg, bool wantBox)
{
    StoredLoad r;
    r.svg = true;
    if (svg.isEmpty()) {
        r.svgOk = true;
        return r;
    }
    SvgPaths::Import imported = SvgPaths::importDocument(svg);
    r.svgOk = imported.ok;
    r.svgError = imported.error;
    r.svgLine = imported.line;
    r.svgColumn = imported.column;
    if (imported.truncated)
        r.problems = tr("The guide paths hold more than %1 points: only the first %1 were loaded")
                         .arg(PathText::MaxPoints);
    r.points = std::move(imported.points);
    if (imported.ok && wantBox) {
        QSvgRenderer renderer;
        if (!renderer.load(svg)) {
            qCDebug(lcGuides) << "Failed to open svg";
        } else if (!renderer.isValid()) {
            qCDebug(lcGuides) << "SVG document is invalid";
        } else {
            const QSizeF box = renderer.viewBoxF().size();
            if (box.width() > 0 && box.height() > 0)
                r.svgBox = box;
        }
    }
    return r;
}

void Curves::startLoad()
{
    ++m_loadTicket;
    m_loadPending = false;
    m_pendingText.clear();
    setLoaded(false);
    emit disconnectModel();
}

void Curves::loadPathData(const QByteArray &compressed)
{
    startLoad();
    m_svgData.clear();
    applyStoredText(readStoredText(compressed));
}

void Curves::applyStoredText(const StoredLoad &r)
{
    beginResetModel();
    m_points.clear();
    m_points.reserve(size_t(r.points.size()));
    for (const MPathPoint &p : r.points)
        m_points.push_back(std::make_unique<MPathPoint>(p));
    forgetEverything();
    endResetModel();
    emit countChanged();
    m_reference = m_viewport;
    setLoaded(true);
    if (!r.problems.isEmpty())
        emit loadProblem(r.problems);
    afterLoad();
}

void Curves::setSvgData(const QByteArray &svg)
{
    startLoad();
    m_svgData = svg;
    parseSvgString();
    afterLoad();
}

void Curves::loadStoredInBackground(const QByteArray &compressedText, const QByteArray &svg)
{
    startLoad();
    // Empty lists are not worth a trip to the pool: the model is ready at once.
    if (compressedText.isEmpty() && svg.isEmpty()) {
        setSvgData(QByteArray());
        return;
    }
    const bool asSvg = compressedText.isEmpty();
    m_svgData = asSvg ? svg : QByteArray();
    beginResetModel();
    m_points.clear();
    forgetEverything();
    endResetModel();
    emit countChanged();
    // What the coordinates refer to is known now; a save while the points are read keeps it.
    m_reference =
        asSvg && !(m_viewport.width() > 0 && m_viewport.height() > 0) ? QSizeF(-1, -1) : m_viewport;
    m_loadPending = true;
    m_pendingText = asSvg ? QByteArray() : compressedText;
    const quint64 ticket = m_loadTicket;
    const bool wantBox = !(m_viewport.width() > 0 && m_viewport.height() > 0);
    m_loadWatcher.setFuture(QtConcurrent::run([compressedText, svg, asSvg, wantBox, ticket] {
        StoredLoad r = asSvg ? readSvg(svg, wantBox) : readStoredText(compressedText);
        r.ticket = ticket;
        return r;
    }));
}

void Curves::storedLoadFinished()
{
    if (m_loadWatcher.future().resultCount() == 0)
        return;
    const StoredLoad r = m_loadWatcher.result();
    if (!m_loadPending || r.ticket != m_loadTicket)
        return; // a later load or a reset came first
    m_loadPending = false;
    m_pendingText.clear();
    if (r.svg) {
        applySvg(r);
        afterLoad();
    } else {
        applyStoredText(r);
    }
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
    const bool wantBox = !(m_viewport.width() > 0 && m_viewport.height() > 0);
    applySvg(readSvg(m_svgData, wantBox));
}

void Curves::applySvg(const StoredLoad &r)
{
    beginResetModel();
    m_points.clear();
    forgetEverything();
    endResetModel();
    emit countChanged();
    if (m_svgData.isEmpty()) {
        setLoaded(true);
        return;
    }
    if (!r.svgOk) {
        qCDebug(lcGuides).noquote()
            << QStringLiteral("Failed to read svg string %1 (str: %2, err: %3, line: %4)")
                   .arg(QString(), r.svgError)
                   .arg(r.svgLine)
                   .arg(r.svgColumn);
        emit unableToLoadSvg();
        // The drawing stays empty but usable; the project file keeps the document it came from.
        setLoaded(true);
        return;
    }
    m_reference = m_viewport.width() > 0 && m_viewport.height() > 0 ? m_viewport : r.svgBox;
    if (!r.points.isEmpty()) {
        beginInsertRows(QModelIndex(), 0, int(r.points.size()) - 1);
        m_points.reserve(size_t(r.points.size()));
        for (const MPathPoint &p : r.points)
            m_points.push_back(std::make_unique<MPathPoint>(p));
        endInsertRows();
        emit countChanged();
    }
    setLoaded(true);
    if (!r.problems.isEmpty())
        emit loadProblem(r.problems);
}

void Curves::resetForProject()
{
    m_viewport = QSizeF(-1, -1);
    m_reference = QSizeF(-1, -1);
    setSvgData(QByteArray());
}
