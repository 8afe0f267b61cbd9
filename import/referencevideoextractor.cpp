/*
 * Extracts a film into stored reference pictures. run() checks the rate and the project folders,
 * opens the film with VideoFrameSource, and refuses it up front when its stated length gives more
 * pictures than the limit. It then asks for the picture at k / fps for k = 0, 1, ... until the
 * source reports the end. Each picture is written as a JPEG into the extracted folder, stored by a
 * PictureImporter set for reference images, and the JPEG is then removed. The stored paths are
 * kept so that undoAll can delete them on any failure or stop.
 */
#include "import/referencevideoextractor.h"

#include "core/ov.h"
#include "imaging/jpegwriter.h"
#include "import/pictureimport.h"
#include "import/pictureimporter.h"
#include "import/videoframesource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcReferenceVideo, "zv.import.referencevideo")

ReferenceVideoExtractor::ReferenceVideoExtractor(const Request &request) : m_request(request) {}

int ReferenceVideoExtractor::pictureCount(double seconds, double fps)
{
    // Zero, negative, NaN and infinite inputs give 0; the negated comparisons send NaN here, since
    // every comparison with NaN is false.
    if (!(seconds > 0) || !(fps > 0) || !std::isfinite(seconds * fps))
        return 0;
    // E.g. 2 s at 25 fps gives 50 periods and ceil(49.999999) = 50; 2.01 s gives 50.25 and so 51
    // pictures, the last one only begun.
    const double periods = seconds * fps;
    // Past 1e9 periods the count would not fit an int, so it saturates.
    if (periods > 1e9)
        return std::numeric_limits<int>::max();
    // A period begun by a hair's breadth of rounding is no period.
    return int(std::ceil(periods - 1e-6));
}

ReferenceVideoExtractor::Result
ReferenceVideoExtractor::run(const std::function<bool()> &stopRequested, const Progress &progress,
                             const FilesInFlight &onFiles)
{
    Result r;
    const Request &q = m_request;
    const QString name = QFileInfo(q.videoPath).fileName();
    // A rate that is not finite, not positive or above 1000 is refused before any file is made;
    // fps is a divisor in k / q.fps below.
    if (!std::isfinite(q.fps) || q.fps <= 0 || q.fps > 1000) {
        r.error = tr("The timeline's rate of %1 frames per second cannot be used.").arg(q.fps);
        return r;
    }
    if (q.contentDir.isEmpty() || q.extractedDir.isEmpty()) {
        r.error = tr("Open a project before importing a reference video.");
        return r;
    }
    VideoFrameSource source;
    if (!source.open(q.videoPath)) {
        r.error = source.errorString();
        return r;
    }
    // maxPictures is clamped to at least one, so a request of 0 or less still allows a single
    // picture.
    const int limit = std::max(1, q.maxPictures);
    // The total is 0 when the film does not state its length, so the check below passes and the
    // limit is enforced inside the loop instead.
    const int total = pictureCount(source.info().seconds, q.fps);
    const QString tooMany = tr("The film %1 gives %2 pictures at %3 frames per second; at most "
                               "%4 can be used. Please cut the film shorter.");
    if (total > limit) {
        r.error = tooMany.arg(name).arg(total).arg(q.fps).arg(limit);
        return r;
    }
    if (!QDir().mkpath(q.extractedDir)) {
        r.error = tr("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(q.extractedDir));
        return r;
    }

    PictureImporter::Settings settings;
    settings.contentDir = q.contentDir;
    settings.target = Ov::ReferenceImages;
    settings.thumbBox = q.thumbBox;
    settings.stamp = q.stamp;
    const PictureImporter importer(settings);

    QStringList made; // full paths of every stored picture and thumbnail
    QStringList references, thumbs;
    // undoAll deletes every stored picture and thumbnail, clears the in-flight names through
    // onFiles and drops the records, so a failed or stopped result carries none.
    auto undoAll = [&] {
        for (const QString &path : std::as_const(made))
            QFile::remove(path);
        if (onFiles)
            onFiles({}, {}, {});
        r.records.clear();
    };

    for (int k = 0;; ++k) {
        if (stopRequested && stopRequested()) {
            r.stopped = true;
            undoAll();
            return r;
        }
        QImage picture;
        // The source returns the picture on screen at that time, so a film slower than fps repeats
        // pictures and a faster one skips some; e.g. at 25 fps, k = 50 asks for 2.0 s.
        const VideoFrameSource::Result got = source.pictureAt(k / q.fps, &picture);
        if (got == VideoFrameSource::Result::End)
            break;
        if (got == VideoFrameSource::Result::Failed) {
            r.error = source.errorString();
            undoAll();
            return r;
        }
        // k pictures are already stored here, so k reaching limit means this one would pass it;
        // this catches films whose length was unknown (total 0).
        if (k >= limit) {
            // The film did not say how long it is, and is longer than can be used.
            r.error =
                tooMany.arg(name).arg(QStringLiteral("> %1").arg(limit)).arg(q.fps).arg(limit);
            undoAll();
            return r;
        }
        // The base name is the stamp and k padded to six digits, e.g. k = 7 gives
        // refvideo_<stamp>_000007.jpg, which freeName turns into the name used.
        const QString extracted = PictureImport::freeName(
            q.extractedDir,
            QStringLiteral("refvideo_%1_%2.jpg").arg(q.stamp).arg(k, 6, 10, QLatin1Char('0')));
        const QString extractedPath = q.extractedDir + extracted;
        // The extracted name is reported before the file is written, so a cleanup running
        // meanwhile never meets the file without its name in flight.
        if (onFiles)
            onFiles(references, thumbs, extracted);
        QString writeError;
        if (!JpegWriter::write(picture, extractedPath, 92, &writeError,
                               JpegWriter::Durability::Regenerable)) {
            QFile::remove(extractedPath);
            r.error = tr("The picture %1 of the film could not be written to %2: %3")
                          .arg(k + 1)
                          .arg(QDir::toNativeSeparators(q.extractedDir), writeError);
            undoAll();
            return r;
        }
        const PictureImporter::Outcome o = importer.importFile(extractedPath, k);
        // The extracted JPEG is removed whether or not the import succeeded; on success only the
        // stored picture and thumbnail remain.
        QFile::remove(extractedPath);
        if (o.kind != PictureImporter::Outcome::Imported) {
            QStringList why;
            for (const PictureImporter::Message &m : o.messages)
                why << m.text;
            // The importer's messages, one per line, become the error; without any, a generic one
            // names the picture by its 1-based number.
            r.error = why.isEmpty()
                          ? tr("The picture %1 of the film could not be stored.").arg(k + 1)
                          : why.join(QLatin1Char('\n'));
            undoAll();
            return r;
        }
        made << o.fullPath << o.thumbPath;
        references << QFileInfo(o.fullPath).fileName();
        thumbs << QFileInfo(o.thumbPath).fileName();
        r.records.append(o.record);
        if (progress)
            progress(k + 1, std::max(total, k + 1));
    }
    // Clears the extracted name once the loop ends, while the stored names stay in flight for the
    // caller's frames to take.
    if (onFiles)
        onFiles(references, thumbs, {});
    // A film whose first request already returned End yields no records and is refused.
    if (r.records.isEmpty()) {
        r.error = tr("The file %1 holds no film.").arg(name);
        undoAll();
        return r;
    }
    qCDebug(lcReferenceVideo).noquote()
        << QStringLiteral("%1 pictures of %2 at %3 fps").arg(r.records.size()).arg(name).arg(q.fps);
    r.ok = true;
    return r;
}
