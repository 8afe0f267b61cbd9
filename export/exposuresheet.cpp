/*
 * Lays out and paints the exposure sheet on any paged paint device, and writes it as a PDF through
 * a save file. Geometry derives every rectangle from the paper's pixel size alone, so a PDF writer
 * and a printer get the same layout. writePdf sets up the writer and hands it to paint. paint
 * picks the geometry once, with or without a dialogue column, then calls drawPage for each page.
 * drawPage returns where the next page starts, so pages chain with no shared state. setMarks must
 * run before painting for the dialogue column to appear.
 */
#include "export/exposuresheet.h"

#include "core/trcontexts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

// Columns start at the left margin and are each a quarter of the paper wide; rows start below the
// header and its headings. On an 800 x 1100 paper, cell(1, 0) starts at x = 300, y ≈ 250.7.
QRectF ExposureSheet::Geometry::cell(int column, int row) const
{
    return QRectF(margin + column * columnWidth, headerHeight + row * cellHeight, columnWidth,
                  cellHeight);
}

// The cell's left strip, numberWidth wide, holding the frame number.
QRectF ExposureSheet::Geometry::numberArea(int column, int row) const
{
    const QRectF c = cell(column, row);
    return QRectF(c.x(), c.y(), numberWidth, cellHeight);
}

// Lies between the number and the dialogue strip; without a dialogue column it takes the rest of
// the cell.
QRectF ExposureSheet::Geometry::markArea(int column, int row) const
{
    const QRectF c = cell(column, row);
    return QRectF(c.x() + numberWidth, c.y(), columnWidth - numberWidth - dialogueWidth,
                  cellHeight);
}

// Flush with the cell's right edge; with dialogueWidth 0 it has no width.
QRectF ExposureSheet::Geometry::dialogueArea(int column, int row) const
{
    const QRectF c = cell(column, row);
    return QRectF(c.right() - dialogueWidth, c.y(), dialogueWidth, cellHeight);
}

// One cell high, directly above row 0, so it fills the last part of headerHeight.
QRectF ExposureSheet::Geometry::heading(int column) const
{
    return QRectF(margin + column * columnWidth, headerHeight - cellHeight, columnWidth,
                  cellHeight);
}

QRectF ExposureSheet::Geometry::footer() const
{
    // Below the grid, which ends about 11.1 lines down (of the page's 12.2).
    return QRectF(int(margin), int(height - line), int(width - 2 * margin), int(line));
}

ExposureSheet::Geometry ExposureSheet::geometry(const QSizeF &paper, bool dialogue)
{
    Geometry g;
    g.width = paper.width();
    g.height = paper.height();
    g.margin = g.width * 0.125;
    g.line = g.height * 0.9 / 11;
    g.cellHeight = g.line * 9 / RowsPerColumn;
    // The headings sit clear of the production lines above them.
    g.headerHeight = g.line * HeaderRows * 1.2 + g.cellHeight * 1.2;
    // Twice the margin, so three columns and two margins of W / 8 fill the paper's width.
    g.columnWidth = g.margin * 6 / Columns;
    g.numberWidth = g.cellHeight * 2.4;
    // The marking area keeps room for a key's oval (a cell's height wide) at any paper.
    g.dialogueWidth = dialogue ? (g.columnWidth - g.numberWidth) / 2 : 0;
    return g;
}

// Rounds up by FramesPerPage (78): 78 frames give 1 page, 79 give 2, and zero or fewer give none.
int ExposureSheet::pageCount(int frameCount)
{
    return frameCount <= 0 ? 0 : (frameCount + FramesPerPage - 1) / FramesPerPage;
}

// "Sheet.PDF" comes back unchanged; "sheet" becomes "sheet.pdf".
QString ExposureSheet::withPdfSuffix(const QString &name)
{
    if (name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return name;
    return name + QStringLiteral(".pdf");
}

ExposureSheet::ExposureSheet(const Header &header, const QList<Frame> &frames, int startIndex)
    : m_header(header), m_frames(frames), m_startIndex(startIndex)
{
}

// Keys are positions in this sheet's frame list, counted from 0, not printed numbers (those add
// m_startIndex). A frame with no mark gets an empty string, which clears earlier dialogue; marks
// past the list's end are dropped.
void ExposureSheet::setMarks(const QMap<int, QString> &marks)
{
    for (qsizetype i = 0; i < m_frames.size(); ++i)
        m_frames[i].dialogue = marks.value(int(i));
}

// One marked frame is enough to give every page the dialogue column.
bool ExposureSheet::hasDialogue() const
{
    for (const Frame &f : m_frames)
        if (!f.dialogue.isEmpty())
            return true;
    return false;
}

bool ExposureSheet::writePdf(const QString &path, int pageSize, int resolution,
                             QString *error) const
{
    // Stores the message only when the caller gave somewhere to put it, and always yields false,
    // so each failure is one return.
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (m_frames.isEmpty())
        return fail(MainWindowTr::tr("Can not export data from an empty project"));
    const QString notWritten =
        MainWindowTr::tr("Cannot save PDF file. Perhaps the file is opened in another application");
    if (path.isEmpty())
        return fail(notWritten);

    // Writes go to a temporary file; nothing reaches `path` until commit succeeds.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(notWritten);
    {
        // The writer lives in this inner scope so it is destroyed before the save file is
        // committed.
        QPdfWriter writer(&file);
        // A resolution of zero or less falls back to 96 dots per inch.
        writer.setResolution(resolution > 0 ? resolution : 96);
        // No page margins: the only margins are the ones Geometry computes.
        writer.setPageLayout(
            QPageLayout(QPageSize(pageSize == A4 ? QPageSize::A4 : QPageSize::Letter),
                        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setCreator(QCoreApplication::applicationName());
        writer.setTitle(m_header.movieTitle);
        if (!paint(&writer)) {
            // Drops the temporary file, so an existing sheet at `path` is left as it was.
            file.cancelWriting();
            return fail(notWritten);
        }
    }
    if (!file.commit())
        return fail(notWritten);
    return true;
}

bool ExposureSheet::paint(QPagedPaintDevice *device) const
{
    if (!device || m_frames.isEmpty())
        return false;
    QPainter painter;
    if (!painter.begin(device))
        return false;
    // The dialogue column is chosen once, so all pages share one layout.
    const Geometry g = geometry(QSizeF(device->width(), device->height()), hasDialogue());
    const int pages = pageCount(int(m_frames.size()));
    // Each drawPage returns the first frame it did not place: with 100 frames, page 1 takes 0..77
    // and returns 78, and page 2 takes 78..99 and returns 100, which ends the loop.
    int next = drawPage(painter, g, 0, 1, pages);
    for (int page = 2; next < m_frames.size(); ++page) {
        // A fresh device already has its first page, so only later pages ask for one.
        if (!device->newPage())
            return false;
        next = drawPage(painter, g, next, page, pages);
    }
    return painter.end();
}

int ExposureSheet::drawPage(QPainter &painter, const Geometry &g, int first, int page,
                            int pages) const
{
    // The pen each other drawing goes back to after changing it.
    const QPen pen(Qt::black, 1.2, Qt::SolidLine, Qt::SquareCap, Qt::SvgMiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setLayoutDirection(Qt::LayoutDirectionAuto);
    const QString family = QGuiApplication::font().family();
    const QFont labelFont(family, 14, QFont::Bold);
    const QFont valueFont(family, 14, QFont::Normal);

    // Header.
    const QStringList labels{MainWindowTr::tr("Movie"),    MainWindowTr::tr("Scene"),
                             MainWindowTr::tr("Director"), MainWindowTr::tr("Author"),
                             MainWindowTr::tr("Layer"),    QString()};
    // The sixth header line has no label; this summary takes its place. Its length counts every
    // frame of the sheet, hidden ones included.
    const QString summary = m_header.date.toString(QStringLiteral("dd.MM.yyyy")) +
                            QStringLiteral(" | ") + m_header.projectFileName +
                            QStringLiteral(" | ") + MainWindowTr::tr("Length") +
                            QStringLiteral(": ") + QString::number(m_frames.size());
    const QStringList values{m_header.movieTitle, m_header.movieScene, m_header.movieDirector,
                             m_header.authorName, m_header.movieLayer, summary};
    const QFontMetricsF labelMetrics(labelFont, painter.device());
    double widest = 0;
    for (const QString &l : labels)
        widest = std::max(widest, labelMetrics.horizontalAdvance(l));
    // Values start past the widest label, and the label area is never narrower than one margin.
    const double lw = std::max(double(int(g.margin)), widest + 1);
    const int lineHeight = int(g.cellHeight);
    for (int i = 0; i < labels.size(); ++i) {
        const double y = i * lineHeight + g.line / 2;
        const bool last = i == labels.size() - 1;
        if (!last) {
            painter.setFont(labelFont);
            painter.drawText(QRectF(g.margin, y, lw, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             labels.at(i));
        }
        // With margin 100 and lw 100, values start at x = 220; the unlabelled summary starts at
        // the margin instead.
        const double x = last ? g.margin : (g.margin + lw) * 1.1;
        painter.setFont(valueFont);
        painter.drawText(QRectF(x, y, g.width - (x + g.margin), lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, values.at(i));
    }

    // Grid.
    painter.setFont(valueFont);
    const QFontMetricsF valueMetrics(valueFont, painter.device());
    // Dialogue in a smaller face: a word or a phoneme per cell, cut short with an ellipsis.
    const QFont dialogueFont(family, 10, QFont::Normal);
    const QFontMetricsF dialogueMetrics(dialogueFont, painter.device());
    // 26 rows, since the page header takes the header rows.
    const int rows = RowsPerColumn - HeaderRows;
    // Column headings, so a reader of the printed sheet knows what each part of a cell holds.
    const QFont headingFont(family, 9, QFont::Bold);
    const QFontMetricsF headingMetrics(headingFont, painter.device());
    const auto heading = [&](const QRectF &area, const QString &text) {
        painter.drawText(area, Qt::AlignCenter,
                         headingMetrics.elidedText(text, Qt::ElideRight, area.width()));
    };
    painter.setFont(headingFont);
    for (int column = 0; column < Columns; ++column) {
        const QRectF h = g.heading(column);
        const QRectF number = g.numberArea(column, 0);
        const QRectF mark = g.markArea(column, 0);
        heading(QRectF(number.x(), h.y(), number.width(), h.height()), MainWindowTr::tr("Frame"));
        heading(QRectF(mark.x(), h.y(), mark.width(), h.height()), MainWindowTr::tr("Timing"));
        if (g.dialogueWidth > 0) {
            const QRectF d = g.dialogueArea(column, 0);
            heading(QRectF(d.x(), h.y(), d.width(), h.height()), MainWindowTr::tr("Dialogue"));
        }
    }
    painter.setFont(valueFont);
    int f = first;
    for (int column = 0; column < Columns; ++column) {
        for (int row = 0; row < rows; ++row) {
            // Every cell is outlined, even past the last frame, so a short last page shows an
            // empty grid.
            painter.drawRect(g.cell(column, row));
            if (f >= m_frames.size())
                continue;
            const Frame &frame = m_frames.at(f);
            // f advances for hidden frames too, so printed numbers keep step with the timeline.
            const int number = f + m_startIndex;
            ++f;
            // The sound plays over a hidden frame's place too: its dialogue stays.
            if (g.dialogueWidth > 0 && !frame.dialogue.isEmpty()) {
                const QRectF area = g.dialogueArea(column, row);
                const double pad = g.cellHeight * 0.15;
                const QRectF inner = area.adjusted(pad, 0, -pad, 0);
                painter.setFont(dialogueFont);
                painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                                 dialogueMetrics.elidedText(frame.dialogue.simplified(),
                                                            Qt::ElideRight, inner.width()));
                painter.setFont(valueFont);
            }
            // A hidden frame shows neither number nor timing, at most its dialogue.
            if (frame.hidden)
                continue;
            painter.drawText(g.numberArea(column, row), Qt::AlignCenter, QString::number(number));
            const int st = frame.staticState;
            const int ph = frame.phase;
            const QRectF mark = g.markArea(column, row);
            // Not held with a positive phase prints the phase; held with a phase of 0 or more
            // draws a hold line; a key with a phase of 0 or more gets a black oval. Any other
            // pair, such as a negative phase, leaves the area blank.
            if (st < 0 && ph > 0) {
                painter.drawText(mark, Qt::AlignCenter, QString::number(ph));
            } else if (st >= 0 && ph >= 0 && st != 0) {
                // The line runs the cell's full height with flat caps, so consecutive held frames
                // form one unbroken bar.
                painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap, Qt::SvgMiterJoin));
                const double cx = mark.center().x();
                painter.drawLine(QPointF(cx, mark.top()), QPointF(cx, mark.bottom()));
                painter.setPen(pen);
            } else if (st == 0 && ph >= 0) {
                // A key at phase 0 shows an empty oval; the space gives the width a text to
                // measure.
                const QString text = ph == 0 ? QStringLiteral(" ") : QString::number(ph);
                // rr is the oval's half-width, at least half a cell high, so the oval is at least
                // as wide as tall. For cellHeight ≈ 28.9 and text 30 wide, rr = max(21.7, 14.5) =
                // 21.7.
                const double rr =
                    std::max((valueMetrics.horizontalAdvance(text) + 1) * 0.7, g.cellHeight / 2);
                painter.setPen(Qt::NoPen);
                painter.setBrush(Qt::black);
                painter.drawEllipse(
                    QRectF(mark.center().x() - rr, mark.top(), 2 * rr, g.cellHeight));
                painter.setPen(Qt::white);
                painter.drawText(mark, Qt::AlignCenter, text);
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
            }
        }
        // A solid line over the grid's height splits numbers from timing.
        const double x = g.cell(column, 0).x() + g.numberWidth;
        painter.drawLine(QPointF(x, g.headerHeight),
                         QPointF(x, g.headerHeight + rows * g.cellHeight));
        if (g.dialogueWidth > 0) {
            const double d = g.dialogueArea(column, 0).x();
            painter.setPen(QPen(Qt::black, 0.6, Qt::DashLine));
            painter.drawLine(QPointF(d, g.headerHeight),
                             QPointF(d, g.headerHeight + rows * g.cellHeight));
            painter.setPen(pen);
        }
    }

    // Footer.
    painter.drawText(g.footer(), Qt::AlignCenter,
                     MainWindowTr::tr("Page %1 of %2").arg(page).arg(pages));
    // The first frame not placed, where paint starts the next page.
    return f;
}
