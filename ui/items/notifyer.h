#pragma once
#include <QObject>

// Tells a consumer that a shared picture buffer has been refilled. The index alternates 1, 0,
// 1, ... so a consumer that keeps two buffers can tell successive refills apart.
//
// Each instance is emitted from one thread only (the camera thread for the scope feed, the GUI
// thread for the live store), so the index needs no lock. Receivers on another thread get
// bufferAvail queued through the usual automatic connection.
class Notifyer : public QObject
{
    Q_OBJECT
public:
    explicit Notifyer(QObject *parent = nullptr);

    // Advances the index and emits bufferAvail with it.
    void notifyAvailable();

signals:
    void bufferAvail(int indx);

private:
    int m_index = 0;
};
