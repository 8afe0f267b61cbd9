/*
 * Saves project documents on the thread pool, one at a time. write() starts a save only when none
 * is running and the last result has been handled; otherwise the document replaces any queued one.
 * finished(), reached by the watcher's signal or by flush(), reports the result and starts the
 * queued document.
 */
#include "project/projectfilewriter.h"

#include <QtConcurrent/QtConcurrentRun>

ProjectFileWriter::ProjectFileWriter(QObject *parent) : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcher<QString>::finished, this, &ProjectFileWriter::finished);
}

ProjectFileWriter::~ProjectFileWriter() { flush(); }

void ProjectFileWriter::write(const QString &path, ProjectFile::Document doc)
{
    // A save that is done but whose result finished() has not taken yet still blocks: starting now
    // would replace its future before its outcome is reported.
    if (m_watcher.isRunning() || !m_handled) {
        m_hasNext = true;
        m_nextPath = path;
        m_next = std::move(doc);
        return;
    }
    start(path, std::move(doc));
}

void ProjectFileWriter::start(const QString &path, ProjectFile::Document doc)
{
    m_handled = false;
    m_runningPath = path;
    ++m_started;
    m_watcher.setFuture(QtConcurrent::run([path, doc = std::move(doc)]() {
        QString error;
        // save() may fail without text; this keeps an empty result meaning success.
        if (!ProjectFile::save(path, doc, &error) && error.isEmpty())
            error = QStringLiteral("Failed to write file '%1'").arg(path);
        return error;
    }));
}

void ProjectFileWriter::finished()
{
    // flush() calls this directly after waiting, so the watcher's signal can arrive for a result
    // already reported.
    if (m_handled)
        return;
    m_handled = true;
    const QString error = m_watcher.future().result();
    if (error.isEmpty())
        emit written(m_runningPath);
    else
        emit failed(error);
    if (m_hasNext) {
        m_hasNext = false;
        start(m_nextPath, std::move(m_next));
        m_next = ProjectFile::Document();
    }
}

void ProjectFileWriter::flush()
{
    while (!m_handled || m_hasNext) {
        if (!m_handled) {
            m_watcher.waitForFinished();
            finished();
        } else {
            // Only a queued document is left: it starts and is waited for in the next turn.
            m_hasNext = false;
            start(m_nextPath, std::move(m_next));
            m_next = ProjectFile::Document();
        }
    }
}
