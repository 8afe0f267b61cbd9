/*
 * Turns one rendered frame into one picture file. formatFor picks the extension and the writer,
 * and fileName and safeBaseName build the name. write() classifies the target, encodes the whole
 * picture in memory, then hands the bytes to OutputFile::writeWhole. A read-only target either
 * fails the write or, with beside-writing on, sends the picture to a name with the time in it, and
 * every outcome is returned through Written.
 */
#include "export/sequenceexporter.h"

#include "core/ov.h"
#include "core/textutils.h"
#include "export/outputfile.h"
#include "export/outputtarget.h"
#include "imaging/jpegwriter.h"

#include <QBuffer>
#include <QDateTime>
#include <QImageWriter>

SequenceExporter::Format SequenceExporter::formatFor(int exportPicFormat)
{
    switch (exportPicFormat) {
    // PNG, TIFF and WebP keep transparency; BMP and JPEG are flattened by write().
    case Ov::ExportPNG: return {QStringLiteral("png"), QByteArrayLiteral("png"), true};
    case Ov::ExportTIFF: return {QStringLiteral("tif"), QByteArrayLiteral("tif"), true};
    case Ov::ExportWEBP: return {QStringLiteral("webp"), QByteArrayLiteral("webp"), true};
    case Ov::ExportBMP: return {QStringLiteral("bmp"), QByteArrayLiteral("bmp"), false};
    // Only this case returns the writer name "JPEG", which write() tests to send the picture
    // through JpegWriter instead of QImageWriter.
    case Ov::ExportJPG:
    default: return {QStringLiteral("jpg"), QByteArrayLiteral("JPEG"), false};
    }
}

int SequenceExporter::formatForExtension(const QString &extension)
{
    // Case and surrounding spaces are ignored: " JPEG " gives Ov::ExportJPG.
    const QString e = extension.trimmed().toLower();
    if (e == QLatin1String("png"))
        return Ov::ExportPNG;
    if (e == QLatin1String("jpg") || e == QLatin1String("jpeg"))
        return Ov::ExportJPG;
    if (e == QLatin1String("tif") || e == QLatin1String("tiff"))
        return Ov::ExportTIFF;
    if (e == QLatin1String("webp"))
        return Ov::ExportWEBP;
    if (e == QLatin1String("bmp"))
        return Ov::ExportBMP;
    return -1;
}

QString SequenceExporter::fileName(const QString &baseName, int index, const QString &extension)
{
    return QStringLiteral("%1_%2.%3")
        .arg(baseName, TextUtils::formatNumber(index, 6), extension);
}

QString SequenceExporter::safeBaseName(const QString &name)
{
    QString s = TextUtils::cleanStr(name, true, true);
    // Control characters and NUL are removed after the cleaning, so a name from a project file
    // cannot carry them into the path.
    s.removeIf([](QChar c) { return c.category() == QChar::Other_Control || c == QChar(0); });
    // A name of only "." or ".." counts as nothing usable and comes back empty.
    if (s == QLatin1String(".") || s == QLatin1String(".."))
        return {};
    // The number and the extension still have to fit into a file name.
    while (s.toUtf8().size() > 200)
        s.chop(1);
    return s;
}

SequenceExporter::SequenceExporter(const QString &destinationDir, const QString &baseName,
                                   int exportPicFormat, int jpegQuality, int webpQuality)
    : m_dir(destinationDir), m_base(baseName), m_exportPicFormat(exportPicFormat),
      m_format(formatFor(exportPicFormat)),
      m_jpegQuality(jpegQuality >= 1 && jpegQuality <= 100 ? jpegQuality : -1),
      m_webpQuality(webpQuality >= 1 && webpQuality <= 100 ? webpQuality : -1)
{
}

bool SequenceExporter::write(const QImage &image, int index, QString *pathOut, QString *error,
                             bool *diskFull)
{
    Written result;
    const bool ok = write(image, index, result);
    if (pathOut)
        *pathOut = result.path;
    if (error)
        *error = result.error;
    if (diskFull)
        *diskFull = result.diskFull;
    return ok;
}

bool SequenceExporter::write(const QImage &image, int index, Written &result)
{
    // Resets everything first, so no field from an earlier call on the same Written survives into
    // this one.
    result = Written();
    QString path = m_dir + fileName(m_base, index, m_format.extension);
    result.path = path;
    const OutputTarget target = OutputTarget::inspect(path);
    // The original name is kept in keptBeside so the caller can say which file was left alone;
    // with beside-writing off, a read-only target goes on to writeWhole and fails there.
    if (target.kind() == OutputTarget::Kind::ReadOnly && m_writeBeside) {
        result.keptBeside = path;
        path = OutputTarget::besideName(path, QDateTime::currentDateTime());
        result.path = path;
    }
    // The picture is made in memory first: a file on disk is only ever replaced by a complete
    // new one.
    QByteArray data;
    QString why;
    // Formats are told apart by writer name, and only "JPEG" goes to JpegWriter.
    if (m_format.writerFormat == "JPEG") {
        // Transparent margins hold zero in every channel, so they come out black.
        data = JpegWriter::encode(image, m_jpegQuality < 1 ? 75 : m_jpegQuality, &why);
    } else {
        const QImage out =
            m_format.keepsAlpha ? image : image.convertToFormat(QImage::Format_RGB32);
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, m_format.writerFormat);
        // The quality is set only when it is valid and the format is WebP; PNG, TIFF and BMP
        // ignore the quality setting.
        if (m_webpQuality >= 1 && m_exportPicFormat == Ov::ExportWEBP)
            writer.setQuality(m_webpQuality);
        if (!writer.write(out)) {
            why = writer.errorString();
            data.clear();
        }
    }
    // Empty data from either encoder is a failure; a generic reason stands in when the encoder
    // gave none.
    if (data.isEmpty()) {
        result.error = why.isEmpty() ? QStringLiteral("the picture cannot be encoded") : why;
        return false;
    }
    // This OutputFile only carries the failure details: writeWhole fills it in, and its error,
    // diskFull, readOnly and refused flags are copied into result.
    OutputFile file(path);
    if (OutputFile::writeWhole(path, data, file))
        return true;
    result.error = file.errorString();
    result.diskFull = file.diskFull();
    result.readOnly = file.readOnly();
    result.refused = file.refused();
    return false;
}
