/*
 * Keeps the project's sound track and routes every edit through change(), which records an undo
 * pair and then calls place(). setTrack() and apply() call place() directly, so they record
 * nothing. Imports and the waveform outline run on workers and come back through their watchers. A
 * generation number drops import results from a project that was left, and a shared cancel flag
 * drops stale outlines. Playback opens the track's file lazily through pointPlayer(), which
 * remembers the path the player holds.
 */
#include "project/soundtrackcontroller.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include "core/fileutils.h"
#include "core/trcontexts.h"
#include "project/projectlayout.h"
#include "sound/audiooutput.h"
#include "sound/sounddecoder.h"
#include "sound/soundplayer.h"
#include "sound/waveformpeaks.h"

namespace
{
// Keys of the undo snapshots: trackOf() must read exactly what snapshotOf() writes, or stored
// steps stop restoring.
const QString kFile = QStringLiteral("file");
const QString kOffset = QStringLiteral("offset");
const QString kVolume = QStringLiteral("volume");
const QString kMarks = QStringLiteral("marks");
const QString kSoundFolder = QStringLiteral("sound/");

// The decoder's own verdict: a file it cannot open, or one it refuses (no samples, too long).
QString decoderCheck(const QString &path)
{
    // The decoder is opened only for its verdict and dropped at once; this is the default
    // m_checker.
    SoundDecoder decoder;
    if (!decoder.open(path, 0, 0))
        return decoder.errorString();
    return {};
}

// A name in `folder` that no file has yet: "voice.wav", "voice-2.wav", "voice-3.wav"...
QString freeName(const QString &folder, const QString &wanted)
{
    // A wanted name that is not a bare file name becomes "sound", with no suffix. For "voice.wav"
    // the base is "voice" and the suffix ".wav", so taken names give "voice-2.wav", then
    // "voice-3.wav", each tested in turn.
    QString name = ProjectLayout::isBareFileName(wanted) ? wanted : QStringLiteral("sound");
    const QFileInfo fi(name);
    const QString base = fi.completeBaseName();
    const QString suffix = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    for (int n = 2; QFileInfo::exists(folder + name); ++n)
        name = base + QLatin1Char('-') + QString::number(n) + suffix;
    return name;
}
} // namespace

SoundTrackController::SoundTrackController(QObject *parent)
    : QObject(parent), m_checker(decoderCheck)
{
    connect(&m_importWatcher, &QFutureWatcher<ImportResult>::finished, this, [this] {
        // A finish of a run replaced meanwhile: the running one reports its own.
        if (m_importWatcher.isFinished())
            finishImport(m_importWatcher.result());
    });
    // m_peaksCancel is set before any setFuture(), so it is never null here. A result whose run
    // was cancelled after it started is dropped, leaving the outline empty.
    connect(&m_peaksWatcher, &QFutureWatcher<Peaks>::finished, this, [this] {
        if (!m_peaksWatcher.isFinished() || m_peaksWatcher.isCanceled() || m_peaksCancel->load())
            return;
        m_peaks = m_peaksWatcher.result();
        emit peaksChanged();
    });
}

// The cancel flag makes an outline computation end early. Waiting on both watchers ensures no
// worker is still running when they are destroyed.
SoundTrackController::~SoundTrackController()
{
    if (m_peaksCancel)
        m_peaksCancel->store(true);
    m_peaksWatcher.waitForFinished();
    m_importWatcher.waitForFinished();
}

void SoundTrackController::setFolders(const QString &contentDir, const QString &cacheDir)
{
    if (contentDir == m_contentDir && cacheDir == m_cacheDir)
        return;
    m_contentDir = contentDir;
    m_cacheDir = cacheDir;
    // An import or an outline of the project being left is of no use to the next one.
    ++m_generation;
    if (m_importing) {
        m_importing = false;
        emit importingChanged();
    }
    // The outline stays: after a save-as the same file lies in the new folder (the copy may
    // still be running); another project's track comes with setTrack().
}

void SoundTrackController::setTrack(const SoundTrack &track)
{
    // Bypasses change(): no undo step and no edited().
    place(track);
}

QString SoundTrackController::trackPath() const
{
    // An empty path makes startPeaks() clear the outline and makes pointPlayer() fail.
    if (m_track.isEmpty() || m_contentDir.isEmpty())
        return {};
    return QDir::cleanPath(m_contentDir + QLatin1Char('/') + m_track.file);
}

QString SoundTrackController::fileName() const
{
    return QFileInfo(m_track.file).fileName();
}

QVariantMap SoundTrackController::marks() const
{
    QVariantMap out;
    // Frame keys become strings for the map. QVariantMap orders them as text, so frame 100 comes
    // before frame 12.
    for (auto it = m_track.marks.cbegin(); it != m_track.marks.cend(); ++it)
        out.insert(QString::number(it.key()), it.value());
    return out;
}

QVariant SoundTrackController::peaks() const
{
    // No outline yields an invalid QVariant, not a null pointer wrapped in one.
    return m_peaks ? QVariant::fromValue(m_peaks) : QVariant();
}

QVariantMap SoundTrackController::snapshotOf(const SoundTrack &track)
{
    QVariantMap marks;
    for (auto it = track.marks.cbegin(); it != track.marks.cend(); ++it)
        marks.insert(QString::number(it.key()), it.value());
    return {{kFile, track.file}, {kOffset, track.offset}, {kVolume, track.volume}, {kMarks, marks}};
}

// Missing fields fall back to offset 0 and volume 1.0. Mark keys that do not parse as ints are
// skipped: {"12":"hi","x":"y"} gives one mark, at frame 12.
SoundTrack SoundTrackController::trackOf(const QVariantMap &snapshot)
{
    SoundTrack t;
    t.file = snapshot.value(kFile).toString();
    t.offset = snapshot.value(kOffset).toInt();
    t.volume = snapshot.value(kVolume, 1.0).toDouble();
    const QVariantMap marks = snapshot.value(kMarks).toMap();
    for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
        bool ok = false;
        const int frame = it.key().toInt(&ok);
        if (ok)
            t.marks.insert(frame, it.value().toString());
    }
    return t;
}

void SoundTrackController::apply(const QVariantMap &snapshot)
{
    // Undo and redo restore a snapshot without recording a step; edited() still marks the project
    // changed.
    place(trackOf(snapshot));
    emit edited();
}

void SoundTrackController::change(const SoundTrack &next)
{
    // An edit that changes nothing makes no step and no signal. For example, setVolume(1.5) on a
    // track already at 1.0 clamps to the same value and stops here.
    if (next == m_track)
        return;
    // The undo snapshot is taken before place() overwrites m_track.
    if (m_record)
        m_record(snapshotOf(m_track), snapshotOf(next));
    place(next);
    emit edited();
}

void SoundTrackController::place(const SoundTrack &next)
{
    m_track = next;
    // The player always follows the volume but is stopped only when the file changed. m_playerFile
    // stays as it is, so pointPlayer() reopens the file by comparing paths.
    if (m_player) {
        m_player->setVolume(m_track.volume);
        if (m_playerFile != trackPath())
            m_player->stop();
    }
    // The outline is restarted only for a different file, so offset, volume and mark edits keep
    // it.
    if (trackPath() != m_peaksPath)
        startPeaks();
    emit trackChanged();
}

bool SoundTrackController::pointPlayer()
{
    if (!m_player || m_track.isEmpty())
        return false;
    const QString path = trackPath();
    // The same file is not reopened.
    if (path == m_playerFile)
        return true;
    m_player->stop();
    if (!m_player->setFile(path)) {
        // Clearing the path makes the next call try to open the file again.
        m_playerFile.clear();
        emit failed(m_player->errorString());
        return false;
    }
    m_playerFile = path;
    return true;
}

void SoundTrackController::setOutput(std::unique_ptr<AudioOutput> output)
{
    // The old player is dropped first. A null output leaves no player, so canPlay() is false. A
    // new player gets the current volume and mute, and opens the file on first playback.
    m_player.reset();
    m_playerFile.clear();
    if (!output)
        return;
    m_player = std::make_unique<SoundPlayer>(std::move(output));
    m_player->setVolume(m_track.volume);
    m_player->setMuted(m_muted);
}

// ---- edits ----

bool SoundTrackController::importFile(const QString &path)
{
    const QString source = FileUtils::localPath(path);
    // Refused without a local path, without a project, or while an import is pending. Members are
    // copied into the lambda so the worker never touches this object.
    if (source.isEmpty() || m_contentDir.isEmpty() || m_importing)
        return false;
    m_importing = true;
    emit importingChanged();
    const QString content = m_contentDir;
    const Checker checker = m_checker;
    const quint64 generation = m_generation;
    m_importWatcher.setFuture(QtConcurrent::run([source, content, checker, generation] {
        return runImport(source, content, checker, generation);
    }));
    return true;
}

SoundTrackController::ImportResult SoundTrackController::runImport(const QString &source,
                                                                   const QString &contentDir,
                                                                   const Checker &checker,
                                                                   quint64 generation)
{
    // Runs on a worker. The order is: readable, checker verdict, already in place, folder made,
    // copy. The first failure returns with only an error.
    ImportResult r;
    r.generation = generation;
    const QFileInfo fi(source);
    if (!fi.isFile() || !fi.isReadable()) {
        r.error = MainWindowTr::tr("Cannot read the sound file '%1'").arg(source);
        return r;
    }
    if (checker) {
        r.error = checker(source);
        if (!r.error.isEmpty())
            return r;
    }
    const QString folder =
        QDir::cleanPath(contentDir + QLatin1Char('/') + kSoundFolder) + QLatin1Char('/');
    // A file that already lies in the project's sound folder is used where it is.
    if (QFileInfo(fi.absolutePath() + QLatin1Char('/')).canonicalFilePath() ==
            QFileInfo(folder).canonicalFilePath() &&
        !folder.isEmpty() && QFileInfo::exists(folder)) {
        r.file = kSoundFolder + fi.fileName();
        return r;
    }
    if (!ProjectLayout::isOwnFolder(folder, contentDir) || !FileUtils::ensureDir(folder)) {
        r.error = MainWindowTr::tr("Cannot make the folder '%1'").arg(folder);
        return r;
    }
    // A free name keeps an existing file in "sound/" from being overwritten.
    const QString name = freeName(folder, fi.fileName());
    if (!FileUtils::copyFile(source, folder + name)) {
        r.error = MainWindowTr::tr("Cannot copy '%1' into the project").arg(source);
        return r;
    }
    r.file = kSoundFolder + name;
    return r;
}

void SoundTrackController::finishImport(const ImportResult &r)
{
    // m_importing is not touched here, since setFolders() already reset it for the new project.
    if (r.generation != m_generation)
        return; // the project was left meanwhile
    m_importing = false;
    emit importingChanged();
    if (r.file.isEmpty()) {
        emit failed(r.error);
        return;
    }
    // For example, a track at offset 10 with volume 0.5 keeps both values when given a new file.
    SoundTrack next = m_track; // a replaced track keeps its place, volume and marks
    next.file = r.file;
    change(next);
}

void SoundTrackController::remove()
{
    if (m_track.isEmpty())
        return;
    // Removal is itself an undoable step; undo brings back file, offset, volume and marks.
    change(SoundTrack{});
}

void SoundTrackController::setOffset(int frames)
{
    if (m_track.isEmpty())
        return;
    SoundTrack next = m_track;
    next.offset = frames;
    change(next);
}

void SoundTrackController::setVolume(double volume)
{
    // The negated test also rejects NaN; values above 1 are clamped, so 1.5 becomes 1.0.
    if (m_track.isEmpty() || !(volume >= 0.0))
        return;
    SoundTrack next = m_track;
    next.volume = std::min(volume, 1.0);
    change(next);
}

void SoundTrackController::setMark(int frame, const QString &text)
{
    if (m_track.isEmpty() || frame < 0)
        return;
    SoundTrack next = m_track;
    const QString kept = text.trimmed();
    // Text that is blank after trimming deletes the mark, so setMark(12, "  ") removes frame 12's
    // mark.
    if (kept.isEmpty())
        next.marks.remove(frame);
    else
        next.marks.insert(frame, kept);
    change(next);
}

void SoundTrackController::setMuted(bool muted)
{
    // Muting belongs to the window, not the track: it is not undoable and emits no edited().
    if (muted == m_muted)
        return;
    m_muted = muted;
    if (m_player)
        m_player->setMuted(muted);
    emit mutedChanged();
}

// ---- playback ----

bool SoundTrackController::canPlay() const
{
    return m_player && !m_track.isEmpty();
}

void SoundTrackController::playFrom(double frame, double fps)
{
    if (!(fps > 0) || !pointPlayer())
        return;
    m_fps = fps;
    // Seconds into the sound = (frame − offset) / fps. Frame 60 with offset 10 at 25 fps starts at
    // 2.0 s. A frame before the offset gives a negative time.
    m_player->play((frame - m_track.offset) / fps);
    noteOutput();
}

void SoundTrackController::stopPlaying()
{
    if (m_player)
        m_player->stop();
}

double SoundTrackController::playedFrame() const
{
    if (!m_player)
        return m_track.offset;
    // The inverse of playFrom(), using the latest fps: 2.0 s with offset 10 at 25 fps gives frame
    // 60.
    return m_track.offset + m_player->position() * m_fps;
}

void SoundTrackController::playFrame(int frame, double fps)
{
    if (m_muted || !(fps > 0) || !pointPlayer())
        return;
    m_fps = fps;
    // The span is one frame period, for example 0.04 s at 25 fps.
    m_player->playSpan(m_track.secondsAt(frame, fps), 1.0 / fps);
    noteOutput();
}

void SoundTrackController::noteOutput()
{
    // Kept here rather than in the player, so a player made for a new output does not say
    // again what the window already knows.
    if (!m_player->isPlaying() || m_player->silent() == m_silentOutput)
        return;
    m_silentOutput = m_player->silent();
    emit silentOutputChanged(m_silentOutput);
}

// ---- outline ----

void SoundTrackController::startPeaks()
{
    if (m_peaksCancel)
        m_peaksCancel->store(true);
    if (m_peaks) {
        m_peaks.reset();
        emit peaksChanged();
    }
    const QString sound = trackPath();
    // The path is remembered even when empty, so place() does not restart an outline of no file.
    m_peaksPath = sound;
    if (sound.isEmpty())
        return;
    // The cache file is named only from the sound's file name.
    const QString cache = m_cacheDir.isEmpty() ? QString()
                                               : QDir(m_cacheDir)
                                                     .filePath(QStringLiteral("waveform-") +
                                                               QFileInfo(sound).fileName() +
                                                               QStringLiteral(".peaks"));
    auto cancel = std::make_shared<std::atomic_bool>(false);
    m_peaksCancel = cancel;
    // A cancelled run ends early; the watcher waits for it before the next one starts.
    m_peaksWatcher.waitForFinished();
    m_peaksWatcher.setFuture(QtConcurrent::run([sound, cache, cancel]() -> Peaks {
        // A non-empty cached outline is used without decoding the file.
        if (!cache.isEmpty()) {
            WaveformPeaks cached = WaveformPeaks::load(cache, sound);
            if (!cached.isEmpty())
                return std::make_shared<const WaveformPeaks>(std::move(cached));
        }
        SoundDecoder decoder;
        if (cancel->load() || !decoder.open(sound, 0, 0))
            return {};
        WaveformPeaks peaks = WaveformPeaks::compute(decoder, cancel.get());
        // An empty or cancelled result gives a null pointer and is never cached.
        if (peaks.isEmpty() || cancel->load())
            return {};
        // Only a complete outline is saved.
        if (!cache.isEmpty() && FileUtils::ensureDir(QFileInfo(cache).absolutePath()))
            peaks.save(cache, sound);
        return std::make_shared<const WaveformPeaks>(std::move(peaks));
    }));
}
