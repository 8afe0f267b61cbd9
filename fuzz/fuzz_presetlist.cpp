// Fuzz target for the list files of the preset store (vector-mask data): any byte string must be
// refused or read cleanly, never crash or ask for unbounded memory, and whatever is read must
// write back to bytes that the check accepts in full and that read back to as many values.
#include "core/presetlists.h"
#include "model/presetmanager.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QVariantList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QVariantList list;
    QString why;
    const bool read = PresetManager::decodeList(input, &list, &why);
    if (!read && why.isEmpty())
        std::abort(); // every refusal says why
    if (!read)
        return 0;
    QByteArray written;
    {
        QDataStream out(&written, QIODevice::WriteOnly);
        out.setVersion(PresetManager::ListStreamVersion);
        out << list;
        if (out.status() != QDataStream::Ok)
            std::abort();
    }
    if (PresetLists::checkListStream(written) != written.size())
        std::abort();
    QVariantList again;
    if (!PresetManager::decodeList(written, &again) || again.size() != list.size())
        std::abort();
    return 0;
}
