#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Reads picture files at the size a caller needs, not larger. JPEG, the format of captured
// frames, is decoded through libjpeg-turbo with DCT scaling, so a picture needed at a quarter of
// its size costs far less than a full decode; other formats (and JPEG variants the fast decoder
// does not take) go through the image plug-ins. Pictures over the pixel limit of PictureLimits
// are refused from their header, before anything is decoded. Safe to call from any thread.
//
// One picture file, opened once: its stored size is known before deciding how large to decode
// it. JPEG files are read into memory at construction (the header and the decode use the same
// bytes); other formats are read through the image plug-ins when decoded.
class PictureFile
{
public:
    explicit PictureFile(const QString &path);
    // The same for a picture already in memory.
    static PictureFile fromData(const QByteArray &data);

    bool isReadable() const { return m_readable; }
    // The stored size from the header, or an invalid size.
    QSize size() const { return m_size; }
    // Decodes at the smallest size still at least `atLeast` in both directions (the full size
    // when `atLeast` is empty or larger than the picture). JPEG pictures come back as RGB888.
    // A null picture, with the reason in `error`, when the picture cannot be read or is larger
    // than the program reads.
    QImage read(QSize atLeast, QString *error = nullptr) const;

private:
    PictureFile() = default;
    QImage readThroughPlugins(QSize atLeast, QString *error) const;

    QString m_path;    // the plug-ins read from here when the bytes were not kept
    QByteArray m_data; // the whole file, when it was read into memory
    bool m_jpeg = false;
    QSize m_size;
    bool m_readable = false;
    QString m_error;
};

namespace PictureReader
{

// The stored size of the picture at `path` from its header, or an invalid size.
QSize peekSize(const QString &path);

// Decodes `path` at the smallest size that is still at least `atLeast` in both directions (the
// full size when `atLeast` is empty or larger than the picture). JPEG pictures come back as
// RGB888. `fullSize` receives the stored size. A null image on failure, with the reason in
// `error`.
QImage read(const QString &path, QSize atLeast, QSize *fullSize = nullptr,
            QString *error = nullptr);

} // namespace PictureReader
