/*
 * Sets up FrameRecord and the FrameMap helpers. The setters keep a frame's picture flags in step
 * with its file names and keep its guid in range. The helpers map role numbers to role names and
 * read a frame's QVariantMap. Each read reports whether a key is present separately from its
 * value, so an absent key can be told apart from one of the wrong type.
 */
#include "model/framerecord.h"

#include "core/ov.h"

// Refuses a value that is out of range or unchanged and returns false for both. -1 fails isGuid,
// so a guid once set can't be cleared here.
bool FrameRecord::setGuid(int value)
{
    if (!isGuid(value) || value == guid)
        return false;
    guid = value;
    return true;
}

void FrameRecord::setCapFull(const QString &name)
{
    // Both flags follow from the name alone. An empty name marks the picture missing and not got,
    // so the two flags are always opposite after this call.
    capFull = name;
    gotCapImg = !name.isEmpty();
    capfullmiss = name.isEmpty();
}

void FrameRecord::setRefFull(const QString &name)
{
    refFull = name;
    gotRefImg = !name.isEmpty();
    reffullmiss = name.isEmpty();
}

namespace FrameMap
{

const QHash<int, QByteArray> &roleNames()
{
    // Built once, on the first call, and shared by every later call.
    static const QHash<int, QByteArray> names{
        {Ov::FrameIndex, "frameIndx"},
        {Ov::KudaGUID, "cudaGuid"},
        {Ov::KudaNextGUID, "cudaNextGuid"},
        {Ov::KudaPrevGUID, "cudaPrevGuid"},
        {Ov::UndoAction, "undoAct"},
        {Ov::Ingroup, "ingroup"},
        {Ov::CapFull, "capFull"},
        {Ov::CapTumb, "capTumb"},
        {Ov::RefFull, "refFull"},
        {Ov::RefTumb, "refTumb"},
        {Ov::StaticState, "static"},
        {Ov::PhaseNumber, "phase"},
        {Ov::GUID, "guid"},
        {Ov::NextGUID, "nextGuid"},
        {Ov::PrevGUID, "prevGuid"},
        {Ov::GotCapImage, "gotCapImg"},
        {Ov::GotRefImage, "gotRefImg"},
        {Ov::Mirrored, "mirrored"},
        {Ov::CapFullMissing, "capfullmiss"},
        {Ov::RefFullMissing, "reffullmiss"},
        {Ov::Hidden, "hidden"},
    };
    return names;
}

QString roleName(int role)
{
    // A role without a name gives an empty QByteArray, so an empty string here.
    return QString::fromLatin1(roleNames().value(role));
}

QVariantMap blank()
{
    // Holds -1 in every int field, so it can't be taken for a real frame's guid or state.
    return {
        {QStringLiteral("capFull"), QString()}, {QStringLiteral("capTumb"), QString()},
        {QStringLiteral("refFull"), QString()}, {QStringLiteral("refTumb"), QString()},
        {QStringLiteral("guid"), -1},           {QStringLiteral("prevGuid"), -1},
        {QStringLiteral("mirrored"), false},    {QStringLiteral("phase"), -1},
        {QStringLiteral("ingroup"), false},     {QStringLiteral("static"), -1},
        {QStringLiteral("hidden"), false},
    };
}

bool readString(const QVariantMap &map, const char *key, QString *out)
{
    const auto it = map.constFind(QLatin1String(key));
    if (it == map.constEnd())
        return false;
    *out = it->typeId() == QMetaType::QString ? it->toString() : QString();
    return true;
}

bool readBool(const QVariantMap &map, const char *key, bool *out)
{
    const auto it = map.constFind(QLatin1String(key));
    if (it == map.constEnd())
        return false;
    *out = it->typeId() == QMetaType::Bool ? it->toBool() : false;
    return true;
}

bool readInt(const QVariantMap &map, const char *key, int *out)
{
    const auto it = map.constFind(QLatin1String(key));
    if (it == map.constEnd())
        return false;
    *out = it->typeId() == QMetaType::Int ? it->toInt() : -1;
    return true;
}

} // namespace FrameMap
