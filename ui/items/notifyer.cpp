#include "ui/items/notifyer.h"

Notifyer::Notifyer(QObject *parent) : QObject(parent) {}

void Notifyer::notifyAvailable()
{
    m_index = m_index <= 0 ? 1 : 0;
    emit bufferAvail(m_index);
}
