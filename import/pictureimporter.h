#pragma once
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <functional>

// Brings one picture file into the project: checks and decodes it, stores the picture in the
// captured or reference folder and a thumbnail beside it, and describes the frame that names
// them. Nothing here touches the frames model; the caller hands the record to the GUI thread.
//
// Contract:
// - Runs on any thread; one object may serve many files of one job, one file at a time.
// - A picture that is already stored in the format its new name says is copied byte for byte
//   (no second lossy encode, metadata kept); only sources whose format changes (RAW, a file whose
//   content does not match its suffix) are encoded again.
// - A new name never replaces a file that exists: it is chosen free in its folder. The one
//   exception is a RAW file of the project developed again over its own picture.
// - A failure writes no frame record and leaves no half-written file behind; every failure comes
//   back as a message for the user.
class PictureImporter
{
public:
    // RAW developing choices, copied from the global state when a job starts.
    struct RawSettings {
        bool applyDigitalExposure = false;
        int digitalExposure = 10;
        bool applyCameraWB = false;
        bool preserveHighlights = false;
        int preserveHighlightsValue = 0;
    };
    // Decodes a RAW file; false with the reader's error text when it cannot.
    using RawLoader = std::function<bool(const QString &path, const QString &suffix,
                                         const RawSettings &settings, QImage *out, QString *error)>;

    struct Settings {
        QString contentDir; // the project's content folder, with trailing "/"
        int target = 0;     // Ov::ImportTargets
        QSize thumbBox{90, 60};
        QString stamp; // "yyMMddhhmmss" of the job
        RawSettings raw;
        RawLoader rawLoader; // empty: developRaw
    };

    struct Message {
        int level = 1; // Ov::MessageTypes
        QString text;
    };

    struct Outcome {
        enum Kind { Imported, Skipped, Fatal };
        Kind kind = Skipped;
        QVariantMap record; // role name -> value, for the frames model
        bool inProject = false;
        QString fullPath, thumbPath;
        QList<Message> messages;
    };

    explicit PictureImporter(const Settings &settings);

    // The folder pictures of `target` go to: content + "cap/" or "ref/"; empty for any other.
    static QString targetDir(const QString &contentDir, int target);
    const QString &targetDir() const { return m_targetDir; }

    // Imports the file at `path` as the item at `position` of the job.
    Outcome importFile(const QString &path, int position) const;

    // The RAW file kept for a captured picture: "<captured>/raw/<base>" + ".crw", ".raw", ".cr2"
    // or another RAW suffix (PictureImport::rawSuffixes(), as a tethered camera keeps them, in
    // lower case), the first that exists and is readable; empty when there is none.
    static QString findRawForFrame(const QString &capturedDir, const QString &capturedName);

    // Develops a RAW file with the RAW library where the program has it, else through the
    // image plug-ins (loadRawImage).
    static bool developRaw(const QString &path, const QString &suffix, const RawSettings &settings,
                           QImage *out, QString *error);
    // Decodes a RAW file through the image plug-ins, passing the developing choices in the
    // options a RAW plug-in understands (quality: exposure; clip rectangle: white balance and
    // highlights). Without such a plug-in it fails with the reader's error text.
    static bool loadRawImage(const QString &path, const QString &suffix,
                             const RawSettings &settings, QImage *out, QString *error);

    // The supported reader formats as the failure message lists them: "bmp, gif, jpeg, ...".
    static QString supportedFormats();

private:
    Settings m_settings;
    QString m_targetDir;
};
