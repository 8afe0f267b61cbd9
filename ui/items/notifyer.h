#pragma once
#include <QObject>

#include <atomic>

// Tells a consumer that a shared picture buffer has been refilled. The index alternates 1, 0,
// 1, ... so a consumer that keeps two buffers can tell successive refills apart.
//
// The scope feed's instance is emitted from more than one thread (the camera thread and the
// timeline's scope worker), so the index advances atomically. Receivers on another thread get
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
    std::atomic<int> m_index{0};
};
