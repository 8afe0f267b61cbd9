// The camera settings a project keeps, in the project file: round trips, a file without the
// element (an older program's, or a project never shot with a stills camera), a newer program's
// settings kept, and hostile values dropped with one warning.
#include "capture/tetheredcamera.h"
#include "project/camerasettings.h"
#include "project/projectfile.h"

#include <QTest>

#include <algorithm>

using namespace ProjectFile;

namespace
{

// Wraps one element in a minimal project with a version and a single frame, so each case also
// checks that the rest of the file still reads.
QByteArray project(const QByteArray &inner)
{
    return "<ZoetrixProject><Version major=\"3\"/>" + inner +
           "<Frame capFull=\"a.jpg\"/>"
           "</ZoetrixProject>";
}

// Fills a model and six values with non-Latin text and XML special characters, so a round trip
// exercises escaping.
CameraSettings allSet()
{
    CameraSettings c;
    c.model = QStringLiteral("Zoetrix Тест <&\"> Camera");
    c.values = {{QStringLiteral("iso"), QStringLiteral("400")},
                {QStringLiteral("shutterspeed"), QStringLiteral("1/125")},
                {QStringLiteral("aperture"), QStringLiteral("f/5.6")},
                {QStringLiteral("whitebalance"), QStringLiteral("Daylight <&\">")},
                {QStringLiteral("imageformat"), QStringLiteral("RAW + JPEG Fine")},
                {QStringLiteral("focusmode"), QStringLiteral("Manual ✓")}};
    return c;
}

} // namespace

class TestCameraSettings : public QObject
{
    Q_OBJECT
private slots:
    void roundTripKeepsEverySetting()
    {
        Document d;
        d.camera = allSet();
        const QByteArray xml = serialize(d);
        QVERIFY(xml.contains("<CameraSettings model="));
        Document back;
        // A value already held must be replaced by the file's value, not kept.
        back.camera.values.insert(QStringLiteral("iso"), QStringLiteral("stale")); // replaced
        const ReadResult r = read(xml, back);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(back.warnings.isEmpty());
        QCOMPARE(back.camera, d.camera);
        QVERIFY(back.unknownElements.isEmpty());
        // Writing what was read gives the same bytes, so repeated saves do not change the file.
        QCOMPARE(serialize(back), xml);
        QCOMPARE(back.camera.toMap().size(), CameraSettings::knownKeys().size());
    }

    // A file without the element (an older program's, or a project never shot with a stills
    // camera) applies nothing, whatever was held before; and writing it adds no element.
    void fileWithoutElementHasNoSettings()
    {
        Document d;
        d.camera = allSet();
        // project("") has no settings element, and reading it clears the settings held before.
        QVERIFY(read(project(""), d).ok);
        QVERIFY(d.camera.isEmpty());
        QVERIFY(d.camera.toMap().isEmpty());
        QVERIFY(!serialize(d).contains("CameraSettings"));
    }

    void hostileValues_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("keys"); // known keys taken, in order
        QTest::addColumn<int>("keptChildren"); // a newer program's settings kept as read
        QTest::addColumn<int>("warnings");
        // A value of exactly MaxValueLength is accepted and one byte more is dropped, as the
        // "value too long" row shows: aperture is kept and iso is not.
        const QByteArray longValue(CameraSettings::MaxValueLength + 1, 'x');
        const QByteArray longestValue(CameraSettings::MaxValueLength, 'x');
        const QByteArray longModel(CameraSettings::MaxModelLength + 1, 'm');
        QTest::newRow("plain") << QByteArray("<CameraSettings model=\"M\"><Setting key=\"iso\" "
                                             "value=\"200\"/></CameraSettings>")
                               << "M" << QStringList{"iso"} << 0 << 0;
        QTest::newRow("empty element")
            << QByteArray("<CameraSettings/>") << "" << QStringList{} << 0 << 0;
        // exposurecomp is well formed but not a known key, so it is kept as a child node for
        // writing back. It is not applied and gives no warning.
        QTest::newRow("newer key kept, not applied")
            << QByteArray("<CameraSettings><Setting key=\"exposurecomp\" value=\"+1\"/>"
                          "<Setting key=\"iso\" value=\"200\"/></CameraSettings>")
            << "" << QStringList{"iso"} << 1 << 0;
        // Four bad Setting elements (spaces and capitals, an empty key, no key, and a path)
        // together give a single warning.
        QTest::newRow("malformed key")
            << QByteArray("<CameraSettings><Setting key=\"ISO Speed\" value=\"200\"/>"
                          "<Setting key=\"\" value=\"1\"/><Setting value=\"1\"/>"
                          "<Setting key=\"../iso\" value=\"1\"/></CameraSettings>")
            << "" << QStringList{} << 0 << 1;
        // An empty or missing value drops that setting. Only focusmode stays, with one warning.
        QTest::newRow("empty and missing values")
            << QByteArray("<CameraSettings><Setting key=\"iso\" value=\"\"/>"
                          "<Setting key=\"aperture\"/><Setting key=\"focusmode\" value=\"AF-S\"/>"
                          "</CameraSettings>")
            << "" << QStringList{"focusmode"} << 0 << 1;
        QTest::newRow("value too long")
            << QByteArray("<CameraSettings><Setting key=\"iso\" value=\"" + longValue +
                          "\"/><Setting key=\"aperture\" value=\"" + longestValue +
                          "\"/></CameraSettings>")
            << "" << QStringList{"aperture"} << 0 << 1;
        // The character references put a newline and a tab into the values, and each such value is
        // dropped.
        QTest::newRow("control characters")
            << QByteArray("<CameraSettings><Setting key=\"iso\" value=\"2&#10;00\"/>"
                          "<Setting key=\"aperture\" value=\"f/&#9;8\"/></CameraSettings>")
            << "" << QStringList{} << 0 << 1;
        // For repeated keys the first wins: iso stays 100 and only one "later" child is kept. Both
        // repeats together give one warning.
        QTest::newRow("second value for a key")
            << QByteArray("<CameraSettings><Setting key=\"iso\" value=\"100\"/>"
                          "<Setting key=\"iso\" value=\"6400\"/>"
                          "<Setting key=\"later\" value=\"a\"/><Setting key=\"later\" value=\"b\"/>"
                          "</CameraSettings>")
            << "" << QStringList{"iso"} << 1 << 1;
        // A model one byte over the limit reads as empty, while iso is still applied.
        QTest::newRow("model too long")
            << QByteArray("<CameraSettings model=\"" + longModel +
                          "\"><Setting key=\"iso\" value=\"100\"/></CameraSettings>")
            << "" << QStringList{"iso"} << 0 << 1;
        // Builds ten more unknown keys than MaxKeptCameraSettings, with iso after them. Only the
        // limit's worth of unknown keys is kept, iso still applies, and there is one warning.
        QByteArray many = "<CameraSettings>";
        for (int i = 0; i < MaxKeptCameraSettings + 10; ++i)
            many += "<Setting key=\"k" + QByteArray::number(i) + "\" value=\"v\"/>";
        QTest::newRow("too many newer keys")
            << many + "<Setting key=\"iso\" value=\"100\"/></CameraSettings>"
            << "" << QStringList{"iso"} << MaxKeptCameraSettings << 1;
    }

    void hostileValues()
    {
        QFETCH(QByteArray, element);
        QFETCH(QString, model);
        QFETCH(QStringList, keys);
        QFETCH(int, keptChildren);
        QFETCH(int, warnings);
        Document d;
        const ReadResult r = read(project(element), d);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(d.camera.model, model);
        // The expected keys are sorted before the comparison to match the order in which values
        // lists them.
        QCOMPARE(d.camera.values.keys(), [&] {
            QStringList sorted = keys;
            sorted.sort();
            return sorted;
        }());
        QCOMPARE(d.cameraNode.children.size(), keptChildren);
        QCOMPARE(d.warnings.size(), warnings);
        QCOMPARE(d.frames.size(), 1); // the rest of the file is read as usual
        // Every setting that got through passes both the known-key check and the valid-value
        // check.
        for (auto it = d.camera.values.cbegin(); it != d.camera.values.cend(); ++it) {
            QVERIFY(CameraSettings::isKnownKey(it.key()));
            QVERIFY(CameraSettings::isValidValue(it.value()));
        }
        // What was kept is written and read back as it is, with no warning the second time.
        const QByteArray out = serialize(d);
        Document again;
        QVERIFY(read(out, again).ok);
        QVERIFY(again.warnings.isEmpty());
        QCOMPARE(again.camera, d.camera);
        QVERIFY(again.cameraNode.attributes == d.cameraNode.attributes);
        // The kept children must match one by one, in order and in number.
        QVERIFY(std::equal(again.cameraNode.children.cbegin(), again.cameraNode.children.cend(),
                           d.cameraNode.children.cbegin(), d.cameraNode.children.cend(),
                           [](const XmlNode &a, const XmlNode &b) { return a == b; }));
        QCOMPARE(serialize(again), out);
    }

    // One element per project: a later one (a newer program's second camera) stays as it was
    // read, after the first.
    void secondElementIsKeptUnknown()
    {
        Document d;
        QVERIFY(
            read(project("<CameraSettings><Setting key=\"iso\" value=\"100\"/></CameraSettings>"
                         "<CameraSettings><Setting key=\"iso\" value=\"800\"/></CameraSettings>"),
                 d)
                .ok);
        // The first element's iso of 100 applies, and the second element, with 800, goes to
        // unknownElements.
        QCOMPARE(d.camera.values.value(QStringLiteral("iso")), QStringLiteral("100"));
        QCOMPARE(d.unknownElements.size(), 1);
        d.camera = CameraSettings(); // emptied in the window: the later one still comes second
        const QByteArray out = serialize(d);
        // Unlike a file with no settings, two elements are written here, one for the emptied
        // settings. On reading, the kept one is second again and stays unknown.
        QCOMPARE(out.count("<CameraSettings"), 2);
        Document again;
        QVERIFY(read(out, again).ok);
        QVERIFY(again.camera.isEmpty());
        QCOMPARE(again.unknownElements.size(), 1);
    }

    // The keys a project keeps are the ones the camera wrapper offers the capture pane.
    void keysAreTheCameraPanesKeys()
    {
        // The project's known keys equal the camera wrapper's keys in the same order. Each of them
        // passes the project's own well-formed rule, so no key offered by the pane is dropped as
        // malformed.
        QCOMPARE(CameraSettings::knownKeys(), TetheredCamera::settingKeys());
        for (const QString &key : TetheredCamera::settingKeys())
            QVERIFY(CameraSettings::isWellFormedKey(key));
    }
};

QTEST_GUILESS_MAIN(TestCameraSettings)
#include "tst_camerasettings.moc"
