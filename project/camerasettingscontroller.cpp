/*
 * Keeps two views of a tethered camera's settings: m_rows, the rows last read back from the
 * camera, and m_stored, the values the project keeps. setSetting records a Pending entry
 * (requested value and value before) and emits settingRequested. cameraRead later rebuilds the
 * rows, settles pending entries against the value read back and, when a stored value changes,
 * emits storedChanged and edited. setStored and cameraConnected drop all pending entries, and
 * cameraRefused drops one. Calling cameraRead with m_rows refreshes each row's kept flag after the
 * stored values change.
 */
#include "project/camerasettingscontroller.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCameraSettings, "zv.project.camerasettings")

CameraSettingsController::CameraSettingsController(QObject *parent) : QObject(parent) {}

// An unknown key comes back unchanged, so a non-empty key never gets an empty title.
QString CameraSettingsController::titleOf(const QString &key)
{
    if (key == QLatin1String("iso"))
        return tr("ISO");
    if (key == QLatin1String("shutterspeed"))
        return tr("Shutter speed");
    if (key == QLatin1String("aperture"))
        return tr("Aperture");
    if (key == QLatin1String("whitebalance"))
        return tr("White balance");
    if (key == QLatin1String("imageformat"))
        return tr("Image format");
    if (key == QLatin1String("focusmode"))
        return tr("Focus mode");
    return key;
}

void CameraSettingsController::setStored(const CameraSettings &stored)
{
    m_pending.clear(); // edits asked for the project that was left
    // Compared before overwriting, so storedChanged and the refresh of the kept flags happen only
    // on a real change.
    const bool same = stored == m_stored;
    m_stored = stored;
    if (!same) {
        emit storedChanged();
        // The rows' "kept" marks follow the stored keys.
        cameraRead(m_rows);
    }
    // Runs even when the values are unchanged, so reopening a project asks the camera again for
    // any value it now differs on.
    applyStoredToCamera();
}

void CameraSettingsController::applyStoredToCamera()
{
    // A camera that is connected already took the previous project's values; the one opened now
    // has its own scene to match.
    if (!m_tethered)
        return;
    // Only settings the camera reported are asked for. No Pending entry is made, so the read-back
    // that follows does not change the stored value. With aperture stored as "f/5.6" and shown as
    // "f/8", "aperture" is requested as "f/5.6".
    for (const QVariant &v : std::as_const(m_rows)) {
        const QVariantMap row = v.toMap();
        const QString key = row.value(QStringLiteral("key")).toString();
        const QString value = m_stored.values.value(key);
        if (!value.isEmpty() && !row.value(QStringLiteral("readOnly")).toBool() &&
            row.value(QStringLiteral("value")).toString() != value)
            emit settingRequested(key, value);
    }
}

void CameraSettingsController::cameraConnected(bool tethered, const QString &model)
{
    // A repeated report of the same state returns without signals.
    if (tethered == m_tethered && model == m_model)
        return;
    m_tethered = tethered;
    m_model = tethered ? model : QString();
    m_pending.clear();
    // Rows are cleared only when the camera goes untethered; a newly tethered camera keeps the old
    // rows until its first cameraRead.
    if (!tethered && !m_rows.isEmpty()) {
        m_rows.clear();
        emit settingsChanged();
    }
    emit cameraChanged();
}

void CameraSettingsController::cameraRead(const QVariantList &settings)
{
    // Rows in the pane's order, each known key once, every field of the type the pane expects:
    // the list comes from another thread's reading of a camera and is checked like input.
    QVariantList rows;
    // The outer loop over knownKeys gives the pane's order and drops unknown keys; the break keeps
    // only the first entry for each key.
    for (const QString &key : CameraSettings::knownKeys()) {
        for (const QVariant &v : settings) {
            const QVariantMap in = v.toMap();
            if (in.value(QStringLiteral("key")).toString() != key)
                continue;
            QVariantMap row;
            row.insert(QStringLiteral("key"), key);
            row.insert(QStringLiteral("title"), titleOf(key));
            // Missing fields become an empty string, an empty list or false, so every row has
            // fields of the expected types.
            row.insert(QStringLiteral("label"), in.value(QStringLiteral("label")).toString());
            row.insert(QStringLiteral("value"), in.value(QStringLiteral("value")).toString());
            row.insert(QStringLiteral("choices"),
                       in.value(QStringLiteral("choices")).toStringList());
            row.insert(QStringLiteral("readOnly"), in.value(QStringLiteral("readOnly")).toBool());
            row.insert(QStringLiteral("kept"), m_stored.values.contains(key));
            rows.append(row);
            break;
        }
    }
    // An empty list still passes, which lets a read from an untethered camera clear the rows.
    if (!m_tethered && !rows.isEmpty()) {
        qCDebug(lcCameraSettings) << "Settings read from a camera that is not tethered: ignored";
        return;
    }

    // An edit is kept once the camera has read it back: the value it took (possibly rounded),
    // or, while it still shows the value from before, nothing yet (a refusal ends the wait).
    bool storedChange = false;
    for (const QVariant &v : std::as_const(rows)) {
        const QVariantMap row = v.toMap();
        const QString key = row.value(QStringLiteral("key")).toString();
        const auto it = m_pending.constFind(key);
        if (it == m_pending.constEnd())
            continue;
        const QString value = row.value(QStringLiteral("value")).toString();
        // With requested "1/250" and before "1/125": reading "1/125" keeps waiting, while reading
        // "1/250" or a rounded "1/200" settles the edit.
        if (value == it->before && value != it->requested)
            continue;
        m_pending.erase(it);
        // An invalid value, or one equal to the stored value, ends the wait without storing
        // anything.
        if (!CameraSettings::isValidValue(value) || m_stored.values.value(key) == value)
            continue;
        m_stored.values.insert(key, value);
        storedChange = true;
    }
    if (storedChange) {
        if (CameraSettings::isValidModel(m_model))
            m_stored.model = m_model;
        // The rows were built against the old stored values, so their kept flags are set again.
        for (QVariant &v : rows) {
            QVariantMap row = v.toMap();
            row.insert(QStringLiteral("kept"),
                       m_stored.values.contains(row.value(QStringLiteral("key")).toString()));
            v = row;
        }
    }
    if (rows != m_rows) {
        m_rows = rows;
        emit settingsChanged();
    }
    // Sent after the rows are in place, so listeners see the new rows together with the new stored
    // values.
    if (storedChange) {
        emit storedChanged();
        emit edited();
    }
}

void CameraSettingsController::cameraRefused(const QString &key, const QString &message)
{
    // Without its entry, a later read-back of the old value is not waited on; an empty message
    // emits no failed signal.
    m_pending.remove(key);
    if (!message.isEmpty())
        emit failed(message);
}

QVariantMap CameraSettingsController::rowOf(const QString &key) const
{
    // A key the camera did not report yields an empty map, which setSetting treats as refusal.
    for (const QVariant &v : m_rows) {
        const QVariantMap row = v.toMap();
        if (row.value(QStringLiteral("key")).toString() == key)
            return row;
    }
    return {};
}

bool CameraSettingsController::setSetting(const QString &key, const QString &value)
{
    const QVariantMap row = rowOf(key);
    if (!m_tethered || row.isEmpty() || row.value(QStringLiteral("readOnly")).toBool() ||
        !CameraSettings::isValidValue(value))
        return false;
    const QStringList choices = row.value(QStringLiteral("choices")).toStringList();
    // An empty choices list accepts any valid value.
    if (!choices.isEmpty() && !choices.contains(value))
        return false;
    const QString current = row.value(QStringLiteral("value")).toString();
    if (value == current) {
        // The camera holds it already: choosing it keeps it with the project.
        m_pending.remove(key);
        if (m_stored.values.value(key) != value) {
            m_stored.values.insert(key, value);
            if (CameraSettings::isValidModel(m_model))
                m_stored.model = m_model;
            emit storedChanged();
            // Called for the kept flags only; no Pending entry exists for this key, so nothing
            // else is settled.
            cameraRead(m_rows);
            emit edited();
        }
        return true;
    }
    // Replaces any earlier pending edit of the same key; "before" is the value the camera showed
    // when asked.
    m_pending.insert(key, Pending{value, current});
    emit settingRequested(key, value);
    return true;
}
