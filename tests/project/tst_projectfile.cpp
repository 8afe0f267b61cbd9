// The project file as plain values: round trips, the version table, hostile files, and that a
// save is all-or-nothing (killed writer, read-only folder, write failure).
#include "core/ov.h"
#include "project/projectfile.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/resource.h>

using namespace ProjectFile;

namespace {

// Builds one Document in which each field listed by fields() gets a value unlike any default, and
// the open key sets, guide path, Path element, unknown element and attribute, sound track and five
// frames are all filled. Round trips compare against it, and the save tests write it to disk. A
// counter i starts at 1 for the first field, so every field gets its own value.
Document everyValueSet()
{
    Document d;
    Settings &s = d.settings;
    int i = 0;
    // Each Field carries a pointer to a Settings member, wrapped in a variant. std::visit hands
    // over the pointer with its real type, so one generic lambda can assign through s.*member for
    // every type.
    for (const Field &f : fields()) {
        ++i;
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(s.*member)>;
                // The branch is picked at compile time by the member's type. Ints get 7 + i
                // clamped into the field's own range, so a field whose maximum is 5 ends at 5
                // rather than failing the read's range check. Any type not matched by the first
                // three branches takes the string branch.
                if constexpr (std::is_same_v<T, int>)
                    s.*member = qBound(f.minimum, 7 + i, f.maximum);
                else if constexpr (std::is_same_v<T, double>)
                    s.*member = 0.125 + i;
                else if constexpr (std::is_same_v<T, QColor>)
                    s.*member = QColor(10 + i, 20 + i, 30 + i);
                else
                    s.*member = QStringLiteral("Ёжик_ü_%1").arg(i);
            },
            f.member);
    }
    // The two open key sets hold keys the program does not list in fields(). They are compared as
    // whole lists after the round trip, so their order matters too.
    s.animationSettings = {{QStringLiteral("quality"), QStringLiteral("81")},
                           {QStringLiteral("lossless"), QStringLiteral("1")}};
    s.filters = {{QStringLiteral("contrast"), QStringLiteral("2;8")},
                 {QStringLiteral("denoise"), QStringLiteral("0")}};
    s.filtersEnabled = 1;
    // Both the current data form and the older svgData form are set. The round trip can then check
    // that the writer keeps both.
    s.guidePaths.data = "AAAAEHjaMzAy0DHQMdUxAgAPBwJc";
    s.guidePaths.viewportX = 640;
    // A fractional viewport value checks that doubles are not rounded to integers on the way out.
    s.guidePaths.viewportY = 360.5;
    s.guidePaths.smooth = 1;
    s.guidePaths.svgData = "PHN2Zy8+";
    // laterPathAttr is an attribute the reader does not interpret. It has to come back unchanged
    // beside pathData.
    d.hasPath = true;
    d.path.name = QStringLiteral("Path");
    d.path.attributes = {{QStringLiteral("pathData"), QStringLiteral("PHN2Zy8+")},
                         {QStringLiteral("laterPathAttr"), QStringLiteral("x")}};
    // The attribute value holds all four characters XML must escape. The text child has no name,
    // only text, so it is written as character data inside FutureThing.
    XmlNode unknown;
    unknown.name = QStringLiteral("FutureThing");
    unknown.attributes = {{QStringLiteral("x"), QStringLiteral("<&\">")}};
    XmlNode text;
    text.text = QStringLiteral("inner text ✓");
    unknown.children.append(text);
    d.unknownElements.append(unknown);
    // An unknown attribute is recorded with the name of the element it sat on, here FrameSettings.
    // The reader can then put it back on that element.
    d.unknownAttributes.append({QStringLiteral("FrameSettings"),
                                {{QStringLiteral("laterAttr"), QStringLiteral("42")}}});
    // The sound file sits in a subfolder and its name has Cyrillic and a space. The offset is
    // negative, which hostileSoundTracks shows is allowed.
    d.sound.file = QStringLiteral("sound/голос 1.wav");
    d.sound.offset = -12;
    d.sound.volume = 0.75;
    // Mark texts carry the escaped characters plus a newline and a tab. These check that attribute
    // whitespace survives writing and reading instead of turning into spaces.
    d.sound.marks = {{0, QStringLiteral("M")},
                     {3, QStringLiteral("AH <&\">")},
                     {40, QStringLiteral("line one\nline two\ttab")}};
    // soundNode keeps whatever the SoundTrack element carried beyond the track itself. Here that
    // is an extra attribute and an Envelope child, which must be written back around the track.
    d.soundNode.name = QStringLiteral("SoundTrack");
    d.soundNode.attributes = {{QStringLiteral("laterSoundAttr"), QStringLiteral("y")}};
    XmlNode laterChild;
    laterChild.name = QStringLiteral("Envelope");
    laterChild.attributes = {{QStringLiteral("points"), QStringLiteral("0 1")}};
    d.soundNode.children.append(laterChild);
    // In the five frames, odd n gets reference images and mirrored 1. staticState runs from -1 to
    // 3, only n == 3 is hidden, and only n == 2 has a nonzero phase.
    // writtenFileIsWellFormedAndOrdered relies on that last fact.
    for (int n = 0; n < 5; ++n) {
        Frame fr;
        fr.capFull = QStringLiteral("кадр_%1.jpg").arg(n);
        fr.capTumb = QStringLiteral("кадр_%1_t.jpg").arg(n);
        fr.refFull = n % 2 ? QStringLiteral("ref%1.png").arg(n) : QString();
        fr.refTumb = n % 2 ? QStringLiteral("ref%1_t.png").arg(n) : QString();
        fr.mirrored = n % 2;
        fr.staticState = n - 1;
        fr.hidden = n == 3;
        fr.phase = n == 2 ? 4 : 0;
        d.frames.append(fr);
    }
    return d;
}

// Returns a minimal version-3 project with count frames named c0.jpg, c1.jpg and so on, with no
// whitespace. settingsOnlyStopsAtFrames relies on the text ending exactly with the root end tag.
QByteArray frameXml(int count)
{
    QByteArray xml = "<ZoetrixProject><Version major=\"3\"/>";
    for (int i = 0; i < count; ++i)
        xml += "<Frame capFull=\"c" + QByteArray::number(i) + ".jpg\"/>";
    return xml + "</ZoetrixProject>";
}

// xmllint is an optional outside check. Tests that call it still run their own checks when it is
// not on PATH.
bool haveXmllint() { return !QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty(); }

// The child side of the crash test: save two different documents over one file forever.
[[noreturn]] void runSaveLoop(const QString &path)
{
    // b is a with 3000 more copies of the first frame, 3005 frames against 5. After a killed save,
    // the frame count alone tells which of the two documents is on disk.
    Document a = everyValueSet();
    Document b = a;
    for (int i = 0; i < 3000; ++i)
        b.frames.append(b.frames.first());
    // The loop never ends on its own. Even n writes a and odd n writes b, so consecutive saves
    // always replace the file with the other document, until the parent kills the process.
    for (int n = 0;; ++n)
        save(path, n % 2 ? b : a);
}

} // namespace

// Each private slot is one QTest test run by qExec. A slot with a _data partner runs once per row
// that the partner adds.
class TestProjectFile : public QObject
{
    Q_OBJECT
private slots:
    void roundTripKeepsEveryValue()
    {
        const Document written = everyValueSet();
        // Writing a document and reading it back into another document must give back every value.
        // Writing that result again must give back the same bytes.
        const QByteArray xml = serialize(written);
        Document back; // different defaults everywhere: every value must come from the file
        const ReadResult r = read(xml, back);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(back.warnings.isEmpty());
        // Each listed field is compared through its member pointer. The attribute name goes into
        // the failure message, so a failing field is named.
        for (const Field &f : fields()) {
            // exportNameIsSimplified shows that bitrate is read from a file but never written, so
            // the value set here cannot come back.
            if (QByteArray(f.attribute) == "bitrate")
                continue; // read-only attribute: never written
            std::visit(
                [&](auto member) {
                    QVERIFY2(written.settings.*member == back.settings.*member, f.attribute);
                },
                f.member);
        }
        QCOMPARE(back.settings.animationSettings, written.settings.animationSettings);
        QCOMPARE(back.settings.filters, written.settings.filters);
        // everyValueSet sets filtersEnabled to 1. The read must take it from the file, since a
        // fresh Document was used.
        QCOMPARE(back.settings.filtersEnabled, 1);
        QVERIFY(back.hasPath);
        QVERIFY(back.path == written.path);
        QVERIFY(back.settings.guidePaths == written.settings.guidePaths);
        QCOMPARE(back.unknownElements.size(), 1);
        QVERIFY(back.unknownElements.first() == written.unknownElements.first());
        QCOMPARE(back.unknownAttributes, written.unknownAttributes);
        QCOMPARE(back.frames, written.frames);
        QCOMPARE(back.sound.file, written.sound.file);
        QCOMPARE(back.sound.offset, written.sound.offset);
        QCOMPARE(back.sound.volume, written.sound.volume);
        QCOMPARE(back.sound.marks, written.sound.marks);
        QVERIFY(back.soundNode == written.soundNode);
        // serialize writes a Version element with major 3, so the read-back document passes the
        // version check.
        QCOMPARE(checkVersion(back).code, int(Ov::FileIsOk));
        // Reading and writing again changes nothing.
        QCOMPARE(serialize(back), xml);
    }

    void writtenFileIsWellFormedAndOrdered()
    {
        // The file is written through save, the same path the program uses, not through serialize
        // alone.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.zoxx"));
        QString error;
        QVERIFY2(save(path, everyValueSet(), &error), qPrintable(error));
        if (haveXmllint()) {
            QProcess lint;
            // With --noout, xmllint prints only problems. A well-formed file gives exit code 0 and
            // an empty error stream, and the wait is capped at 30 seconds.
            lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
            QVERIFY(lint.waitForFinished(30000));
            QCOMPARE(lint.exitCode(), 0);
            QVERIFY(lint.readAllStandardError().isEmpty());
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray raw = f.readAll();
        QVERIFY(!raw.startsWith("<?xml")); // the file carries no declaration: UTF-8 by default
        QVERIFY(raw.contains("\n    <Version")); // indentation 4
        QDomDocument dom;
        QVERIFY(dom.setContent(raw));
        QCOMPARE(dom.documentElement().tagName(), QStringLiteral("ZoetrixProject"));
        // Runs of the same element name are collapsed, so the five Frame elements appear once. The
        // list then records the order in which serialize writes each kind of element.
        QStringList order;
        for (QDomElement e = dom.documentElement().firstChildElement(); !e.isNull();
             e = e.nextSiblingElement())
            if (order.isEmpty() || order.last() != e.tagName())
                order << e.tagName();
        // The fixed order puts the one unknown element after SoundTrack and just before the
        // frames, after all the known settings elements.
        QCOMPARE(order,
                 (QStringList{"Version", "BackgroundSettings", "VideoEffects", "AnimationSettings",
                              "FrameSettings", "Path", "RenderVideoSettings", "ProjectInfo",
                              "Filters", "SoundTrack", "FutureThing", "Frame"}));
        // Version carries major 3, minor 9 and the mod name. versionTable's current row shows the
        // reader accepts major 3 with minor 9.
        const QDomElement version = dom.documentElement().firstChildElement(QStringLiteral("Version"));
        QCOMPARE(version.attribute(QStringLiteral("major")), QStringLiteral("3"));
        QCOMPARE(version.attribute(QStringLiteral("minor")), QStringLiteral("9"));
        QCOMPARE(version.attribute(QStringLiteral("mod")), QStringLiteral("Vemble"));
        const QDomNodeList frames = dom.elementsByTagName(QStringLiteral("Frame"));
        QCOMPARE(frames.size(), 5);
        // phase is written only when it is nonzero. Among everyValueSet's frames that is only
        // index 2, whose phase is 4.
        for (int i = 0; i < frames.size(); ++i) {
            const QDomElement e = frames.at(i).toElement();
            QCOMPARE(e.hasAttribute(QStringLiteral("phase")), i == 2);
        }
        // Non-ASCII text is stored as UTF-8.
        QVERIFY(raw.contains(QStringLiteral("кадр_0.jpg").toUtf8()));
    }

    void formatsNumbersAndColours()
    {
        // Doubles are written with six significant digits, so 0.123456789 becomes 0.123457.
        // Colours are written as lowercase #rrggbb, so (1, 2, 255) becomes #0102ff. Ints are
        // written in plain decimal.
        Document d;
        d.settings.gridOpacity = 0.123456789;
        d.settings.pathColor = QColor(1, 2, 255);
        d.settings.fps = 25;
        const QByteArray xml = serialize(d);
        QVERIFY(xml.contains("gridOpacity=\"0.123457\""));
        QVERIFY(xml.contains("pathColor=\"#0102ff\""));
        QVERIFY(xml.contains("fps=\"25\""));
    }

    // Each row gives a Path element, or none, placed after Version, and the guide-path values
    // expected after reading it into a document that held data Ww==, viewport 99 by 98 and smooth
    // 111.
    void guidePathElement_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("svgData");
        QTest::addColumn<double>("viewportX");
        QTest::addColumn<double>("viewportY");
        QTest::addColumn<int>("smooth");
        QTest::newRow("stored form") << QByteArray("<Path data=\"QUJD\" pathViewportX=\"640\" pathViewportY=\"360.5\" smooth=\"250\"/>")
                                     << QByteArray("QUJD") << QByteArray() << 640.0 << 360.5 << 250;
        // The older form stores pathData, which goes to svgData. data stays empty, and smooth
        // falls back to its default of 300.
        QTest::newRow("older SVG form") << QByteArray("<Path pathData=\"PHN2Zy8+\" pathViewportX=\"0\" pathViewportY=\"0\"/>")
                                        << QByteArray() << QByteArray("PHN2Zy8+") << 0.0 << 0.0 << 300;
        // A negative viewport or nan is refused and leaves -1, and a smooth that is not a number
        // leaves 300. Those are the element's defaults, not the values held before the read.
        QTest::newRow("bad numbers") << QByteArray("<Path data=\"\" pathViewportX=\"-5\" pathViewportY=\"nan\" smooth=\"x\"/>")
                                     << QByteArray() << QByteArray() << -1.0 << -1.0 << 300;
        // An element that is there starts from the defaults, not from the values before it.
        QTest::newRow("no attributes") << QByteArray("<Path/>") << QByteArray() << QByteArray()
                                       << -1.0 << -1.0 << 300;
        // With no Path element at all, every value the caller held before the read remains.
        QTest::newRow("no element") << QByteArray() << QByteArray("Ww==") << QByteArray() << 99.0
                                    << 98.0 << 111;
    }
    void guidePathElement()
    {
        QFETCH(QByteArray, element);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, svgData);
        QFETCH(double, viewportX);
        QFETCH(double, viewportY);
        QFETCH(int, smooth);
        Document doc; // the caller's current values
        doc.settings.guidePaths.data = "Ww==";
        doc.settings.guidePaths.viewportX = 99;
        doc.settings.guidePaths.viewportY = 98;
        doc.settings.guidePaths.smooth = 111;
        // The row's element text is spliced between Version and the root end tag, so each row is a
        // whole version-3 project.
        const ReadResult r = read("<ZoetrixProject><Version major=\"3\"/>" + element + "</ZoetrixProject>", doc);
        QVERIFY2(r.ok, qPrintable(r.error));
        const GuidePaths &g = doc.settings.guidePaths;
        QCOMPARE(g.data, data);
        QCOMPARE(g.svgData, svgData);
        QCOMPARE(g.viewportX, viewportX);
        QCOMPARE(g.viewportY, viewportY);
        QCOMPARE(g.smooth, smooth);
    }

    // The document keeps what an older file's Path element carried. The stored smooth and pathData
    // attributes and the unknown Note child survive new values being set.
    void guidePathElementIsWrittenWithTheOlderFormKept()
    {
        Document doc;
        QVERIFY(read(QByteArray("<ZoetrixProject><Version major=\"3\"/><Path smooth=\"5\" pathData=\"PHN2Zy8+\">"
                                "<Note>kept</Note></Path></ZoetrixProject>"), doc).ok);
        doc.settings.guidePaths.data = "QUJD";
        doc.settings.guidePaths.viewportX = 1280;
        doc.settings.guidePaths.viewportY = 720.25;
        doc.settings.guidePaths.smooth = 260;
        // The current values are written first, in the order data, viewport X, viewport Y, smooth.
        // The kept older pathData follows them on the same element, and the kept Note child goes
        // inside.
        const QByteArray xml = serialize(doc);
        QVERIFY2(xml.contains("<Path data=\"QUJD\" pathViewportX=\"1280\" pathViewportY=\"720.25\" smooth=\"260\" "
                              "pathData=\"PHN2Zy8+\">"), xml.constData());
        QVERIFY(xml.contains("<Note>kept</Note>"));
        // A document that never had the element gets one with the values it is given.
        Document fresh;
        // A fresh document writes the element with the defaults guidePathElement expects from an
        // empty Path element: empty data, -1 viewports and smooth 300.
        QVERIFY(serialize(fresh).contains("<Path data=\"\" pathViewportX=\"-1\" pathViewportY=\"-1\" smooth=\"300\"/>"));
    }

    void absentAndInvalidValuesKeepCurrent()
    {
        // Every FrameSettings attribute here is out of range or not parseable. -0.5 is an opacity
        // below 0, yes is not an int, 99999999999 does not fit an int, and nan and inf are not
        // finite.
        const QByteArray xml =
            "<ZoetrixProject><Version major=\"3\"/>"
            "<FrameSettings gridOpacity=\"-0.5\" gridOn=\"yes\" frameWidth=\"99999999999\""
            " guidesOpacity=\"nan\" sightOpacity=\"inf\" pathColor=\"notacolour\"/>"
            "<Frame capFull=\"a.jpg\"/><Frame capFull=\"b.jpg\" static=\"2\" phase=\"x\"/>"
            "</ZoetrixProject>";
        Document d;
        d.settings.gridOpacity = 0.7;
        d.settings.gridOn = 1;
        d.settings.frameWidth = 640;
        d.settings.guidesOpacity = 0.3;
        d.settings.sightOpacity = 0.4;
        d.settings.authorName = QStringLiteral("kept");
        const ReadResult r = read(xml, d);
        QVERIFY(r.ok);
        QCOMPARE(d.settings.gridOpacity, 0.7);
        QCOMPARE(d.settings.gridOn, 1);
        QCOMPARE(d.settings.frameWidth, 640);
        QCOMPARE(d.settings.guidesOpacity, 0.3);
        QCOMPARE(d.settings.sightOpacity, 0.4);
        // pathColor was not set before the read, so this shows the unparseable colour left the
        // default, which is red.
        QCOMPARE(d.settings.pathColor, QColor(Qt::red));
        QCOMPARE(d.settings.authorName, QStringLiteral("kept"));
        // hasFrameSettings records that the element was present even though none of its values
        // were taken. RenderVideoSettings was absent, so its flag stays false.
        QVERIFY(d.hasFrameSettings);
        QVERIFY(!d.hasRenderVideoSettings);
        QCOMPARE(d.frames.size(), 2);
        // The first frame had no static, mirrored or phase attributes, so it gets -1, 0 and 0. The
        // second frame keeps static 2, and its unparseable phase x becomes 0.
        QCOMPARE(d.frames[0].staticState, -1);
        QCOMPARE(d.frames[0].mirrored, 0);
        QCOMPARE(d.frames[0].phase, 0);
        QCOMPARE(d.frames[1].staticState, 2);
        QCOMPARE(d.frames[1].phase, 0);
    }

    void exportNameIsSimplified()
    {
        Document d;
        // The name is trimmed and its inner runs of spaces collapse to one, so "  my   movie "
        // reads as "my movie".
        QVERIFY(read(QByteArray("<ZoetrixProject><Version major=\"3\"/><RenderVideoSettings "
                                "exportVideoFileName=\"  my   movie \" bitrate=\"4000\"/>"
                                "</ZoetrixProject>"),
                     d)
                    .ok);
        QCOMPARE(d.settings.exportVideoFileName, QStringLiteral("my movie"));
        QCOMPARE(d.settings.bitrate, 4000);
        // bitrate is taken from the file but is never among the attributes written back.
        QVERIFY(!serialize(d).contains("bitrate"));
        Document e;
        QVERIFY(read(QByteArray("<ZoetrixProject><Version major=\"3\"/><RenderVideoSettings "
                                "exportVideoFileName=\"   \"/></ZoetrixProject>"),
                     e)
                    .ok);
        // A name that is empty once simplified is replaced by videotest rather than kept empty.
        QCOMPARE(e.settings.exportVideoFileName, QStringLiteral("videotest"));
    }

    // A project without a sound track opens as before and has none, whatever the document
    // held; its file gets no SoundTrack element.
    void fileWithoutSoundHasNoSound()
    {
        // These sound values stand for what a previous project left in the document. Unlike
        // settings attributes, the sound is not kept when the file has no track.
        Document d;
        d.sound.file = QStringLiteral("sound/from_the_last_project.wav");
        d.sound.marks.insert(1, QStringLiteral("x"));
        const ReadResult r = read(frameXml(3), d);
        QVERIFY(r.ok);
        QVERIFY(d.sound.isEmpty());
        QVERIFY(d.sound.marks.isEmpty());
        QCOMPARE(d.frames.size(), 3);
        QVERIFY(d.unknownElements.isEmpty());
        QVERIFY(d.warnings.isEmpty());
        QVERIFY(!serialize(d).contains("SoundTrack"));
    }

    // The track is read as the track, not kept again as an element this program does not know:
    // written back once. A second track (a later program's) is kept as it was, after the first.
    void soundTrackIsWrittenOnce()
    {
        // The first SoundTrack becomes the document's track, with its one mark. The second is
        // stored whole as an unknown element.
        const QByteArray xml = "<ZoetrixProject><Version major=\"3\"/>"
                               "<SoundTrack file=\"sound/a.wav\" offset=\"5\" volume=\"0.5\">"
                               "<Mark frame=\"7\" text=\"OO\"/></SoundTrack>"
                               "<SoundTrack file=\"sound/b.wav\"/>"
                               "<Frame capFull=\"a.jpg\"/></ZoetrixProject>";
        Document d;
        QVERIFY(read(xml, d).ok);
        QCOMPARE(d.sound.file, QStringLiteral("sound/a.wav"));
        QCOMPARE(d.sound.offset, 5);
        QCOMPARE(d.sound.volume, 0.5);
        QCOMPARE(d.sound.marks, (QMap<int, QString>{{7, QStringLiteral("OO")}}));
        QCOMPARE(d.unknownElements.size(), 1);
        // The kept element's first attribute is its file, so this checks that it is the second
        // track that was kept.
        QCOMPARE(d.unknownElements.first().attributes.first().second,
                 QStringLiteral("sound/b.wav"));
        const QByteArray out = serialize(d);
        // Exactly two SoundTrack start tags and one Mark are written. The first tag comes from
        // d.sound and the second from the kept element, in the same order as in the file.
        QCOMPARE(out.count("<SoundTrack "), 2);
        QCOMPARE(out.count("<Mark "), 1);
        QVERIFY(out.indexOf("sound/a.wav") < out.indexOf("sound/b.wav"));
        // The settings-only read (the window's first pass) has the track too: it comes before
        // the frames.
        Document settingsOnly;
        // The third argument asks for a read that stops at the first Frame. stoppedAtFrames
        // reports that it did.
        const ReadResult r = read(xml, settingsOnly, true);
        QVERIFY(r.stoppedAtFrames);
        QCOMPARE(settingsOnly.sound, d.sound);

        // A first track left with nothing but an offset (its file unsafe) still holds the first
        // place: the kept later track is not read back as the first.
        Document unsafeFirst;
        QVERIFY(read(QByteArray("<ZoetrixProject><Version major=\"3\"/>"
                                "<SoundTrack file=\"../x.wav\" offset=\"7\"/>"
                                "<SoundTrack file=\"sound/b.wav\"/></ZoetrixProject>"),
                     unsafeFirst)
                    .ok);
        // A file path that climbs out of the folder is refused, so the first track keeps only its
        // offset.
        QVERIFY(unsafeFirst.sound.file.isEmpty());
        Document again;
        // Read back from its own output, the document has the same track and still one kept
        // element. The empty-file first track was written in first place and read as the track
        // again.
        QVERIFY(read(serialize(unsafeFirst), again).ok);
        QCOMPARE(again.sound, unsafeFirst.sound);
        QCOMPARE(again.unknownElements.size(), 1);
    }

    // Each row is one SoundTrack element and the track and warning count expected after reading
    // it. A refused file leaves the file empty with one warning, and the volume then stays at its
    // default of 1.0.
    void hostileSoundTracks_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("offset");
        QTest::addColumn<double>("volume");
        QTest::addColumn<int>("marks");
        QTest::addColumn<int>("warnings");
        const auto row = [](const char *name, const QByteArray &e, const QString &file, int offset,
                            double volume, int marks, int warnings) {
            QTest::newRow(name) << e << file << offset << volume << marks << warnings;
        };
        row("plain", "<SoundTrack file=\"sound/v.wav\" offset=\"-3\" volume=\"0.25\"/>",
            "sound/v.wav", -3, 0.25, 0, 0);
        row("climbing out", "<SoundTrack file=\"sound/../../../etc/passwd\"/>", "", 0, 1.0, 0, 1);
        row("absolute", "<SoundTrack file=\"/etc/passwd\"/>", "", 0, 1.0, 0, 1);
        row("backslash", "<SoundTrack file=\"sound\\..\\x.wav\"/>", "", 0, 1.0, 0, 1);
        row("empty part", "<SoundTrack file=\"sound//x.wav\"/>", "", 0, 1.0, 0, 1);
        row("dot part", "<SoundTrack file=\"./x.wav\"/>", "", 0, 1.0, 0, 1);
        // An offset beyond int range is clamped to MaxSoundOffset with one warning. A value that
        // fits an int but exceeds the limit, like -2147483648, is clamped to -MaxSoundOffset.
        row("huge offset", "<SoundTrack file=\"a.wav\" offset=\"99999999999999999999\"/>", "a.wav",
            MaxSoundOffset, 1.0, 0, 1);
        row("huge negative offset", "<SoundTrack file=\"a.wav\" offset=\"-2147483648\"/>", "a.wav",
            -MaxSoundOffset, 1.0, 0, 1);
        // An offset or volume that is not a number leaves the default, 0 or 1.0, without a
        // warning.
        row("offset not a number", "<SoundTrack file=\"a.wav\" offset=\"NaN\"/>", "a.wav", 0, 1.0,
            0, 0);
        row("volume not a number", "<SoundTrack file=\"a.wav\" volume=\"NaN\"/>", "a.wav", 0, 1.0,
            0, 0);
        // The volume always ends in [0, 1]. 7 reads as 1.0, -0.5 as 0.0, and -inf leaves 1.0, none
        // of them with a warning.
        row("volume too loud", "<SoundTrack file=\"a.wav\" volume=\"7\"/>", "a.wav", 0, 1.0, 0, 0);
        row("volume negative", "<SoundTrack file=\"a.wav\" volume=\"-0.5\"/>", "a.wav", 0, 0.0, 0,
            0);
        row("volume infinite", "<SoundTrack file=\"a.wav\" volume=\"-inf\"/>", "a.wav", 0, 1.0, 0,
            0);
        // The marks at frame -1, frame x, with no frame, with no text and at a frame beyond int
        // range are all dropped, together with one warning. Marks are keyed by frame, so the
        // second mark at frame 2 cannot add a second entry, and one mark remains.
        row("bad marks",
            "<SoundTrack file=\"a.wav\"><Mark frame=\"-1\" text=\"before\"/>"
            "<Mark frame=\"x\" text=\"y\"/><Mark text=\"no frame\"/><Mark frame=\"4\"/>"
            "<Mark frame=\"99999999999\" text=\"far\"/><Mark frame=\"2\" text=\"kept\"/>"
            "<Mark frame=\"2\" text=\"second\"/></SoundTrack>",
            "a.wav", 0, 1.0, 1, 1);
        // MaxMarks + 50 valid marks leave exactly MaxMarks marks and one warning, not one warning
        // per dropped mark.
        QByteArray many = "<SoundTrack file=\"a.wav\">";
        for (int i = 0; i < MaxMarks + 50; ++i)
            many += "<Mark frame=\"" + QByteArray::number(i) + "\" text=\"m\"/>";
        row("too many marks", many + "</SoundTrack>", "a.wav", 0, 1.0, MaxMarks, 1);
        // A text fifty times MaxMarkText long still leaves one mark. The loop below checks that
        // its stored text is at most MaxMarkText characters, and this row has no file attribute
        // and ends with one warning in all.
        row("long text",
            "<SoundTrack><Mark frame=\"1\" text=\"" + QByteArray(MaxMarkText * 50, 'a') +
                "\"/></SoundTrack>",
            "", 0, 1.0, 1, 1);
    }
    void hostileSoundTracks()
    {
        QFETCH(QByteArray, element);
        QFETCH(QString, file);
        QFETCH(int, offset);
        QFETCH(double, volume);
        QFETCH(int, marks);
        QFETCH(int, warnings);
        Document d;
        const ReadResult r =
            read("<ZoetrixProject><Version major=\"3\"/>" + element + "</ZoetrixProject>", d);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(d.sound.file, file);
        QCOMPARE(d.sound.offset, offset);
        QCOMPARE(d.sound.volume, volume);
        QCOMPARE(d.sound.marks.size(), marks);
        QCOMPARE(d.warnings.size(), warnings);
        // No row, however bad, leaves its track among the unknown elements. Every SoundTrack is
        // read as the track.
        QVERIFY(d.unknownElements.isEmpty());
        for (auto it = d.sound.marks.cbegin(); it != d.sound.marks.cend(); ++it) {
            QVERIFY(it.key() >= 0);
            QVERIFY(it.value().size() <= MaxMarkText);
        }
        // What was read is written and read back as it is.
        const QByteArray out = serialize(d);
        Document again;
        QVERIFY(read(out, again).ok);
        QCOMPARE(again.sound, d.sound);
        QCOMPARE(serialize(again), out);
    }

    // Each row is a path and whether isSafeRelativePath accepts it. Accepted paths are relative
    // with plain parts, and a space inside a part is fine. Empty, absolute, dot-dot,
    // trailing-slash and backslash forms are refused, as is one character beyond MaxSoundPath.
    void soundPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("safe");
        QTest::newRow("in a folder") << "sound/voice.wav" << true;
        QTest::newRow("bare") << "voice.wav" << true;
        QTest::newRow("deeper") << "sound/take 2/v.flac" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("absolute") << "/sound/v.wav" << false;
        QTest::newRow("dot dot") << "sound/../../v.wav" << false;
        QTest::newRow("only dot dot") << ".." << false;
        QTest::newRow("trailing slash") << "sound/" << false;
        QTest::newRow("backslash") << "sound\\v.wav" << false;
        QTest::newRow("too long") << QString(MaxSoundPath + 1, QLatin1Char('a')) << false;
    }
    void soundPaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, safe);
        QCOMPARE(isSafeRelativePath(path), safe);
    }

    // A track whose file a project file cannot name makes the save fail, rather than write a
    // file whose track would be dropped when read.
    void unsafeSoundFileIsNotWritten()
    {
        // serialize reports failure by returning an empty array and naming the offending file in
        // error. The reader would drop this path, so the writer refuses it.
        Document d;
        d.sound.file = QStringLiteral("../outside.wav");
        QString error;
        QVERIFY(serialize(d, &error).isEmpty());
        QVERIFY(error.contains(QLatin1String("outside.wav")));
    }

    void newProjectHasNoFrames()
    {
        Document d; // what a new project writes: defaults, no frames
        // The default document has no frames and a 1280 by 720 frame size, and its file carries no
        // Frame element.
        const QByteArray xml = serialize(d);
        QVERIFY(!xml.contains("<Frame "));
        QVERIFY(xml.contains("frameWidth=\"1280\""));
        QVERIFY(xml.contains("frameHeight=\"720\""));
    }

    // Each row gives a file, the code checkVersion returns and its message. The message is
    // compared with %1 still in it, so checkVersion leaves the version number for its caller to
    // insert.
    void versionTable_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("current") << QByteArray("<ZoetrixProject><Version major=\"3\" minor=\"9\"/></ZoetrixProject>")
                                 << int(Ov::FileIsOk) << QString();
        // A newer major is accepted, and a Version nested below another element is found too.
        QTest::newRow("newer") << QByteArray("<ZoetrixProject><Version major=\"4\"/></ZoetrixProject>")
                               << int(Ov::FileIsOk) << QString();
        QTest::newRow("nested version") << QByteArray("<ZoetrixProject><A><Version major=\"3\"/></A></ZoetrixProject>")
                                        << int(Ov::FileIsOk) << QString();
        QTest::newRow("no version") << QByteArray("<ZoetrixProject><Frame/></ZoetrixProject>")
                                    << int(Ov::NotZoetrixFile) << QStringLiteral("No 'Version' node");
        QTest::newRow("no attribute") << QByteArray("<ZoetrixProject><Version minor=\"1\"/></ZoetrixProject>")
                                      << int(Ov::NotZoetrixFile)
                                      << QStringLiteral("Unrecognized project version. Version attribute not found");
        QTest::newRow("major 2") << QByteArray("<ZoetrixProject><Version major=\"2\"/></ZoetrixProject>")
                                 << int(Ov::NotZoetrixFile)
                                 << QStringLiteral("Unrecognized root tag name, unrecognized version tag or version number");
        QTest::newRow("major text") << QByteArray("<ZoetrixProject><Version major=\"x\"/></ZoetrixProject>")
                                    << int(Ov::NotZoetrixFile)
                                    << QStringLiteral("Unrecognized root tag name, unrecognized version tag or version number");
        QTest::newRow("other root") << QByteArray("<Movie><Version major=\"3\"/></Movie>")
                                    << int(Ov::NotZoetrixFile)
                                    << QStringLiteral("Unrecognized root tag name, unrecognized version tag or version number");
        // Files with a Project root and a ver attribute are legacy. 2.0 and 2.99 are taken as
        // legacy, 3.0 and 1.5 are refused, and a ver that is not a number gets its own message.
        QTest::newRow("legacy 2.0") << QByteArray("<Project><Version ver=\"2.0\"/></Project>")
                                    << int(Ov::LegacyFile) << QStringLiteral("Legacy version (%1). Converting...");
        QTest::newRow("legacy 2.99") << QByteArray("<Project><Version ver=\"2.99\"/></Project>")
                                     << int(Ov::LegacyFile) << QStringLiteral("Legacy version (%1). Converting...");
        QTest::newRow("legacy 3.0") << QByteArray("<Project><Version ver=\"3.0\"/></Project>")
                                    << int(Ov::NotZoetrixFile) << QStringLiteral("Unrecognized project version (%1)");
        QTest::newRow("legacy 1.5") << QByteArray("<Project><Version ver=\"1.5\"/></Project>")
                                    << int(Ov::NotZoetrixFile) << QStringLiteral("Unrecognized project version (%1)");
        QTest::newRow("legacy text") << QByteArray("<Project><Version ver=\"two\"/></Project>")
                                     << int(Ov::NotZoetrixFile)
                                     << QStringLiteral("Wrong version number for legacy project (%1)");
    }
    void versionTable()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, code);
        QFETCH(QString, message);
        Document d;
        // Every row parses as XML. Judging the version is a separate step run on the read
        // document.
        QVERIFY(read(xml, d).ok);
        const VersionCheck c = checkVersion(d);
        QCOMPARE(c.code, code);
        QCOMPARE(c.message, message);
    }

    void syntaxErrorGivesLineAndColumn()
    {
        Document d;
        const ReadResult r = read(QByteArray("<ZoetrixProject>\n<Version major=\"3\"/>\n<Frame capFull=\"a\"\n"
                                             "</ZoetrixProject>"),
                                  d);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(r.line, 4);
        QVERIFY(r.column > 0);
    }

    void settingsOnlyStopsAtFrames()
    {
        // A broken tail is not seen by the settings read; the full read reports it.
        QByteArray xml = frameXml(3);
        // The ProjectInfo element goes before Version. Settings elements are read wherever they
        // sit ahead of the first frame.
        xml.insert(xml.indexOf("<Version"), "<ProjectInfo authorName=\"Ann\"/>");
        // Chopping 5 bytes cuts the root end tag to </ZoetrixPro, so the document breaks only
        // after the frames.
        xml.chop(5);
        Document head;
        const ReadResult r = read(xml, head, true);
        QVERIFY(r.ok);
        QVERIFY(r.stoppedAtFrames);
        QCOMPARE(head.settings.authorName, QStringLiteral("Ann"));
        QCOMPARE(checkVersion(head).code, int(Ov::FileIsOk));
        Document full;
        QVERIFY(!read(xml, full).ok);
    }

    // Each row gives a file, whether it parses, and the frame and warning counts expected. A
    // refused name counts one warning each and the frame itself is kept.
    void hostileFiles_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("warnings");
        // Only the climbing capFull is refused, so one warning, while capTumb ok.jpg is kept.
        QTest::newRow("dotdot frame") << QByteArray("<ZoetrixProject><Version major=\"3\"/>"
                                                    "<Frame capFull=\"../../x.jpg\" capTumb=\"ok.jpg\"/></ZoetrixProject>")
                                      << true << 1 << 1;
        // Both the Unix absolute path and the drive-letter path with a backslash are refused,
        // giving two warnings.
        QTest::newRow("absolute frame") << QByteArray("<ZoetrixProject><Version major=\"3\"/>"
                                                      "<Frame refFull=\"/etc/passwd\" refTumb=\"C:\\x\"/></ZoetrixProject>")
                                        << true << 1 << 2;
        QTest::newRow("dot names") << QByteArray("<ZoetrixProject><Version major=\"3\"/>"
                                                 "<Frame capFull=\"..\" capTumb=\".\"/></ZoetrixProject>")
                                   << true << 1 << 2;
        QTest::newRow("background path") << QByteArray("<ZoetrixProject><Version major=\"3\"/>"
                                                       "<BackgroundSettings backgroundImage=\"/etc/shadow\"/></ZoetrixProject>")
                                         << true << 0 << 1;
        QTest::newRow("export name path") << QByteArray("<ZoetrixProject><Version major=\"3\"/>"
                                                        "<RenderVideoSettings exportVideoFileName=\"../../.bashrc\"/></ZoetrixProject>")
                                          << true << 0 << 1;
        // The oversized and negative numbers raise no warnings. They are left out or bounded, and
        // the checks below hold stackDepth to at most 1000 and frameHeight above 0.
        QTest::newRow("huge numbers") << QByteArray("<ZoetrixProject><Version major=\"99999999999999999999\"/>"
                                                    "<FrameSettings stackDepth=\"2147483647\" frameHeight=\"-5\"/>"
                                                    "<Frame static=\"1e400\" phase=\"99999999999999\"/></ZoetrixProject>")
                                      << true << 1 << 0;
        QTest::newRow("truncated") << QByteArray("<ZoetrixProject><Version major=\"3\"/><Frame capFull=\"a.jpg\"/><Fra")
                                   << false << 0 << 0;
        QTest::newRow("empty") << QByteArray() << false << 0 << 0;
        QTest::newRow("not xml") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11) << false << 0 << 0;
        // A document type declaring an external entity fails the whole read. The entity is never
        // expanded into a frame name.
        QTest::newRow("entity") << QByteArray("<!DOCTYPE z [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                                              "<ZoetrixProject><Version major=\"3\"/><Frame capFull=\"&e;\"/></ZoetrixProject>")
                                << false << 0 << 0;
        // 5000 nested elements that are never closed must come back as a failed read with an
        // error.
        QByteArray deep = "<ZoetrixProject><Version major=\"3\"/><X>";
        for (int i = 0; i < 5000; ++i)
            deep += "<a>";
        QTest::newRow("deep nesting") << deep << false << 0 << 0;
        // A large but valid file reads all 100000 frames without warnings.
        QTest::newRow("100000 frames") << frameXml(100000) << true << 100000 << 0;
    }
    void hostileFiles()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, parses);
        QFETCH(int, frames);
        QFETCH(int, warnings);
        Document d;
        const ReadResult r = read(xml, d);
        QCOMPARE(r.ok, parses);
        if (!parses) {
            QVERIFY(!r.error.isEmpty());
            return;
        }
        QCOMPARE(d.frames.size(), frames);
        QCOMPARE(d.warnings.size(), warnings);
        // Any name that survives the read is a bare file name, with no slash, no backslash and not
        // dot-dot. The background image and export names likewise carry no slash.
        for (const Frame &f : std::as_const(d.frames))
            for (const QString &n : {f.capFull, f.capTumb, f.refFull, f.refTumb})
                QVERIFY(!n.contains(QLatin1Char('/')) && !n.contains(QLatin1Char('\\')) && n != "..");
        QVERIFY(!d.settings.backgroundImage.contains(QLatin1Char('/')));
        QVERIFY(!d.settings.exportVideoFileName.contains(QLatin1Char('/')));
        QVERIFY(d.settings.stackDepth <= 1000);
        QVERIFY(d.settings.frameHeight > 0);
    }

    // Each row is a text XML cannot carry and what reading the saved file gives back. A lone or
    // misordered surrogate, U+0001, NUL and U+FFFE each become one U+FFFD. A whole emoji, being a
    // valid pair, stays as it is.
    void textsXmlCannotCarryAreReplaced_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString r(QChar::ReplacementCharacter);
        QTest::newRow("half an emoji") << QStringLiteral("Take ") + QChar(0xD83D)
                                       << QStringLiteral("Take ") + r;
        QTest::newRow("halves swapped") << QString(QChar(0xDE00)) + QChar(0xD83D) << r + r;
        QTest::newRow("U+0001") << QStringLiteral("a") + QChar(1) + QStringLiteral("b")
                                << QStringLiteral("a") + r + QStringLiteral("b");
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) << QStringLiteral("a") + r;
        QTest::newRow("U+FFFE") << QString(QChar(0xFFFE)) << r;
        QTest::newRow("whole emoji") << QStringLiteral("Сцена 🎬 2") << QStringLiteral("Сцена 🎬 2");
    }
    // The same text goes into a setting, an open key set value and an unknown element's text. All
    // three must come back replaced the same way, while the rest of the document comes back
    // unchanged.
    void textsXmlCannotCarryAreReplaced()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.zoxx"));
        Document d = everyValueSet();
        d.settings.movieTitle = text;
        d.settings.filters.append({QStringLiteral("note"), text});
        d.unknownElements.first().children.first().text = text;
        QString error;
        QVERIFY2(save(path, d, &error), qPrintable(error));
        if (haveXmllint())
            QCOMPARE(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}), 0);
        Document back;
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // This reads through the QIODevice overload, so the bytes on disk are what is checked.
        const ReadResult r = read(&f, back);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(back.settings.movieTitle, expected);
        QCOMPARE(back.settings.filters.last().second, expected);
        QCOMPARE(back.unknownElements.first().children.first().text, expected);
        QCOMPARE(back.settings.authorName, d.settings.authorName);
        QCOMPARE(back.frames, d.frames);
    }

    // These are the same characters that textsXmlCannotCarryAreReplaced replaces, but in a frame
    // name they are refused.
    void frameNameXmlCannotCarryIsRefused_data()
    {
        QTest::addColumn<QChar>("bad");
        QTest::newRow("U+0001") << QChar(1);
        QTest::newRow("NUL") << QChar(0);
        QTest::newRow("U+FFFE") << QChar(0xFFFE);
        QTest::newRow("half an emoji") << QChar(0xD83D);
    }
    void frameNameXmlCannotCarryIsRefused()
    {
        // A dropped or replaced character would make the frame name another file: the save
        // fails instead, and the file on disk stays as it was.
        QFETCH(QChar, bad);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.zoxx"));
        const Document good = everyValueSet();
        QVERIFY(save(path, good));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        Document d = good;
        // The bad name goes on frame index 2, and the error names Frame 3, so frames are numbered
        // from 1 in messages.
        d.frames[2].refTumb = QStringLiteral("r") + bad + QStringLiteral(".png");
        QString error;
        // serialize and save both refuse, and both name the frame. The check runs before anything
        // touches the disk, as the unchanged bytes below show.
        QVERIFY(serialize(d, &error).isEmpty());
        QVERIFY2(error.contains(QStringLiteral("Frame 3")), qPrintable(error));
        error.clear();
        QVERIFY(!save(path, d, &error));
        QVERIFY2(error.contains(QStringLiteral("Frame 3")), qPrintable(error));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        // Only the project file is in the folder, so the failed save left no other file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void keysXmlCannotNameAreLeftOut()
    {
        // Script code can set any key of the open key sets; a key that cannot be an attribute
        // name is left out rather than written as broken XML.
        Document d = everyValueSet();
        // Refused keys are the space, the leading digit, the empty key, enabled, the
        // quote-and-equals text, the control character, and the second ok. ns:key and ü·x-2 are
        // valid XML names and are kept.
        d.settings.filters = {{QStringLiteral("a b"), QStringLiteral("1")},
                              {QStringLiteral("ns:key"), QStringLiteral("2")},
                              {QStringLiteral("1st"), QStringLiteral("3")},
                              {QStringLiteral("ok"), QStringLiteral("4")},
                              {QString(), QStringLiteral("5")},
                              {QStringLiteral("ü·x-2"), QStringLiteral("6")},
                              {QStringLiteral("enabled"), QStringLiteral("7")},
                              {QStringLiteral("x=\"\" y"), QStringLiteral("8")},
                              {QStringLiteral("ok"), QStringLiteral("9")},
                              {QStringLiteral("k") + QChar(1), QStringLiteral("10")}};
        QString error;
        const QByteArray xml = serialize(d, &error);
        QVERIFY2(!xml.isEmpty(), qPrintable(error));
        Document back;
        const ReadResult r = read(xml, back);
        QVERIFY2(r.ok, qPrintable(r.error));
        const Attributes kept{{QStringLiteral("ns:key"), QStringLiteral("2")},
                              {QStringLiteral("ok"), QStringLiteral("4")},
                              {QStringLiteral("ü·x-2"), QStringLiteral("6")}};
        // Only three pairs come back, in their original order. The duplicate ok keeps its first
        // value 4.
        QCOMPARE(back.settings.filters, kept);
        // The enabled key is left out, and filtersEnabled still comes back as it was, so that key
        // cannot overwrite it.
        QCOMPARE(back.settings.filtersEnabled, d.settings.filtersEnabled);
        QCOMPARE(back.frames, d.frames);
    }

    void prefixedNamesSurviveASave()
    {
        // A prefix declared on the root is not kept with the element that uses it: read as
        // namespaces, the written file named an undeclared prefix and no longer opened.
        const QByteArray xml = "<ZoetrixProject xmlns:a=\"urn:a\"><Version major=\"3\"/>"
                               "<Unknown a:b=\"1\" xmlns:c=\"urn:c\"><c:Child>t</c:Child></Unknown>"
                               "<Frame capFull=\"f.jpg\"/></ZoetrixProject>";
        Document doc;
        QVERIFY(read(xml, doc).ok);
        const QByteArray written = serialize(doc);
        Document back;
        const ReadResult r = read(written, back);
        QVERIFY2(r.ok, qPrintable(r.error + QLatin1Char('\n') + QString::fromUtf8(written)));
        QVERIFY(back.unknownElements == doc.unknownElements);
        // The attribute comes back under its prefixed name a:b as a plain name. Writing it twice
        // gives identical bytes.
        QCOMPARE(back.unknownElements.first().attributes.first().first, QStringLiteral("a:b"));
        QCOMPARE(back.frames.size(), 1);
        QCOMPARE(serialize(back), written);
    }

    void saveIntoReadOnlyFolderKeepsOldFile()
    {
        if (geteuid() == 0)
            QSKIP("permissions do not bind the super-user");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.zoxx"));
        Document old = everyValueSet();
        QVERIFY(save(path, old));
        // The folder becomes read and search only while p.zoxx itself stays writable. The save is
        // expected to fail, so save has to create something in the folder rather than write into
        // the old file.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        Document changed = old;
        changed.frames.clear();
        QString error;
        const bool ok = save(path, changed, &error);
        // Write permission comes back before any check, so QTemporaryDir can still remove the
        // folder when a check returns early.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner);
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        Document back;
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(read(&f, back).ok);
        QCOMPARE(back.frames, old.frames);
    }

    void failedWriteKeepsOldFile()
    {
        // A file-size limit makes the write fail the way a full disk does.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.zoxx"));
        Document old = everyValueSet();
        QVERIFY(save(path, old));
        Document big = old;
        for (int i = 0; i < 20000; ++i)
            big.frames.append(old.frames.first());
        // The current limit and SIGXFSZ handler are saved so both can be restored. Ignoring the
        // signal makes a write past the limit return an error instead of ending the test process.
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // The 64 KiB limit is below the size of the 20005-frame document, so the save fails
        // partway through writing.
        small.rlim_cur = 64 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        const bool ok = save(path, big, &error);
        // The limit and handler are restored straight after the save, before any check can return
        // early.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        Document back;
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(read(&f, back).ok);
        QCOMPARE(back.frames, old.frames);
        // A failed write leaves only the old project file, with no partial file next to it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void saveOntoMissingFolderFails()
    {
        QTemporaryDir dir;
        QString error;
        // A path in a folder that does not exist fails with a message, and an empty path fails
        // too.
        QVERIFY(!save(dir.filePath(QStringLiteral("no/such/p.zoxx")), Document(), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!save(QString(), Document(), &error));
    }

    void killedWriterLeavesOldOrNewFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.zoxx"));
        Document a = everyValueSet();
        QVERIFY(save(path, a));
        // The child alternates between a, with 5 frames, and a copy with 3000 more. Any file read
        // after a kill must hold one of those two counts.
        const int sizeA = a.frames.size();
        const int sizeB = sizeA + 3000;
        for (int round = 0; round < 12; ++round) {
            QProcess child;
            // The child is this same test binary started with --save-loop, so main sends it to
            // runSaveLoop instead of the tests.
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--save-loop"), path});
            QVERIFY(child.waitForStarted());
            // bounded(150) gives 0 to 149, so the kill lands 20 to 169 ms after start, at a
            // varying point within the saves.
            QThread::msleep(20 + QRandomGenerator::global()->bounded(150));
            child.kill();
            QVERIFY(child.waitForFinished());
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            Document back;
            const ReadResult r = read(&f, back);
            // After each kill the file must parse completely. A half-written file would fail here,
            // with the round number in the message.
            QVERIFY2(r.ok, qPrintable(QStringLiteral("round %1: %2").arg(round).arg(r.error)));
            QVERIFY(back.frames.size() == sizeA || back.frames.size() == sizeB);
            // authorName is the same in both documents, so it checks the settings part of
            // whichever one is on disk.
            QCOMPARE(back.settings.authorName, a.settings.authorName);
        }
    }
};

int main(int argc, char **argv)
{
    // Child mode is picked before anything else. It builds its own application object and runs the
    // save loop until killed, never reaching the test runner.
    if (argc == 3 && qstrcmp(argv[1], "--save-loop") == 0) {
        QCoreApplication app(argc, argv);
        runSaveLoop(QString::fromLocal8Bit(argv[2]));
    }
    // A normal run prepares the environment through the test support code before QTest starts the
    // slots.
    zvtest::isolateEnvironment();
    QCoreApplication app(argc, argv);
    TestProjectFile tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_projectfile.moc"
