#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

// Writes the pictures of an image-sequence export: "<base>_<number>.<ext>" in one folder, the
// number being the frame's timeline position in six digits, so skipped frames leave gaps.
// JPEG goes through libjpeg-turbo; PNG, TIFF, WebP and BMP through the image writers.
//
// One object per export job, used on the job's thread only.
class SequenceExporter
{
public:
    struct Format
    {
        QString extension;    // "png", "jpg", "tif", "webp", "bmp"
        QByteArray writerFormat;
        bool keepsAlpha = true; // margins stay transparent; otherwise they become black
    };
    // The file format of an Ov::ExportPicFormats value; unknown values write JPEG files.
    static Format formatFor(int exportPicFormat);
    // The export format for a file extension ("jpg", "jpeg", "png", "tif", "tiff", "webp",
    // "bmp"), or -1.
    static int formatForExtension(const QString &extension);

    // "<base>_<number>.<ext>"; numbers above six digits keep their last six.
    static QString fileName(const QString &baseName, int index, const QString &extension);
    // A base name that can only name a file inside the export folder: the file-name cleaning,
    // without separators or control characters; empty when nothing usable is left.
    static QString safeBaseName(const QString &name);

    // `jpegQuality` applies to JPEG files; `webpQuality` to WebP files. Values outside 1..100
    // leave the writer's default.
    SequenceExporter(const QString &destinationDir, const QString &baseName, int exportPicFormat,
                     int jpegQuality, int webpQuality = -1);

    // How a write went.
    struct Written {
        QString path;  // the file written, or the one that failed
        QString error; // why it failed
        bool diskFull = false;
        bool readOnly = false; // a read-only picture of that name was kept
        bool refused = false;  // something that is not a file has that name (OutputTarget)
        QString keptBeside;    // the read-only picture the new one was written beside
    };

    // Writes the picture of timeline position `index`, replacing a file of the same name only
    // once the new picture is complete on disk. On failure an earlier file of that name is kept
    // as it was, `error` says why and `diskFull` whether the disk was full.
    bool write(const QImage &image, int index, QString *path = nullptr, QString *error = nullptr,
               bool *diskFull = nullptr);
    bool write(const QImage &image, int index, Written &result);

    // A read-only picture of a frame's name is kept either way; with `beside` the new picture
    // goes next to it under a name with the time in it (OutputTarget::besideName), otherwise
    // the write fails.
    void setWriteBesideReadOnly(bool beside) { m_writeBeside = beside; }

    QString destinationDir() const { return m_dir; }
    QString baseName() const { return m_base; }
    int jpegQuality() const { return m_jpegQuality; }
    const Format &format() const { return m_format; }
    int exportPicFormat() const { return m_exportPicFormat; }

private:
    QString m_dir;
    QString m_base;
    int m_exportPicFormat;
    Format m_format;
    int m_jpegQuality; // 1..100, or -1 for the writer's default
    int m_webpQuality;
    bool m_writeBeside = false;
};
