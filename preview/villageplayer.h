#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class FramesModel;

// The main-view window's own playback of the timeline: which frame it shows, when the next one
// comes, loop and stepping. It reads the frames model and never writes to it, so the animator's
// current frame, selection and range stay where they are whatever this player does.
//
// Rules (the same as the timing tab's playback): hidden frames are skipped; every other row is
// shown for one period at the project's rate, so a held frame (the same picture on several rows)
// stays up for as many periods as it has rows. A frame without a captured picture shows nothing
// for its period.
//
// Timing: frame k of a play is due k periods after the start. A late timer shortens only the
// frame it was late for; a timer more than a period late starts the schedule again from now
// instead of showing the missed frames in a burst. Every frame is shown, in order.
//
// The shown frame is followed by guid through edits of the timeline: inserting, moving or
// removing other frames keeps it up; when it goes, the nearest frame not hidden takes its place.
// Lives on the interface thread, like the model it reads.
class VillagePlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *framesModel READ framesModel WRITE setFramesModel NOTIFY framesModelChanged)
    // While false the player is stopped and play() does nothing (the window shows the live view).
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(bool loop READ loop WRITE setLoop NOTIFY loopChanged)
    // The row shown, -1 when none; frameNumber counts from 1 (0: none), frameCount is the rows.
    Q_PROPERTY(int row READ row NOTIFY frameChanged)
    Q_PROPERTY(int frameNumber READ frameNumber NOTIFY frameChanged)
    Q_PROPERTY(QString imageName READ imageName NOTIFY frameChanged)
    Q_PROPERTY(bool mirrored READ mirrored NOTIFY frameChanged)
    Q_PROPERTY(int frameCount READ frameCount NOTIFY framesChanged)
    // The timeline has a frame that is not hidden: something to play.
    Q_PROPERTY(bool hasFrames READ hasFrames NOTIFY framesChanged)
    Q_PROPERTY(qreal fps READ fps NOTIFY fpsChanged)

public:
    explicit VillagePlayer(QObject *parent = nullptr);
    ~VillagePlayer() override;

    // The next row from `from` in `direction` (+1 or -1) whose hidden(row) is false, among rows
    // 0..count-1; `from` may be -1 or count to start at an end. Past the end, with loop the search
    // goes on from the other end (up to `from` itself); without loop, or when every row is
    // hidden, the answer is -1.
    static int stepFrom(int count, const std::function<bool(int)> &hidden, int from, int direction,
                        bool loop);
    // Where the frame after one due at `due` is due (ms since the play started), read at `now`:
    // one period later, or one period from now when the timer came more than a period late.
    static double nextDue(double due, qint64 now, double period);
    // One period at `fps`; a rate that is not positive counts as 25.
    static double periodMs(qreal fps);

    QObject *framesModel() const;
    void setFramesModel(QObject *model);
    bool active() const { return m_active; }
    void setActive(bool active);
    bool playing() const { return m_playing; }
    bool loop() const { return m_loop; }
    void setLoop(bool loop);
    int row() const { return m_row; }
    int frameNumber() const { return m_row + 1; }
    QString imageName() const { return m_imageName; }
    bool mirrored() const { return m_mirrored; }
    int frameCount() const;
    bool hasFrames() const;
    qreal fps() const;

    // Plays from the shown frame, or from the first frame when the shown one is the last.
    Q_INVOKABLE void play();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void playOrStop();
    // One frame on or back (stops a play first); at an end, with loop, to the other end.
    Q_INVOKABLE void stepForward();
    Q_INVOKABLE void stepBack();

signals:
    void framesModelChanged();
    void activeChanged();
    void playingChanged();
    void loopChanged();
    void frameChanged();
    void framesChanged();
    void fpsChanged();

private:
    bool hiddenAt(int row) const;
    int step(int from, int direction, bool loop) const;
    void show(int row);
    void follow();
    void tick();
    void setPlaying(bool playing);

    QPointer<FramesModel> m_model;
    bool m_active = true;
    bool m_playing = false;
    bool m_loop = true;
    int m_row = -1;
    int m_guid = -1;
    QString m_imageName;
    bool m_mirrored = false;
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_due = 0; // ms since the play started when the next frame is due
};
