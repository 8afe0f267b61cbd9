#pragma once
#include <QObject>

// Tells a consumer that a shared picture buffer has been refilled. The index alternates 1, 0, 1,
// ... so a consumer that keeps two buffers can tell successive refills apart. Each instance is
// emitted from one thread only, so the index needs no lock.
class Notifyer : public QObject
{
    Q_OBJECT
public:
    explicit Notifyer(QObject *parent = nullptr) : QObject(parent) {}

    void notifyAvailable()
    {
        m_index = m_index <= 0 ? 1 : 0;
        emit bufferAvail(m_index);
    }

signals:
    void bufferAvail(int indx);

private:
    int m_index = 0;
};
