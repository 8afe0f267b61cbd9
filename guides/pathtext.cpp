/*
 * Writes guide points as text records and reads them back, with a bound on each stage. encode()
 * chains records(), qCompress at level 9 and Base64. uncompress() inflates the same
 * length-prefixed layout with its own bounded zlib loop. read() cuts the text at each ';' and
 * hands every record to readRecord, which builds points through MPathPoint::unclamped so that
 * stored coordinates are not pushed off the edges. readProblems() turns a ReadResult's counters
 * into one translated message.
 */
#include "guides/pathtext.h"

#include "guides/guideslog.h"

#include <QCoreApplication>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <zlib.h>

namespace PathText {

// Six significant digits lose precision on the way back: 1234.567 is written and read as 1234.57.
QString formatNumber(double v) { return QString::number(v, 'g', 6); }

QByteArray records(const QList<MPathPoint> &points)
{
    QString text;
    text.reserve(points.size() * 48);
    for (const MPathPoint &p : points) {
        // Each record carries all six coordinates, so a line point at (5, 120.5) writes
        // "1,5,120.5,0,0,0,0;".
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
    // Empty input is an empty text, not an error.
    if (compressed.isEmpty())
        return true;
    if (compressed.size() < 4)
        return false;
    const quint32 expected = qFromBigEndian<quint32>(compressed.constData());
    // Only the count and no stream: valid only when the count announces an empty text.
    if (compressed.size() == 4)
        return expected == 0;

    // The count in front is outside input: it only sizes the first buffer, within the limit.
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData() + 4));
    zs.avail_in = uInt(compressed.size() - 4);
    QByteArray out;
    // Example: a count of 10 starts at 64 bytes, and a count of 4 GiB starts at 1 MiB; the count
    // is never trusted further.
    out.resize(std::clamp<qsizetype>(qsizetype(expected), 64, qsizetype(1) << 20));
    qsizetype used = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        // A full buffer doubles up to MaxTextBytes (1 MiB reaches 16 MiB in four doublings); full
        // at the cap, the loop ends with Z_MEM_ERROR and the call fails.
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
        // No progress while output space remains means the input ran out mid-stream, so rc is not
        // Z_STREAM_END and the call fails.
        if (rc == Z_BUF_ERROR && zs.avail_out > 0)
            break; // the input ended before the stream did
        if (rc == Z_BUF_ERROR)
            rc = Z_OK; // only the output was full
    }
    inflateEnd(&zs);
    // A data error from zlib ends the loop the same way.
    if (rc != Z_STREAM_END) {
        qCDebug(lcGuides) << "Stored path data is corrupt or too large";
        return false;
    }
    // The text is cut to the bytes inflated; the count in front is not compared with them.
    out.truncate(used);
    *text = std::move(out);
    return true;
}

namespace
{
// Debug lines for refused records: the first few say which, the rest only count.
constexpr int ReportedRecords = 8;

// One record's fields, empty ones skipped (as they always were), at most eight looked at: more
// than seven is wrong whatever the rest holds.
int splitFields(QByteArrayView record, std::array<QByteArrayView, 8> &fields)
{
    int n = 0;
    qsizetype from = 0;
    // Empty fields are skipped, so "1,,2" gives two fields. Scanning stops at eight, so a record
    // with twenty fields returns 8 and is refused like any other wrong count.
    while (from <= record.size() && n < int(fields.size())) {
        qsizetype comma = record.indexOf(',', from);
        if (comma < 0)
            comma = record.size();
        if (comma > from)
            fields[size_t(n++)] = record.sliced(from, comma - from);
        from = comma + 1;
    }
    return n;
}

// The point of one record, or false (with the reason in the debug stream when `report`).
bool readRecord(QByteArrayView record, MPathPoint *point, bool report)
{
    std::array<QByteArrayView, 8> fields;
    if (splitFields(record, fields) != 7) {
        if (report)
            qCDebug(lcGuides).noquote()
                << "Wrong data passed to parsePathNode"
                << QLatin1Char('"') + QString::fromLatin1(record) + QLatin1Char('"');
        return false;
    }
    bool ok = false;
    // Spaces around a field are allowed.
    const int kind = fields[0].trimmed().toInt(&ok);
    // A kind this program does not know leaves the coordinates without meaning.
    if (!ok || !MPathPoint::isValidKind(kind)) {
        if (report) {
            qCDebug(lcGuides) << "Fail to read int";
            qCDebug(lcGuides).noquote()
                << "Wrong data passed to parsePathNode"
                << QLatin1Char('"') + QString::fromLatin1(record) + QLatin1Char('"');
        }
        return false;
    }
    std::array<double, 6> v{};
    for (size_t i = 0; i < 6; ++i) {
        double value = fields[i + 1].trimmed().toDouble(&ok);
        // Infinities are refused, while finite values beyond the limit are clamped, not refused:
        // 2e7 reads as 1e7.
        if (!ok || !std::isfinite(value) || !MPathPoint::limitCoordinate(value)) {
            if (report)
                qCDebug(lcGuides) << "Fail to read double";
            return false;
        }
        v[i] = value;
    }
    *point = MPathPoint::unclamped(kind, v);
    return true;
}
} // namespace

ReadResult read(const QByteArray &raw, int maxPoints, int maxRecords)
{
    ReadResult r;
    r.pointLimit = maxPoints;
    r.recordLimit = maxRecords;
    // Anything after the first zero byte is ignored.
    const qsizetype zero = raw.indexOf('\0');
    const QByteArrayView text = zero < 0 ? QByteArrayView(raw) : QByteArrayView(raw).first(zero);
    // Records are read straight from the bytes: no list of millions of pieces is ever made.
    int records = 0;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype end = text.indexOf(';', from);
        if (end < 0)
            end = text.size();
        const QByteArrayView record = text.sliced(from, end - from);
        from = end + 1;
        // A trailing ';' or ";;" gives empty records, which are skipped and not counted.
        if (record.isEmpty())
            continue;
        // The limits are checked only when another nonempty record exists, so exactly maxPoints
        // records followed by the end of the text do not count as truncated.
        if (int(r.points.size()) >= maxPoints || records >= maxRecords) {
            r.truncated = true;
            break;
        }
        // Refused records count toward maxRecords too, so a text of bad records stops there.
        ++records;
        MPathPoint p;
        // All refused records are counted, but only the first ReportedRecords are described in the
        // debug stream.
        if (readRecord(record, &p, r.refused < ReportedRecords))
            r.points.append(p);
        else
            ++r.refused;
    }
    return r;
}

QList<MPathPoint> parse(const QByteArray &raw)
{
    return read(raw).points;
}

QString readProblems(const ReadResult &r)
{
    QStringList parts;
    if (r.refused > 0)
        parts << QCoreApplication::translate("Curves", "%n damaged guide path record(s) left out",
                                             nullptr, r.refused);
    // A truncation with the point limit reached is reported as too many points; any other
    // truncation came from the record limit.
    if (r.truncated && r.points.size() >= r.pointLimit)
        parts << QCoreApplication::translate("Curves", "the guide paths hold more than %1 points: "
                                                       "only the first %1 were loaded")
                     .arg(r.pointLimit);
    else if (r.truncated)
        parts << QCoreApplication::translate("Curves", "reading the guide paths stopped after %1 "
                                                       "records")
                     .arg(r.recordLimit);
    if (parts.isEmpty())
        return {};
    QString text = parts.join(QStringLiteral("; "));
    // Only the first part is capitalized: with nothing refused, the text starts "The guide paths
    // hold…", and a part starting with a digit stays as it is.
    text[0] = text[0].toUpper();
    return text;
}

} // namespace PathText
