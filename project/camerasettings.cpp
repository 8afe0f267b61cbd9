/*
 * Decides which camera settings a project may keep: toMap filters the stored values down to known
 * keys with valid values, and the static checks bound keys, values and model names by length and
 * character set.
 */
#include "project/camerasettings.h"

namespace
{
// Rejects C0 control characters, DEL, U+FFFE, U+FFFF and any surrogate that is not a high half
// directly followed by a low half; "a\tb" fails on the tab.
bool isPlainText(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.unicode() == 0xfffe ||
            c.unicode() == 0xffff)
            return false;
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            // The low half was checked already, so the pair is stepped over as one character.
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}
} // namespace

QVariantMap CameraSettings::toMap() const
{
    QVariantMap out;
    // Entries with an unknown key or an invalid value are left out, so what goes to the camera
    // never carries them.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (isKnownKey(it.key()) && isValidValue(it.value()))
            out.insert(it.key(), it.value());
    return out;
}

const QStringList &CameraSettings::knownKeys()
{
    // Built once on first call; the order is the order in which cameraRead lays out the pane's
    // rows.
    static const QStringList keys{QStringLiteral("iso"),         QStringLiteral("shutterspeed"),
                                  QStringLiteral("aperture"),    QStringLiteral("whitebalance"),
                                  QStringLiteral("imageformat"), QStringLiteral("focusmode")};
    return keys;
}

bool CameraSettings::isKnownKey(const QString &key)
{
    return knownKeys().contains(key);
}

bool CameraSettings::isValidValue(const QString &value)
{
    // A value must not be empty, while a model name may be.
    return !value.isEmpty() && value.size() <= MaxValueLength && isPlainText(value);
}

bool CameraSettings::isValidModel(const QString &model)
{
    return model.size() <= MaxModelLength && isPlainText(model);
}

bool CameraSettings::isWellFormedKey(const QString &key)
{
    if (key.isEmpty() || key.size() > MaxKeyLength)
        return false;
    for (const QChar c : key) {
        const ushort u = c.unicode();
        // Only ASCII lower-case letters, digits, '_' and '-'; "ISO" or "iso mode" fail.
        if (!((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '-'))
            return false;
    }
    return true;
}
