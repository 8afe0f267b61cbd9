#pragma once
#include <QHash>
#include <QString>
#include <QVariantMap>

// One frame of the timeline: the names of its captured and reference pictures and its flags.
// File names are bare names; the folders come from the project. Guids identify a frame for the
// current run only: -1 (none yet) or a value in [GuidMin, GuidMax].
struct FrameRecord {
    static constexpr int GuidMin = 10000000;
    static constexpr int GuidMax = 99999999;
    static bool isGuid(int value) { return value >= GuidMin && value <= GuidMax; }

    bool hidden = false;
    bool ingroup = false;
    int phase = 0;
    int guid = -1;
    int staticState = -1;
    QString capFull;
    QString capTumb;
    QString refFull;
    QString refTumb;
    bool gotCapImg = false;
    bool gotRefImg = false;
    bool mirrored = false;
    bool capfullmiss = false;
    bool reffullmiss = false;

    // Row of this record in the frame list when it was last numbered; the model checks it
    // against the list before trusting it.
    mutable int row = -1;

    // The guid setter refuses values outside the range, so a stored guid is always valid or -1.
    bool setGuid(int value);
    void setCapFull(const QString &name);
    void setRefFull(const QString &name);
};

namespace FrameMap
{

// Role numbers to role names; the same names key the frame maps and the undo snapshots.
const QHash<int, QByteArray> &roleNames();
QString roleName(int role);

// The map returned for a frame that does not exist or while no project is loaded.
QVariantMap blank();

// Typed reads of the frame map as the interface hands it over: a number written in a script
// arrives as a double and therefore reads as -1 where an int is expected.
bool readString(const QVariantMap &map, const char *key, QString *out);
bool readBool(const QVariantMap &map, const char *key, bool *out);
bool readInt(const QVariantMap &map, const char *key, int *out);

} // namespace FrameMap
