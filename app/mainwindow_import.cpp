// The main window's picture import entry points and the exposure sheet.
#include "app/mainwindow.h"
#include "core/ov.h"
#include "export/exposuresheet.h"
#include "model/framerecord.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QScreen>

bool MainWindow::printPDF(int pageSize)
{
    const int count = m_frames->framesCount();
    if (count == 0) {
        emit m_global->appendMessage(Ov::FileMessage, Ov::Error,
                                     tr("Can not export data from an empty project"));
        return false;
    }
    QString start = m_settings.value(QStringLiteral("lastpdfdir")).toString();
    if (start.isEmpty() || !QFileInfo(QFileInfo(start).absolutePath()).isDir())
        start = m_projDirPath;
    QString path = m_fileDialogs->saveFileName(tr("Save Exposure Sheet as PDF"), start,
                                               FileFilters::pdfFiles(), QStringLiteral("pdf"));
    if (path.isEmpty())
        return false;
    path = ExposureSheet::withPdfSuffix(path);

    ExposureSheet::Header header;
    header.movieTitle = m_global->movieTitle();
    header.movieScene = m_global->movieScene();
    header.movieDirector = m_global->movieDirector();
    header.authorName = m_global->authorName();
    header.movieLayer = m_global->movieLayer();
    header.projectFileName = m_projPath.isEmpty() ? QString() : QFileInfo(m_projPath).fileName();
    header.date = QDate::currentDate();
    QList<ExposureSheet::Frame> frames;
    frames.reserve(count);
    for (int i = 0; i < count; ++i) {
        const FrameRecord *r = m_frames->frameAt(i);
        ExposureSheet::Frame f;
        if (r) {
            f.hidden = r->hidden;
            f.staticState = r->staticState;
            f.phase = r->phase;
        }
        frames.append(f);
    }
    const ExposureSheet sheet(header, frames, m_frames->startIndex());
    const int dpi = screen() ? qRound(screen()->logicalDotsPerInch()) : 96;
    QString error;
    if (!sheet.writePdf(path, pageSize, dpi, &error)) {
        emit m_global->appendMessage(Ov::FileMessage, Ov::Error, error);
        return false;
    }
    m_global->setLastCreatedPDF(path);
    m_settings.setValue(QStringLiteral("lastpdfdir"), path);
    return true;
}
