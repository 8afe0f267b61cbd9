/*
 * Flips the shared index between 0 and 1 and announces the new value.
 */
#include "ui/items/notifyer.h"

Notifyer::Notifyer(QObject *parent) : QObject(parent) {}

void Notifyer::notifyAvailable()
{
    int index = m_index.load();
    while (!m_index.compare_exchange_weak(index, index <= 0 ? 1 : 0)) {
    }
    emit bufferAvail(index <= 0 ? 1 : 0);
}
