#pragma once
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QThreadPool>

// Shows the scopes of timeline pictures: the picture item that plays or scrubs the timeline
// owns one and hands it every picture it shows. The waveform and vectorscope are computed on a
// private worker thread and handed to the scope feed like the camera's, so the scope players
// take them the same way; meanwhile the camera's scope pictures hold back (ScopeService).
//
// Only the newest picture counts: pictures that arrive while one is being computed replace
// each other, so a fast playback never queues work. Nothing is computed while no scope player
// shows a waveform or vectorscope. The destructor waits for a computation in progress.
class TimelineScopes : public QObject
{
    Q_OBJECT
public:
    explicit TimelineScopes(QObject *parent = nullptr);
    ~TimelineScopes() override;

    // Waits until every picture handed over so far is computed and delivered (tests, shutdown).
    void waitForIdle();

    // Whether the timeline is what the user looks at (the timing tab). While it is, a change of
    // what the scope players want (one opens, switches or is resized) draws the scopes of the
    // last picture again, so a still frame shows them too. Interface thread.
    void setActive(bool active);
    bool active() const { return m_active; }

public slots:
    // Interface thread. A null picture is ignored.
    void showPicture(const QImage &picture);

private:
    void work();
    void refresh();

    QMutex m_mutex;
    QImage m_pending;       // guarded by m_mutex
    QImage m_last;          // the newest picture handed over; interface thread only
    bool m_active = true;
    bool m_running = false; // a worker task is queued or running; guarded by m_mutex
    QThreadPool m_pool;
};
