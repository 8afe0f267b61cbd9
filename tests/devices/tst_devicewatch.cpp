// The device-watch plug-in's logic on a temporary device folder: which nodes are listed, under
// what name and index, how the item announces lists, and how node events become the hot-plug
// announcements. One case feeds a real udev-format message to a udev monitor where the machine
// allows it.
#include "core/commandline.h"
#include "deviceeventsource.h"
#include "devicelist.h"
#include "devicewatchplugin.h"
#include "testsupport.h"
#include "usbdevicetrigger.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <atomic>
#include <linux/videodev2.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#ifdef ZV_HAVE_UDEV
#include <cstring>
#include <libudev.h>
#include <linux/netlink.h>
#include <sched.h>
#include <sys/socket.h>
#endif

using DeviceList::NodeCapabilities;

namespace
{

// Answers for the node names it knows; any other node counts as one that cannot be opened.
class FakeQuery : public DeviceList::CapabilityQuery
{
public:
    QHash<QString, NodeCapabilities> nodes;
    std::optional<NodeCapabilities> query(const QString &nodePath) const override
    {
        const auto it = nodes.constFind(QFileInfo(nodePath).fileName());
        if (it == nodes.constEnd())
            return std::nullopt;
        return *it;
    }
};

NodeCapabilities camera(const QString &card)
{
    return {card,
            V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING |
                V4L2_CAP_DEVICE_CAPS,
            V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING};
}

NodeCapabilities metadata(const QString &card)
{
    return {card,
            V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING |
                V4L2_CAP_DEVICE_CAPS,
            V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING};
}

// A device that answers only when the test lets it, as a slow USB camera does.
class GatedQuery : public DeviceList::CapabilityQuery
{
public:
    mutable QSemaphore gate;
    mutable std::atomic<bool> timedOut{false};
    std::optional<NodeCapabilities> query(const QString &) const override
    {
        if (!gate.tryAcquire(1, 10000))
            timedOut = true;
        return camera(QStringLiteral("Slow Cam"));
    }
};

// An event source the test drives by hand.
class FakeEvents : public DeviceEventSource
{
public:
    void add(const QString &n) { emit nodeAdded(n); }
    void remove(const QString &n) { emit nodeRemoved(n); }
    void change(const QString &n) { emit nodeChanged(n); }
};

bool touch(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

QVariantMap entryOf(const QVariant &v)
{
    return v.toMap();
}

} // namespace

class TestDevicewatch : public QObject
{
    Q_OBJECT

private slots:
    void init() { qunsetenv(DeviceList::CameraSourceVariable); }

    void fileSourceIndexMatchesTheProgram()
    {
        QCOMPARE(DeviceList::FileSourceDeviceIndex, CommandLine::FileSourceDeviceIndex);
    }

    void captureDecision_data()
    {
        QTest::addColumn<quint32>("capabilities");
        QTest::addColumn<quint32>("deviceCaps");
        QTest::addColumn<bool>("listed");
        const quint32 dc = V4L2_CAP_DEVICE_CAPS;
        QTest::newRow("camera node") << (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | dc)
                                     << quint32(V4L2_CAP_VIDEO_CAPTURE) << true;
        QTest::newRow("metadata node of a camera")
            << (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | dc)
            << quint32(V4L2_CAP_META_CAPTURE) << false;
        QTest::newRow("multi-planar capture") << (V4L2_CAP_VIDEO_CAPTURE_MPLANE | dc)
                                              << quint32(V4L2_CAP_VIDEO_CAPTURE_MPLANE) << true;
        QTest::newRow("output only")
            << (V4L2_CAP_VIDEO_OUTPUT | dc) << quint32(V4L2_CAP_VIDEO_OUTPUT) << false;
        QTest::newRow("old driver without node caps")
            << quint32(V4L2_CAP_VIDEO_CAPTURE) << quint32(0) << true;
        QTest::newRow("old driver, node caps ignored")
            << quint32(V4L2_CAP_VIDEO_OUTPUT) << quint32(V4L2_CAP_VIDEO_CAPTURE) << false;
        QTest::newRow("radio") << (V4L2_CAP_RADIO | V4L2_CAP_TUNER | dc)
                               << quint32(V4L2_CAP_RADIO | V4L2_CAP_TUNER) << false;
    }
    void captureDecision()
    {
        QFETCH(quint32, capabilities);
        QFETCH(quint32, deviceCaps);
        QFETCH(bool, listed);
        QCOMPARE(DeviceList::isVideoCapture({QStringLiteral("x"), capabilities, deviceCaps}),
                 listed);
    }

    void nodeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        QTest::newRow("video0") << "video0" << 0;
        QTest::newRow("video12") << "video12" << 12;
        QTest::newRow("leading zero") << "video01" << -1;
        QTest::newRow("no number") << "video" << -1;
        QTest::newRow("suffix") << "video3.bak" << -1;
        QTest::newRow("other") << "media0" << -1;
        QTest::newRow("prefix") << "xvideo1" << -1;
        QTest::newRow("huge") << "video99999999999" << -1;
    }
    void nodeNames()
    {
        QFETCH(QString, name);
        QFETCH(int, number);
        QCOMPARE(DeviceList::videoNodeNumber(name), number);
    }

    void listsCaptureNodesInAscendingOrder()
    {
        QTemporaryDir dir;
        for (const char *n :
             {"video0", "video1", "video2", "video10", "video01", "media0", "videoX", "notes.txt"})
            QVERIFY(touch(dir.filePath(QString::fromLatin1(n))));
        FakeQuery query;
        query.nodes.insert(QStringLiteral("video0"), camera(QStringLiteral("Cam A")));
        query.nodes.insert(QStringLiteral("video1"), metadata(QStringLiteral("Cam A")));
        query.nodes.insert(QStringLiteral("video2"), camera(QStringLiteral("Cam B")));
        query.nodes.insert(QStringLiteral("video10"), camera(QString()));
        query.nodes.insert(QStringLiteral("video01"), camera(QStringLiteral("Wrong")));
        const QVariantList list =
            DeviceList::build(DeviceList::DeviceFolder(dir.path()), query, QString());
        QCOMPARE(list.size(), 3);
        QCOMPARE(entryOf(list[0]), DeviceList::entry(QStringLiteral("Cam A"), 0));
        QCOMPARE(entryOf(list[1]), DeviceList::entry(QStringLiteral("Cam B"), 2));
        // A driver without a card name is still listed, under its node name.
        QCOMPARE(entryOf(list[2]), DeviceList::entry(QStringLiteral("video10"), 10));
    }

    void unreadableNodesAreSkipped()
    {
        QTemporaryDir dir;
        for (const char *n : {"video0", "video1", "video2"})
            QVERIFY(touch(dir.filePath(QString::fromLatin1(n))));
        FakeQuery query; // video1 cannot be opened
        query.nodes.insert(QStringLiteral("video0"), camera(QStringLiteral("A")));
        query.nodes.insert(QStringLiteral("video2"), camera(QStringLiteral("C")));
        const QVariantList list =
            DeviceList::build(DeviceList::DeviceFolder(dir.path()), query, QString());
        QCOMPARE(list.size(), 2);
        QCOMPARE(entryOf(list[0]).value(QStringLiteral("index")).toInt(), 0);
        QCOMPARE(entryOf(list[1]).value(QStringLiteral("index")).toInt(), 2);
    }

    // The kernel query on things that are not video devices: regular files, an empty file,
    // a folder, a dangling link, a FIFO (which would block a plain open) and a missing path.
    void kernelQuerySkipsWhatIsNoVideoDevice()
    {
        QTemporaryDir dir;
        QVERIFY(touch(dir.filePath(QStringLiteral("video0"))));
        {
            QFile f(dir.filePath(QStringLiteral("video1")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("video2")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")),
                            dir.filePath(QStringLiteral("video3"))));
        QCOMPARE(
            ::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("video4"))).constData(), 0600),
            0);
        QVERIFY(touch(dir.filePath(QStringLiteral("video5"))));
        QFile::setPermissions(dir.filePath(QStringLiteral("video5")), QFileDevice::Permissions());

        const DeviceList::V4l2CapabilityQuery query;
        for (int i = 0; i <= 6; ++i)
            QVERIFY(!query.query(dir.filePath(QStringLiteral("video%1").arg(i))).has_value());
        QCOMPARE(DeviceList::DeviceFolder(dir.path()).videoNodeNames().size(), 6);
        QVERIFY(
            DeviceList::build(DeviceList::DeviceFolder(dir.path()), query, QString()).isEmpty());
        // The null device is a character device that does not speak V4L2.
        QVERIFY(!query.query(QStringLiteral("/dev/null")).has_value());
        // Also when it sits in the folder under a video name (root can make such a node).
        const QByteArray node = QFile::encodeName(dir.filePath(QStringLiteral("video9")));
        if (::mknod(node.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
            QVERIFY(!query.query(dir.filePath(QStringLiteral("video9"))).has_value());
            QVERIFY(DeviceList::build(DeviceList::DeviceFolder(dir.path()), query, QString())
                        .isEmpty());
        }
    }

    void fileSourceIsListedAfterTheDevices_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::newRow("sequence") << "/tmp/shots/frame_%04d.png"
                                  << "Virtual webcam (frame_%04d.png)";
        QTest::newRow("video file") << "clip.mp4"
                                    << "Virtual webcam (clip.mp4)";
        QTest::newRow("stream with password") << "rtsp://user:secret@cam.local:554/live"
                                              << "Virtual webcam (rtsp://cam.local:554/live)";
        QTest::newRow("http") << "http://10.0.0.5/mjpeg"
                              << "Virtual webcam (http://10.0.0.5/mjpeg)";
        QTest::newRow("secret in the query")
            << "http://10.0.0.5/video.cgi?user=admin&password=secret"
            << "Virtual webcam (http://10.0.0.5/video.cgi)";
        QTest::newRow("secret in the fragment") << "http://10.0.0.5/mjpeg#secret"
                                                << "Virtual webcam (http://10.0.0.5/mjpeg)";
        QTest::newRow("password with an unencoded @")
            << "rtsp://admin:p@ss@secret@cam.local/live"
            << "Virtual webcam (rtsp://cam.local/live)";
        QTest::newRow("sequence as file URL") << "file:///tmp/shots/frame_%04d.png"
                                              << "Virtual webcam (frame_%04d.png)";
    }
    void fileSourceIsListedAfterTheDevices()
    {
        QFETCH(QString, source);
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(touch(dir.filePath(QStringLiteral("video4"))));
        FakeQuery query;
        query.nodes.insert(QStringLiteral("video4"), camera(QStringLiteral("Cam")));
        const QVariantList list =
            DeviceList::build(DeviceList::DeviceFolder(dir.path()), query, source);
        QCOMPARE(list.size(), 2);
        QCOMPARE(entryOf(list[0]), DeviceList::entry(QStringLiteral("Cam"), 4));
        QCOMPARE(entryOf(list[1]), DeviceList::entry(name, DeviceList::FileSourceDeviceIndex));
        QVERIFY(!entryOf(list[1])
                     .value(QStringLiteral("name"))
                     .toString()
                     .contains(QLatin1String("secret")));
        QCOMPARE(
            DeviceList::build(DeviceList::DeviceFolder(dir.path()), query, QStringLiteral("  "))
                .size(),
            1);
    }

    // ---- the item ----

    void emptyFolderGivesEmptyListAndStillAnnounces()
    {
        QTemporaryDir dir;
        DevicewatchPlugin item(dir.path(), std::make_shared<FakeQuery>(),
                               std::make_unique<FakeEvents>());
        QVERIFY(item.usbCapturingDevicesList().isEmpty());
        QSignalSpy spy(&item, &DevicewatchPlugin::usbCapturingDevicesListChanged);
        item.getDevices();
        QTRY_COMPARE(spy.count(), 1);
        QVERIFY(item.usbCapturingDevicesList().isEmpty());
        QVERIFY(!item.isListing());
    }

    void everyCallIsAnsweredWithTheSameList()
    {
        QTemporaryDir dir;
        for (const char *n : {"video0", "video1", "video2"})
            QVERIFY(touch(dir.filePath(QString::fromLatin1(n))));
        auto query = std::make_shared<FakeQuery>();
        query->nodes.insert(QStringLiteral("video0"), camera(QStringLiteral("Cam A")));
        query->nodes.insert(QStringLiteral("video1"), metadata(QStringLiteral("Cam A")));
        query->nodes.insert(QStringLiteral("video2"), camera(QStringLiteral("Cam B")));
        DevicewatchPlugin item(dir.path(), query, std::make_unique<FakeEvents>());
        QSignalSpy spy(&item, &DevicewatchPlugin::usbCapturingDevicesListChanged);
        QList<QVariantList> seen;
        connect(&item, &DevicewatchPlugin::usbCapturingDevicesListChanged, this,
                [&] { seen.append(item.usbCapturingDevicesList()); });
        item.getDevices();
        item.getDevices();
        QVERIFY(item.isListing());
        QTRY_COMPARE(spy.count(), 2);
        QVERIFY(!item.isListing());
        const QVariantList expected{DeviceList::entry(QStringLiteral("Cam A"), 0),
                                    DeviceList::entry(QStringLiteral("Cam B"), 2)};
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0], expected);
        QCOMPARE(seen[1], expected);
    }

    void listFollowsTheFolder()
    {
        QTemporaryDir dir;
        QVERIFY(touch(dir.filePath(QStringLiteral("video0"))));
        auto query = std::make_shared<FakeQuery>();
        query->nodes.insert(QStringLiteral("video0"), camera(QStringLiteral("A")));
        query->nodes.insert(QStringLiteral("video3"), camera(QStringLiteral("D")));
        DevicewatchPlugin item(dir.path(), query, std::make_unique<FakeEvents>());
        QSignalSpy spy(&item, &DevicewatchPlugin::usbCapturingDevicesListChanged);
        item.getDevices();
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(item.usbCapturingDevicesList().size(), 1);
        QVERIFY(touch(dir.filePath(QStringLiteral("video3"))));
        item.getDevices();
        QTRY_COMPARE(spy.count(), 2);
        QCOMPARE(item.usbCapturingDevicesList(),
                 (QVariantList{DeviceList::entry(QStringLiteral("A"), 0),
                               DeviceList::entry(QStringLiteral("D"), 3)}));
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("video0"))));
        item.getDevices();
        QTRY_COMPARE(spy.count(), 3);
        QCOMPARE(item.usbCapturingDevicesList(),
                 (QVariantList{DeviceList::entry(QStringLiteral("D"), 3)}));
    }

    // The interface thread never waits for a device: getDevices() returns while the device is
    // still thinking, and the list follows when it has answered.
    void listingDoesNotHoldTheCaller()
    {
        QTemporaryDir dir;
        QVERIFY(touch(dir.filePath(QStringLiteral("video0"))));
        auto query = std::make_shared<GatedQuery>();
        DevicewatchPlugin item(dir.path(), query, std::make_unique<FakeEvents>());
        QSignalSpy spy(&item, &DevicewatchPlugin::usbCapturingDevicesListChanged);
        item.getDevices();
        QVERIFY(item.isListing());
        QCOMPARE(spy.count(), 0);
        query->gate.release();
        QTRY_COMPARE(spy.count(), 1);
        QVERIFY(!query->timedOut);
        QCOMPARE(item.usbCapturingDevicesList(),
                 (QVariantList{DeviceList::entry(QStringLiteral("Slow Cam"), 0)}));
    }

    void itemListsTheCameraSourceFromTheEnvironment()
    {
        QTemporaryDir dir;
        qputenv(DeviceList::CameraSourceVariable, "/data/frames/frame_%04d.jpg");
        DevicewatchPlugin item(dir.path(), std::make_shared<FakeQuery>(),
                               std::make_unique<FakeEvents>());
        QSignalSpy spy(&item, &DevicewatchPlugin::usbCapturingDevicesListChanged);
        item.getDevices();
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(item.usbCapturingDevicesList().size(), 1);
        QCOMPARE(entryOf(item.usbCapturingDevicesList()[0]).value(QStringLiteral("index")).toInt(),
                 CommandLine::FileSourceDeviceIndex);
        qunsetenv(DeviceList::CameraSourceVariable);
    }

    // Destroying the item while lists are being built neither crashes nor delivers late.
    void destructionWhileListing()
    {
        QTemporaryDir dir;
        for (int i = 0; i < 50; ++i)
            QVERIFY(touch(dir.filePath(QStringLiteral("video%1").arg(i))));
        int delivered = 0;
        {
            DevicewatchPlugin item(dir.path(), std::make_shared<FakeQuery>(),
                                   std::make_unique<FakeEvents>());
            connect(&item, &DevicewatchPlugin::usbCapturingDevicesListChanged, this,
                    [&] { ++delivered; });
            for (int i = 0; i < 20; ++i)
                item.getDevices();
        }
        QCoreApplication::processEvents();
        QCOMPARE(delivered, 0);
    }

    void itemRelaysTheTrigger()
    {
        QTemporaryDir dir;
        auto events = std::make_unique<FakeEvents>();
        FakeEvents *source = events.get();
        DevicewatchPlugin item(dir.path(), std::make_shared<FakeQuery>(), std::move(events));
        QSignalSpy inserted(&item, &DevicewatchPlugin::deviceInserted);
        QSignalSpy changed(&item, &DevicewatchPlugin::deviceChanged);
        QSignalSpy removed(&item, &DevicewatchPlugin::deviceRemoved);
        source->add(QStringLiteral("video0"));
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(removed.count(), 0);
        source->change(QStringLiteral("video0"));
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(changed.count(), 2);
        source->remove(QStringLiteral("video0"));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(changed.count(), 3);
        QCOMPARE(inserted.count(), 1);
    }

    void triggerWithoutSourceStaysQuiet()
    {
        UsbDeviceTrigger trigger(nullptr);
        QVERIFY(!trigger.source());
    }

    // ---- folder watch ----

    void folderWatchReportsVideoNodes()
    {
        QTemporaryDir dir;
        QVERIFY(touch(dir.filePath(QStringLiteral("video0"))));
        auto events = std::make_unique<FolderWatchSource>(dir.path(), 50);
        QVERIFY(events->isWatching());
        UsbDeviceTrigger trigger(std::move(events));
        QSignalSpy inserted(&trigger, &UsbDeviceTrigger::deviceInserted);
        QSignalSpy changed(&trigger, &UsbDeviceTrigger::deviceChanged);
        QSignalSpy removed(&trigger, &UsbDeviceTrigger::deviceRemoved);

        QVERIFY(touch(dir.filePath(QStringLiteral("video1"))));
        QTRY_COMPARE(inserted.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(removed.count(), 0);

        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("video0"))));
        QTRY_COMPARE(removed.count(), 1);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(inserted.count(), 1);
    }

    void folderWatchIgnoresOtherFiles()
    {
        QTemporaryDir dir;
        auto events = std::make_unique<FolderWatchSource>(dir.path(), 50);
        FolderWatchSource *source = events.get();
        UsbDeviceTrigger trigger(std::move(events));
        QSignalSpy changed(&trigger, &UsbDeviceTrigger::deviceChanged);
        QSignalSpy added(source, &DeviceEventSource::nodeAdded);
        for (const char *n : {"media0", "video", "video01", "v4l-subdev0", "notes.txt"})
            QVERIFY(touch(dir.filePath(QString::fromLatin1(n))));
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("notes.txt"))));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("v4l")));
        // Several settle periods pass without a word; then a real node still gets through.
        QTest::qWait(400);
        QCOMPARE(changed.count(), 0);
        QVERIFY(touch(dir.filePath(QStringLiteral("video7"))));
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(added.count(), 1);
        QCOMPARE(added.first().first().toString(), QStringLiteral("video7"));
    }

    // A burst of nodes (a camera brings its capture and metadata nodes together) is reported
    // once the folder is quiet, one event per node.
    void folderWatchSettlesBursts()
    {
        QTemporaryDir dir;
        FolderWatchSource source(dir.path(), 100);
        QSignalSpy added(&source, &DeviceEventSource::nodeAdded);
        QVERIFY(touch(dir.filePath(QStringLiteral("video2"))));
        QVERIFY(touch(dir.filePath(QStringLiteral("video3"))));
        QTRY_COMPARE(added.count(), 2);
        QCOMPARE(added.at(0).first().toString(), QStringLiteral("video2"));
        QCOMPARE(added.at(1).first().toString(), QStringLiteral("video3"));
    }

    // Where no udev daemon publishes events, the default source watches the folder instead.
    void defaultSourceFallsBackToTheFolder()
    {
#ifdef ZV_HAVE_UDEV
        if (UdevEventSource::daemonRunning())
            QSKIP("a udev daemon runs here; the monitor is used");
#endif
        QTemporaryDir dir;
        auto events = DeviceEventSource::createDefault(dir.path());
        auto *folder = qobject_cast<FolderWatchSource *>(events.get());
        QVERIFY(folder);
        QVERIFY(folder->isWatching());
        DevicewatchPlugin item(dir.path(), std::make_shared<FakeQuery>(), std::move(events));
        QSignalSpy inserted(&item, &DevicewatchPlugin::deviceInserted);
        QVERIFY(touch(dir.filePath(QStringLiteral("video0"))));
        QTRY_COMPARE(inserted.count(), 1);
    }

    void folderWatchOnMissingFolderIsQuiet()
    {
        FolderWatchSource source(QStringLiteral("/nonexistent/devices"), 50);
        QVERIFY(!source.isWatching());
    }

    // ---- udev ----

    void realUdevEventReachesTheMonitor();
};

#ifdef ZV_HAVE_UDEV
namespace
{

// The 32-bit hash udev puts in its message header so that monitors can filter in the kernel.
quint32 murmurHash2(const QByteArray &text)
{
    const quint32 m = 0x5bd1e995;
    int len = int(text.size());
    quint32 h = quint32(len);
    const auto *data = reinterpret_cast<const unsigned char *>(text.constData());
    while (len >= 4) {
        quint32 k;
        std::memcpy(&k, data, 4);
        k *= m;
        k ^= k >> 24;
        k *= m;
        h *= m;
        h ^= k;
        data += 4;
        len -= 4;
    }
    switch (len) {
    case 3:
        h ^= quint32(data[2]) << 16;
        [[fallthrough]];
    case 2:
        h ^= quint32(data[1]) << 8;
        [[fallthrough]];
    case 1:
        h ^= data[0];
        h *= m;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

bool devIsDevtmpfs()
{
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : mounts.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() > 2 && f[1] == "/dev" && f[2] == "devtmpfs")
            return true;
    }
    return false;
}

// One message in udev's own netlink format, sent to udev's multicast group as the daemon does.
bool sendUdevMessage(int from, const QByteArray &action, const QByteArray &name,
                     const QByteArray &subsystem = "video4linux", const QByteArray &devtype = {})
{
    struct Header {
        char prefix[8];
        quint32 magic, headerSize, propertiesOff, propertiesLen;
        quint32 subsystemHash, devtypeHash, tagBloomHi, tagBloomLo;
    } header{};
    std::memcpy(header.prefix, "libudev", 8);
    QByteArray props;
    props += "ACTION=" + action + '\0';
    props += "DEVPATH=/devices/virtual/video4linux/" + name + '\0';
    props += "SUBSYSTEM=" + subsystem + '\0';
    if (!devtype.isEmpty())
        props += "DEVTYPE=" + devtype + '\0';
    props += "DEVNAME=/dev/" + name + '\0';
    props += "SEQNUM=4242" + QByteArray(1, '\0');
    header.magic = htonl(0xfeedcafe);
    header.headerSize = sizeof(Header);
    header.propertiesOff = sizeof(Header);
    header.propertiesLen = quint32(props.size());
    header.subsystemHash = htonl(murmurHash2(subsystem));
    header.devtypeHash = devtype.isEmpty() ? 0 : htonl(murmurHash2(devtype));
    iovec iov[2] = {{&header, sizeof(header)}, {props.data(), size_t(props.size())}};
    sockaddr_nl to{};
    to.nl_family = AF_NETLINK;
    to.nl_groups = 2; // udev's group
    msghdr msg{};
    msg.msg_name = &to;
    msg.msg_namelen = sizeof(to);
    msg.msg_iov = iov;
    msg.msg_iovlen = 2;
    return ::sendmsg(from, &msg, 0) >= 0;
}

} // namespace

void TestDevicewatch::realUdevEventReachesTheMonitor()
{
    if (::geteuid() != 0)
        QSKIP("feeding a udev monitor needs root");
    // A private network namespace: the fake events reach our monitor and no other listener
    // of this machine. Only this thread moves, and this case runs last.
    if (::unshare(CLONE_NEWNET) != 0)
        QSKIP("no private network namespace here");
    // Without a daemon, udev's library listens to nobody unless /dev is a devtmpfs.
    if (!UdevEventSource::daemonRunning() && !devIsDevtmpfs())
        QSKIP("the udev library keeps its monitor silent on this machine");
    auto source = UdevEventSource::create();
    if (!source)
        QSKIP("no udev monitor can be made here");
    const int sender = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
    if (sender < 0)
        QSKIP("no netlink socket to send from");

    UsbDeviceTrigger trigger(std::move(source));
    QSignalSpy inserted(&trigger, &UsbDeviceTrigger::deviceInserted);
    QSignalSpy changed(&trigger, &UsbDeviceTrigger::deviceChanged);
    QSignalSpy removed(&trigger, &UsbDeviceTrigger::deviceRemoved);
    // An event of another subsystem is filtered out before it reaches us.
    const bool sent = sendUdevMessage(sender, "add", "card7", "sound") &&
                      sendUdevMessage(sender, "add", "video7") &&
                      sendUdevMessage(sender, "change", "video7") &&
                      sendUdevMessage(sender, "remove", "video7") &&
                      // A stills camera has no video node: a whole USB device coming and going
                      // is announced; its interfaces and driver bindings are not.
                      sendUdevMessage(sender, "add", "1-3", "usb", "usb_device") &&
                      sendUdevMessage(sender, "add", "1-3:1.0", "usb", "usb_interface") &&
                      sendUdevMessage(sender, "bind", "1-3", "usb", "usb_device") &&
                      sendUdevMessage(sender, "remove", "1-3", "usb", "usb_device");
    ::close(sender);
    if (!sent)
        QSKIP("netlink refuses to send here");
    QTRY_COMPARE(removed.count(), 2);
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(changed.count(), 5);
}
#else
void TestDevicewatch::realUdevEventReachesTheMonitor()
{
    QSKIP("built without udev");
}
#endif

ZV_TEST_MAIN(TestDevicewatch)
#include "tst_devicewatch.moc"
