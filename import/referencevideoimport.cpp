/*
 * Drives a reference film import from the GUI thread. start() launches a QThread that runs a
 * ReferenceVideoExtractor on a copy of the request and sends progress and the result back through
 * queued invokeMethod calls. The in-flight file names are written by that thread under m_namesLock
 * and read here. onResult() joins and deletes the thread, then either ends the run or hands the
 * records to an ImportPlacer in place(), whose finished signal ends the run. m_stop is atomic
 * because the extraction thread polls it, and endRun() resets the names and flags for the next
 * run.
 */
#include "import/referencevideoimport.h"

#include "import/importplacer.h"
#include "model/framesmodel.h"

#include <QMutexLocker>
#include <QThread>

ReferenceVideoImport::ReferenceVideoImport(FramesModel *model, QObject *parent)
    : QObject(parent), m_model(model)
{
}

ReferenceVideoImport::~ReferenceVideoImport()
{
    // Setting m_stop first makes the extractor leave after its picture in hand, so the wait below
    // can end.
    m_stop = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    if (m_placer)
        m_placer->abort();
}

bool ReferenceVideoImport::start(const ReferenceVideoExtractor::Request &request, int startRow)
{
    // Both checks refuse a new run until the previous thread has been joined by onResult() and the
    // run ended.
    if (m_running || m_thread)
        return false;
    m_stop = false;
    m_abandoned = false;
    m_startRow = qMax(0, startRow);
    m_current = 0;
    m_total = 0;
    emit progressChanged();
    setRunning(true);
    // The lambda captures the request by value, so the thread works on its own copy; it reaches
    // this object only through m_stop, the locked names and queued calls.
    m_thread = QThread::create([this, request] {
        ReferenceVideoExtractor extractor(request);
        const ReferenceVideoExtractor::Result result = extractor.run(
            [this] { return m_stop.load(); },
            [this](int done, int total) {
                // Progress is queued to the GUI thread, where onProgress drops it once the run has
                // ended.
                QMetaObject::invokeMethod(
                    this, [this, done, total] { onProgress(done, total); }, Qt::QueuedConnection);
            },
            [this](const QStringList &references, const QStringList &thumbs,
                   const QString &extracted) {
                // Each report replaces all three names under one lock, so a reader never sees
                // names from two different reports mixed.
                QMutexLocker lock(&m_namesLock);
                m_references = references;
                m_thumbs = thumbs;
                m_extracted = extracted;
            });
        // The result is the thread's last act, queued so that onResult runs on this object's
        // thread and joins the thread there.
        QMetaObject::invokeMethod(
            this, [this, result] { onResult(result); }, Qt::QueuedConnection);
    });
    m_thread->setObjectName(QStringLiteral("ReferenceVideo"));
    m_thread->start(QThread::LowPriority);
    return true;
}

void ReferenceVideoImport::stop()
{
    // Once every picture is stored the frames take them in a few turns: a stop then would leave
    // half of them placed, so the run finishes.
    if (!m_running || m_stop || !m_thread)
        return;
    // Only a request: the extractor sees it before its next picture, and the run ends when
    // onResult arrives.
    m_stop = true;
    emit runningChanged(); // `stopping` changed
}

void ReferenceVideoImport::abandon()
{
    if (!m_running)
        return;
    // m_abandoned makes onResult, still queued after the wait below, report failure and place
    // nothing.
    m_abandoned = true;
    m_stop = true;
    if (m_placer)
        m_placer->abort();
    waitForThread(-1);
}

bool ReferenceVideoImport::waitForThread(int msec)
{
    if (!m_thread)
        return true;
    // A negative msec waits without limit; the return is false only when the timeout passes first.
    return m_thread->wait(msec < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                   : QDeadlineTimer(msec));
}

QStringList ReferenceVideoImport::referencesInFlight() const
{
    QMutexLocker lock(&m_namesLock);
    return m_references;
}

QStringList ReferenceVideoImport::thumbsInFlight() const
{
    QMutexLocker lock(&m_namesLock);
    return m_thumbs;
}

QStringList ReferenceVideoImport::extractedInFlight() const
{
    QMutexLocker lock(&m_namesLock);
    // An empty extracted name reads as no file, e.g. after the extraction loop has ended.
    return m_extracted.isEmpty() ? QStringList() : QStringList{m_extracted};
}

void ReferenceVideoImport::onProgress(int done, int total)
{
    if (!m_running)
        return;
    m_current = done;
    m_total = total;
    emit progressChanged();
}

void ReferenceVideoImport::onResult(const ReferenceVideoExtractor::Result &result)
{
    // m_thread is cleared here so that start() can run again once the run ends.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    // A destroyed model (the QPointer reads null) or an abandoned run places nothing and reports
    // no reason.
    if (m_abandoned || !m_model) {
        endRun();
        emit finished(false, 0, QString());
        return;
    }
    if (!result.ok) {
        endRun();
        // A stop is reported with an empty error, unlike other failures.
        emit finished(false, 0, result.stopped ? QString() : result.error);
        return;
    }
    place(result.records);
}

void ReferenceVideoImport::place(const QList<QVariantMap> &records)
{
    // Placed in slices, as a picture import is, and taken back by one undo. Existing frames
    // keep their shots and get the reference; the frames the film outlasts are added.
    auto *placer = new ImportPlacer(m_model, this);
    placer->setStart(m_startRow);
    placer->setReplaceOnly(true);
    m_placer = placer;
    const int count = int(records.size());
    connect(placer, &ImportPlacer::finished, this, [this, placer, count] {
        // Success needs every record placed and no abandon meanwhile; e.g. 40 records with 38
        // placed give finished(false, 0).
        const bool placed = !m_abandoned && placer->placedCount() == count;
        placer->deleteLater();
        m_placer = nullptr;
        // The current frame moves to the first row the film reached.
        if (placed && m_model)
            m_model->setCurrentIndex(m_startRow);
        endRun();
        emit finished(placed, placed ? count : 0, QString());
    });
    for (const QVariantMap &r : records)
        placer->place(r, -1, false);
    // The run ends only in the finished handler above, not here.
    placer->finish();
}

void ReferenceVideoImport::endRun()
{
    {
        // Clearing the names ends their protection from a cleanup; m_stop is reset so that
        // stopping() reads false.
        QMutexLocker lock(&m_namesLock);
        m_references.clear();
        m_thumbs.clear();
        m_extracted.clear();
    }
    m_stop = false;
    setRunning(false);
}

void ReferenceVideoImport::setRunning(bool on)
{
    // runningChanged is emitted only on a change; stop() emits it itself because only stopping
    // changes there.
    if (m_running == on)
        return;
    m_running = on;
    emit runningChanged();
}
