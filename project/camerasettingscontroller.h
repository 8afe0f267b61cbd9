#pragma once
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "project/camerasettings.h"

// The tethered camera's settings as the capture pane shows and edits them, and as the project
// keeps them.
//
// Two sides meet here. The camera's side is what the camera read back last (cameraRead()): the
// pane shows those rows, never a value the camera did not confirm. The project's side is the
// stored values (stored()), saved with the project and handed to the camera on every connection
// (toApply), so the shots of a scene match.
//
// Contract:
// - Lives on the GUI thread; knows nothing of the camera item: the window feeds it the camera's
//   state and carries out settingRequested().
// - setSetting() is the user's edit. It asks the camera; the stored value changes only once the
//   camera has read the setting back, and then to the value read back (the camera may round),
//   and edited() marks the project changed. A value the camera refused changes nothing stored.
// - setStored() (a project opened or closed) is no edit: it marks nothing. When a tethered camera
//   is connected then, the new project's values are asked of it at once.
class CameraSettingsController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool tethered READ tethered NOTIFY cameraChanged)
    Q_PROPERTY(QString model READ model NOTIFY cameraChanged)
    // One map per setting the camera has, in the pane's order: "key", "title" (the program's
    // translated name), "label" (the camera's), "value", "choices" (QStringList), "readOnly",
    // "kept" (the project keeps a value for it).
    Q_PROPERTY(QVariantList settings READ settings NOTIFY settingsChanged)
    // The stored values by key, for the camera to take on connection.
    Q_PROPERTY(QVariantMap toApply READ toApply NOTIFY storedChanged)

public:
    explicit CameraSettingsController(QObject *parent = nullptr);

    bool tethered() const { return m_tethered; }
    QString model() const { return m_model; }
    QVariantList settings() const { return m_rows; }
    QVariantMap toApply() const { return m_stored.toMap(); }

    // The project's values (a project opened, or none).
    void setStored(const CameraSettings &stored);
    const CameraSettings &stored() const { return m_stored; }

    // The camera's side. A camera that is not tethered (or none) has no rows.
    void cameraConnected(bool tethered, const QString &model);
    void cameraRead(const QVariantList &settings);
    void cameraRefused(const QString &key, const QString &message);

    // The user's choice of `value` for `key`; false (and nothing asked) when no tethered camera
    // is connected, the camera lacks the setting or offers it read only, or does not offer the
    // value.
    Q_INVOKABLE bool setSetting(const QString &key, const QString &value);

    // The program's name of a setting, translated (the key itself for one it does not know).
    static QString titleOf(const QString &key);

signals:
    void cameraChanged();
    void settingsChanged();
    void storedChanged();
    // For the camera: take `value` for `key`.
    void settingRequested(const QString &key, const QString &value);
    // An edit of the project (not setStored()).
    void edited();
    // The camera refused a value: its message, for the camera's message line.
    void failed(const QString &message);

private:
    void applyStoredToCamera();
    QVariantMap rowOf(const QString &key) const;

    bool m_tethered = false;
    QString m_model;
    QVariantList m_rows;
    CameraSettings m_stored;
    // Edits asked of the camera and not yet read back: key -> {requested value, value before}.
    struct Pending {
        QString requested, before;
    };
    QMap<QString, Pending> m_pending;
};
