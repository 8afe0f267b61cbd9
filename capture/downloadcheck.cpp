/*
 * Decides whether a file downloaded from a camera may be kept and words the status line when it
 * may not. check() runs its tests in a fixed order and returns at the first that fails: size
 * limit, then declared length, then JPEG markers. declaredFits() and isWholeJpeg() are the pieces
 * check() uses, and callers can also use them alone, before a download or on a single picture.
 */
#include "capture/downloadcheck.h"

#include <QCoreApplication>

namespace DownloadCheck
{

namespace
{
// Gives tr() the translation context "DownloadCheck", so these strings are translated apart from
// any class's own.
struct DownloadCheckTr {
    Q_DECLARE_TR_FUNCTIONS(DownloadCheck)
};
} // namespace

bool declaredFits(qint64 declared, qint64 limit)
{
    // A negative `declared` (no size given) always fits here, so check() goes on to test the bytes
    // actually received.
    return declared <= limit;
}

bool isWholeJpeg(const QByteArray &bytes)
{
    if (bytes.size() < 4 || quint8(bytes[0]) != 0xFF || quint8(bytes[1]) != 0xD8)
        return false;
    // Steps `end` back over trailing zeros and 0xFF bytes until it sits just after an FF D9 pair;
    // e.g. ... FF D9 00 00 stops two bytes back and passes, and ... FF D9 FF stops one back and
    // passes. At most 64 KiB of padding is skipped.
    qsizetype end = bytes.size();
    // Padding after the end marker; a picture is never padded by more than a sector or so.
    while (end > 2 && bytes.size() - end < 64 * 1024 &&
           (bytes[end - 1] == '\0' || quint8(bytes[end - 1]) == 0xFF) &&
           !(quint8(bytes[end - 2]) == 0xFF && quint8(bytes[end - 1]) == 0xD9))
        --end;
    // `end >= 4` rejects a file that is only FF D8 FF D9 with nothing between the markers.
    return end >= 4 && quint8(bytes[end - 2]) == 0xFF && quint8(bytes[end - 1]) == 0xD9;
}

Verdict check(const QByteArray &bytes, qint64 declared, bool jpeg, qint64 limit)
{
    // The limit is tested first, so an oversized file is TooLarge even when its length matches
    // what was declared.
    if (!declaredFits(declared, limit) || bytes.size() > limit)
        return Verdict::TooLarge;
    // With 1000 bytes declared, 900 received give Short and 1100 give Long; a negative `declared`
    // skips both tests.
    if (declared >= 0 && bytes.size() < declared)
        return Verdict::Short;
    if (declared >= 0 && bytes.size() > declared)
        return Verdict::Long;
    if (jpeg && !isWholeJpeg(bytes))
        return Verdict::NotWholeJpeg;
    return Verdict::Whole;
}

QString message(Verdict verdict, const QString &fullName, qint64 limit)
{
    // A camera's name can be hundreds of characters long: the line keeps its ends.
    const QString name =
        fullName.size() > 64 ? fullName.left(30) + QChar(0x2026) + fullName.right(30) : fullName;
    switch (verdict) {
    case Verdict::TooLarge:
        return DownloadCheckTr::tr("The camera's file %1 is larger than %2 MB: it was not taken")
            .arg(name)
            .arg(limit / (1024 * 1024));
    case Verdict::Short:
        return DownloadCheckTr::tr(
                   "The camera sent less of %1 than it said the file holds: it was not taken")
            .arg(name);
    case Verdict::Long:
        return DownloadCheckTr::tr(
                   "The camera sent more of %1 than it said the file holds: it was not taken")
            .arg(name);
    case Verdict::NotWholeJpeg:
        return DownloadCheckTr::tr("The camera's picture %1 is not whole: it was not taken")
            .arg(name);
    case Verdict::Whole:
        break;
    }
    // Whole has no message, so it gets an empty string.
    return QString();
}

} // namespace DownloadCheck
