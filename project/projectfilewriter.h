#pragma once
#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include "project/projectfile.h"

// Writes project files off the GUI thread. Each shot saves the project file; with thousands of
// frames the text takes longer to write than a frame lasts, so the GUI thread only takes the
// snapshot (a document) and this writer serialises and replaces the file atomically on the
// thread pool. Writes are coalesced: while one runs, only the newest queued document waits, and
// since every document is a full snapshot the file always ends up reflecting every shot.
//
// Threads: the object lives on the GUI thread; the pool task owns its copy of the document and
// returns only an error text. flush() and the destructor wait for the running write.
class ProjectFileWriter : public QObject
{
    Q_OBJECT
public:
    explicit ProjectFileWriter(QObject *parent = nullptr);
    ~ProjectFileWriter() override;

    void write(const QString &path, ProjectFile::Document doc);
    // Returns once every queued document is on disk (or has failed and been reported).
    void flush();
    bool busy() const { return m_watcher.isRunning() || m_hasNext; }
    int writesStarted() const { return m_started; }

signals:
    void failed(const QString &error);
    void written(const QString &path);

private:
    void start(const QString &path, ProjectFile::Document doc);
    void finished();

    QFutureWatcher<QString> m_watcher;
    bool m_handled = true;
    QString m_runningPath;
    bool m_hasNext = false;
    QString m_nextPath;
    ProjectFile::Document m_next;
    int m_started = 0;
};
