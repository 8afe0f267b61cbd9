/*
 * Carries a kind as its QEvent type plus a payload, posted across threads to one receiver.
 */
#include "capture/webcamevent.h"

#include <QCoreApplication>

WebCamEvent::WebCamEvent(int kind, const QVariant &payload)
    : QEvent(QEvent::Type(kind)), m_payload(payload)
{
}

WebCamEvent::~WebCamEvent() = default;

void WebCamEvent::post(QObject *receiver, int kind, const QVariant &payload, int priority)
{
    // A null receiver returns before any event is allocated.
    if (!receiver)
        return;
    QCoreApplication::postEvent(receiver, new WebCamEvent(kind, payload), priority);
}

bool WebCamEvent::isWebCamEvent(const QEvent *event)
{
    return event && dynamic_cast<const WebCamEvent *>(event) != nullptr;
}
