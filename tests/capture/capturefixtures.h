#pragma once
// Helpers shared by the capture tests: generated picture sequences for the file camera source,
// and an object that records the WebCamEvents posted to it.
#include "capture/webcamevent.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPainter>
#include <QPair>
#include <QString>
#include <QVariant>

namespace capturetest
{

// A picture whose centre 1280 x 720 area is green with a blue 16 x 16 marker in its top-left
// corner, on a red surround: a crop taken from the right offset starts with the marker.
inline QImage markedPicture(int width = 1920, int height = 1080, int frameNo = 0)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(QColor(200, 0, 0));
    QPainter p(&img);
    const int cw = std::min(1280, width), ch = std::min(720, height);
    const QRect centre((width - cw) / 2, (height - ch) / 2, cw, ch);
    p.fillRect(centre, QColor(0, 200, 0));
    p.fillRect(QRect(centre.topLeft(), QSize(16, 16)), QColor(0, 0, 220));
    // A frame number strip keeps frames of a sequence distinguishable.
    p.fillRect(QRect(0, height - 4, std::min(width, 4 * (frameNo + 1)), 4), Qt::white);
    return img;
}

// Writes `count` numbered PNG frames and returns the printf pattern that opens them.
inline QString writeSequence(const QString &dir, int count, int width = 1920, int height = 1080)
{
    QDir().mkpath(dir);
    for (int i = 0; i < count; ++i) {
        const QString name =
            QStringLiteral("%1/frame_%2.png").arg(dir).arg(i, 4, 10, QLatin1Char('0'));
        markedPicture(width, height, i).save(name, "PNG", 90);
    }
    return dir + QStringLiteral("/frame_%04d.png");
}

class EventRecorder : public QObject
{
public:
    QList<QPair<int, QVariant>> events;

    int count(int kind) const
    {
        int n = 0;
        for (const auto &e : events)
            n += e.first == kind ? 1 : 0;
        return n;
    }
    QVariant last(int kind) const
    {
        for (auto it = events.crbegin(); it != events.crend(); ++it) {
            if (it->first == kind)
                return it->second;
        }
        return {};
    }
    QStringList texts(int kind) const
    {
        QStringList out;
        for (const auto &e : events) {
            if (e.first == kind)
                out << e.second.toString();
        }
        return out;
    }

protected:
    void customEvent(QEvent *event) override
    {
        if (auto *e = dynamic_cast<WebCamEvent *>(event)) {
            events.append({e->kind(), e->payload()});
            e->accept();
        }
    }
};

} // namespace capturetest
