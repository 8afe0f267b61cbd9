// The exposure sheet as PDF, checked with the poppler tools: pages, numbers per cell, marks by
// their pixels, fonts, file names and failures.
#include "core/ov.h"
#include "export/exposuresheet.h"
#include "readonlydir.h"
#include "testsupport.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
using Frames = QList<ExposureSheet::Frame>;

// Builds n default frames: none is hidden and none carries a hold, key or phase mark, so only the
// numbering and the header show on the sheet.
Frames plainFrames(int n)
{
    return Frames(n);
}

// Fills every production field with a short, distinct value so that headerShowsTheProduction can
// find each value next to its label in the extracted text.
ExposureSheet::Header header()
{
    ExposureSheet::Header h;
    h.movieTitle = QStringLiteral("Moon Walk");
    h.movieScene = QStringLiteral("S1");
    h.movieDirector = QStringLiteral("Dee");
    h.authorName = QStringLiteral("Ann");
    h.movieLayer = QStringLiteral("L2");
    h.projectFileName = QStringLiteral("moon.zoxx");
    h.date = QDate(2024, 3, 9);
    return h;
}

// Returns the tool's standard output. On a timeout after 60 s or a non-zero exit code, it returns
// a bracketed text holding the program name and its error output instead, so a comparison fails
// and shows why rather than comparing against an empty string.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The page of the writer in device pixels at 96 dots per inch, as the sheet lays it out.
ExposureSheet::Geometry a4Geometry(bool dialogue = false)
{
    // The writer is used only to learn the page size in device pixels; whatever it produces goes
    // into this local buffer and is dropped on return.
    QByteArray sink;
    QBuffer buffer(&sink);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter w(&buffer);
    w.setResolution(96);
    // Zero margins and 96 dpi match the tests' own writePdf calls, which pass 96. The rectangles
    // from geometry() therefore line up with the pixel coordinates pdftotext and pdftoppm use at
    // -r 96.
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    return ExposureSheet::geometry(QSizeF(w.width(), w.height()), dialogue);
}

// The text poppler finds inside `area` of page `page` (pixels at 96 dpi), trimmed.
QString textIn(const QString &pdf, const QRectF &area, int page = 1)
{
    // Rounds outward to whole pixels, then shrinks one pixel on every side, so text from a
    // neighbouring cell that touches the border is not picked up. For example, QRectF(10.3, 20,
    // 30, 15) aligns to x 10, y 20, 31 x 15, and becomes x 11, y 21, 29 x 13.
    const QRect r = area.toAlignedRect().adjusted(1, 1, -1, -1);
    // Restricts pdftotext to one page and to the crop box given in 96-dpi pixels, with output to
    // stdout ("-"). simplified() collapses the line breaks and spaces, so a cell compares as a
    // single word, or as an empty string when the cell is blank.
    return run("pdftotext",
               {"-r", "96", "-f", QString::number(page), "-l", QString::number(page), "-x",
                QString::number(r.x()), "-y", QString::number(r.y()), "-W",
                QString::number(r.width()), "-H", QString::number(r.height()), pdf, "-"})
        .simplified();
}

QImage renderPage(const QString &pdf, const QString &dir)
{
    // Renders page 1 only, in grey. Because of -singlefile, the output file is dir/page.pgm with
    // no page-number suffix. If the tool fails, no file exists and the returned image is null,
    // which marksByPixel checks.
    run("pdftoppm", {"-r", "96", "-gray", "-f", "1", "-l", "1", "-singlefile", pdf, dir + "/page"});
    return QImage(dir + "/page.pgm");
}

int grey(const QImage &img, const QPointF &p)
{
    // Converts to a grey level from 0 (black) to 255 (white), at the pixel nearest to p.
    return qGray(img.pixel(p.toPoint()));
}
} // namespace

class TestExposureSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every test below shells out to these poppler tools. A missing tool fails here, named in
        // the message, instead of surfacing later as "<… failed>" text in many comparisons.
        for (const char *tool : {"pdftotext", "pdftoppm", "pdfinfo", "pdffonts"})
            QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), tool);
    }

    void pages_data()
    {
        // The rows bracket page boundaries: 78 frames still fit on one page, 79 spill onto a
        // second, and 157 need a third.
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("pages");
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("78 fill one page") << 78 << 1;
        QTest::newRow("79 need two") << 79 << 2;
        QTest::newRow("157 need three") << 157 << 3;
    }
    void pages()
    {
        QFETCH(int, frames);
        QFETCH(int, pages);
        // Checks both the page arithmetic and the PDF that was actually written, so the two cannot
        // disagree.
        QCOMPARE(ExposureSheet::pageCount(frames), pages);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("sheet.pdf");
        QString error;
        QVERIFY(ExposureSheet(header(), plainFrames(frames), 0)
                    .writePdf(pdf, ExposureSheet::A4, 96, &error));
        QVERIFY(error.isEmpty());
        // The trailing \n keeps, for example, "Pages: 1" from matching a document with 12 pages.
        QVERIFY2(run("pdfinfo", {pdf})
                     .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))),
                 qPrintable(run("pdfinfo", {pdf})));
        // Extracts only the last page, whose footer must read "Page N of N".
        const QString last = run(
            "pdftotext", {"-f", QString::number(pages), "-l", QString::number(pages), pdf, "-"});
        QVERIFY2(last.contains(QStringLiteral("Page %1 of %1").arg(pages)), qPrintable(last));
        // The last page's last numbered cell holds the last frame; the cell after it is empty.
        const ExposureSheet::Geometry g = a4Geometry();
        // onLast is how many frames sit on the last page, and rows is the number of frame rows in
        // one column once the header rows are taken away. The last frame's index on that page,
        // onLast − 1, splits into column (÷ rows) and row (mod rows). With 26 rows, for example,
        // the 30th frame on a page is index 29, which lands in column 1, row 3. Numbers start at
        // the start index 0, so the last cell shows frames − 1.
        const int onLast = frames - (pages - 1) * ExposureSheet::FramesPerPage;
        const int rows = ExposureSheet::RowsPerColumn - ExposureSheet::HeaderRows;
        QCOMPARE(textIn(pdf, g.numberArea((onLast - 1) / rows, (onLast - 1) % rows), pages),
                 QString::number(frames - 1));
        // A full last page has no cell after its last frame. Otherwise the next number cell must
        // be blank, which shows that numbering stops at the last frame.
        if (onLast < ExposureSheet::FramesPerPage)
            QCOMPARE(textIn(pdf, g.numberArea(onLast / rows, onLast % rows), pages), QString());
    }

    void headerShowsTheProduction()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("h.pdf");
        // Three frames keep everything on one page. The footer line joins the date
        // (day.month.year), the project file name and the length in frames with " | ".
        QVERIFY(ExposureSheet(header(), plainFrames(3), 0)
                    .writePdf(pdf, ExposureSheet::A4, 96, nullptr));
        const QString text = run("pdftotext", {pdf, "-"});
        for (const char *s : {"Movie", "Moon Walk", "Scene", "S1", "Director", "Dee", "Author",
                              "Ann", "Layer", "L2", "09.03.2024 | moon.zoxx | Length: 3"})
            QVERIFY2(text.contains(QLatin1String(s)), s);
    }

    // Every column is headed over its parts, the dialogue part only where there is one.
    void columnsHaveHeadings_data()
    {
        QTest::addColumn<bool>("dialogue");
        QTest::newRow("plain") << false;
        QTest::newRow("with dialogue") << true;
    }
    void columnsHaveHeadings()
    {
        QFETCH(bool, dialogue);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("headed.pdf");
        // A hundred frames take two pages, which the footer check at the end relies on.
        ExposureSheet sheet(header(), plainFrames(100), 0);
        // Any mark gives the sheet a dialogue part, and that changes the whole column geometry.
        // a4Geometry must be given the same flag below, or none of the areas would line up.
        if (dialogue)
            sheet.setMarks({{2, QStringLiteral("oo")}});
        QVERIFY(sheet.writePdf(pdf, ExposureSheet::A4, 96, nullptr));
        const ExposureSheet::Geometry g = a4Geometry(dialogue);
        for (int column = 0; column < ExposureSheet::Columns; ++column) {
            const QRectF h = g.heading(column);
            const QRectF number = g.numberArea(column, 0);
            const QRectF mark = g.markArea(column, 0);
            // Each heading is searched in the heading band but only across the width of its own
            // part below, so a heading over the wrong part fails.
            QCOMPARE(textIn(pdf, QRectF(number.x(), h.y(), number.width(), h.height())),
                     QStringLiteral("Frame"));
            QCOMPARE(textIn(pdf, QRectF(mark.x(), h.y(), mark.width(), h.height())),
                     QStringLiteral("Timing"));
            const QRectF d = g.dialogueArea(column, 0);
            if (dialogue)
                QCOMPARE(textIn(pdf, QRectF(d.x(), h.y(), d.width(), h.height())),
                         QStringLiteral("Dialogue"));
            // The headings leave the production lines and the grid alone.
            QVERIFY(h.bottom() <= g.cell(column, 0).top() + 0.01);
        }
        // The last frame row of a column must end above the footer, so the page label never
        // overlaps the grid.
        QVERIFY(g.cell(0, ExposureSheet::RowsPerColumn - ExposureSheet::HeaderRows - 1).bottom() <
                g.footer().top());
        QCOMPARE(textIn(pdf, g.footer()), QStringLiteral("Page 1 of 2"));
    }

    void hiddenFramesAreNotNumberedAndStartIndexCounts()
    {
        // With start index 1, the first frame is numbered 1. The hidden frame's row stays in place
        // but blank, and later frames keep their own numbers: numbering follows the position, not
        // the count of shown frames. Row 5 lies past the five frames and is blank.
        Frames frames = plainFrames(5);
        frames[1].hidden = true;
        QTemporaryDir dir;
        const QString pdf = dir.filePath("hidden.pdf");
        QVERIFY(ExposureSheet(header(), frames, 1).writePdf(pdf, ExposureSheet::A4, 96, nullptr));
        const ExposureSheet::Geometry g = a4Geometry();
        const QStringList expected{"1", "", "3", "4", "5", ""};
        for (int row = 0; row < expected.size(); ++row)
            QCOMPARE(textIn(pdf, g.numberArea(0, row)), expected.at(row));
    }

    void marksByPixel()
    {
        // Marks are drawn shapes rather than text, so they are checked on the rendered page: a
        // grey level below 80 counts as ink and above 200 as paper.
        Frames frames(5);
        frames[0].staticState = 2; // held
        frames[1].staticState = 0; // key, phase 0: an empty black oval
        frames[2].phase = 5;       // not held, phase 5: a plain 5
        frames[3].staticState = 0;
        frames[3].phase = 7; // key with its phase in white
        // frames[4]: nothing marked
        QTemporaryDir dir;
        const QString pdf = dir.filePath("marks.pdf");
        QVERIFY(ExposureSheet(header(), frames, 0).writePdf(pdf, ExposureSheet::A4, 96, nullptr));
        const QImage page = renderPage(pdf, dir.path());
        QVERIFY(!page.isNull());
        const ExposureSheet::Geometry g = a4Geometry();
        // The rendered width must match the geometry's width, which confirms that pixel
        // coordinates from geometry() can be used directly on the image.
        QVERIFY(qAbs(page.width() - g.width) <= 1.0);

        const QRectF hold = g.markArea(0, 0);
        const QPointF c = hold.center();
        // A hold is a vertical line: ink at the centre and a third of the cell lower, but paper 6
        // px to either side.
        QVERIFY2(grey(page, c) < 80, "hold line");
        QVERIFY2(grey(page, c + QPointF(0, hold.height() / 3)) < 80, "hold line spans the cell");
        QVERIFY2(grey(page, c + QPointF(6, 0)) > 200, "hold line is thin");
        QVERIFY2(grey(page, c - QPointF(6, 0)) > 200, "hold line is thin");

        const QRectF key = g.markArea(0, 1);
        // A key is a filled oval. It is dark at the centre and still dark just inside half a cell
        // height to the right, which makes it wider than tall, yet 4 px inside the area's left and
        // right edges it is paper, so it is centred and does not fill the area.
        QVERIFY2(grey(page, key.center()) < 80, "key oval");
        QVERIFY2(grey(page, key.center() + QPointF(g.cellHeight / 2 - 3, 0)) < 80, "oval is wide");
        QVERIFY2(grey(page, QPointF(key.left() + 4, key.center().y())) > 200, "oval is centred");
        QVERIFY2(grey(page, QPointF(key.right() - 4, key.center().y())) > 200, "oval is centred");

        // A phase on a frame that is not a key is just its digit; a cell height to its right there
        // is no ink.
        QCOMPARE(textIn(pdf, g.markArea(0, 2)), QStringLiteral("5"));
        QVERIFY2(grey(page, g.markArea(0, 2).center() + QPointF(g.cellHeight, 0)) > 200,
                 "plain number only");
        // On a key, the phase is printed in white over the oval. pdftotext still finds the digit,
        // and the pixel a third of a cell below the centre is the dark oval.
        QCOMPARE(textIn(pdf, g.markArea(0, 3)), QStringLiteral("7"));
        QVERIFY2(grey(page, g.markArea(0, 3).center() + QPointF(0, g.cellHeight / 3)) < 80,
                 "oval behind 7");

        const QRectF none = g.markArea(0, 4);
        QVERIFY2(grey(page, none.center()) > 200, "unmarked cell");
        QCOMPARE(textIn(pdf, none), QString());
    }

    // The sound track's marks in their own column: each frame's text in its cell, on hidden
    // frames too, a long text cut short within its cell, the numbers and marks where they were.
    void dialogueColumn()
    {
        // Start index 1, a key with phase 3 in row 1, and a hidden frame in row 2 test that the
        // dialogue text does not move numbers or marks.
        Frames frames(30);
        frames[1].staticState = 0; // a key: its oval still fits the narrower marking area
        frames[1].phase = 3;
        frames[2].hidden = true;
        ExposureSheet sheet(header(), frames, 1);
        // The sheet has no dialogue part until marks are set.
        QVERIFY(!sheet.hasDialogue());
        const QString longText = QStringLiteral("Supercalifragilisticexpialidocious indeed");
        // Marks are keyed by frame index. Index 26 lands in column 1, row 0, so each column holds
        // 26 frame rows. Index 500 lies past the 30 frames and must not be printed, which the last
        // check confirms.
        sheet.setMarks({{0, QStringLiteral("AH")},
                        {1, QStringLiteral("M")},
                        {2, QStringLiteral("оо")},
                        {3, longText},
                        {26, QStringLiteral("E")}, // second column, first row
                        {500, QStringLiteral("past the last frame")}});
        QVERIFY(sheet.hasDialogue());
        QTemporaryDir dir;
        const QString pdf = dir.filePath("dialogue.pdf");
        QString error;
        QVERIFY2(sheet.writePdf(pdf, ExposureSheet::A4, 96, &error), qPrintable(error));
        const ExposureSheet::Geometry g = a4Geometry(true);
        // The dialogue part sits at the right edge of each cell, with the marking area directly to
        // its left. Both are at least a cell height wide, so a key oval still fits.
        QVERIFY(g.dialogueWidth >= g.cellHeight);
        QVERIFY(g.markArea(0, 0).width() >= g.cellHeight);
        QCOMPARE(g.markArea(0, 0).right(), g.dialogueArea(0, 0).left());
        QCOMPARE(g.dialogueArea(0, 0).right(), g.cell(0, 0).right());

        QCOMPARE(textIn(pdf, g.dialogueArea(0, 0)), QStringLiteral("AH"));
        QCOMPARE(textIn(pdf, g.dialogueArea(0, 1)), QStringLiteral("M"));
        QCOMPARE(textIn(pdf, g.dialogueArea(0, 2)), QStringLiteral("оо"));
        // A text too long for its cell is cut: it keeps its beginning and comes out shorter than
        // the full text.
        const QString cut = textIn(pdf, g.dialogueArea(0, 3));
        QVERIFY2(cut.startsWith(QLatin1String("Super")) && cut.size() < longText.size(),
                 qPrintable(cut));
        QCOMPARE(textIn(pdf, g.dialogueArea(1, 0)), QStringLiteral("E"));
        // A row without a mark leaves the dialogue area blank.
        QCOMPARE(textIn(pdf, g.dialogueArea(0, 4)), QString());
        // Numbers and marks keep their places; the hidden frame has no number.
        QCOMPARE(textIn(pdf, g.numberArea(0, 0)), QStringLiteral("1"));
        QCOMPARE(textIn(pdf, g.numberArea(0, 2)), QString());
        QCOMPARE(textIn(pdf, g.numberArea(0, 3)), QStringLiteral("4"));
        QCOMPARE(textIn(pdf, g.numberArea(1, 0)), QStringLiteral("27"));
        QCOMPARE(textIn(pdf, g.markArea(0, 1)), QStringLiteral("3"));
        const QImage page = renderPage(pdf, dir.path());
        QVERIFY2(grey(page, g.markArea(0, 1).center() + QPointF(0, g.cellHeight / 3)) < 80,
                 "key oval in the marking area");
        const QString all = run("pdftotext", {pdf, "-"});
        QVERIFY(!all.contains(QLatin1String("past the last frame")));
    }

    void labelsAreBoldAndValuesRegular()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("fonts.pdf");
        QVERIFY(ExposureSheet(header(), plainFrames(2), 0)
                    .writePdf(pdf, ExposureSheet::A4, 96, nullptr));
        // pdffonts lists the fonts embedded in the file. The labels need a bold face, and neither
        // a thin nor a light face may appear.
        const QString fonts = run("pdffonts", {pdf});
        QVERIFY2(fonts.contains("Bold"), qPrintable(fonts));
        QVERIFY2(!fonts.contains("Thin") && !fonts.contains("Light"), qPrintable(fonts));
    }

    void letterPaper()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("letter.pdf");
        QVERIFY(ExposureSheet(header(), plainFrames(2), 0)
                    .writePdf(pdf, ExposureSheet::Letter, 96, nullptr));
        // US Letter measures 612 x 792 points (8.5 x 11 in at 72 points per inch), and the A4
        // sheet is 595 points wide, so the paper choice reaches the written file.
        QVERIFY2(run("pdfinfo", {pdf}).contains("612 x 792 pts"),
                 qPrintable(run("pdfinfo", {pdf})));
        const QString a4 = dir.filePath("a4.pdf");
        QVERIFY(ExposureSheet(header(), plainFrames(2), 0)
                    .writePdf(a4, ExposureSheet::A4, 96, nullptr));
        QVERIFY2(run("pdfinfo", {a4}).contains("595"), qPrintable(run("pdfinfo", {a4})));
    }

    void pdfSuffix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("result");
        // The check for ".pdf" ignores case and keeps the caller's spelling. Any other final
        // suffix, even after ".pdf", gets ".pdf" appended.
        QTest::newRow("none") << "/d/sheet"
                              << "/d/sheet.pdf";
        QTest::newRow("lower") << "/d/sheet.pdf"
                               << "/d/sheet.pdf";
        QTest::newRow("capitals kept") << "/d/sheet.PDF"
                                       << "/d/sheet.PDF";
        QTest::newRow("mixed") << "/d/sheet.Pdf"
                               << "/d/sheet.Pdf";
        QTest::newRow("other suffix") << "/d/sheet.pdf.txt"
                                      << "/d/sheet.pdf.txt.pdf";
    }
    void pdfSuffix()
    {
        QFETCH(QString, name);
        QFETCH(QString, result);
        QCOMPARE(ExposureSheet::withPdfSuffix(name), result);
    }

    void failures()
    {
        QTemporaryDir dir;
        QString error;
        const QString empty = dir.filePath("empty.pdf");
        // An empty frame list is refused with a message, and no file is created.
        QVERIFY(!ExposureSheet(header(), {}, 0).writePdf(empty, ExposureSheet::A4, 96, &error));
        QCOMPARE(error, QStringLiteral("Can not export data from an empty project"));
        QVERIFY(!QFileInfo::exists(empty));

        error.clear();
        // A destination whose folders do not exist fails with the save message rather than
        // creating those folders.
        QVERIFY(
            !ExposureSheet(header(), plainFrames(2), 0)
                 .writePdf(dir.filePath("no/such/folder/x.pdf"), ExposureSheet::A4, 96, &error));
        QCOMPARE(error,
                 QStringLiteral(
                     "Cannot save PDF file. Perhaps the file is opened in another application"));

        // A read-only folder: the old sheet in it stays as it was.
        QDir(dir.path()).mkdir("ro");
        const QString old = dir.filePath("ro/old.pdf");
        // The first sheet is written while the folder is still writable. Its bytes are kept to
        // compare after the failed overwrite.
        QVERIFY(ExposureSheet(header(), plainFrames(1), 0)
                    .writePdf(old, ExposureSheet::A4, 96, nullptr));
        const QByteArray before = [&] {
            QFile f(old);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        zvtest::ReadOnlyDir guard(dir.filePath("ro"));
        // Skipped where the guard cannot take write access away, since the failure below would not
        // happen.
        if (guard.writable())
            QSKIP("cannot make a read-only folder here");
        error.clear();
        // Ninety frames make a two-page sheet that differs from the one-page original, so any
        // partial overwrite would change the bytes compared below.
        QVERIFY(!ExposureSheet(header(), plainFrames(90), 0)
                     .writePdf(old, ExposureSheet::A4, 96, &error));
        QVERIFY(!error.isEmpty());
        QFile f(old);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
};

ZV_TEST_MAIN(TestExposureSheet)
#include "tst_exposuresheet.moc"
