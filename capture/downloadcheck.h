#pragma once
#include <QByteArray>
#include <QString>

// Whether a file downloaded from a camera is whole, judged from its bytes and the size the camera
// declared before sending it. A camera can lie about either (a damaged card, a hostile device on
// the network), and a picture cut short decodes as a grey frame without a word, so a file that
// fails here never becomes a frame. Pure, so any thread (and the helper process) may call it.
namespace DownloadCheck
{

enum class Verdict {
    Whole,
    TooLarge,     // declared (or sent) more than the per-file limit
    Short,        // fewer bytes than declared
    Long,         // more bytes than declared
    NotWholeJpeg, // a JPEG without its start or its end marker
};

// `declared` < 0: the camera declared no size. `jpeg`: the file is to be a JPEG picture (by its
// name or its format); anything else (a RAW) must only have its declared size.
Verdict check(const QByteArray &bytes, qint64 declared, bool jpeg, qint64 limit);

// Before a download: whether a file of this declared size may be taken at all.
bool declaredFits(qint64 declared, qint64 limit);

// True when `bytes` run from a JPEG start marker to an end marker, allowing the padding some
// cameras add after it (zeros or 0xFF).
bool isWholeJpeg(const QByteArray &bytes);

// The status line's words for a verdict other than Whole (translated); `name` is the camera's
// file name.
QString message(Verdict verdict, const QString &name, qint64 limit);

} // namespace DownloadCheck
