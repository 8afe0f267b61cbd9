// Camera presets, frame metadata and vector-mask data of WebcamGlobal, kept by the embedded
// PresetManager under the preset base folder (the project's captured-pictures folder).
#include "model/webcamglobal.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "core/fileutils.h"
#include "model/presetmanager.h"
#include "model/webcamgloballog.h"

void WebcamGlobal::setPresetBaseDir(const QString &path)
{
    m_presetBaseDir = ensureDirSeparator(path);
    m_presets->setBaseDir(m_presetBaseDir);
    if (m_presetBaseDir.isEmpty())
        return;
    // Saving presets and masks needs their folders; the base folder itself belongs to the
    // project layout and is never created here.
    const QDir base(m_presetBaseDir);
    if (!base.exists()) {
        qCWarning(lcGlobal) << "Preset base folder does not exist:" << m_presetBaseDir;
        return;
    }
    for (const char *sub : {"presets", "meta", "vector"}) {
        if (!base.mkpath(QLatin1String(sub)))
            qCWarning(lcGlobal) << "Cannot create the preset folder"
                                << base.filePath(QLatin1String(sub));
    }
}

void WebcamGlobal::saveCurrentCamPreset()
{
    m_presets->setPresetType(PresetManager::PresetData);
    // Names are unique per folder so two presets saved in the same millisecond both survive.
    const QString name = m_presets->uniquePresetName(QStringLiteral("camera-preset-"));
    if (!m_presets->saveMap(name, m_v.cameraSettings))
        qCWarning(lcGlobal) << "Cannot save the camera preset" << m_presets->presetFilePath(name);
    QTimer::singleShot(0, this, &WebcamGlobal::__cleanupCurrentPresetsDir);
}

QVariantMap WebcamGlobal::readCameraPreset(const QString &pathToFile)
{
    m_presets->setPresetType(PresetManager::PresetData);
    return m_presets->readMap(pathToFile);
}

int WebcamGlobal::cleanupCurrentPresetsDir()
{
    QTimer::singleShot(0, this, &WebcamGlobal::__cleanupCurrentPresetsDir);
    return m_distinctPresets;
}

void WebcamGlobal::__cleanupCurrentPresetsDir()
{
    m_presets->setBaseDir(m_presetBaseDir);
    m_presets->setPresetType(PresetManager::PresetData);
    const QDir dir(m_presets->presetsDir());
    const QFileInfoList entries = dir.entryInfoList({QStringLiteral("*.meta")},
                                                    QDir::Files | QDir::NoSymLinks, QDir::Unsorted);
    QList<QVariantMap> kept;
    for (const QFileInfo &entry : entries) {
        // The listed file itself: read by preset name, "a.b.meta" would be taken for "a.meta".
        // A file that cannot be read is not known to duplicate anything, so it stays.
        bool readable = false;
        const QVariantMap map = m_presets->readMapFile(entry.absoluteFilePath(), &readable);
        if (!readable) {
            qCWarning(lcGlobal) << "Preset file cannot be read, left alone:"
                                << entry.absoluteFilePath();
            continue;
        }
        if (!kept.contains(map)) {
            kept.append(map);
            continue;
        }
        FileUtils::removeFile(entry.absoluteFilePath());
    }
    m_distinctPresets = int(kept.size());
}

QVariantMap WebcamGlobal::readFrameMeta(const QString &filename)
{
    m_presets->setBaseDir(m_presetBaseDir);
    m_presets->setPresetType(PresetManager::MetasData);
    return m_presets->readMap(filename);
}

QVariantList WebcamGlobal::readVectorPathData(const QString &filename)
{
    m_presets->setBaseDir(m_presetBaseDir);
    m_presets->setPresetType(PresetManager::VectorMask);
    return m_presets->readList(filename);
}

void WebcamGlobal::writeVectorPathData(const QString &filename, const QVariantList &data)
{
    m_presets->setPresetType(PresetManager::VectorMask);
    if (!m_presets->writeList(filename, data))
        qCWarning(lcGlobal) << "Cannot write the vector mask"
                            << m_presets->presetFilePath(filename);
}
