// The main window's side of the reference film: it takes the request from the interface, hands
// it to ReferenceVideoImport (which extracts on its own thread and places the pictures as one
// undo step) and says the outcome.
#include "app/mainwindow.h"
#include "core/ov.h"
#include "import/pictureimport.h"
#include "import/referencevideoimport.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

void MainWindow::setupReferenceVideo()
{
    m_referenceVideo = new ReferenceVideoImport(m_frames, this);
    connect(m_referenceVideo, &ReferenceVideoImport::finished, this,
            [this](bool ok, int count, const QString &error) {
                if (ok) {
                    // The timeline shows the reference row from now on.
                    m_frames->setDoubleDecker(true);
                    emit m_frames->timelineChanged(Ov::ActInsert);
                    emit m_global->appendMessage(
                        Ov::FileMessage, Ov::Info,
                        tr("The reference video gave %n picture(s), lined up with the frames "
                           "from frame %1 on",
                           nullptr, count)
                            .arg(m_frames->currentIndex() + m_frames->startIndex()));
                    // The frames name their new pictures in the file at once, as after an
                    // import: a crash loses neither.
                    if (projectLoaded() && !legacyProject() && m_global->projectChanged())
                        saveProjectXmlFile(Ov::SaveProjectXMLonly);
                } else if (error.isEmpty()) {
                    emit m_global->appendMessage(
                        Ov::FileMessage, Ov::Info,
                        tr("The reference video import was stopped; the project is unchanged"));
                } else {
                    emit m_global->appendMessage(
                        Ov::FileMessage, Ov::Error,
                        tr("The reference video could not be imported: %1 The project is "
                           "unchanged.")
                            .arg(error));
                }
            });
}

QObject *MainWindow::referenceVideoObject() const
{
    return m_referenceVideo;
}

bool MainWindow::importReferenceVideo(const QString &path, int startFrame)
{
    if (path.isEmpty())
        return false;
    if (!projectLoaded() || m_projContntDirPath.isEmpty() || m_extractedDirPath.isEmpty()) {
        emit m_global->appendMessage(Ov::FileMessage, Ov::Warning,
                                     tr("Open a project before importing a reference video"));
        return false;
    }
    if (m_referenceVideo->running()) {
        emit m_global->appendMessage(
            Ov::FileMessage, Ov::Warning,
            tr("A reference video is being imported already. Please wait until it has finished "
               "or stop it."));
        return false;
    }
    const QFileInfo file(path);
    settings().setValue(QStringLiteral("lastvideodir"), file.absoluteFilePath());
    ReferenceVideoExtractor::Request request;
    request.videoPath = file.absoluteFilePath();
    request.fps = m_frames->timelineFps();
    request.contentDir = m_projContntDirPath;
    request.extractedDir = m_extractedDirPath;
    request.thumbBox = PictureImport::thumbnailBox(m_dpiScale);
    request.stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmss"));
    const int row = std::clamp(startFrame, 0, m_frames->framesCount());
    return m_referenceVideo->start(request, row);
}

void MainWindow::stopReferenceVideo()
{
    m_referenceVideo->stop();
}
