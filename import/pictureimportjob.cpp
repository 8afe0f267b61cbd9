/*
 * Runs one import pass over a request on the thread that calls run(): each item is turned into a
 * file path according to the mode, and that path is handed to a PictureImporter. Every stored
 * picture leaves as a frameReady signal, and the importer's messages are passed on as message
 * signals. placeInto() has to be connected before run() so that an ImportPlacer takes those frames
 * and is told by finished() to complete. m_processed and m_interrupted are reset at the start of
 * every run.
 */
#include "import/pictureimportjob.h"

#include <QCoreApplication>

#include "core/ov.h"
#include "import/importplacer.h"

PictureImportJob::PictureImportJob(const Request &request, QObject *parent)
    : QObject(parent), m_request(request)
{
}

void PictureImportJob::placeInto(FramesModel *model)
{
    // When run() is on another thread than the placer, these connections are queued, so frames
    // reach the placer in emission order and finishAndDelete comes after the last one.
    ImportPlacer *placer = ImportPlacer::createFor(model);
    connect(this, &PictureImportJob::frameReady, placer, &ImportPlacer::place);
    connect(this, &PictureImportJob::finished, placer, &ImportPlacer::finishAndDelete);
}

int PictureImportJob::itemCount() const
{
    // RawCurrentOnly looks only at items[0], so it counts as one item whatever the list holds;
    // e.g. a list of 5 names gives 1 here and 5 in the other modes.
    return m_request.mode == RawCurrentOnly ? 1 : int(m_request.items.size());
}

bool PictureImportJob::run(const std::function<bool()> &stopRequested)
{
    const PictureImporter importer(m_request.settings);
    const Mode mode = m_request.mode;
    const QString capturedDir =
        PictureImporter::targetDir(m_request.settings.contentDir, Ov::CapturedImages);
    const int count = itemCount();
    m_processed = 0;
    m_interrupted = false;
    emit progressTotalChanged(count);

    bool complete = true;
    bool stopped = false;
    for (int i = 0; i < count; ++i) {
        // Checked before each item, so a stop lets the item in hand finish and then marks the run
        // incomplete and interrupted.
        if (stopRequested && stopRequested()) {
            complete = false;
            stopped = true;
            break;
        }
        QString path;
        int index = -1;
        if (mode == RawAll) {
            const QString name = m_request.items.at(i);
            // A row with an empty captured name is skipped without counting toward progress, so
            // the current count can end below the total.
            if (name.isEmpty())
                continue;
            path = PictureImporter::findRawForFrame(capturedDir, name);
            // In RawAll the list is by row, so the loop index is the frame row that gets the new
            // picture.
            index = i;
        } else if (mode == RawCurrentOnly) {
            path = PictureImporter::findRawForFrame(capturedDir, m_request.items.value(0));
            index = m_request.currentIndex;
            // A missing RAW file or no current row gives a warning and clears path, so nothing is
            // imported but the item still counts as processed.
            if (path.isEmpty() || index < 0) {
                emit message(
                    QCoreApplication::translate("MovaRobot", "The current frame has no RAW file"),
                    Ov::Warning);
                path.clear();
            }
        } else {
            path = m_request.items.at(i);
        }

        if (!path.isEmpty()) {
            const PictureImporter::Outcome o = importer.importFile(path, i);
            for (const PictureImporter::Message &m : o.messages)
                emit message(m.text, m.level);
            // A Fatal outcome ends the loop with complete false but, unlike a stop, leaves
            // m_interrupted false; outcomes other than Imported and Fatal only pass on their
            // messages.
            if (o.kind == PictureImporter::Outcome::Fatal) {
                complete = false;
                break;
            }
            if (o.kind == PictureImporter::Outcome::Imported) {
                emit frameReady(o.record, index, o.inProject);
                if (mode == RawAll) {
                    emit message(
                        QCoreApplication::translate("MovaRobot", "Successfully updated image '%1'")
                            .arg(path),
                        Ov::Info);
                }
            }
        }
        ++m_processed;
        emit progressCurrentChanged(m_processed);
    }
    if (stopped) {
        m_interrupted = true;
        emit message(
            QCoreApplication::translate("MovaRobot", "Render thumbnails. Robot interrupted"),
            Ov::Error);
    }
    // Reached on every exit of the loop (stop, fatal outcome or end), so a placer connected by
    // placeInto() always receives finished().
    emit finished();
    return complete;
}
