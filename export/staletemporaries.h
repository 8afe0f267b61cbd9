#pragma once
#include <QString>

// Temporary files that exports killed mid-way left behind (kill -9, a power cut): an export
// writes ".zvexport-XXXXXX" beside its target and renames it into place, so a run that never
// reached the rename leaves a hidden file of up to the whole film's size.
//
// The next export to the same folder removes such a file when nothing else can be writing it:
// it carries the exports' own prefix, it was last written before this process started (so no
// export of this run made it), and no process on the system holds it open (another program's
// export to the same folder, still running, keeps its file).
namespace StaleTemporaries
{

// The prefix of every export's temporary file.
inline constexpr char Prefix[] = ".zvexport-";

// Removes the stale temporary files of `folder`, the first time this run writes there; returns
// how many were removed.
int sweep(const QString &folder);

// When this process started, in seconds since the epoch.
qint64 processStart();

} // namespace StaleTemporaries
