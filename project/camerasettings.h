#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The settings of a tethered stills camera that a project keeps, so that every shot of a scene is
// taken as the first one was: they are handed to the camera on every connection.
//
// Keys are the program's own names of a camera's settings, the same for every maker; values are
// the camera's own words for them ("1/125", "f/5.6", "Daylight"), kept as the camera read them
// back. Only the known keys are applied; a value outside the bounds below is never kept.
struct CameraSettings {
    QString model;                 // the camera the values were last read back from
    QMap<QString, QString> values; // key -> value

    bool isEmpty() const { return values.isEmpty(); }
    QVariantMap toMap() const;
    friend bool operator==(const CameraSettings &, const CameraSettings &) = default;

    // The settings a project may keep, in the order the capture pane shows them: "iso",
    // "shutterspeed", "aperture", "whitebalance", "imageformat", "focusmode".
    static const QStringList &knownKeys();
    static bool isKnownKey(const QString &key);
    // Bounds on what a project file may carry: a hostile file cannot make the program keep or
    // send the camera long texts.
    static constexpr int MaxValueLength = 128; // characters
    static constexpr int MaxModelLength = 256;
    static constexpr int MaxKeyLength = 64;
    // A value that may be kept and sent to a camera: not empty, within MaxValueLength, no
    // control character, no unpaired surrogate.
    static bool isValidValue(const QString &value);
    // A model name that may be kept: within MaxModelLength, same characters as a value (may be
    // empty).
    static bool isValidModel(const QString &model);
    // A key a newer program may have written: a short lower-case name of letters, digits, "_"
    // and "-". Such a setting is kept in the file but not applied.
    static bool isWellFormedKey(const QString &key);
};
