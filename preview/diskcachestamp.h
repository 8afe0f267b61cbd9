#pragma once
#include <QByteArray>
#include <QFileInfo>

// What a disk-cache copy was made from, kept inside the copy itself as a JPEG comment: the
// source's size in bytes and its modification time. A copy counts only while both still match
// the source, so a picture replaced by an older-dated file (restored from a backup, copied with
// its dates kept) is read again instead of the stale copy being shown. Carried in the file, the
// record can never be out of step with the pixels it describes; a comment leaves the copy a
// JPEG that every reader takes.
namespace DiskCacheStamp
{

// The record of `source` as it stands (the caller decides when it was stat()ed).
QByteArray of(const QFileInfo &source);

// `jpeg` with `stamp` written into it, after its first application segment.
QByteArray attach(const QByteArray &jpeg, const QByteArray &stamp);

// The record written into `jpeg`, or empty when there is none. Reads the segments before the
// picture data only, and stops at anything malformed.
QByteArray read(const QByteArray &jpeg);

} // namespace DiskCacheStamp
