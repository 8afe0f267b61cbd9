#pragma once
// A project folder with captured, reference and background pictures made by the test, published
// as the current project so the RAM preview reads from it.
#include "imaging/jpegwriter.h"
#include "project/currentproject.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace zvtest
{

class PreviewProject
{
public:
    PreviewProject()
    {
        const QString content = m_dir.filePath(QStringLiteral("p_files")) + QLatin1Char('/');
        m_folders.content = content;
        m_folders.captured = content + QStringLiteral("cap/");
        m_folders.reference = content + QStringLiteral("ref/");
        m_folders.background = content + QStringLiteral("bg/");
        m_folders.extracted = content + QStringLiteral("video/");
        for (const QString &d : {m_folders.captured, m_folders.reference, m_folders.background})
            QDir().mkpath(d);
        CurrentProject::setFolders(m_folders);
    }
    ~PreviewProject() { CurrentProject::setFolders({}); }

    const CurrentProject::Folders &folders() const { return m_folders; }
    QString root() const { return m_dir.path(); }
    QString captured(const QString &name) const { return m_folders.captured + name; }
    QString cacheDir() const { return m_folders.content + QStringLiteral("tmp/cache/"); }
    QString cacheFile(const QString &name) const { return cacheDir() + name; }

    // A picture of one colour, as JPEG (by libjpeg-turbo) or in the format its suffix names.
    static bool write(const QString &path, QSize size, const QColor &colour)
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(colour);
        if (path.endsWith(QLatin1String(".jpg")))
            return JpegWriter::write(img, path, 95, nullptr, JpegWriter::Durability::Regenerable);
        return img.save(path);
    }
    bool writeCaptured(const QString &name, QSize size, const QColor &colour) const
    {
        return write(captured(name), size, colour);
    }

    // Moves a file's modification time, so "newer than" checks do not depend on clock ticks.
    static bool touch(const QString &path, int secondsFromNow)
    {
        QFile f(path);
        return f.open(QIODevice::ReadWrite) &&
               f.setFileTime(QDateTime::currentDateTime().addSecs(secondsFromNow),
                             QFileDevice::FileModificationTime);
    }

private:
    QTemporaryDir m_dir;
    CurrentProject::Folders m_folders;
};

inline bool colourNear(QRgb a, const QColor &b, int tolerance = 3)
{
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance &&
           qAbs(qBlue(a) - b.blue()) <= tolerance;
}

} // namespace zvtest
