/*
 * Turns camera errors, settings, shot files and string lists into CBOR maps and arrays for the
 * protocol, and reads them back. Every reader checks the CBOR type of each field, cuts text to a
 * bounded length and caps counts, so whatever a helper sends becomes either bounded values or a
 * refusal.
 */
#include "capture/cameramessages.h"

namespace CameraMessages
{

namespace
{
constexpr int kMaxChoices = 1000;
// The key a reply uses to say whether it succeeded; fromError always sets it false.
const QString kOk = QStringLiteral("ok");
} // namespace

// A value that is not a string reads as an empty string; longer text is cut to `max` characters.
QString text(const QCborValue &value, int max)
{
    return value.isString() ? value.toString().left(max) : QString();
}

QCborArray fromStrings(const QStringList &list)
{
    QCborArray a;
    for (const QString &s : list)
        a.append(s);
    return a;
}

// Entries that are not strings are skipped and do not count toward `maxCount`.
QStringList toStrings(const QCborValue &value, int maxCount)
{
    QStringList out;
    if (!value.isArray())
        return out;
    for (const QCborValue &v : value.toArray()) {
        if (out.size() >= maxCount)
            break;
        if (v.isString())
            out.append(text(v));
    }
    return out;
}

QCborMap fromError(const TetheredCamera::Error &error, bool restart)
{
    QCborMap m;
    m.insert(kOk, false);
    m.insert(QStringLiteral("fault"), int(error.fault));
    m.insert(QStringLiteral("message"), error.message);
    m.insert(QStringLiteral("gpCode"), error.gpCode);
    m.insert(QStringLiteral("restart"), restart);
    return m;
}

TetheredCamera::Error toError(const QCborMap &reply)
{
    using F = TetheredCamera::Fault;
    TetheredCamera::Error e;
    const qint64 fault = reply.value(QStringLiteral("fault")).toInteger(-1);
    // Only faults above None and up to Failed pass. None itself, or anything out of range or
    // missing, becomes Failed, so a failed reply never reads as having no fault.
    e.fault = fault > qint64(F::None) && fault <= qint64(F::Failed) ? F(fault) : F::Failed;
    e.message = text(reply.value(QStringLiteral("message")));
    e.gpCode = int(reply.value(QStringLiteral("gpCode")).toInteger(0));
    return e;
}

QCborMap fromSetting(const TetheredCamera::Setting &s)
{
    QCborMap m;
    m.insert(QStringLiteral("key"), s.key);
    m.insert(QStringLiteral("label"), s.label);
    m.insert(QStringLiteral("value"), s.value);
    m.insert(QStringLiteral("choices"), fromStrings(s.choices));
    m.insert(QStringLiteral("readOnly"), s.readOnly);
    return m;
}

bool toSetting(const QCborValue &value, TetheredCamera::Setting *s)
{
    if (!value.isMap())
        return false;
    const QCborMap m = value.toMap();
    // The key is cut to 64 characters before the check, so an overlong key cannot match.
    s->key = text(m.value(QStringLiteral("key")), 64);
    // Only the keys the program offers: anything else is not ours to show.
    if (!TetheredCamera::settingKeys().contains(s->key))
        return false;
    s->label = text(m.value(QStringLiteral("label")), 256);
    s->value = text(m.value(QStringLiteral("value")), 256);
    s->choices = toStrings(m.value(QStringLiteral("choices")), kMaxChoices);
    s->readOnly = m.value(QStringLiteral("readOnly")).toBool(false);
    return true;
}

QCborMap fromFile(const TetheredCamera::ShotFile &f)
{
    QCborMap m;
    m.insert(QStringLiteral("name"), f.name);
    m.insert(QStringLiteral("folder"), f.folder);
    m.insert(QStringLiteral("data"), f.data);
    return m;
}

// The fields are filled even when the result is false, because the name is checked last.
bool toFile(const QCborValue &value, TetheredCamera::ShotFile *f)
{
    if (!value.isMap())
        return false;
    const QCborMap m = value.toMap();
    const QCborValue data = m.value(QStringLiteral("data"));
    if (!data.isByteArray())
        return false;
    f->name = text(m.value(QStringLiteral("name")), 1024);
    f->folder = text(m.value(QStringLiteral("folder")), 4096);
    f->data = data.toByteArray();
    return !f->name.isEmpty();
}

} // namespace CameraMessages
