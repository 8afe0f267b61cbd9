#pragma once
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

// The rules of picture import that need no window and no thread: which files are pictures to
// import, how a numbered sequence is found from one of its files, which pictures a clipboard or a
// drop carries, and what the imported files are called. Pure functions: safe on any thread.
namespace PictureImport
{

// The accepted suffixes in lower case: png, jpg, jpeg, webp, crw, cr2, jfif.
const QStringList &acceptedSuffixes();
// The same as the dialog's name patterns: " *.png *.jpg *.jpeg *.webp *.crw *.cr2 *.jfif".
QString patternList();
// Case-insensitive.
bool isAcceptedSuffix(const QString &suffix);
bool isRawSuffix(const QString &suffix);
// The RAW suffixes, lower case ("raw" is not one: too many formats share it).
const QStringList &rawSuffixes();

// The name filter that finds the other files of a numbered sequence from one base name, or the
// empty text when the base name holds no digit (then the file stands alone).
// "shot-0001" -> "shot*", "IMG 0001 final" -> "IMG*final", "0001" -> "*", "a 1b" -> "a*b".
QString nameMask(const QString &baseName);
// The files of `folder` whose names match `filter` ("shot*.png"), as absolute paths in name
// order, numbers compared as numbers. Regular files only.
QStringList listMatching(const QString &folder, const QString &filter);
// The sequence `picked` belongs to: every file of its folder matching its name mask and suffix.
// A name without digits gives the file alone.
QStringList sequenceOf(const QString &picked);

// The pictures among `urls`: local files (other schemes are ignored) that exist, are readable
// regular files and carry an accepted suffix; absolute paths in name order, without repeats.
QStringList localPictures(const QList<QUrl> &urls);

// The suffix an imported file is stored under: RAW sources and "jfif" become "jpg" (any case),
// everything else keeps its own spelling ("PNG" stays "PNG").
QString storedSuffix(const QString &sourceSuffix);

// File names made by an import for the item at `position` of a job started at `stamp`
// ("yyMMddhhmmss"): "frame_norm_000003_<stamp>.<suffix>" and "frame_mini_000003_<stamp>.jpg".
QString fullName(int position, const QString &stamp, const QString &suffix);
QString thumbName(int position, const QString &stamp);

// The thumbnail box for the interface's scale factor: 90 x 60 times the factor, truncated.
QSize thumbnailBox(double scale);

// `wanted` when no file of that name is in `folder`, else the first free "<base>_<k>.<suffix>".
// Two imports in one second, or an import beside a capture, therefore never write over a
// picture that some frame already names.
QString freeName(const QString &folder, const QString &wanted);

} // namespace PictureImport
