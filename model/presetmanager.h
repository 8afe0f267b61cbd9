#pragma once
#include <QObject>
#include <QString>
#include <QVariant>

// Small data files kept beside a project's captured pictures: camera presets and frame
// metadata (string maps) and vector-mask data (variant lists). Every file has the suffix
// "meta" and lives in the subfolder of its kind under one base folder:
//
//   <base>presets/<name>.meta   camera presets      (PresetData)
//   <base>meta/<name>.meta      frame metadata      (MetasData)
//   <base>vector/<name>.meta    vector-mask data    (VectorMask)
//
// A map file is a 1x1 PNG whose text chunks hold the map (values come back as strings); a
// list file is a data stream (version 12) holding the list. Existing projects carry these
// files, so both forms must stay byte-compatible.
//
// The name of a file is the base name of what the caller passes: no folder part and nothing
// from the first dot on, so "a.b.c" and "a.x" address the same file "a.meta".
//
// Writers create the kind's subfolder when the base folder exists, but never the base folder
// itself: a base folder that is missing means the project is not where the caller thinks it
// is, and writing there would scatter files. Every failure returns false / an empty result.
//
// Threads: an instance is used by the thread that owns it; it keeps no shared state.
class PresetManager : public QObject
{
    Q_OBJECT

public:
    enum PresetTypes { PresetData = 0, MetasData = 1, VectorMask = 2 };
    Q_ENUM(PresetTypes)

    // Data-stream version of list files (the one that wrote the files projects already hold).
    static constexpr int ListStreamVersion = 12;

    explicit PresetManager(QObject *parent = nullptr);

    // The base folder is used as given: callers pass a folder path ending with "/".
    void setBaseDir(const QString &path);
    QString baseDir() const { return m_baseDir; }

    // Sets the current kind and its subfolder ("presets", "meta", "vector"; anything else
    // leaves the subfolder empty, and every write then fails).
    void setPresetType(int type);
    int presetType() const { return m_type; }
    QString subDir() const { return m_subDir; }

    // base + subfolder + "/"
    QString presetsDir() const;
    // base + subfolder + "/" + baseName(name) + ".meta"
    QString presetFilePath(const QString &name) const;

    // A name "<prefix><digits>" whose file does not exist in the current kind's folder and that
    // this instance has not handed out before, so two presets saved in the same millisecond
    // never replace each other. The digits are the current time in milliseconds since the
    // epoch, raised past any name already taken.
    QString uniquePresetName(const QString &prefix);

    // Writes the map as a one-pixel PNG (one text entry per key, in key order), replacing an
    // earlier file of the same name. False, writing nothing, when the base folder, subfolder or
    // name is empty, when the base folder does not exist, or when the file cannot be written.
    bool saveMap(const QString &name, const QVariantMap &map);
    // The text entries of the file with non-empty text, as strings; empty when the file is
    // missing or is not a PNG picture.
    QVariantMap readMap(const QString &name) const;
    // The same for the file at `path` itself, whatever dots its name holds; `readable` tells
    // an empty map from a file that is not a PNG picture or cannot be read.
    QVariantMap readMapFile(const QString &path, bool *readable = nullptr) const;

    // Writes the list in data-stream form, replacing an earlier file; the old file is kept when
    // the write fails. Same preconditions as saveMap.
    bool writeList(const QString &name, const QVariantList &list);
    // Switches the kind to VectorMask first, then reads; empty when the file is missing or
    // damaged, or is refused by the checks of PresetLists::checkListStream (too large, nested
    // too deep, counts beyond its size, value types that are not plain data): a diagnostic
    // says why.
    QVariantList readList(const QString &name);
    // The list a list file's bytes hold; false, with `why` set, when the bytes are refused or
    // damaged (`list` is then left alone).
    static bool decodeList(const QByteArray &bytes, QVariantList *list, QString *why = nullptr);

private:
    bool prepareWrite(const QString &name) const;

    QString m_baseDir;
    QString m_subDir;
    int m_type = MetasData;
    qint64 m_lastUniqueStamp = 0;
};
