#pragma once
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>

#include "import/pictureimporter.h"

class FramesModel;

// The loop of an import job: files become pictures of the project one after another on the
// thread that calls run(), while the frames they make travel to the GUI thread as signals (see
// ImportPlacer). The same loop develops the RAW files of frames again.
//
// Contract: run() looks at the stop request before every item and ends after the item in hand;
// it reports progress after every item, each failure as a message, and emits finished() last
// on every path, so a placer connected to it always completes the run.
class PictureImportJob : public QObject
{
    Q_OBJECT
public:
    enum Mode {
        ImportFiles,    // `items` are the files to import
        RawCurrentOnly, // `items` holds the current frame's captured name; `currentIndex` its row
        RawAll          // `items` are the captured names of every frame, by row
    };

    struct Request {
        Mode mode = ImportFiles;
        QStringList items;
        int currentIndex = -1;
        PictureImporter::Settings settings;
    };

    explicit PictureImportJob(const Request &request, QObject *parent = nullptr);

    // Connects frameReady() and finished() to a placer on `model`'s thread.
    void placeInto(FramesModel *model);

    // True when every item was handled, false when a stop or a fatal error ended the loop early.
    bool run(const std::function<bool()> &stopRequested);
    int processed() const { return m_processed; }
    // The last run ended at a stop request with items of the list left undone.
    bool interrupted() const { return m_interrupted; }
    // Items run() handles: one for the current frame's RAW file, else one per listed item.
    int itemCount() const;

signals:
    void progressTotalChanged(int total);
    void progressCurrentChanged(int current);
    void message(const QString &text, int level);
    void frameReady(const QVariantMap &record, int index, bool inProject);
    void finished();

private:
    Request m_request;
    int m_processed = 0;
    bool m_interrupted = false;
};

Q_DECLARE_METATYPE(PictureImportJob::Request)
