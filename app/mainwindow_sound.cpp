// The main window's side of the sound track: the controller's place among the frames model (one
// undo history, playback following the sound, scrubbing), the project's folders and the
// window's messages.
#include "app/mainwindow.h"
#include "core/ov.h"
#include "project/soundtrackcontroller.h"
#include "sound/audiooutput.h"

void MainWindow::setupSound()
{
    m_sound = new SoundTrackController(this);
    m_sound->setOutput(std::make_unique<QtAudioOutput>());
    SoundTrackController *s = m_sound;
    FramesModel *frames = m_frames;
    // One history for frames and sound: Ctrl+Z takes back the latest edit, whatever it touched.
    s->setStepRecorder([frames](const QVariantMap &undo, const QVariantMap &redo) {
        frames->recordForeignStep(undo, redo);
    });
    frames->setForeignStepApplier([s](const QVariantMap &snapshot) { s->apply(snapshot); });
    connect(s, &SoundTrackController::edited, this, &MainWindow::projectChanged);
    connect(s, &SoundTrackController::failed, this,
            [this](const QString &text) { setErrorString(text, Ov::Error); });
    // Without a sound card the track plays on a silent clock; the user must not be left to
    // guess why nothing is heard.
    connect(s, &SoundTrackController::silentOutputChanged, this, [this](bool silent) {
        if (silent)
            emit m_global->appendMessage(
                Ov::CommonMessage, Ov::Warning,
                tr("No sound output could be opened: the sound track plays silently"));
        else
            emit m_global->appendMessage(Ov::CommonMessage, Ov::Info,
                                         tr("The sound output plays the sound track again"));
    });

    FramesModel::PlaybackSound sound;
    sound.available = [s] { return s->canPlay(); };
    sound.start = [s](double frame, qreal fps) { s->playFrom(frame, fps); };
    sound.stop = [s] { s->stopPlaying(); };
    sound.frame = [s] { return s->playedFrame(); };
    frames->setPlaybackSound(std::move(sound));
    connect(frames, &FramesModel::currentIndexChanged, this, &MainWindow::scrubSound);
}

void MainWindow::scrubSound()
{
    // Stepping or dragging through the timeline while it stands plays each frame's sound, as
    // animators listen for a syllable.
    if (!m_sound->hasTrack() || m_frames->playing() || !m_frames->loaded() ||
        m_global->currentActiveTab() != Ov::TimingTab)
        return;
    m_sound->playFrame(m_frames->currentIndex(), m_frames->timelineFps());
}

void MainWindow::importSound()
{
    if (!projectLoaded())
        return;
    const QString path = openFileDialog(Ov::SoundFilesFilter);
    if (!path.isEmpty())
        m_sound->importFile(path);
}
