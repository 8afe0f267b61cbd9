// The main window's picture import entry points and the exposure sheet.
//
// Pictures come from the file dialog (one file of a numbered sequence may stand for all of it),
// from the clipboard, from a drop and from a legacy project's picture folder; every way ends in
// one import job of the worker (runMovaRobot with GenThumbnails). The job reads only the request
// taken here when it begins, stores pictures and thumbnails on the job thread and sends the
// frames back; an ImportPlacer puts them into the model on this thread, in short slices.
#include "app/mainwindow.h"
#include "core/ov.h"
#include "export/exposuresheet.h"
#include "export/outputtarget.h"
#include "import/importplacer.h"
#include "export/movarobot.h"
#include "import/pictureimport.h"
#include "model/framerecord.h"

#include <QClipboard>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPageSize>
#include <QPrinter>
#include <QScreen>

Q_LOGGING_CATEGORY(lcImportWindow, "zv.app.import")

// ---- picking pictures ----

void MainWindow::importPictures()
{
    importPictures(Ov::CapturedImages, false);
}

void MainWindow::importPictures(int importTarget)
{
    importPictures(importTarget, false);
}

void MainWindow::importPictures(int importTarget, bool filenameAsMask)
{
    const QString key = importTarget == Ov::ReferenceImages ? QStringLiteral("lastrefimportimgdir")
                                                            : QStringLiteral("lastcapimportimgdir");
    const QVariant stored = settings().value(key, QString());
    QString start;
    if (stored.metaType().id() == QMetaType::QString)
        start = stored.toString();
    else
        qCDebug(lcImportWindow).noquote() << QStringLiteral("wrong typeName '%1' must be QString")
                                                 .arg(QString::fromLatin1(stored.typeName()));
    const QString caption = filenameAsMask ? tr("Select one file") : tr("Select one or more files");
    const QStringList picked =
        m_fileDialogs->openFileNames(caption, start, FileFilters::importImages());
    if (picked.isEmpty())
        return;
    const QFileInfo first(picked.constFirst());
    settings().setValue(key, first.absolutePath() + QLatin1Char('/'));
    QStringList files = picked;
    if (picked.size() == 1 && filenameAsMask) {
        // The whole numbered sequence of the picked file, in number order ("10" after "9").
        files = PictureImport::sequenceOf(first.absoluteFilePath());
        if (files.isEmpty())
            files = picked;
    }
    startImport(files, importTarget);
}

bool MainWindow::startImport(const QStringList &files, int importTarget)
{
    if (runMovaRobot(Ov::GenThumbnails, files, importTarget))
        return true;
    // Refused with a project open means another job runs: say so, or the user would take the
    // pictures for imported.
    if (projectLoaded()) {
        emit m_global->appendMessage(Ov::CommonMessage, Ov::Warning,
                                     tr("The pictures were not imported: another job is running. "
                                        "Please try again when it has finished."));
    }
    return false;
}

// ---- clipboard ----

void MainWindow::clipboardChanged()
{
    if (!projectLoaded())
        return;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasUrls())
        return;
    // Only local picture files: other schemes, other files and missing files are left out.
    m_clipboardFrames = PictureImport::localPictures(data->urls());
    if (!m_clipboardFrames.isEmpty())
        emit weHaveClipboardFrames();
}

int MainWindow::countClipboardFrames()
{
    return int(m_clipboardFrames.size());
}

void MainWindow::clearClipboardFrames()
{
    m_clipboardFrames.clear();
}

void MainWindow::importClipboardFrames(int importTarget)
{
    if (m_clipboardFrames.isEmpty() || !projectLoaded())
        return;
    const QStringList files = m_clipboardFrames;
    m_clipboardFrames.clear();
    startImport(files, importTarget);
}

// ---- the import job ----

PictureImportJob::Request MainWindow::importRequest(int jobtype, int importTarget) const
{
    PictureImportJob::Request r;
    r.settings.contentDir = m_projContntDirPath;
    r.settings.target = importTarget;
    r.settings.thumbBox = PictureImport::thumbnailBox(m_dpiScale);
    r.settings.stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmss"));
    r.settings.raw.applyDigitalExposure = m_global->applyDigitalExposure();
    r.settings.raw.digitalExposure = m_global->digitalExposure();
    r.settings.raw.applyCameraWB = m_global->applyCameraWB();
    r.settings.raw.preserveHighlights = m_global->preserveHighlights();
    r.settings.raw.preserveHighlightsValue = m_global->preserveHighlightsValue();
    r.currentIndex = m_frames->currentIndex();
    if (jobtype != Ov::UpdateFromRAWs) {
        r.mode = PictureImportJob::ImportFiles;
        r.items = m_robotImportList;
        return r;
    }
    switch (m_global->updateRAWImageType()) {
    case Ov::UpdateRAWCurrentOnly: {
        r.mode = PictureImportJob::RawCurrentOnly;
        const FrameRecord *current = m_frames->frameAt(r.currentIndex);
        r.items = QStringList{current ? current->capFull : QString()};
        break;
    }
    case Ov::UpdateRAWAll:
        r.mode = PictureImportJob::RawAll;
        for (int i = 0, n = m_frames->framesCount(); i < n; ++i) {
            const FrameRecord *f = m_frames->frameAt(i);
            r.items << (f ? f->capFull : QString());
        }
        break;
    default:
        qCDebug(lcImportWindow) << "Unknown type of job passed to updateFromRAWs";
        r.mode = PictureImportJob::ImportFiles; // nothing to process
        break;
    }
    return r;
}

bool MainWindow::beginImportJob(int jobtype, int importTarget)
{
    if (importTarget != Ov::CapturedImages && importTarget != Ov::ReferenceImages) {
        qCDebug(lcImportWindow) << "runMovaRobot: Unknown target";
        return false;
    }
    // Between the start and this moment the project may have been closed or another opened:
    // the pictures belong to the project they were asked for, or to none.
    if (!projectLoaded() || !m_robot || m_robot->contentsDir() != m_projContntDirPath) {
        qCDebug(lcImportWindow) << "Import dropped: its project is no longer open";
        return false;
    }
    const PictureImportJob::Request request = importRequest(jobtype, importTarget);
    m_importAborted = false;
    // The interface lets go of the model while a run of frames comes in; it is told once, at
    // the end, instead of row by row.
    m_importDetached = true;
    emit disconnectModel();
    if (importTarget == Ov::ReferenceImages)
        m_frames->setDoubleDecker(true);
    delete m_importPlacer.data();
    auto *placer = new ImportPlacer(m_frames, this);
    placer->setStart(request.currentIndex);
    connect(placer, &ImportPlacer::finished, this, [this, placer] {
        if (m_importPlacer == placer)
            finishImportJob();
    });
    m_importPlacer = placer;
    if (jobtype == Ov::UpdateFromRAWs)
        emit robotUpdFromRAWs(request, jobtype);
    else
        emit robotRenderThumbs(request, jobtype);
    return true;
}

void MainWindow::finishImportJob()
{
    if (ImportPlacer *placer = m_importPlacer.data()) {
        m_importPlacer = nullptr;
        placer->deleteLater();
    }
    if (m_currentRobotJob == Ov::GenThumbnails)
        m_robotImportList.clear();
    if (m_importDetached && !m_importAborted) {
        emit m_frames->timelineChanged(Ov::ActInsert);
        emit connectModel();
    }
    const bool placed = !m_importAborted;
    m_importDetached = false;
    m_importAborted = false;
    announceRobotIdle();
    // The imported frames are in the model and their pictures on disk: the file names them now,
    // so a crash loses neither. A project of the older form asks for its new name on its first
    // save, which is the user's to start.
    if (placed && projectLoaded() && !legacyProject() && m_global->projectChanged())
        saveProjectXmlFile(Ov::SaveProjectXMLonly);
}

void MainWindow::abortImportJob()
{
    if (!m_importPlacer)
        return;
    // The job stops after the file in hand; what it still sends is dropped.
    m_importAborted = true;
    emit stopRobot();
    m_importPlacer->abort();
}

void MainWindow::setPrintDialogOn(int kind)
{
    if (m_printDialogOn == kind)
        return;
    m_printDialogOn = kind;
    emit printDialogOnChanged();
}

ExposureSheet MainWindow::exposureSheet() const
{
    const int count = m_frames->framesCount();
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
    ExposureSheet sheet(header, frames, m_frames->startIndex());
    sheet.setMarks(m_sound->track().marks);
    return sheet;
}

bool MainWindow::printPDF(int pageSize)
{
    const int count = m_frames->framesCount();
    if (count == 0) {
        emit m_global->appendMessage(Ov::FileMessage, Ov::Error,
                                     tr("Can not export data from an empty project"));
        return false;
    }
    QString start = settings().value(QStringLiteral("lastpdfdir")).toString();
    if (start.isEmpty() || !QFileInfo(QFileInfo(start).absolutePath()).isDir())
        start = m_projDirPath;
    setPrintDialogOn(Ov::PrintToPDF);
    QString path = m_fileDialogs->saveFileName(tr("Save Exposure Sheet as PDF"), start,
                                               FileFilters::pdfFiles(), QStringLiteral("pdf"));
    setPrintDialogOn(Ov::NoPrint);
    if (path.isEmpty())
        return false;
    path = ExposureSheet::withPdfSuffix(path);
    // A read-only sheet is kept, as a read-only film is: the new one goes beside it.
    if (OutputTarget::inspect(path).kind() == OutputTarget::Kind::ReadOnly) {
        const QString kept = path;
        path = OutputTarget::besideName(path, QDateTime::currentDateTime());
        emit m_global->appendMessage(
            Ov::FileMessage, Ov::Warning,
            tr("'%1' is read-only and was kept: the exposure sheet is written to '%2'")
                .arg(QDir::toNativeSeparators(kept), QDir::toNativeSeparators(path)));
    }

    const ExposureSheet sheet = exposureSheet();
    const int dpi = screen() ? qRound(screen()->logicalDotsPerInch()) : 96;
    QString error;
    if (!sheet.writePdf(path, pageSize, dpi, &error)) {
        emit m_global->appendMessage(Ov::FileMessage, Ov::Error, error);
        return false;
    }
    m_global->setLastCreatedPDF(path);
    settings().setValue(QStringLiteral("lastpdfdir"), path);
    return true;
}

bool MainWindow::printExposureSheet(int pageSize)
{
    if (m_frames->framesCount() == 0) {
        emit m_global->appendMessage(Ov::FileMessage, Ov::Error,
                                     tr("Can not export data from an empty project"));
        return false;
    }
    // Drawn as the PDF is: at screen resolution, the whole paper, in grey.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageSize(QPageSize(pageSize == 0 ? QPageSize::A4 : QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    printer.setColorMode(QPrinter::GrayScale);
    printer.setDocName(tr("Exposure sheet") + QStringLiteral(" - ") + m_projName);
    setPrintDialogOn(Ov::PrintToPrinter);
    const bool chosen = m_fileDialogs->choosePrinter(printer, tr("Print Exposure Sheet"));
    setPrintDialogOn(Ov::NoPrint);
    if (!chosen)
        return false;
    if (!exposureSheet().paint(&printer)) {
        emit m_global->appendMessage(Ov::FileMessage, Ov::Error,
                                     tr("The exposure sheet could not be printed. Please check "
                                        "the printer and try again."));
        return false;
    }
    return true;
}
