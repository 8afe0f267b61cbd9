#pragma once
#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGHUP (a session that logs out, a terminal that closes, a polite kill) as a
// signal on the GUI thread, so the window ends like a quit: a running export stops after the
// frame in hand and removes its temporary file, rather than dying with it on the disk.
//
// The handler only writes the signal's number into a pipe; the notifier reads it on the thread
// that owns this object. One object per process; the default actions come back when it goes.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // Whether the handlers are in place (a second object, or a failed pipe, installs none).
    bool isActive() const { return m_notifier != nullptr; }

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
