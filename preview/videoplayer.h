#pragma once
#include <QElapsedTimer>
#include <QImage>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <memory>

class AudioOutput;
class SoundPlayer;
class VideoPlayerWorker;

// Plays a film beside the shot: its pictures fill the item at their aspect, at the film's rate,
// with its sound. Frames are numbered from 0; frame N is the picture on screen in the middle of
// its slot (N + 0.5) / rate.
//
// Design: the item lives on the GUI thread and only keeps state and paints it. The film is read
// by a VideoPlayerWorker on the item's own thread; the item asks for frames by queued call and
// takes the pictures by queued signal, dropping answers about a film it has left. While playing,
// a timer reads the clock (the sound's own clock when the film has sound, so the pictures follow
// what is heard; else the elapsed time) and asks for the frame it names; frames the worker cannot
// make in time are skipped, never queued. Stepping stops the play and its sound.
//
// Failures (no such file, not a film, no pictures, a film damaged part way) are told in words by
// errorString; the item never ends the program over a file.
class VideoPlayer : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QString source READ source NOTIFY sourceChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY sourceChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY statusChanged)
    Q_PROPERTY(QString errorString READ errorString NOTIFY errorStringChanged)
    Q_PROPERTY(double frameRate READ frameRate NOTIFY filmChanged)
    Q_PROPERTY(QString rateText READ rateText NOTIFY filmChanged)
    Q_PROPERTY(QSize frameSize READ frameSize NOTIFY filmChanged)
    Q_PROPERTY(bool hasSound READ hasSound NOTIFY filmChanged)
    // The film has sound but no sound output could be opened: it plays silently, on a clock.
    Q_PROPERTY(bool soundSilent READ soundSilent NOTIFY soundSilentChanged)
    Q_PROPERTY(int frameCount READ frameCount NOTIFY frameCountChanged)
    Q_PROPERTY(int position READ position NOTIFY positionChanged)
    Q_PROPERTY(int shownFrame READ shownFrame NOTIFY shownFrameChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(QRectF pictureRect READ pictureRect NOTIFY pictureRectChanged)

public:
    enum Status { Empty, Loading, Ready, Failed };
    Q_ENUM(Status)

    explicit VideoPlayer(QQuickItem *parent = nullptr);
    ~VideoPlayer() override;

    // Where the sound goes; taken when the first film with sound opens (by default the sound
    // card). Tests give a stand-in.
    void setAudioOutput(std::unique_ptr<AudioOutput> output);

    QString source() const { return m_source; }
    QString fileName() const;
    Status status() const { return m_status; }
    bool loaded() const { return m_status == Ready; }
    QString errorString() const { return m_error; }
    double frameRate() const { return m_fps; }
    QString rateText() const;
    QSize frameSize() const { return m_size; }
    bool hasSound() const { return m_hasSound; }
    bool soundSilent() const { return m_soundSilent; }
    // 0 while unknown. Corrected when the film turns out shorter than its container said.
    int frameCount() const { return m_frameCount; }
    // The frame asked for last (the one the play stands at).
    int position() const { return m_position; }
    // The frame whose picture is on screen; -1 for none.
    int shownFrame() const { return m_shown; }
    bool playing() const { return m_playing; }
    // Where the picture is drawn, in the item.
    QRectF pictureRect() const { return m_target; }
    // The picture on screen.
    QImage picture() const { return m_image; }
    // The rate as the window shows it: "25 fps", "29.97 fps".
    static QString rateTextFor(double fps);

    // Opens a film (a path or a local file URL's text); the answer comes by statusChanged.
    Q_INVOKABLE bool open(const QString &path);
    Q_INVOKABLE bool openUrl(const QUrl &url);
    Q_INVOKABLE void play();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void stepForward();
    Q_INVOKABLE void stepBack();
    Q_INVOKABLE void seek(int frame);
    Q_INVOKABLE void toStart();

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void statusChanged();
    void errorStringChanged();
    void filmChanged();
    void frameCountChanged();
    void positionChanged();
    void shownFrameChanged();
    void playingChanged();
    void pictureRectChanged();
    void soundSilentChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void request(int frame);
    void tick();
    void startClock(int frame);
    double clockSeconds() const;
    void setStatus(Status status);
    void setError(const QString &message);
    void setPlaying(bool playing);
    void placePicture();
    int lastFrame() const;

    QThread m_thread;
    VideoPlayerWorker *m_worker = nullptr; // lives on m_thread
    std::unique_ptr<AudioOutput> m_output;
    std::unique_ptr<SoundPlayer> m_sound;
    QTimer m_timer;
    QElapsedTimer m_elapsed;
    double m_clockFrom = 0; // seconds of the film at the start of the clock

    QString m_source;
    Status m_status = Empty;
    QString m_error;
    quint64 m_generation = 0;
    quint64 m_requests = 0;
    double m_fps = 0;
    QSize m_size;
    bool m_hasSound = false;
    bool m_soundSilent = false;
    int m_frameCount = 0;
    int m_position = 0;
    int m_shown = -1;
    bool m_playing = false;
    QImage m_image;
    QRectF m_target;
};
