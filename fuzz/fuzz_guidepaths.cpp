// libFuzzer target for the guide paths' stored form and the SVG import: any byte string must
// give points whose every value is a finite number, whose anchors match their kind, and whose
// stored text reads back to the same text.
//
// The first byte picks the reader: 0 stored text, 1 the compressed stored value, 2 an SVG
// document, 3 one SVG "d" value; the rest is its input. The stored text is read with small
// limits, so the bombs among the seeds (megabytes of records from a few kilobytes) exercise the
// limits without making every run read a quarter of a million points.
#include "guides/mpathpoint.h"
#include "guides/pathtext.h"
#include "guides/svgpaths.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
constexpr int FuzzPoints = 2000;
constexpr int FuzzRecords = 4000;

void check(const QList<MPathPoint> &points)
{
    for (const MPathPoint &p : points) {
        if (!MPathPoint::isValidKind(p.id))
            std::abort();
        for (double c : p.v)
            if (!std::isfinite(c))
                std::abort();
        const int a = MPathPoint::anchorIndex(p.id);
        if (p.x != p.v[size_t(a)] || p.y != p.v[size_t(a) + 1])
            std::abort();
    }
    // Stored and read back, the text is a fixed point.
    const QByteArray text = PathText::records(points);
    const QList<MPathPoint> again = PathText::parse(text);
    if (again.size() != points.size() || PathText::records(again) != text)
        std::abort();
}

// Reading stays within its limits, and what it keeps is sound.
void checkRead(const QByteArray &text)
{
    const PathText::ReadResult r = PathText::read(text, FuzzPoints, FuzzRecords);
    if (r.points.size() > FuzzPoints || r.points.size() + r.refused > FuzzRecords)
        std::abort();
    check(r.points);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("zv.guides.debug=false"));
        return true;
    }();
    (void)quiet;
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    switch (data[0] & 3) {
    case 0:
        checkRead(input);
        break;
    case 1: {
        QByteArray text;
        if (PathText::uncompress(input, &text))
            checkRead(text);
        else if (!text.isEmpty())
            std::abort();
        break;
    }
    case 2: {
        const SvgPaths::Import imported =
            SvgPaths::importDocument(input, SvgPaths::MaxPaths, FuzzPoints);
        if (!imported.ok && !imported.points.isEmpty())
            std::abort();
        if (imported.pathElements > SvgPaths::MaxPaths || imported.points.size() > FuzzPoints)
            std::abort();
        check(imported.points);
        break;
    }
    default:
        check(SvgPaths::parsePathData(QString::fromUtf8(input)));
        break;
    }
    return 0;
}
