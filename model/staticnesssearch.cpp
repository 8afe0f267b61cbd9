/*
 * run walks rows lo..hi of a copy of the frame list. For each row it records a staticness marker
 * from staticState, and for the row's captured and reference pictures a missing flag checked
 * against one FolderIndex per folder. The three result lists grow together, one entry per row, and
 * the input's lo and serial are copied into the result so the caller can match it to its list. A
 * raised cancel flag ends the walk between rows, leaving partial lists and cancelled set.
 */
#include "model/staticnesssearch.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

Q_DECLARE_LOGGING_CATEGORY(lcFrames)

namespace StaticnessSearch
{
namespace
{

// Neighbours count as identical when they name the same captured picture with the same mirroring;
// the reference picture plays no part.
bool same(const Frame &a, const Frame &b)
{
    return a.capFull == b.capFull && a.mirrored == b.mirrored;
}

// One listing of the folder instead of one file look-up per frame: the timeline can hold
// thousands of frames that all live in the same folder.
class FolderIndex
{
public:
    explicit FolderIndex(const QString &dir) : m_dir(dir)
    {
        if (dir.isEmpty())
            return;
        // Hidden and system files are listed too, so such a picture is not reported missing.
        const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
        m_names = QSet<QString>(names.cbegin(), names.cend());
    }
    bool enabled() const { return !m_dir.isEmpty(); }
    bool exists(const QString &name) const
    {
        // A name with a folder part cannot appear in the flat listing, so it falls back to a
        // look-up of that one file.
        if (name.contains(QLatin1Char('/')))
            return QFileInfo::exists(m_dir + name);
        return m_names.contains(name);
    }
    QString path(const QString &name) const { return m_dir + name; }

private:
    QString m_dir;
    QSet<QString> m_names;
};

} // namespace

int staticState(const QList<Frame> &frames, int i)
{
    const Frame &f = frames.at(i);
    if (f.capFull.isEmpty())
        return -1;
    // Captured names A, A, B give 0 for row 0, 2 for row 1 and -1 for row 2.
    const bool prevSame = i > 0 && same(frames.at(i - 1), f);
    const bool nextSame = i + 1 < frames.size() && same(frames.at(i + 1), f);
    if (prevSame && nextSame)
        return 1;
    if (prevSame)
        return 2;
    if (nextSame)
        return 0;
    return -1;
}

Result run(const Input &input, const std::atomic<bool> &cancel)
{
    Result result;
    result.lo = input.lo;
    result.serial = input.serial;
    const FolderIndex caps(input.capDir);
    const FolderIndex refs(input.refDir);
    // A hi past the end of the list is cut off, and a hi below lo gives empty lists.
    for (int i = input.lo; i <= input.hi && i < input.frames.size(); ++i) {
        if (cancel.load(std::memory_order_relaxed)) {
            result.cancelled = true;
            return result;
        }
        const Frame &f = input.frames.at(i);
        result.staticStates.append(staticState(input.frames, i));
        signed char capMiss = -1;
        // Pictures still being written are skipped, so a file that is not yet on disk is not
        // flagged.
        if (caps.enabled() && !f.capFull.isEmpty() && !input.capInFlight.contains(f.capFull)) {
            capMiss = caps.exists(f.capFull) ? 0 : 1;
            if (capMiss)
                qCDebug(lcFrames).noquote()
                    << QStringLiteral("Missing Captured: %1").arg(caps.path(f.capFull));
        }
        signed char refMiss = -1;
        if (refs.enabled() && !f.refFull.isEmpty()) {
            refMiss = refs.exists(f.refFull) ? 0 : 1;
            if (refMiss)
                qCDebug(lcFrames).noquote()
                    << QStringLiteral("Missing Reference: %1").arg(refs.path(f.refFull));
        }
        result.capMiss.append(capMiss);
        result.refMiss.append(refMiss);
    }
    return result;
}

} // namespace StaticnessSearch
