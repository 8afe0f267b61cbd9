#pragma once
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

#include "import/referencevideoextractor.h"

class FramesModel;
class ImportPlacer;
class QThread;

// Lines a reference film up with the timeline: extracts it on a thread of its own (progress,
// stop) and, when every picture is stored, makes them the reference pictures of the frames from
// a chosen frame on, as one step of the undo history. Frames the film outlasts are added at the
// end with only their reference picture, so that shots can fill them.
//
// Lives on the GUI thread with the frames model. The extraction thread computes on its own
// copy of the request and hands progress and its result back by queued calls; the model is only
// touched here, on the GUI thread. A failed or stopped run changes neither the model nor the
// folders (ReferenceVideoExtractor takes its files back).
class ReferenceVideoImport : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(int progressCurrent READ progressCurrent NOTIFY progressChanged)
    Q_PROPERTY(int progressTotal READ progressTotal NOTIFY progressChanged)
    Q_PROPERTY(bool stopping READ stopping NOTIFY runningChanged)

public:
    explicit ReferenceVideoImport(FramesModel *model, QObject *parent = nullptr);
    ~ReferenceVideoImport() override;

    // Starts a run whose pictures go to the frames from `startRow` on. False when one runs.
    bool start(const ReferenceVideoExtractor::Request &request, int startRow);
    // The run ends after the picture in hand and takes its files back. Nothing once the
    // pictures are being placed (that ends in a few event-loop turns).
    Q_INVOKABLE void stop();
    // The project goes away: stops, waits for the thread and places nothing.
    void abandon();
    // Blocks until the extraction thread has ended (for tests and the close protocol).
    bool waitForThread(int msec);

    bool running() const { return m_running; }
    bool stopping() const { return m_running && m_stop; }
    int progressCurrent() const { return m_current; }
    int progressTotal() const { return m_total; }

    // Pictures made by the run in hand that no frame names yet: a cleanup meanwhile keeps them.
    QStringList referencesInFlight() const;
    QStringList thumbsInFlight() const;
    QStringList extractedInFlight() const;

signals:
    void runningChanged();
    void progressChanged();
    // After the pictures are placed (`count` frames), or when the run failed or was stopped
    // (`count` 0 and the reason, empty for a stop).
    void finished(bool ok, int count, const QString &error);

private:
    void onProgress(int done, int total);
    void onResult(const ReferenceVideoExtractor::Result &result);
    void place(const QList<QVariantMap> &records);
    void endRun();
    void setRunning(bool on);

    QPointer<FramesModel> m_model;
    QThread *m_thread = nullptr;
    std::atomic<bool> m_stop{false};
    bool m_running = false;
    bool m_abandoned = false;
    int m_startRow = 0;
    int m_current = 0, m_total = 0;
    QPointer<ImportPlacer> m_placer;
    mutable QMutex m_namesLock; // the names below are written by the extraction thread
    QStringList m_references, m_thumbs;
    QString m_extracted;
};
