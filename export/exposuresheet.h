#pragma once
#include <QDate>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPagedPaintDevice;
class QPainter;

// The exposure sheet: the film's frame-by-frame timing chart as a PDF. A header with the
// production data, then three columns of 26 numbered cells per page; a hidden frame leaves its
// cell empty, a held frame shows a vertical hold line, a key frame a black oval with its phase.
// A film with a sound track's marks gets a dialogue column: the right half of each cell's
// marking area holds the text marked on that frame (the phoneme or word to time), behind a
// thin line; a sheet without marks is drawn as before.
//
// A pure writer: it takes a copy of what it draws, so it needs no window and no model, and runs
// on whatever thread calls it. The PDF is written to a temporary file and put in place whole,
// so a failed write never leaves half a sheet over an old one.
class ExposureSheet
{
public:
    static constexpr int HeaderRows = 2;
    static constexpr int Columns = 3;
    static constexpr int RowsPerColumn = 28; // including the header rows
    static constexpr int FramesPerPage = (RowsPerColumn - HeaderRows) * Columns;

    enum PaperSize { A4 = 0, Letter = 1 };

    struct Frame {
        bool hidden = false;
        int staticState = -1; // < 0 not held, 0 key, > 0 held
        int phase = 0;
        QString dialogue; // the sound track's mark on this frame; empty: none
    };

    struct Header {
        QString movieTitle, movieScene, movieDirector, authorName, movieLayer;
        QString projectFileName; // without folder; may be empty
        QDate date;
    };

    // Page layout in device pixels for a paper of W x P pixels.
    struct Geometry {
        double width = 0, height = 0; // W, P
        double margin = 0;            // m = W / 8
        double line = 0;              // L = P * 0.9 / 11
        double headerHeight = 0;      // L * 2 * 1.2, then the columns' headings (a cell high)
        double cellHeight = 0;        // L * 9 / 28
        double columnWidth = 0;       // m * 6 / 3
        double numberWidth = 0;       // cell height * 2.4
        double dialogueWidth = 0;     // half what follows the number; 0: no dialogue column

        // The cell of `row` (0 at the top of the grid) in `column`.
        QRectF cell(int column, int row) const;
        QRectF numberArea(int column, int row) const;
        QRectF markArea(int column, int row) const;
        QRectF dialogueArea(int column, int row) const; // empty without a dialogue column
        // The row above the grid that names what each part of a column's cells holds.
        QRectF heading(int column) const;
        QRectF footer() const;
    };
    static Geometry geometry(const QSizeF &paper, bool dialogue = false);

    static int pageCount(int frameCount);
    // `name` with ".pdf" appended unless it already ends in it, in any case.
    static QString withPdfSuffix(const QString &name);

    ExposureSheet(const Header &header, const QList<Frame> &frames, int startIndex);

    // Puts the sound track's marks (timeline frame -> text) in the frames' dialogue.
    void setMarks(const QMap<int, QString> &marks);
    // Whether a frame has dialogue: the sheet then has its dialogue column.
    bool hasDialogue() const;

    // Writes the sheet. `pageSize` 0 gives A4, anything else Letter; `resolution` in dots per
    // inch. False with the message for the user in `error` when the project has no frames or
    // the file cannot be written.
    bool writePdf(const QString &path, int pageSize, int resolution, QString *error) const;

    // Draws every page on `device` (a PDF writer or a printer, set up by the caller) in its own
    // device pixels. False when there is nothing to draw or the device refuses the painting.
    bool paint(QPagedPaintDevice *device) const;

    // Draws page `page` of `pages` from frame `first`; returns the frame after the last placed.
    int drawPage(QPainter &painter, const Geometry &g, int first, int page, int pages) const;

private:
    Header m_header;
    QList<Frame> m_frames;
    int m_startIndex;
};
