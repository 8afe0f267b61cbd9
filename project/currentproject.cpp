/*
 * Holds one process-wide copy of the project folders behind a read-write lock: readers share the
 * lock and get a copy, setFolders takes it exclusively.
 */
#include "project/currentproject.h"

#include <QReadWriteLock>

namespace {
QReadWriteLock &lock()
{
    static QReadWriteLock l;
    return l;
}
CurrentProject::Folders &store()
{
    static CurrentProject::Folders f;
    return f;
}
} // namespace

namespace CurrentProject {

Folders folders()
{
    QReadLocker locker(&lock());
    return store();
}

void setFolders(const Folders &folders)
{
    QWriteLocker locker(&lock());
    store() = folders;
}

} // namespace CurrentProject
