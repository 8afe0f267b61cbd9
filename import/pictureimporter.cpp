/*
 * importFile takes one file through checks, a decode sized for its thumbnail, a choice of stored
 * name, the store itself, an optional RAW copy into raw/, a JPEG thumbnail into tmb/ and finally
 * the frame record. Each failure returns early with a Skipped outcome, and only a missing target
 * folder is Fatal. The anonymous-namespace helpers compare paths in canonical form and write
 * either strictly new files or through a save file that commits at the end. findRawForFrame,
 * developRaw and loadRawImage are static, and developRaw falls back to loadRawImage when the RAW
 * library is absent.
 */
#include "import/pictureimporter.h"

#include "core/trcontexts.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QSaveFile>

#include "core/fileutils.h"
#include "core/ov.h"
#include "imaging/jpegwriter.h"
#include "imaging/picturelimits.h"
#include "imaging/rawdecoder.h"
#include "imaging/scaledjpeg.h"
#include "import/pictureimport.h"

Q_LOGGING_CATEGORY(lcImport, "zv.import")

namespace
{

// The image format a stored suffix means to the readers.
QByteArray formatOfSuffix(const QString &suffix)
{
    // The readers name JPEG "jpeg", so the three JPEG suffixes map to it in any case; other
    // suffixes pass through lower-cased, and importFile compares the result with the detected
    // content format to choose a byte copy.
    const QString s = suffix.toLower();
    if (s == QLatin1String("jpg") || s == QLatin1String("jpeg") || s == QLatin1String("jfif"))
        return "jpeg";
    return s.toLatin1();
}

QString folderForm(const QString &path)
{
    const QFileInfo fi(path);
    // Existing paths are resolved to canonical form, following links, while missing ones are only
    // cleaned; the trailing slash keeps "/p/cap" from matching a file in "/p/capture/".
    QString p = fi.exists() ? fi.canonicalFilePath() : QDir::cleanPath(fi.absoluteFilePath());
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

// True when the file at `path` lies in `folder` or below it.
bool isInside(const QString &path, const QString &folder)
{
    const QFileInfo fi(path);
    const QString file =
        fi.exists() ? fi.canonicalFilePath() : QDir::cleanPath(fi.absoluteFilePath());
    return file.startsWith(folderForm(folder));
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

// Writes `data` as a new file; never replaces one. A failed write leaves nothing behind.
bool writeNewFile(const QString &path, const QByteArray &data, QString *error)
{
    QFile out(path);
    // NewOnly makes the open fail when the path exists, which is how importFile detects a name
    // taken in the meantime.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = out.errorString();
        return false;
    }
    // A short write or a failed flush removes the partial file, so no truncated picture remains.
    if (out.write(data) != data.size() || !out.flush()) {
        *error = out.errorString();
        out.close();
        out.remove();
        return false;
    }
    return true;
}

bool encodeTo(const QImage &picture, const QString &path, const QByteArray &format, QString *error)
{
    // QSaveFile writes to a temporary file and only commit() puts it at path; cancelWriting()
    // discards it when the encoder fails.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    QImageWriter writer(&out, format);
    if (!writer.write(picture)) {
        *error = writer.errorString();
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

} // namespace

// The target folder is derived once here; it is empty when the content folder is empty or the
// target is neither captured nor reference images.
PictureImporter::PictureImporter(const Settings &settings)
    : m_settings(settings), m_targetDir(targetDir(settings.contentDir, settings.target))
{
}

QString PictureImporter::targetDir(const QString &contentDir, int target)
{
    if (contentDir.isEmpty())
        return {};
    const QString content =
        contentDir.endsWith(QLatin1Char('/')) ? contentDir : contentDir + QLatin1Char('/');
    switch (target) {
    case Ov::CapturedImages:
        return content + QStringLiteral("cap/");
    case Ov::ReferenceImages:
        return content + QStringLiteral("ref/");
    default:
        return {};
    }
}

QString PictureImporter::supportedFormats()
{
    QStringList names;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray &f : formats)
        names << QString::fromLatin1(f);
    return names.join(QStringLiteral(", "));
}

PictureImporter::Outcome PictureImporter::importFile(const QString &path, int position) const
{
    Outcome o;
    auto say = [&o](int level, const QString &text) { o.messages.append({level, text}); };
    // Without a target folder no file of the job can be stored, hence the only Fatal outcome.
    if (m_targetDir.isEmpty()) {
        o.kind = Outcome::Fatal;
        say(Ov::Error, MovaRobotTr::tr("Creating thumbs: Target dir is not specified"));
        return o;
    }
    if (path.isEmpty())
        return o;
    const QFileInfo source(path);
    const QString missing =
        MovaRobotTr::tr("Image '%1' does not exists, is not a file or is not readable");
    if (!source.isFile() || !source.isReadable()) {
        say(Ov::Error, missing.arg(path));
        return o;
    }
    const QString suffix = source.suffix();
    const bool isRaw = PictureImport::isRawSuffix(suffix);

    // Decode: RAW through its loader; everything else from the bytes read once, which are also
    // what gets stored when the format stays the same. A JPEG is decoded only as large as its
    // thumbnail needs.
    QImage picture;
    QByteArray bytes, contentFormat;
    QSize fullSize;
    QString loadError;
    if (isRaw) {
        const RawLoader &loader = m_settings.rawLoader;
        // A set rawLoader takes precedence over developRaw; on failure the picture is reset to
        // null, so the null-picture checks below report it.
        const bool ok = loader ? loader(path, suffix, m_settings.raw, &picture, &loadError)
                               : developRaw(path, suffix, m_settings.raw, &picture, &loadError);
        if (!ok)
            picture = QImage();
        fullSize = picture.size();
    } else {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) {
            say(Ov::Error, missing.arg(path));
            return o;
        }
        // The bytes are read once and kept: they feed the decode and, later, a byte-for-byte copy.
        bytes = in.readAll();
        if (ScaledJpeg::isJpeg(bytes)) {
            contentFormat = "jpeg";
            // The full size comes from the header because the decode is scaled toward the
            // thumbnail box, so picture.size() would not be the stored size.
            fullSize = ScaledJpeg::headerSize(bytes);
            picture = ScaledJpeg::decode(bytes, m_settings.thumbBox, &loadError);
        } else {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            contentFormat = reader.format();
            // When the limits refuse the picture, only its size is read, without decoding, and the
            // picture stays null.
            if (!PictureLimits::readerMayRead(reader, &loadError))
                fullSize = reader.size();
            else if (!reader.read(&picture))
                loadError = reader.errorString();
            else
                fullSize = picture.size();
        }
    }
    // A null picture whose full size exceeds the limits is reported with the limit text rather
    // than as a decode failure.
    if (picture.isNull() && PictureLimits::exceeds(fullSize)) {
        say(Ov::Error, MovaRobotTr::tr("Cannot load '%1': %2").arg(path, loadError));
        return o;
    }
    if (picture.isNull()) {
        if (isRaw) {
            say(Ov::Error,
                MovaRobotTr::tr("Unable to load image because of error: '%1'. Supported image "
                                "formats are: %2")
                    .arg(loadError, supportedFormats()));
            return o;
        }
        qCDebug(lcImport).noquote() << "Cannot decode" << path << loadError;
        // A fresh reader on the path tells a known format that failed to decode apart from a
        // format no plug-in reads; only the latter lists the supported formats.
        QImageReader fresh(path);
        if (fresh.canRead()) {
            say(Ov::Error, MovaRobotTr::tr("Cannot load '%1'").arg(path));
        } else {
            say(Ov::Error,
                MovaRobotTr::tr("Unable to load image because of error: '%1'. Supported image "
                                "formats are: %2")
                    .arg(fresh.errorString(), supportedFormats()));
        }
        return o;
    }
    if (fullSize.width() < 1 || fullSize.height() < 1) {
        say(Ov::Error, MovaRobotTr::tr("Image %1 size is 0x0").arg(path));
        return o;
    }
    // Other pixel formats become ARGB32 before scaling and JPEG writing; RGB32 and ARGB32 stay as
    // they are.
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        picture = picture.convertToFormat(QImage::Format_ARGB32);
    // KeepAspectRatio fits the box: a 3000 x 2000 picture in 90 x 60 gives 90 x 60, and a 2000 x
    // 3000 one gives 40 x 60.
    const QImage thumb =
        picture.scaled(m_settings.thumbBox, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    // Names. A picture already inside the target folder keeps its own base name.
    const QString stored = PictureImport::storedSuffix(suffix);
    o.inProject = isInside(source.absoluteFilePath(), m_targetDir);
    QString fullName;
    bool replaceAllowed = false;
    bool isSource = false;
    if (o.inProject) {
        fullName = source.completeBaseName() + QLatin1Char('.') + stored;
        // The same file picked from the target folder is already its stored picture: isSource
        // skips writing it, and the record names it as it is.
        isSource = sameFile(m_targetDir + fullName, source.absoluteFilePath());
        // A RAW file of the project is developed again over its own picture.
        replaceAllowed = isRaw;
        // Any other project file, such as "a.jfif" stored as "a.jpg", gets a free name; a RAW file
        // keeps the name of its developed picture, so that picture is written again.
        if (!isSource && !replaceAllowed)
            fullName = PictureImport::freeName(m_targetDir, fullName);
    } else {
        fullName = PictureImport::freeName(
            m_targetDir, PictureImport::fullName(position, m_settings.stamp, stored));
    }
    QDir().mkpath(m_targetDir);

    QString fullPath = m_targetDir + fullName;
    bool written = isSource;
    QString writeError;
    if (!written && isRaw) {
        written =
            JpegWriter::write(picture, fullPath, 100, &writeError, JpegWriter::Durability::Durable);
    } else if (!written && contentFormat == formatOfSuffix(stored)) {
        // Another writer may take the free name between the look and the write: look again.
        for (int attempt = 0; attempt < 8 && !written; ++attempt) {
            // Retries happen only when the write failed because the name now exists; any other
            // failure leaves the loop at once, and at most eight names are tried.
            written = writeNewFile(fullPath, bytes, &writeError);
            if (!written && QFileInfo::exists(fullPath)) {
                fullName = PictureImport::freeName(m_targetDir, fullName);
                fullPath = m_targetDir + fullName;
            } else {
                break;
            }
        }
    } else if (!written) {
        // The content is not what the new name says: store it in the named format.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // The bytes are decoded again because the earlier decode may have been a JPEG scaled down
        // to the thumbnail box: a file named "a.png" holding JPEG bytes is decoded at full size
        // and stored as PNG.
        QImageReader reader(&buffer);
        QImage full;
        if (!reader.read(&full))
            writeError = reader.errorString();
        else
            written = encodeTo(full, fullPath, formatOfSuffix(stored), &writeError);
    }
    if (!written) {
        qCDebug(lcImport).noquote() << "Cannot store" << fullPath << writeError;
        say(Ov::Error, MovaRobotTr::tr("Cannot copy '%1'' to '%2'").arg(path, fullPath));
        return o;
    }

    if (isRaw && !o.inProject) {
        // The original of a RAW import from outside is kept in raw/ under the stored picture's
        // base name with its own suffix, e.g. "raw/frame_norm_000003_<stamp>.cr2" beside
        // "frame_norm_000003_<stamp>.jpg", the name findRawForFrame looks for.
        const QString rawDir = m_targetDir + QStringLiteral("raw/");
        if (!FileUtils::ensureDir(rawDir)) {
            // A raw/ folder that cannot be made only adds a message; the picture and its thumbnail
            // are still imported.
            say(Ov::Error, MovaRobotTr::tr("Failed to create folder to store RAW file"));
        } else {
            const QString rawCopy =
                rawDir + QFileInfo(fullName).completeBaseName() + QLatin1Char('.') + suffix;
            FileUtils::copyFile(source.absoluteFilePath(), rawCopy);
        }
    }

    const QString thumbDir = m_targetDir + QStringLiteral("tmb/");
    QDir().mkpath(thumbDir);
    const QString thumbName =
        PictureImport::freeName(thumbDir, PictureImport::thumbName(position, m_settings.stamp));
    const QString thumbPath = thumbDir + thumbName;
    if (!JpegWriter::write(thumb, thumbPath, 75, &writeError,
                           JpegWriter::Durability::Regenerable)) {
        // Without its thumbnail the picture would be a frame the timeline cannot show: take
        // back the copy made for it and say so.
        if (!isSource && !replaceAllowed)
            QFile::remove(fullPath);
        say(Ov::Error,
            MovaRobotTr::tr("Cannot save the thumbnail '%1': %2").arg(thumbPath, writeError));
        return o;
    }

    const bool captured = m_settings.target == Ov::CapturedImages;
    o.record.insert(captured ? QStringLiteral("capFull") : QStringLiteral("refFull"), fullName);
    o.record.insert(captured ? QStringLiteral("capTumb") : QStringLiteral("refTumb"), thumbName);
    o.record.insert(captured ? QStringLiteral("capfullmiss") : QStringLiteral("reffullmiss"),
                    false);
    o.record.insert(QStringLiteral("static"), -1);
    o.fullPath = fullPath;
    o.thumbPath = thumbPath;
    // Set only here, so every earlier return leaves the outcome Skipped.
    o.kind = Outcome::Imported;
    return o;
}

QString PictureImporter::findRawForFrame(const QString &capturedDir, const QString &capturedName)
{
    // Names with a path separator, or "..", are refused so the lookup stays inside raw/ of the
    // captured folder.
    if (capturedName.isEmpty() || capturedName.contains(QLatin1Char('/')) ||
        capturedName.contains(QLatin1Char('\\')) || capturedName == QLatin1String("..") ||
        capturedDir.isEmpty())
        return {};
    const QString dir =
        capturedDir.endsWith(QLatin1Char('/')) ? capturedDir : capturedDir + QLatin1Char('/');
    const QString base = QFileInfo(dir + capturedName).completeBaseName();
    // These three suffixes are tried before the rest of rawSuffixes(), which are appended without
    // repeats; only lower-case spellings are tried.
    QStringList suffixes = {QStringLiteral("crw"), QStringLiteral("raw"), QStringLiteral("cr2")};
    for (const QString &s : PictureImport::rawSuffixes()) {
        if (!suffixes.contains(s))
            suffixes.append(s);
    }
    for (const QString &suffix : std::as_const(suffixes)) {
        const QFileInfo fi(dir + QStringLiteral("raw/") + base + QLatin1Char('.') + suffix);
        if (fi.isFile() && fi.isReadable())
            return fi.absoluteFilePath();
    }
    return {};
}

bool PictureImporter::developRaw(const QString &path, const QString &suffix,
                                 const RawSettings &settings, QImage *out, QString *error)
{
    if (!RawDecoder::available())
        return loadRawImage(path, suffix, settings, out, error);
    RawDecoder::Options o;
    o.applyExposure = settings.applyDigitalExposure;
    o.exposure = settings.digitalExposure;
    o.cameraWhiteBalance = settings.applyCameraWB;
    o.preserveHighlights = settings.preserveHighlights;
    o.highlightsValue = settings.preserveHighlightsValue;
    if (RawDecoder::decode(path, o, out, error))
        return true;
    qCDebug(lcImport).noquote()
        << QStringLiteral("Failed to develop %1. %2").arg(path, error ? *error : QString());
    return false;
}

bool PictureImporter::loadRawImage(const QString &path, const QString &suffix,
                                   const RawSettings &settings, QImage *out, QString *error)
{
    QImageReader reader;
    // Autodetection is off and the format is forced from the lower-cased suffix, so the reader
    // uses the plug-in registered for that suffix.
    reader.setAutoDetectImageFormat(false);
    reader.setFormat(suffix.toLower().toLatin1());
    reader.setFileName(path);
    if (reader.supportsOption(QImageIOHandler::Quality)) {
        // Quality carries the exposure clamped to 3..80 when exposure applies, else 10: an
        // exposure of 100 is passed as 80.
        reader.setQuality(settings.applyDigitalExposure ? qBound(3, settings.digitalExposure, 80)
                                                        : 10);
    }
    if (reader.supportsOption(QImageIOHandler::ClipRect)) {
        const int h = settings.preserveHighlightsValue;
        // The rectangle spans x from 10 to x2, so its width is the highlight value when that is at
        // least 1 (value 5 gives 10..14) and 1 otherwise; its rows depend on which of white
        // balance and highlights are on, and with neither a null rectangle is set.
        const int x2 = h < 1 ? 10 : h + 9;
        QRect rect;
        if (settings.applyCameraWB && settings.preserveHighlights)
            rect = QRect(QPoint(10, 1), QPoint(x2, 1));
        else if (settings.applyCameraWB)
            rect = QRect(QPoint(10, 1), QPoint(x2, 999));
        else if (settings.preserveHighlights)
            rect = QRect(QPoint(10, 0), QPoint(x2, 0));
        reader.setClipRect(rect);
    }
    if (!reader.canRead()) {
        qCDebug(lcImport).noquote() << QStringLiteral("QImageReader cannot read this : %1, %2")
                                           .arg(path, reader.errorString());
        if (error)
            *error = reader.errorString();
        return false;
    }
    QImage image;
    if (!reader.read(&image)) {
        qCDebug(lcImport).noquote() << QStringLiteral("Failed to load %1 with QImageReader. %2")
                                           .arg(path, reader.errorString());
        if (error)
            *error = reader.errorString();
        return false;
    }
    *out = image;
    return true;
}
