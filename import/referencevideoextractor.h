#pragma once
#include <QCoreApplication>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// Turns a film into reference pictures of the project: picture k is what the film shows at
// k / fps seconds (the timeline's rate), written first into the project's extracted folder and
// then stored as a reference picture with its thumbnail, as a picture import stores it. Nothing
// here touches the frames model: the records come back for the caller to place.
//
// Contract:
// - Runs on any thread; run() looks at the stop request before every picture.
// - All or nothing: a failure or a stop removes every file the run made (reference pictures,
//   thumbnails, extracted pictures) and returns no records, so the project is as it was.
// - The extracted picture of a stored reference is removed once its copy is safe; at any moment
//   the names in flight are those reported through `onFiles` (for a cleanup running meanwhile).
class ReferenceVideoExtractor
{
    Q_DECLARE_TR_FUNCTIONS(ReferenceVideoExtractor)

public:
    // A film longer than this many pictures at the asked rate is refused before any is made.
    static constexpr int MaxPictures = 30000;

    struct Request {
        QString videoPath;
        double fps = 25;
        QString contentDir;   // the project's content folder, with trailing "/"
        QString extractedDir; // the project's extracted folder, with trailing "/"
        QSize thumbBox{90, 60};
        QString stamp; // "yyMMddhhmmss" of the run
        int maxPictures = MaxPictures;
    };

    struct Result {
        bool ok = false;
        bool stopped = false;
        QString error;              // why it failed, for the user
        QList<QVariantMap> records; // one per picture, in film order ("refFull", "refTumb", ...)
    };

    // done, total (total is an estimate from the film's length, 0 when it does not say).
    using Progress = std::function<void(int done, int total)>;
    // Files made so far that no frame names yet: reference and thumbnail names (bare), and
    // the extracted picture in hand.
    using FilesInFlight = std::function<void(const QStringList &reference,
                                             const QStringList &thumbs, const QString &extracted)>;

    explicit ReferenceVideoExtractor(const Request &request);

    Result run(const std::function<bool()> &stopRequested, const Progress &progress = {},
               const FilesInFlight &onFiles = {});

    // How many pictures a film of `seconds` gives at `fps`: one per period begun.
    static int pictureCount(double seconds, double fps);

private:
    Request m_request;
};
