#pragma once
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>

#include "sound/soundtrack.h"

class AudioOutput;
class SoundPlayer;
class WaveformPeaks;

// The project's sound track as the window edits it: import (a checked copy into the content
// folder's "sound/"), remove, replace, offset, volume and marks, each an undoable step; the
// outline of the sound for the timeline, computed once on a worker and cached; and the player
// that playback and scrubbing drive.
//
// Contract:
// - Lives on the GUI thread; the check and the copy of an import, and the outline, run on
//   workers and come back by queued call. Results of a project that was left are dropped.
// - The track names its file relative to the content folder: a moved project keeps working.
// - An import that fails (not sound, broken, too long, cannot be copied) changes nothing and
//   gives its message through failed().
// - setTrack() (a project opened or closed) is no edit: it records no step and marks nothing.
class SoundTrackController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasTrack READ hasTrack NOTIFY trackChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY trackChanged)
    Q_PROPERTY(int offset READ offset WRITE setOffset NOTIFY trackChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY trackChanged)
    Q_PROPERTY(QVariantMap marks READ marks NOTIFY trackChanged)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)
    Q_PROPERTY(bool importing READ importing NOTIFY importingChanged)
    // The outline (a std::shared_ptr<const WaveformPeaks>, empty while it is being computed).
    Q_PROPERTY(QVariant peaks READ peaks NOTIFY peaksChanged)

public:
    // Says why a file cannot be a sound track (empty: it can). Runs on a worker.
    using Checker = std::function<QString(const QString &path)>;

    explicit SoundTrackController(QObject *parent = nullptr);
    ~SoundTrackController() override;

    // The project's content folder (and the cache folder for the outline); empty: no project.
    // A new folder drops the work of the old one.
    void setFolders(const QString &contentDir, const QString &cacheDir);
    QString contentDir() const { return m_contentDir; }
    // The track read from a project file (or an empty one): no step, no change mark.
    void setTrack(const SoundTrack &track);
    const SoundTrack &track() const { return m_track; }
    // The absolute path of the track's file, empty without one.
    QString trackPath() const;

    // Undo: steps go through `record` (undo snapshot, redo snapshot); apply() takes either back.
    void setStepRecorder(std::function<void(const QVariantMap &, const QVariantMap &)> record)
    {
        m_record = std::move(record);
    }
    void apply(const QVariantMap &snapshot);
    static QVariantMap snapshotOf(const SoundTrack &track);
    static SoundTrack trackOf(const QVariantMap &snapshot);

    void setChecker(Checker checker) { m_checker = std::move(checker); }
    // The player's output (the sound card, or a stand-in in tests).
    void setOutput(std::unique_ptr<AudioOutput> output);
    SoundPlayer *player() const { return m_player.get(); }

    bool hasTrack() const { return !m_track.isEmpty(); }
    QString fileName() const;
    int offset() const { return m_track.offset; }
    double volume() const { return m_track.volume; }
    QVariantMap marks() const;
    bool muted() const { return m_muted; }
    bool importing() const { return m_importing; }
    // True while an import's worker runs (it may belong to a project already left).
    bool importRunning() const { return m_importWatcher.isRunning(); }
    QVariant peaks() const;
    // True while the outline of the track is being computed.
    bool peaksRunning() const { return m_peaksWatcher.isRunning(); }

    // Edits (each one undoable).
    Q_INVOKABLE bool importFile(const QString &path);
    Q_INVOKABLE void remove();
    void setOffset(int frames);
    void setVolume(double volume);
    Q_INVOKABLE void setMark(int frame, const QString &text);
    Q_INVOKABLE QString markAt(int frame) const { return m_track.marks.value(frame); }
    void setMuted(bool muted);

    // Playback: the sound from timeline frame `frame` (fractional) at `fps`, and where it is.
    bool canPlay() const;
    void playFrom(double frame, double fps);
    void stopPlaying();
    double playedFrame() const;
    // Scrubbing: one frame period of the sound of timeline frame `frame`.
    void playFrame(int frame, double fps);
    // Whether the latest playback found no sound output and ran on a silent clock.
    bool silentOutput() const { return m_silentOutput; }

signals:
    void trackChanged();
    void mutedChanged();
    void importingChanged();
    void peaksChanged();
    // An edit of the project (not setTrack()).
    void edited();
    void failed(const QString &message);
    // A playback found no sound output where the one before had one (or was the first), or
    // found one again: said once per change, not per frame.
    void silentOutputChanged(bool silent);

private:
    struct ImportResult {
        quint64 generation = 0;
        QString file; // relative to the content folder; empty on a failure
        QString error;
    };
    void change(const SoundTrack &next);
    void place(const SoundTrack &next);
    void startPeaks();
    // The player reads the track's file (opened on first use, and again after a move).
    bool pointPlayer();
    void noteOutput();
    void finishImport(const ImportResult &r);
    static ImportResult runImport(const QString &source, const QString &contentDir,
                                  const Checker &checker, quint64 generation);

    SoundTrack m_track;
    QString m_contentDir, m_cacheDir;
    quint64 m_generation = 0;
    bool m_importing = false;
    bool m_muted = false;
    bool m_silentOutput = false;
    double m_fps = 25.0;
    Checker m_checker;
    std::function<void(const QVariantMap &, const QVariantMap &)> m_record;
    std::unique_ptr<SoundPlayer> m_player;
    QString m_playerFile;
    QFutureWatcher<ImportResult> m_importWatcher;
    using Peaks = std::shared_ptr<const WaveformPeaks>;
    QFutureWatcher<Peaks> m_peaksWatcher;
    std::shared_ptr<std::atomic_bool> m_peaksCancel;
    QString m_peaksPath; // the file the outline is of
    Peaks m_peaks;
};
