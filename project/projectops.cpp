/*
 * Runs the project's file operations on the global thread pool, one at a time: begin() refuses a
 * start while m_current names a running operation, QtConcurrent::run executes the matching run*()
 * function, and m_watcher reports its Result through finished() on this object's thread. Worker
 * code never emits directly; postProgress() and postMessage() queue the signals. Every task polls
 * the atomic m_stop between entries. A cleanup derives per-folder keep-lists in cleanTargets(),
 * and planCleanup() and cleanDir() apply the same removableFiles() and isOwnFolder() rules. An
 * import copy renames clashing files with freeName() and rewrites the frames to the new names.
 */
#include "project/projectops.h"

#include "core/fileutils.h"
#include "core/ov.h"
#include "core/trcontexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcProjectOps, "zv.project.ops")

namespace {
// Space-separated name filters, split in removableFiles(); full pictures, TIFF companions and
// thumbnails each get their own set.
const QString PicturePatterns = QStringLiteral("*.png *.jpg *.jpeg *.webp *.crw *.cr2 *.jfif");
const QString TiffPatterns = QStringLiteral("*.png *.jpg *.webp *.tiff");
const QString ThumbPatterns = QStringLiteral("*.png *.jpg *.bmp");

// Replaces `to` only once the copy is complete, so a failed copy keeps any old file.
bool copyOneFile(const QString &from, const QString &to) { return FileUtils::copyFile(from, to); }

} // namespace

// m_current starts idle, so isBusy() is false until the first start.
ProjectOps::ProjectOps(QObject *parent) : QObject(parent), m_current(Ov::ONoOperation)
{
    // Lets Result travel as the argument of the finished() signal through queued connections.
    qRegisterMetaType<ProjectOps::Result>();
    connect(&m_watcher, &QFutureWatcher<Result>::finished, this, [this] {
        // A finished future that holds no result gives a default Result: ok false and operation
        // ONoOperation.
        const Result r = m_watcher.future().resultCount() ? m_watcher.result() : Result{};
        // Cleared before the emit so a slot connected to finished() can start the next operation
        // at once.
        m_current = Ov::ONoOperation;
        emit finished(r);
    });
}

ProjectOps::~ProjectOps()
{
    // The task lambdas capture this, so the destructor must block until the worker returns; stop()
    // first makes that happen after the entry in hand.
    stop();
    waitForDone();
}

bool ProjectOps::isBusy() const { return m_current != Ov::ONoOperation; }

void ProjectOps::stop() { m_stop = true; }

void ProjectOps::waitForDone()
{
    // Blocks the calling thread until the worker function returns.
    m_watcher.waitForFinished();
    // The task is over: a new operation may start at once. Its setFuture() drops the pending
    // finish of the old task; without a new start the finish still arrives and is reported.
    if (m_watcher.isFinished())
        m_current = Ov::ONoOperation;
}

// The only gate for the start*() calls, which run on the GUI thread.
bool ProjectOps::begin(int operation)
{
    if (isBusy())
        return false;
    // Reset only after the busy check, so a stop() aimed at a running task is never undone, and an
    // old stop() cannot end the new task.
    m_stop = false;
    m_current = operation;
    return true;
}

void ProjectOps::postProgress(int total, int current, const QString &action)
{
    // Called from the worker thread; the lambda holds copies of the arguments and runs later from
    // this object's event loop.
    QMetaObject::invokeMethod(
        this, [this, total, current, action] { emit progress(total, current, action); },
        Qt::QueuedConnection);
}

void ProjectOps::postMessage(int level, const QString &text)
{
    QMetaObject::invokeMethod(this, [this, level, text] { emit message(level, text); },
                              Qt::QueuedConnection);
}

bool ProjectOps::startSaveAsCopy(const ProjectLayout &from, const ProjectLayout &to)
{
    if (!begin(Ov::OCopyFramesOnSaveAs))
        return false;
    // `from` and `to` are copied into the lambda, which is the snapshot the contract promises.
    m_watcher.setFuture(QtConcurrent::run([this, from, to] { return runSaveAsCopy(from, to); }));
    return true;
}

bool ProjectOps::startCleanup(const Cleanup &request)
{
    if (!begin(Ov::OCleanupProject))
        return false;
    m_watcher.setFuture(QtConcurrent::run([this, request] { return runCleanup(request); }));
    return true;
}

bool ProjectOps::startImportCopy(const QString &sourceContentDir, const ProjectLayout &target,
                                 const QList<ProjectFile::Frame> &frames,
                                 const QStringList &existingNames)
{
    if (!begin(Ov::OCopyFrames))
        return false;
    m_watcher.setFuture(QtConcurrent::run([this, sourceContentDir, target, frames, existingNames] {
        return runImportCopy(sourceContentDir, target, frames, existingNames);
    }));
    return true;
}

bool ProjectOps::startReadFrames(const QString &projectPath, bool forImport)
{
    if (!begin(Ov::OAddFrames))
        return false;
    // Captures nothing of this object, so stop() has no effect on a read.
    m_watcher.setFuture(QtConcurrent::run([projectPath, forImport] {
        Result r;
        r.operation = Ov::OAddFrames;
        r.forImport = forImport;
        QFile file(projectPath);
        // On an open failure r.ok stays false and read.error carries the reason.
        if (!file.open(QIODevice::ReadOnly)) {
            r.read.error = file.errorString();
            return r;
        }
        ProjectFile::Document doc;
        r.read = ProjectFile::read(&file, doc);
        r.ok = r.read.ok;
        // Frames and warnings are moved out even when parsing failed; r.ok tells the caller
        // whether to use them.
        r.frames = std::move(doc.frames);
        r.warnings = std::move(doc.warnings);
        return r;
    }));
    return true;
}

bool ProjectOps::copyDirRecursive(const QString &from, const QString &to)
{
    // Cleaning makes "a/b/" and "a/b" compare equal, so copying a folder onto itself succeeds
    // without touching a file.
    const QString src = QDir::cleanPath(from);
    const QString dst = QDir::cleanPath(to);
    if (src == dst)
        return true;
    const QFileInfo info(src);
    if (!info.exists() || !info.isDir()) {
        qCDebug(lcProjectOps).noquote() << src + QStringLiteral(" dir does not exists or is not a dir");
        return false;
    }
    // A target inside the source would copy its own copies for ever.
    if (ProjectLayout::isSameOrInside(dst, src)) {
        postMessage(Ov::Error,
                    MainWindowTr::tr("Cannot copy '%1' into a folder inside itself").arg(src));
        return false;
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(dst)) {
        postMessage(Ov::Error, MainWindowTr::tr("Cannot create folder '%1'").arg(dst));
        return false;
    }
    const QString action = MainWindowTr::tr("Save project as...") + QStringLiteral(" [") +
                           info.fileName() + QStringLiteral("]");
    // NoSymLinks leaves links in the source unlisted, so they are never copied; Hidden brings
    // dot-files along.
    const QFileInfoList entries = QDir(src).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Readable | QDir::Hidden,
        QDir::Unsorted);
    postProgress(int(entries.size()), 0, action);
    bool ok = true;
    int handled = 0;
    for (const QFileInfo &e : entries) {
        // Returns at once, leaving a partial copy behind.
        if (m_stop)
            return false;
        const QString target = dst + QLatin1Char('/') + e.fileName();
        if (e.isDir() && QFileInfo(target).isSymLink()) {
            // Copying into it would overwrite whatever the link leads to.
            ok = false;
            postMessage(Ov::Error,
                        MainWindowTr::tr("Cannot copy into '%1': it is a link to another folder")
                            .arg(target));
        } else if (e.isDir())
            ok = copyDirRecursive(e.absoluteFilePath(), target) && ok;
        else if (!copyOneFile(e.absoluteFilePath(), target)) {
            // One failed file does not end the loop; the remaining entries are still copied.
            ok = false;
            postMessage(Ov::Error, MainWindowTr::tr("Cannot copy '%1'").arg(e.absoluteFilePath()));
        }
        ++handled;
        postProgress(int(entries.size()), handled, action);
    }
    return ok;
}

ProjectOps::Result ProjectOps::runSaveAsCopy(const ProjectLayout &from, const ProjectLayout &to)
{
    Result r;
    r.operation = Ov::OCopyFramesOnSaveAs;
    // Only these six folders are copied; files lying directly in the content folder are not.
    const QList<QPair<QString, QString>> pairs{
        {from.capturedDir, to.capturedDir}, {from.referenceDir, to.referenceDir},
        {from.videoDir, to.videoDir},       {from.soundDir, to.soundDir},
        {from.tempDir, to.tempDir},         {from.backgroundDir, to.backgroundDir}};
    r.ok = true;
    for (const auto &p : pairs) {
        if (m_stop)
            break;
        // Every folder written into lies in the new project's own folder: a linked folder of the
        // target would have the copy overwrite same-named files wherever it leads.
        if (!ProjectLayout::isOwnFolder(p.second, to.contentDir)) {
            postMessage(
                Ov::Error,
                MainWindowTr::tr("Cannot copy into '%1': it leads out of the project folder '%2'")
                    .arg(p.second, to.contentDir));
            r.ok = false;
            continue;
        }
        // A folder the old project never had holds nothing to copy; every other failure makes
        // the result false, and the program then stays with the old project.
        if (!QFileInfo::exists(p.first)) {
            // A missing source folder leaves r.ok unchanged.
            qCDebug(lcProjectOps).noquote() << p.first + QStringLiteral(" dir does not exists or is not a dir");
            continue;
        }
        // The copy runs first, so every folder is still attempted after an earlier failure.
        r.ok = copyDirRecursive(p.first, p.second) && r.ok;
    }
    r.stopped = m_stop;
    // An empty progress (0 of 0, no action) follows the work.
    postProgress(0, 0, QString());
    return r;
}

QDateTime ProjectOps::fileClockNow(const QString &folder)
{
    // The XXXXXX part is replaced with a unique text; QTemporaryFile deletes the probe when it
    // leaves scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".zvclock-XXXXXX")));
    // The write and flush make the file system set a modification time for the probe.
    if (probe.open() && probe.write("t", 1) == 1 && probe.flush()) {
        const QDateTime stamp = QFileInfo(probe.fileName()).lastModified();
        if (stamp.isValid())
            return stamp;
    }
    // An earlier keepFrom keeps more files, so the fallback leans toward keeping.
    return QDateTime::currentDateTime().addSecs(-2);
}

QFileInfoList ProjectOps::removableFiles(const QString &folder, const QString &patterns,
                                         const QStringList &keep, const QDateTime &keepFrom)
{
    QDir dir(folder);
    // Files only: sub-folders are never listed, and linked files are left out entirely.
    const QFileInfoList entries = dir.entryInfoList(
        patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts),
        QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Readable | QDir::Hidden,
        QDir::Unsorted);
    // Keep-list matching is by exact file name only.
    const QSet<QString> kept(keep.cbegin(), keep.cend());
    QFileInfoList out;
    for (const QFileInfo &e : entries) {
        if (kept.contains(e.fileName()))
            continue;
        // A null keepFrom skips the age test, and the keep-list alone decides.
        if (keepFrom.isValid() && e.lastModified() >= keepFrom)
            continue;
        out.append(e);
    }
    return out;
}

int ProjectOps::cleanDir(const QString &folder, const QString &patterns, const QStringList &keep,
                         bool report, const QString &root, const QDateTime &keepFrom)
{
    // A folder that does not exist passes this check; listing it then yields no entries, so
    // nothing is removed.
    if (QFileInfo::exists(folder) && !ProjectLayout::isOwnFolder(folder, root)) {
        postMessage(Ov::Warning,
                    MainWindowTr::tr(
                        "Skipped cleaning '%1': it is a link or lies outside the project folder")
                        .arg(folder));
        return 0;
    }
    const QFileInfoList entries = removableFiles(folder, patterns, keep, keepFrom);
    // cleanPath drops the trailing "/", so a path ending in "cap/tmb/" gives the name "tmb".
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    const QString action = MainWindowTr::tr("Cleanup project dir '%1'").arg(name);
    postProgress(int(entries.size()), 0, action);
    int removed = 0;
    int index = 0;
    for (const QFileInfo &e : entries) {
        // Files not yet reached stay in place.
        if (m_stop)
            break;
        ++index;
        QFile f(e.absoluteFilePath());
        // A failed removal is only logged and not counted, so the return value is the number of
        // files really gone.
        if (f.remove())
            ++removed;
        else
            qCDebug(lcProjectOps).noquote() << QStringLiteral("Failed to remove file ")
                                                   + e.absoluteFilePath() + QStringLiteral(". ")
                                                   + f.errorString();
        postProgress(int(entries.size()), index, action);
    }
    // A removal is no fault: it is said as information.
    if (report)
        postMessage(
            Ov::Info,
            MainWindowTr::tr("Removed %1 files at '%2' dir in %3").arg(removed).arg(name, folder));
    // Clears the progress indicator after the folder is done.
    postProgress(0, 0, QString());
    return removed;
}

QList<ProjectOps::CleanTarget> ProjectOps::cleanTargets(const Cleanup &req)
{
    const ProjectLayout &l = req.layout;
    QList<CleanTarget> out;
    // A folder is cleaned only against a keep-list built from real frames: with no frames the
    // picture folders are left alone rather than emptied.
    const bool haveFrames = !req.frames.isEmpty();
    // The keep-lists take names from both frames and restorable frames; each captured name also
    // keeps its TIFF and metadata companions.
    QStringList capFull, capTumb, tiff, meta, refFull, refTumb;
    if (haveFrames) {
        for (const ProjectFile::Frame &f : req.frames + req.restorable) {
            if (!f.capFull.isEmpty()) {
                capFull << f.capFull;
                tiff << ProjectLayout::tiffNameFor(f.capFull);
                meta << ProjectLayout::metaNameFor(f.capFull);
            }
            if (!f.capTumb.isEmpty())
                capTumb << f.capTumb;
            if (!f.refFull.isEmpty())
                refFull << f.refFull;
            if (!f.refTumb.isEmpty())
                refTumb << f.refTumb;
        }
    }
    const QDateTime &from = req.keepFrom;
    // The metadata folder never reports its removals, whatever req.report says.
    if (req.captured && haveFrames) {
        out.append({l.capturedDir, PicturePatterns, capFull, req.report, from});
        out.append({l.tiffDir, TiffPatterns, tiff, req.report, from});
        out.append({l.capturedThumbDir, ThumbPatterns, capTumb, req.report, from});
        out.append({l.metaDir, QStringLiteral("*.meta"), meta, false, from});
    }
    if (req.reference && haveFrames) {
        out.append({l.referenceDir, PicturePatterns, refFull, req.report, from});
        out.append({l.referenceThumbDir, ThumbPatterns, refTumb, req.report, from});
    }
    // The caches and extracted pictures go whatever their age: nothing names them.
    if (req.cache)
        out.append({l.cacheDir, QStringLiteral("*"), {}, false, QDateTime()});
    // A null keepFrom removes extracted pictures of any age; only extractedKeep protects them.
    if (req.extracted)
        out.append({l.extractedDir, QStringLiteral("*"), req.extractedKeep, false, QDateTime()});
    return out;
}

// Runs on the calling thread and removes nothing: it skips each folder cleanDir() would refuse and
// sums the sizes of the files it would remove.
ProjectOps::CleanupPlan ProjectOps::planCleanup(const Cleanup &request)
{
    CleanupPlan plan;
    for (const CleanTarget &t : cleanTargets(request)) {
        if (QFileInfo::exists(t.folder) &&
            !ProjectLayout::isOwnFolder(t.folder, request.layout.contentDir))
            continue;
        for (const QFileInfo &e : removableFiles(t.folder, t.patterns, t.keep, t.keepFrom)) {
            ++plan.files;
            plan.bytes += e.size();
        }
    }
    return plan;
}

// r.ok is always true here; failures show only as a lower count and as messages.
ProjectOps::Result ProjectOps::runCleanup(const Cleanup &req)
{
    Result r;
    r.operation = Ov::OCleanupProject;
    for (const CleanTarget &t : cleanTargets(req)) {
        if (m_stop)
            break;
        r.removed +=
            cleanDir(t.folder, t.patterns, t.keep, t.report, req.layout.contentDir, t.keepFrom);
    }
    r.ok = true;
    r.stopped = m_stop;
    return r;
}

// `folder` must end with "/", as the name is joined without a separator; the loop ends only when a
// free name is found.
QString ProjectOps::freeName(const QString &folder, const QString &name, const QSet<QString> &taken)
{
    auto isFree = [&](const QString &n) {
        return !taken.contains(n) && !QFileInfo::exists(folder + n);
    };
    if (isFree(name))
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Example: "a.jpg" taken gives "a_imp1.jpg", then "a_imp2.jpg"; "a" gives "a_imp1"; ".x" (dot
    // at 0) keeps the whole name as base, giving ".x_imp1".
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1_imp%2%3").arg(base).arg(n).arg(suffix);
        if (isFree(candidate))
            return candidate;
    }
}

// `frames` is a copy that is rewritten in place to the new names and handed back in the result.
ProjectOps::Result ProjectOps::runImportCopy(const QString &source, const ProjectLayout &target,
                                             QList<ProjectFile::Frame> frames,
                                             const QStringList &existingNames)
{
    Result r;
    r.operation = Ov::OCopyFrames;
    const QString src = QDir::cleanPath(source) + QLatin1Char('/');
    // One map per folder: frames that share a picture keep sharing its single copy.
    struct Folder
    {
        QString from, to;
        QHash<QString, QString> renamed;
        QSet<QString> taken;
    };
    // Every folder starts from the same names in use; each one then records its own new names
    // separately.
    QSet<QString> existing(existingNames.cbegin(), existingNames.cend());
    Folder cap{src + QStringLiteral("cap/"), target.capturedDir, {}, existing};
    Folder capTmb{src + QStringLiteral("cap/tmb/"), target.capturedThumbDir, {}, existing};
    Folder ref{src + QStringLiteral("ref/"), target.referenceDir, {}, existing};
    Folder refTmb{src + QStringLiteral("ref/tmb/"), target.referenceThumbDir, {}, existing};
    // All six targets are checked before anything is copied; a refusal returns ok false and no
    // frames.
    for (const QString &folder : {target.capturedDir, target.capturedThumbDir, target.tiffDir,
                                  target.metaDir, target.referenceDir, target.referenceThumbDir}) {
        if (!ProjectLayout::isOwnFolder(folder, target.contentDir)) {
            postMessage(
                Ov::Error,
                MainWindowTr::tr("Cannot copy into '%1': it leads out of the project folder '%2'")
                    .arg(folder, target.contentDir));
            return r;
        }
    }
    // mkpath also makes the parent folders, so the captured and reference folders exist too; TIFF
    // and metadata folders are made only when a companion is copied.
    QDir().mkpath(target.capturedThumbDir);
    QDir().mkpath(target.referenceThumbDir);

    // Rewrites `name` in place. An empty or non-bare name is cleared, so the frame loses that
    // picture. A name copied before takes the same new name and returns empty, so companions are
    // not copied twice. Otherwise it returns the original name.
    auto bring = [this](Folder &f, QString &name) -> QString {
        if (name.isEmpty() || !ProjectLayout::isBareFileName(name)) {
            name.clear();
            return {};
        }
        if (const auto it = f.renamed.constFind(name); it != f.renamed.constEnd()) {
            name = it.value();
            return {};
        }
        const QString original = name;
        const QString fresh = freeName(f.to, name, f.taken);
        f.taken.insert(fresh);
        f.renamed.insert(original, fresh);
        name = fresh;
        const QString from = f.from + original;
        const QString to = f.to + fresh;
        qCDebug(lcProjectOps).noquote() << QStringLiteral("Copy ") + from + QStringLiteral(" to : ") + to;
        // A source file that is missing is not copied and gives no message, yet the frame still
        // takes the new name.
        if (QFileInfo(from).isFile() && !copyOneFile(from, to))
            postMessage(Ov::Error, MainWindowTr::tr("Cannot copy '%1'").arg(from));
        return original;
    };

    const QString action = MainWindowTr::tr("Copy frames...");
    postProgress(int(frames.size()), 0, action);
    int handled = 0;
    for (ProjectFile::Frame &fr : frames) {
        if (m_stop)
            break;
        // Empty when the picture was refused or had already been brought for an earlier frame.
        const QString originalCap = bring(cap, fr.capFull);
        if (!originalCap.isEmpty()) {
            // The TIFF and metadata companions follow their picture under its new name.
            const QString pairs[2][2] = {
                {src + QStringLiteral("cap/tiff/") + ProjectLayout::tiffNameFor(originalCap),
                 target.tiffDir + ProjectLayout::tiffNameFor(fr.capFull)},
                {src + QStringLiteral("cap/meta/") + ProjectLayout::metaNameFor(originalCap),
                 target.metaDir + ProjectLayout::metaNameFor(fr.capFull)}};
            for (const auto &p : pairs) {
                // Companions that are missing are skipped silently, and a failed companion copy is
                // ignored.
                if (QFileInfo(p[0]).isFile() && QDir().mkpath(QFileInfo(p[1]).absolutePath()))
                    copyOneFile(p[0], p[1]);
            }
        }
        bring(capTmb, fr.capTumb);
        bring(ref, fr.refFull);
        bring(refTmb, fr.refTumb);
        ++handled;
        postProgress(int(frames.size()), handled, action);
    }
    // A stopped import reports ok false and returns no frames, so partial renames never reach the
    // caller.
    r.stopped = m_stop;
    r.ok = !r.stopped;
    if (r.ok)
        r.frames = std::move(frames);
    return r;
}
