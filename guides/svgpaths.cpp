/*
 * Turns SVG path data into MPathPoint lists. parsePathData runs a one-shot PathDataParser over one
 * "d" string, and importDocument streams an XML document and appends the points of each path
 * element's "d" attribute. The parser walks the string with a single cursor: it reads a command
 * letter, then as many argument groups as follow it. Each group updates the current point, the
 * subpath start and the last control points, which S, T and Z read back. Arcs become one to four
 * cubics, and one point budget is handed from the document down to each path.
 */
#include "guides/svgpaths.h"

#include "guides/guideslog.h"

#include <QXmlStreamReader>

#include <cmath>
#include <cstring>

namespace SvgPaths {

namespace {

// Defaults to the origin, so a relative first command such as "m 5 5" starts from (0,0).
struct Pt
{
    double x = 0, y = 0;
};

// Single use: run() consumes the string from the cursor, and all state lives in the fields below,
// shared by every command handler.
class PathDataParser
{
public:
    PathDataParser(QStringView d, int maxPoints) : s(d), limit(maxPoints) {}
    bool truncated = false;

    QList<MPathPoint> run()
    {
        while (true) {
            skipSpaces();
            if (i >= s.size())
                break;
            // Checked before a command is read, so a limit of zero returns no points and reports
            // truncation whenever any data remains.
            if (points.size() >= limit) {
                truncated = true;
                break;
            }
            const QChar c = s[i];
            if (!c.isLetter()) {
                // Numbers without a command before them (or after Z): an error, stop here.
                break;
            }
            ++i;
            // Rejects non-ASCII letters before the narrowing to char below could turn one into a
            // command letter.
            if (c.unicode() >= 128)
                break;
            const char up = char(c.toUpper().unicode());
            // Z adds no point and takes no arguments; it only moves the current point back to the
            // last subpath start.
            if (up == 'Z') {
                cur = start;
                prev = 'Z';
                continue;
            }
            if (!std::strchr("MLHVCSQTA", up))
                break; // an unknown command ends the data
            // A command applies to as many complete groups as follow it, at least one.
            bool any = false;
            // The original letter lets group() tell relative (lower case) from absolute, and !any
            // marks the first group. Example: "M 10 20 30 40" gives a Move to (10,20), then a Line
            // to (30,40).
            while (group(char(c.unicode()), up, !any)) {
                any = true;
                skipSeparator();
                // Another group is tried only when a number starts after the separator; a letter
                // ends this command and the outer loop reads it.
                if (!atNumberStart())
                    break;
                if (points.size() >= limit) {
                    truncated = true; // more groups follow
                    break;
                }
            }
            // Stops on a command with no complete group or a broken one. The points already added
            // stay.
            if (!any || failed)
                break;
        }
        return points;
    }

private:
    QStringView s;
    int limit = 0;
    qsizetype i = 0;
    bool failed = false;
    Pt cur, start;
    Pt lastCubic, lastQuad; // second control of the last cubic, control of the last quadratic
    // Upper-case letter of the last command applied; S and T reflect a stored control point only
    // after a curve of their own family.
    char prev = 0;
    QList<MPathPoint> points;

    void skipSpaces()
    {
        while (i < s.size() && (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\n' || s[i] == u'\r'
                                || s[i] == u'\f'))
            ++i;
    }
    void skipSeparator()
    {
        skipSpaces();
        if (i < s.size() && s[i] == u',') {
            ++i;
            skipSpaces();
        }
    }
    // A loose one-character test that only decides whether another group is tried; number() does
    // the real check, and a failure there ends parsing.
    bool atNumberStart() const
    {
        if (i >= s.size())
            return false;
        const QChar c = s[i];
        return c.isDigit() || c == u'-' || c == u'+' || c == u'.';
    }
    bool isDigitAt(qsizetype k) const
    {
        return k < s.size() && s[k] >= u'0' && s[k] <= u'9';
    }

    // An SVG number: sign, digits with at most one point, an exponent only when digits follow.
    bool number(double *out)
    {
        // The separator is optional, so "10,20", "10 20" and "10-20" all read as two numbers, and
        // "1.2.3" reads as 1.2 and .3.
        skipSeparator();
        const qsizetype begin = i;
        qsizetype k = i;
        if (k < s.size() && (s[k] == u'-' || s[k] == u'+'))
            ++k;
        bool digits = false;
        while (isDigitAt(k)) {
            ++k;
            digits = true;
        }
        if (k < s.size() && s[k] == u'.') {
            ++k;
            while (isDigitAt(k)) {
                ++k;
                digits = true;
            }
        }
        if (!digits)
            return false;
        // The exponent is taken only with digits after it: in "1e" the number is 1, and the "e"
        // then ends parsing as an unknown command.
        if (k < s.size() && (s[k] == u'e' || s[k] == u'E')) {
            qsizetype e = k + 1;
            if (e < s.size() && (s[e] == u'-' || s[e] == u'+'))
                ++e;
            if (isDigitAt(e)) {
                while (isDigitAt(e))
                    ++e;
                k = e;
            }
        }
        bool ok = false;
        double v = s.sliced(begin, k - begin).toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return false; // out of the double range: treated as an error in the data
        // Applies to every value read, including arc radii and rotation.
        MPathPoint::limitCoordinate(v);
        i = k;
        *out = v;
        return true;
    }

    // Flags are single characters, so "A5 5 0 1110 10" reads the flags 1 and 1, then the end point
    // (10,10).
    bool flag(bool *out)
    {
        skipSeparator();
        if (i < s.size() && (s[i] == u'0' || s[i] == u'1')) {
            *out = s[i] == u'1';
            ++i;
            return true;
        }
        return false;
    }

    bool numbers(double *out, int n)
    {
        for (int k = 0; k < n; ++k)
            if (!number(out + k))
                return false;
        return true;
    }

    // Sums and reflections can leave the range even when their inputs were within it, so derived
    // coordinates pass through the same limit as read ones.
    static double limited(double v)
    {
        MPathPoint::limitCoordinate(v);
        return v;
    }
    // Example: cur (10,20) and offset (5,-5) give (15,15).
    Pt absolute(bool relative, double x, double y) const
    {
        return relative ? Pt{limited(cur.x + x), limited(cur.y + y)} : Pt{x, y};
    }

    void add(int kind, double v1, double v2, double v3 = 0, double v4 = 0, double v5 = 0,
             double v6 = 0)
    {
        points.append(MPathPoint(kind, v1, v2, v3, v4, v5, v6));
    }

    // Reads and applies one argument group; false (nothing added) when it is incomplete.
    bool group(char c, char up, bool firstGroup)
    {
        const bool rel = c != up;
        double a[7];
        switch (up) {
        case 'M':
        case 'L': {
            if (!numbers(a, 2))
                return fail();
            const Pt p = absolute(rel, a[0], a[1]);
            if (up == 'M' && firstGroup) {
                // The first pair after M starts a subpath; further pairs are lines.
                add(MPathPoint::Move, p.x, p.y);
                start = p;
                prev = 'M';
            } else {
                add(MPathPoint::Line, p.x, p.y);
                prev = 'L';
            }
            cur = p;
            return true;
        }
        // Only one coordinate changes; the other is carried over from cur.
        case 'H':
        case 'V': {
            if (!numbers(a, 1))
                return fail();
            Pt p = cur;
            if (up == 'H')
                p.x = rel ? limited(cur.x + a[0]) : a[0];
            else
                p.y = rel ? limited(cur.y + a[0]) : a[0];
            add(MPathPoint::Line, p.x, p.y);
            cur = p;
            prev = up;
            return true;
        }
        case 'C': {
            if (!numbers(a, 6))
                return fail();
            const Pt c1 = absolute(rel, a[0], a[1]);
            const Pt c2 = absolute(rel, a[2], a[3]);
            const Pt p = absolute(rel, a[4], a[5]);
            cubic(c1, c2, p);
            return true;
        }
        case 'S': {
            if (!numbers(a, 4))
                return fail();
            // Example: a C whose second control was (8,6) and which ended at (10,10) gives a first
            // control of (12,14). After any other command the first control is cur.
            const Pt c1 = (prev == 'C' || prev == 'S') ? reflect(lastCubic) : cur;
            const Pt c2 = absolute(rel, a[0], a[1]);
            const Pt p = absolute(rel, a[2], a[3]);
            cubic(c1, c2, p);
            // Overrides the 'C' that cubic() set; both count as cubic for a following S.
            prev = 'S';
            return true;
        }
        case 'Q': {
            if (!numbers(a, 4))
                return fail();
            quad(absolute(rel, a[0], a[1]), absolute(rel, a[2], a[3]));
            return true;
        }
        case 'T': {
            if (!numbers(a, 2))
                return fail();
            const Pt c = (prev == 'Q' || prev == 'T') ? reflect(lastQuad) : cur;
            quad(c, absolute(rel, a[0], a[1]));
            prev = 'T';
            return true;
        }
        case 'A': {
            bool large = false, sweep = false;
            // Radii and rotation, two flags, then the end point; any missing piece fails the whole
            // group.
            if (!numbers(a, 3) || !flag(&large) || !flag(&sweep) || !numbers(a + 3, 2))
                return fail();
            arc(a[0], a[1], a[2], large, sweep, absolute(rel, a[3], a[4]));
            prev = 'A';
            return true;
        }
        default:
            return fail();
        }
    }

    // Lets run() stop at an incomplete trailing group instead of going on: in "L 1 2 3 Z" the Z is
    // never applied.
    bool fail()
    {
        failed = true;
        return false;
    }

    Pt reflect(Pt p) const { return {limited(2 * cur.x - p.x), limited(2 * cur.y - p.y)}; }

    // Stores the second control for a following S; callers that need another letter in prev
    // overwrite it afterwards.
    void cubic(Pt c1, Pt c2, Pt p)
    {
        add(MPathPoint::Cubic, c1.x, c1.y, c2.x, c2.y, p.x, p.y);
        lastCubic = c2;
        cur = p;
        prev = 'C';
    }

    void quad(Pt c, Pt p)
    {
        add(MPathPoint::Quad, c.x, c.y, p.x, p.y);
        lastQuad = c;
        cur = p;
        prev = 'Q';
    }

    // Endpoint to centre conversion, then one cubic per part of at most a quarter turn.
    void arc(double rx, double ry, double rotationDegrees, bool large, bool sweep, Pt end)
    {
        // cur moves to the end before any early return, so the next command always continues from
        // the arc's end.
        const Pt from = cur;
        cur = end;
        if (from.x == end.x && from.y == end.y)
            return; // equal end points: the arc is omitted
        rx = std::abs(rx);
        ry = std::abs(ry);
        if (rx == 0 || ry == 0) {
            add(MPathPoint::Line, end.x, end.y); // a zero radius: a straight line
            return;
        }
        const double phi = rotationDegrees * M_PI / 180.0;
        const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
        // Half the chord, rotated into the ellipse's axes: (x1p, y1p) is the start point relative
        // to the chord midpoint.
        const double dx2 = (from.x - end.x) / 2.0, dy2 = (from.y - end.y) / 2.0;
        const double x1p = cosPhi * dx2 + sinPhi * dy2;
        const double y1p = -sinPhi * dx2 + cosPhi * dy2;
        // Radii too small to span the chord are scaled up evenly until they just do: from (0,0) to
        // (10,0) with radius 2, lambda is 6.25 and both radii become 5.
        const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
        if (lambda > 1) {
            const double root = std::sqrt(lambda);
            rx *= root;
            ry *= root;
        }
        const double rx2 = rx * rx, ry2 = ry * ry;
        const double num = rx2 * ry2 - rx2 * y1p * y1p - ry2 * x1p * x1p;
        const double den = rx2 * y1p * y1p + ry2 * x1p * x1p;
        // Rounding after the scaling can make num slightly negative, hence the clamp at zero.
        double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
        // Two centres fit the radii; the flags choose one, and equal flags take the opposite sign.
        if (large == sweep)
            coef = -coef;
        const double cxp = coef * rx * y1p / ry;
        const double cyp = -coef * ry * x1p / rx;
        const double cx = cosPhi * cxp - sinPhi * cyp + (from.x + end.x) / 2.0;
        const double cy = sinPhi * cxp + cosPhi * cyp + (from.y + end.y) / 2.0;
        const double theta1 = std::atan2((y1p - cyp) / ry, (x1p - cxp) / rx);
        const double theta2 = std::atan2((-y1p - cyp) / ry, (-x1p - cxp) / rx);
        double delta = theta2 - theta1;
        // The sweep flag fixes the sign of delta. Example: from (0,0) to (10,0) with radius 5 and
        // sweep 1, the centre is (5,0), theta1 is π and theta2 is 0. The delta of -π becomes π.
        if (!sweep && delta > 0)
            delta -= 2 * M_PI;
        else if (sweep && delta < 0)
            delta += 2 * M_PI;
        // The 0.001 keeps an exact quarter turn or full turn from rounding up to one more piece.
        // The half turn above gives ceil(π / 1.5718) = 2 pieces.
        const double parts = std::ceil(std::abs(delta) / (M_PI / 2 + 0.001));
        // A NaN fails !(parts >= 1); a delta within a full turn gives at most 4 parts.
        if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(delta) || !(parts >= 1)
            || parts > 4) {
            add(MPathPoint::Line, end.x, end.y); // numerically degenerate: keep the end point
            return;
        }
        const int n = int(parts);
        const double step = delta / n;
        // Control-point distance for a unit-circle piece of angle step; a quarter turn gives about
        // 0.5523.
        const double t = 8.0 / 3.0 * std::pow(std::sin(step / 4), 2) / std::sin(step / 2);
        auto map = [&](double px, double py) {
            return Pt{limited(cx + rx * cosPhi * px - ry * sinPhi * py),
                      limited(cy + rx * sinPhi * px + ry * cosPhi * py)};
        };
        for (int k = 0; k < n; ++k) {
            const double a1 = theta1 + k * step, a2 = a1 + step;
            const double cos1 = std::cos(a1), sin1 = std::sin(a1);
            const double cos2 = std::cos(a2), sin2 = std::sin(a2);
            const Pt c1 = map(cos1 - t * sin1, sin1 + t * cos1);
            const Pt c2 = map(cos2 + t * sin2, sin2 - t * cos2);
            // The last piece ends exactly at end, so rounding in the angles cannot move the arc's
            // end point.
            const Pt p = k == n - 1 ? end : map(cos2, sin2);
            if (!std::isfinite(t) || std::isnan(c1.x) || std::isnan(c1.y) || std::isnan(c2.x)
                || std::isnan(c2.y)) {
                add(MPathPoint::Line, p.x, p.y);
                continue;
            }
            add(MPathPoint::Cubic, c1.x, c1.y, c2.x, c2.y, p.x, p.y);
        }
    }
};

} // namespace

QList<MPathPoint> parsePathData(QStringView d, int maxPoints, bool *truncated)
{
    PathDataParser parser(d, maxPoints);
    QList<MPathPoint> points = parser.run();
    // An arc adds several points for one group: the last group may pass the limit.
    if (points.size() > maxPoints) {
        points.resize(maxPoints);
        parser.truncated = true;
    }
    if (truncated)
        *truncated = parser.truncated;
    return points;
}

// Reads every token even after the limits are reached, so a well-formedness error anywhere in the
// document still fails the import.
Import importDocument(const QByteArray &svg, int maxPaths, int maxPoints)
{
    Import result;
    QXmlStreamReader xml(svg);
    xml.setNamespaceProcessing(false);
    int depth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        // Skips the root element even when it is named path. Without namespace processing, a
        // prefixed name such as "svg:path" does not match. Paths beyond maxPaths are skipped
        // without setting truncated.
        if (depth == 1 || xml.qualifiedName() != QLatin1String("path")
            || result.pathElements >= maxPaths)
            continue;
        // Once the point budget is spent, each further path marks the import truncated without
        // counting toward pathElements.
        if (result.points.size() >= maxPoints) {
            result.truncated = true;
            continue;
        }
        // Counted before its attributes are checked, so a path without "d" still uses up one of
        // maxPaths.
        ++result.pathElements;
        const QXmlStreamAttributes attrs = xml.attributes();
        if (attrs.isEmpty()) {
            qCDebug(lcGuides) << "Path has no attributes";
            continue;
        }
        bool found = false;
        for (const QXmlStreamAttribute &a : attrs) {
            if (a.qualifiedName() == QLatin1String("d")) {
                bool cut = false;
                // Passes only the remaining budget, so the total never exceeds maxPoints; only the
                // first "d" attribute is read.
                result.points +=
                    parsePathData(a.value(), maxPoints - int(result.points.size()), &cut);
                result.truncated = result.truncated || cut;
                found = true;
                break;
            }
        }
        if (!found)
            qCDebug(lcGuides) << "Path has no id or path data";
    }
    // Discards everything read so far, so a failed import never carries partial points.
    if (xml.hasError()) {
        result.error = xml.errorString();
        result.line = xml.lineNumber();
        result.column = xml.columnNumber();
        result.points.clear();
        result.pathElements = 0;
        result.truncated = false;
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace SvgPaths
