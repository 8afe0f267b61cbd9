// libFuzzer target for the project-file reader: any byte string must parse or fail cleanly,
// never crash, and whatever it reads must only carry bare file names and must survive a write
// and a second read unchanged.
#include "project/camerasettings.h"
#include "project/projectfile.h"
#include "project/projectlayout.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    ProjectFile::Document doc;
    const ProjectFile::ReadResult r = ProjectFile::read(input, doc);
    ProjectFile::checkVersion(doc);
    if (!r.ok)
        return 0;
    auto bad = [](const QString &name) {
        return !name.isEmpty() && !ProjectLayout::isBareFileName(name);
    };
    for (const ProjectFile::Frame &f : doc.frames)
        if (bad(f.capFull) || bad(f.capTumb) || bad(f.refFull) || bad(f.refTumb))
            std::abort();
    if (bad(doc.settings.backgroundImage) || bad(doc.settings.exportVideoFileName))
        std::abort();
    // The sound file is a path below the content folder; its marks stay in their bounds.
    if (!doc.sound.file.isEmpty() && !ProjectFile::isSafeRelativePath(doc.sound.file))
        std::abort();
    if (doc.sound.marks.size() > ProjectFile::MaxMarks || !(doc.sound.volume >= 0) ||
        doc.sound.volume > 1 || std::abs(doc.sound.offset) > ProjectFile::MaxSoundOffset)
        std::abort();
    for (auto it = doc.sound.marks.cbegin(); it != doc.sound.marks.cend(); ++it)
        if (it.key() < 0 || it.value().size() > ProjectFile::MaxMarkText)
            std::abort();
    // The camera settings a project keeps: known keys only, each value within its bounds.
    for (auto it = doc.camera.values.cbegin(); it != doc.camera.values.cend(); ++it)
        if (!CameraSettings::isKnownKey(it.key()) || !CameraSettings::isValidValue(it.value()))
            std::abort();
    if (!CameraSettings::isValidModel(doc.camera.model))
        std::abort();
    const QByteArray written = ProjectFile::serialize(doc);
    ProjectFile::Document again;
    if (!ProjectFile::read(written, again).ok)
        std::abort();
    if (again.frames != doc.frames || !(again.sound == doc.sound) ||
        !(again.camera == doc.camera) || ProjectFile::serialize(again) != written)
        std::abort();
    return 0;
}
