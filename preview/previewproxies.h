#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Display-size copies of freshly captured frames. The capture makes the whole picture anyway;
// a copy at the size the timing tab shows it, kept in memory, and the reduced copy of a large
// picture, written into the project's disk cache at once, let the first playback of a new shot
// skip the full decode of every frame. A copy counts only for the very file it was made from
// (size and modification time, as the disk cache records them). Every function is safe to call
// from any thread.
namespace PreviewProxies
{

// The size the timing tab's preview shows frames at; copies are made to fit it. An invalid
// size keeps no copies in memory.
void setDisplaySize(QSize size);
QSize displaySize();

// `picture` was just written at `path`: keeps its copies when `path` is a frame of the current
// project's captured pictures.
void keep(const QString &path, const QImage &picture);

// The copy of `path` made from the file recorded by `stamp`, when it covers `atLeast` in both
// directions; else a null picture.
QImage find(const QString &path, const QByteArray &stamp, QSize atLeast);

// Copies held in memory, and their bytes (budget: kMaxBytes; the oldest go first).
int count();
inline constexpr qint64 kMaxBytes = 128LL * 1024 * 1024;
void clear();

} // namespace PreviewProxies
