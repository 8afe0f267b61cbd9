/*
 * Free functions over file names and paths: suffix checks against two fixed lists, turning one
 * picked file's base name into a name filter that lists its numbered siblings, filtering dropped
 * URLs down to local pictures, and building the stored names of imported files. sequenceOf chains
 * nameMask and listMatching, and both listings end in NaturalOrder::sort. Only freeName and the
 * listings touch the file system.
 */
#include "import/pictureimport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "core/naturalorder.h"

namespace PictureImport
{

const QStringList &acceptedSuffixes()
{
    static const QStringList suffixes{QStringLiteral("png"),  QStringLiteral("jpg"),
                                      QStringLiteral("jpeg"), QStringLiteral("webp"),
                                      QStringLiteral("crw"),  QStringLiteral("cr2"),
                                      QStringLiteral("jfif")};
    return suffixes;
}

QString patternList()
{
    QString out;
    for (const QString &s : acceptedSuffixes())
        out += QStringLiteral(" *.") + s;
    return out;
}

bool isAcceptedSuffix(const QString &suffix)
{
    // Lower-casing lets "PNG" match while the list itself stays lower case.
    return acceptedSuffixes().contains(suffix.toLower());
}

bool isRawSuffix(const QString &suffix)
{
    return rawSuffixes().contains(suffix.toLower());
}

const QStringList &rawSuffixes()
{
    // The Canon files imported from the dialog, and those a tethered camera keeps beside its
    // frames (the RAW library develops them all).
    static const QStringList suffixes = {
        QStringLiteral("crw"), QStringLiteral("cr2"), QStringLiteral("cr3"), QStringLiteral("nef"),
        QStringLiteral("nrw"), QStringLiteral("arw"), QStringLiteral("srf"), QStringLiteral("sr2"),
        QStringLiteral("dng"), QStringLiteral("orf"), QStringLiteral("rw2"), QStringLiteral("raf"),
        QStringLiteral("pef"), QStringLiteral("srw"), QStringLiteral("3fr"), QStringLiteral("iiq"),
        QStringLiteral("x3f")};
    return suffixes;
}

QString nameMask(const QString &baseName)
{
    // A base name without a digit gives the empty text, which sequenceOf takes to mean the file
    // stands alone.
    if (!baseName.contains(QRegularExpression(QStringLiteral("\\d"))))
        return {};
    QString s = baseName;
    for (QChar &c : s) {
        if (c.isDigit() || QStringView(u"-!&?%+=|^$#@;,").contains(c))
            c = QLatin1Char(' ');
    }
    const bool leading = s.startsWith(QLatin1Char(' '));
    const bool trailing = s.endsWith(QLatin1Char(' '));
    // simplified() trims both ends and collapses inner runs to one space, so "IMG 0001 final"
    // becomes "IMG final" and then "IMG*final"; the flags restore a single edge space, so
    // "shot-0001" ends as "shot " and then "shot*".
    s = s.simplified();
    if (s.isEmpty())
        return QStringLiteral("*");
    if (leading)
        s.prepend(QLatin1Char(' '));
    if (trailing)
        s.append(QLatin1Char(' '));
    // Name-filter wildcards in the picked name would widen the match beyond its sequence.
    s.replace(QLatin1Char('['), QLatin1Char('?')).replace(QLatin1Char(']'), QLatin1Char('?'));
    return s.replace(QLatin1Char(' '), QLatin1Char('*'));
}

QStringList listMatching(const QString &folder, const QString &filter)
{
    QStringList out;
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList({filter}, QDir::Files | QDir::Readable, QDir::NoSort);
    out.reserve(entries.size());
    for (const QFileInfo &fi : entries)
        out << fi.absoluteFilePath();
    NaturalOrder::sort(out);
    return out;
}

QStringList sequenceOf(const QString &picked)
{
    const QFileInfo fi(picked);
    const QString mask = nameMask(fi.completeBaseName());
    if (mask.isEmpty())
        return {fi.absoluteFilePath()};
    QStringList files = listMatching(fi.absolutePath(), mask + QLatin1Char('.') + fi.suffix());
    // The picked file always belongs to its own sequence, whatever the file system matched.
    if (!files.contains(fi.absoluteFilePath()))
        files.prepend(fi.absoluteFilePath());
    return files;
}

QStringList localPictures(const QList<QUrl> &urls)
{
    QStringList out;
    QSet<QString> seen;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo fi(url.toLocalFile());
        if (!fi.isFile() || !fi.isReadable() || !isAcceptedSuffix(fi.suffix()))
            continue;
        const QString path = fi.absoluteFilePath();
        // The same file reached through two URLs is kept once, keyed by its absolute path.
        if (!seen.contains(path)) {
            seen.insert(path);
            out << path;
        }
    }
    NaturalOrder::sort(out);
    return out;
}

QString storedSuffix(const QString &sourceSuffix)
{
    if (isRawSuffix(sourceSuffix) ||
        sourceSuffix.compare(QLatin1String("jfif"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("jpg");
    return sourceSuffix;
}

namespace
{
QString positionText(int position)
{
    // Pads with zeros and keeps the last six characters: position 3 gives "000003".
    return (QStringLiteral("00000000") + QString::number(position)).right(6);
}
} // namespace

QString fullName(int position, const QString &stamp, const QString &suffix)
{
    return QStringLiteral("frame_norm_") + positionText(position) + QLatin1Char('_') + stamp +
           QLatin1Char('.') + suffix;
}

QString thumbName(int position, const QString &stamp)
{
    return QStringLiteral("frame_mini_") + positionText(position) + QLatin1Char('_') + stamp +
           QStringLiteral(".jpg");
}

QSize thumbnailBox(double scale)
{
    // Scale 1.5 gives 135 x 90; a scale small enough to truncate to 0 still yields at least 1 x 1.
    return QSize(qMax(1, int(90 * scale)), qMax(1, int(60 * scale)));
}

QString freeName(const QString &folder, const QString &wanted)
{
    const QString dir = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (!QFileInfo::exists(dir + wanted))
        return wanted;
    // Only a dot after the first character splits off a suffix: for "a.png" the names "a_1.png",
    // "a_2.png" and so on are tried, while ".hidden" becomes ".hidden_1".
    const qsizetype dot = wanted.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? wanted.left(dot) : wanted;
    const QString suffix = dot > 0 ? wanted.mid(dot) : QString();
    // The loop has no bound; it stops at the first name that does not exist.
    for (int k = 1;; ++k) {
        const QString candidate = base + QLatin1Char('_') + QString::number(k) + suffix;
        if (!QFileInfo::exists(dir + candidate))
            return candidate;
    }
}

} // namespace PictureImport
