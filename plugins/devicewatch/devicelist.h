#pragma once
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcDevicewatch)

// Building the list of capture devices: which nodes of the device folder are video capture
// devices, by what name and index. The folder and the capability query are small interfaces so
// the list can be built from a temporary folder with fake nodes.
//
// Threads: a list is built on a worker thread. Implementations of the interfaces below must be
// safe to call from any thread; they keep no state between calls.
namespace DeviceList
{

// The index under which a file or URL camera source is listed, and which the camera thread
// opens for it. It duplicates CommandLine::FileSourceDeviceIndex (core/commandline.h) on
// purpose: this plug-in links nothing of the program, and the two must stay equal.
// The program adds the stills cameras it finds on USB from index 100000 up (V4L2 nodes stay
// below 1000), so this list never holds them.
constexpr int FileSourceDeviceIndex = 1000;

// The environment variable through which the program hands its camera source to this plug-in.
constexpr char CameraSourceVariable[] = "ZOETRIX_CAMERA_SOURCE";

// What a device node reports about itself.
struct NodeCapabilities {
    QString card;             // the driver's display name for the device
    quint32 capabilities = 0; // of the whole physical device
    quint32 deviceCaps = 0;   // of this node; valid when capabilities has DEVICE_CAPS
};

// True when a node with these capabilities delivers pictures (metadata-only and output nodes
// of the same camera are not capture devices).
bool isVideoCapture(const NodeCapabilities &caps);

// Asks one node what it is.
class CapabilityQuery
{
public:
    virtual ~CapabilityQuery() = default;
    // Empty when the node cannot be opened or is not a video device; never blocks for long.
    virtual std::optional<NodeCapabilities> query(const QString &nodePath) const = 0;
};

// The kernel's answer, through VIDIOC_QUERYCAP on the character device.
class V4l2CapabilityQuery : public CapabilityQuery
{
public:
    std::optional<NodeCapabilities> query(const QString &nodePath) const override;
};

// The folder holding the device nodes.
class DeviceFolder
{
public:
    explicit DeviceFolder(QString path = QStringLiteral("/dev")) : m_path(std::move(path)) {}
    virtual ~DeviceFolder() = default;
    QString path() const { return m_path; }
    // Names of the entries that look like video nodes ("videoN"), in ascending N.
    virtual QStringList videoNodeNames() const;

private:
    QString m_path;
};

// N of a node named "videoN", or -1 for any other name.
int videoNodeNumber(const QString &name);

// One list entry: {"name": QString, "index": int}.
QVariantMap entry(const QString &name, int index);

// The display name of a file or URL camera source; user information, query and fragment of a
// URL are never shown.
QString fileSourceName(const QString &source);

// The list the interface shows: the capture nodes of the folder in ascending N, named by their
// card and indexed by N, then the file or URL source when one is set (empty: none).
QVariantList build(const DeviceFolder &folder, const CapabilityQuery &query,
                   const QString &fileSource);

} // namespace DeviceList
