#include "guides/pathtext.h"

#include "guides/guideslog.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <zlib.h>

namespace PathText {

QString formatNumber(double v) { return QString::number(v, 'g', 6); }

QByteArray records(const QList<MPathPoint> &points)
{
    QString text;
    text.reserve(points.size() * 48);
    for (const MPathPoint &p : points) {
        text += QString::number(p.id);
        for (double c : p.v) {
            text += QLatin1Char(',');
            text += formatNumber(c);
        }
        text += QLatin1Char(';');
    }
    return text.toLatin1();
}

QString encode(const QList<MPathPoint> &points)
{
    return QString::fromLatin1(qCompress(records(points), 9).toBase64());
}

bool uncompress(const QByteArray &compressed, QByteArray *text)
{
    text->clear();
    if (compressed.isEmpty())
        return true;
    if (compressed.size() < 4)
        return false;
    const quint32 expected = qFromBigEndian<quint32>(compressed.constData());
    if (compressed.size() == 4)
        return expected == 0;

    // The count in front is outside input: it only sizes the first buffer, within the limit.
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData() + 4));
    zs.avail_in = uInt(compressed.size() - 4);
    QByteArray out;
    out.resize(std::clamp<qsizetype>(qsizetype(expected), 64, qsizetype(1) << 20));
    qsizetype used = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (used == out.size()) {
            if (out.size() >= MaxTextBytes) {
                rc = Z_MEM_ERROR;
                break;
            }
            out.resize(qMin(out.size() * 2, MaxTextBytes));
        }
        zs.next_out = reinterpret_cast<Bytef *>(out.data() + used);
        zs.avail_out = uInt(out.size() - used);
        rc = inflate(&zs, Z_NO_FLUSH);
        used = out.size() - qsizetype(zs.avail_out);
        if (rc == Z_BUF_ERROR && zs.avail_out > 0)
            break; // the input ended before the stream did
        if (rc == Z_BUF_ERROR)
            rc = Z_OK; // only the output was full
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        qCDebug(lcGuides) << "Stored path data is corrupt or too large";
        return false;
    }
    out.truncate(used);
    *text = std::move(out);
    return true;
}

QList<MPathPoint> parse(const QByteArray &raw)
{
    const qsizetype zero = raw.indexOf('\0');
    const QString text = QString::fromLatin1(zero < 0 ? raw : raw.left(zero));
    QList<MPathPoint> points;
    const QStringList parts = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    points.reserve(parts.size());
    for (const QString &part : parts) {
        MPathPoint p(MPathPoint::Move, 5, 5, 5, 5, 5, 5);
        const QStringList fields = part.split(QLatin1Char(','), Qt::SkipEmptyParts);
        bool wellFormed = fields.size() == 7;
        int kind = -1;
        std::array<double, 6> v{};
        if (wellFormed) {
            bool ok = false;
            kind = fields.at(0).trimmed().toInt(&ok);
            if (!ok) {
                qCDebug(lcGuides) << "Fail to read int";
                kind = -1;
            }
            for (int i = 0; i < 6; ++i) {
                double value = fields.at(i + 1).trimmed().toDouble(&ok);
                if (!ok || !std::isfinite(value)) {
                    qCDebug(lcGuides) << "Fail to read double";
                    value = -1;
                }
                MPathPoint::limitCoordinate(value);
                v[size_t(i)] = value;
            }
            // A kind this program does not know leaves the coordinates without meaning.
            wellFormed = MPathPoint::isValidKind(kind);
        }
        if (wellFormed) {
            p.id = kind;
            p.v = v;
            p.refreshAnchor();
        } else {
            qCDebug(lcGuides).noquote() << "Wrong data passed to parsePathNode"
                                        << QLatin1Char('"') + part + QLatin1Char('"');
        }
        points.append(p);
    }
    return points;
}

} // namespace PathText
