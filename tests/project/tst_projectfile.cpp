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

Document everyValueSet()
{
    Document d;
    Settings &s = d.settings;
    int i = 0;
    for (const Field &f : fields()) {
        ++i;
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(s.*member)>;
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
    s.animationSettings = {{QStringLiteral("quality"), QStringLiteral("81")},
                           {QStringLiteral("lossless"), QStringLiteral("1")}};
    s.filters = {{QStringLiteral("contrast"), QStringLiteral("2;8")},
                 {QStringLiteral("denoise"), QStringLiteral("0")}};
    s.filtersEnabled = 1;
    s.guidePaths.data = "AAAAEHjaMzAy0DHQMdUxAgAPBwJc";
    s.guidePaths.viewportX = 640;
    s.guidePaths.viewportY = 360.5;
    s.guidePaths.smooth = 1;
    s.guidePaths.svgData = "PHN2Zy8+";
    d.hasPath = true;
    d.path.name = QStringLiteral("Path");
    d.path.attributes = {{QStringLiteral("pathData"), QStringLiteral("PHN2Zy8+")},
                         {QStringLiteral("laterPathAttr"), QStringLiteral("x")}};
    XmlNode unknown;
    unknown.name = QStringLiteral("FutureThing");
    unknown.attributes = {{QStringLiteral("x"), QStringLiteral("<&\">")}};
    XmlNode text;
    text.text = QStringLiteral("inner text ✓");
    unknown.children.append(text);
    d.unknownElements.append(unknown);
    d.unknownAttributes.append({QStringLiteral("FrameSettings"),
                                {{QStringLiteral("laterAttr"), QStringLiteral("42")}}});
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

QByteArray frameXml(int count)
{
    QByteArray xml = "<ZoetrixProject><Version major=\"3\"/>";
    for (int i = 0; i < count; ++i)
        xml += "<Frame capFull=\"c" + QByteArray::number(i) + ".jpg\"/>";
    return xml + "</ZoetrixProject>";
}

bool haveXmllint() { return !QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty(); }

// The child side of the crash test: save two different documents over one file forever.
[[noreturn]] void runSaveLoop(const QString &path)
{
    Document a = everyValueSet();
    Document b = a;
    for (int i = 0; i < 3000; ++i)
        b.frames.append(b.frames.first());
    for (int n = 0;; ++n)
        save(path, n % 2 ? b : a);
}

} // namespace

class TestProjectFile : public QObject
{
    Q_OBJECT
private slots:
    void roundTripKeepsEveryValue()
    {
        const Document written = everyValueSet();
        const QByteArray xml = serialize(written);
        Document back; // different defaults everywhere: every value must come from the file
        const ReadResult r = read(xml, back);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(back.warnings.isEmpty());
        for (const Field &f : fields()) {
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
        QCOMPARE(back.settings.filtersEnabled, 1);
        QVERIFY(back.hasPath);
        QVERIFY(back.path == written.path);
        QVERIFY(back.settings.guidePaths == written.settings.guidePaths);
        QCOMPARE(back.unknownElements.size(), 1);
        QVERIFY(back.unknownElements.first() == written.unknownElements.first());
        QCOMPARE(back.unknownAttributes, written.unknownAttributes);
        QCOMPARE(back.frames, written.frames);
        QCOMPARE(checkVersion(back).code, int(Ov::FileIsOk));
        // Reading and writing again changes nothing.
        QCOMPARE(serialize(back), xml);
    }

    void writtenFileIsWellFormedAndOrdered()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.zoxx"));
        QString error;
        QVERIFY2(save(path, everyValueSet(), &error), qPrintable(error));
        if (haveXmllint()) {
            QProcess lint;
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
        QStringList order;
        for (QDomElement e = dom.documentElement().firstChildElement(); !e.isNull();
             e = e.nextSiblingElement())
            if (order.isEmpty() || order.last() != e.tagName())
                order << e.tagName();
        QCOMPARE(order, (QStringList{"Version", "BackgroundSettings", "VideoEffects",
                                     "AnimationSettings", "FrameSettings", "Path",
                                     "RenderVideoSettings", "ProjectInfo", "Filters",
                                     "FutureThing", "Frame"}));
        const QDomElement version = dom.documentElement().firstChildElement(QStringLiteral("Version"));
        QCOMPARE(version.attribute(QStringLiteral("major")), QStringLiteral("3"));
        QCOMPARE(version.attribute(QStringLiteral("minor")), QStringLiteral("9"));
        QCOMPARE(version.attribute(QStringLiteral("mod")), QStringLiteral("Vemble"));
        const QDomNodeList frames = dom.elementsByTagName(QStringLiteral("Frame"));
        QCOMPARE(frames.size(), 5);
        for (int i = 0; i < frames.size(); ++i) {
            const QDomElement e = frames.at(i).toElement();
            QCOMPARE(e.hasAttribute(QStringLiteral("phase")), i == 2);
        }
        // Non-ASCII text is stored as UTF-8.
        QVERIFY(raw.contains(QStringLiteral("кадр_0.jpg").toUtf8()));
    }

    void formatsNumbersAndColours()
    {
        Document d;
        d.settings.gridOpacity = 0.123456789;
        d.settings.pathColor = QColor(1, 2, 255);
        d.settings.fps = 25;
        const QByteArray xml = serialize(d);
        QVERIFY(xml.contains("gridOpacity=\"0.123457\""));
        QVERIFY(xml.contains("pathColor=\"#0102ff\""));
        QVERIFY(xml.contains("fps=\"25\""));
    }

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
        QTest::newRow("older SVG form") << QByteArray("<Path pathData=\"PHN2Zy8+\" pathViewportX=\"0\" pathViewportY=\"0\"/>")
                                        << QByteArray() << QByteArray("PHN2Zy8+") << 0.0 << 0.0 << 300;
        QTest::newRow("bad numbers") << QByteArray("<Path data=\"\" pathViewportX=\"-5\" pathViewportY=\"nan\" smooth=\"x\"/>")
                                     << QByteArray() << QByteArray() << -1.0 << -1.0 << 300;
        // An element that is there starts from the defaults, not from the values before it.
        QTest::newRow("no attributes") << QByteArray("<Path/>") << QByteArray() << QByteArray()
                                       << -1.0 << -1.0 << 300;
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
        const ReadResult r = read("<ZoetrixProject><Version major=\"3\"/>" + element + "</ZoetrixProject>", doc);
        QVERIFY2(r.ok, qPrintable(r.error));
        const GuidePaths &g = doc.settings.guidePaths;
        QCOMPARE(g.data, data);
        QCOMPARE(g.svgData, svgData);
        QCOMPARE(g.viewportX, viewportX);
        QCOMPARE(g.viewportY, viewportY);
        QCOMPARE(g.smooth, smooth);
    }

    void guidePathElementIsWrittenWithTheOlderFormKept()
    {
        Document doc;
        QVERIFY(read(QByteArray("<ZoetrixProject><Version major=\"3\"/><Path smooth=\"5\" pathData=\"PHN2Zy8+\">"
                                "<Note>kept</Note></Path></ZoetrixProject>"), doc).ok);
        doc.settings.guidePaths.data = "QUJD";
        doc.settings.guidePaths.viewportX = 1280;
        doc.settings.guidePaths.viewportY = 720.25;
        doc.settings.guidePaths.smooth = 260;
        const QByteArray xml = serialize(doc);
        QVERIFY2(xml.contains("<Path data=\"QUJD\" pathViewportX=\"1280\" pathViewportY=\"720.25\" smooth=\"260\" "
                              "pathData=\"PHN2Zy8+\">"), xml.constData());
        QVERIFY(xml.contains("<Note>kept</Note>"));
        // A document that never had the element gets one with the values it is given.
        Document fresh;
        QVERIFY(serialize(fresh).contains("<Path data=\"\" pathViewportX=\"-1\" pathViewportY=\"-1\" smooth=\"300\"/>"));
    }

    void absentAndInvalidValuesKeepCurrent()
    {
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
        QCOMPARE(d.settings.pathColor, QColor(Qt::red));
        QCOMPARE(d.settings.authorName, QStringLiteral("kept"));
        QVERIFY(d.hasFrameSettings);
        QVERIFY(!d.hasRenderVideoSettings);
        QCOMPARE(d.frames.size(), 2);
        QCOMPARE(d.frames[0].staticState, -1);
        QCOMPARE(d.frames[0].mirrored, 0);
        QCOMPARE(d.frames[0].phase, 0);
        QCOMPARE(d.frames[1].staticState, 2);
        QCOMPARE(d.frames[1].phase, 0);
    }

    void exportNameIsSimplified()
    {
        Document d;
        QVERIFY(read(QByteArray("<ZoetrixProject><Version major=\"3\"/><RenderVideoSettings "
                                "exportVideoFileName=\"  my   movie \" bitrate=\"4000\"/>"
                                "</ZoetrixProject>"),
                     d)
                    .ok);
        QCOMPARE(d.settings.exportVideoFileName, QStringLiteral("my movie"));
        QCOMPARE(d.settings.bitrate, 4000);
        QVERIFY(!serialize(d).contains("bitrate"));
        Document e;
        QVERIFY(read(QByteArray("<ZoetrixProject><Version major=\"3\"/><RenderVideoSettings "
                                "exportVideoFileName=\"   \"/></ZoetrixProject>"),
                     e)
                    .ok);
        QCOMPARE(e.settings.exportVideoFileName, QStringLiteral("videotest"));
    }

    void newProjectHasNoFrames()
    {
        Document d; // what a new project writes: defaults, no frames
        const QByteArray xml = serialize(d);
        QVERIFY(!xml.contains("<Frame "));
        QVERIFY(xml.contains("frameWidth=\"1280\""));
        QVERIFY(xml.contains("frameHeight=\"720\""));
    }

    void versionTable_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("current") << QByteArray("<ZoetrixProject><Version major=\"3\" minor=\"9\"/></ZoetrixProject>")
                                 << int(Ov::FileIsOk) << QString();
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
        xml.insert(xml.indexOf("<Version"), "<ProjectInfo authorName=\"Ann\"/>");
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

    void hostileFiles_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("warnings");
        QTest::newRow("dotdot frame") << QByteArray("<ZoetrixProject><Version major=\"3\"/>"
                                                    "<Frame capFull=\"../../x.jpg\" capTumb=\"ok.jpg\"/></ZoetrixProject>")
                                      << true << 1 << 1;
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
        QTest::newRow("huge numbers") << QByteArray("<ZoetrixProject><Version major=\"99999999999999999999\"/>"
                                                    "<FrameSettings stackDepth=\"2147483647\" frameHeight=\"-5\"/>"
                                                    "<Frame static=\"1e400\" phase=\"99999999999999\"/></ZoetrixProject>")
                                      << true << 1 << 0;
        QTest::newRow("truncated") << QByteArray("<ZoetrixProject><Version major=\"3\"/><Frame capFull=\"a.jpg\"/><Fra")
                                   << false << 0 << 0;
        QTest::newRow("empty") << QByteArray() << false << 0 << 0;
        QTest::newRow("not xml") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11) << false << 0 << 0;
        QTest::newRow("entity") << QByteArray("<!DOCTYPE z [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                                              "<ZoetrixProject><Version major=\"3\"/><Frame capFull=\"&e;\"/></ZoetrixProject>")
                                << false << 0 << 0;
        QByteArray deep = "<ZoetrixProject><Version major=\"3\"/><X>";
        for (int i = 0; i < 5000; ++i)
            deep += "<a>";
        QTest::newRow("deep nesting") << deep << false << 0 << 0;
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
        for (const Frame &f : std::as_const(d.frames))
            for (const QString &n : {f.capFull, f.capTumb, f.refFull, f.refTumb})
                QVERIFY(!n.contains(QLatin1Char('/')) && !n.contains(QLatin1Char('\\')) && n != "..");
        QVERIFY(!d.settings.backgroundImage.contains(QLatin1Char('/')));
        QVERIFY(!d.settings.exportVideoFileName.contains(QLatin1Char('/')));
        QVERIFY(d.settings.stackDepth <= 1000);
        QVERIFY(d.settings.frameHeight > 0);
    }

    void saveIntoReadOnlyFolderKeepsOldFile()
    {
        if (geteuid() == 0)
            QSKIP("permissions do not bind the super-user");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.zoxx"));
        Document old = everyValueSet();
        QVERIFY(save(path, old));
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        Document changed = old;
        changed.frames.clear();
        QString error;
        const bool ok = save(path, changed, &error);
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
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 64 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        const bool ok = save(path, big, &error);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        Document back;
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(read(&f, back).ok);
        QCOMPARE(back.frames, old.frames);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void saveOntoMissingFolderFails()
    {
        QTemporaryDir dir;
        QString error;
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
        const int sizeA = a.frames.size();
        const int sizeB = sizeA + 3000;
        for (int round = 0; round < 12; ++round) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--save-loop"), path});
            QVERIFY(child.waitForStarted());
            QThread::msleep(20 + QRandomGenerator::global()->bounded(150));
            child.kill();
            QVERIFY(child.waitForFinished());
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            Document back;
            const ReadResult r = read(&f, back);
            QVERIFY2(r.ok, qPrintable(QStringLiteral("round %1: %2").arg(round).arg(r.error)));
            QVERIFY(back.frames.size() == sizeA || back.frames.size() == sizeB);
            QCOMPARE(back.settings.authorName, a.settings.authorName);
        }
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--save-loop") == 0) {
        QCoreApplication app(argc, argv);
        runSaveLoop(QString::fromLocal8Bit(argv[2]));
    }
    zvtest::isolateEnvironment();
    QCoreApplication app(argc, argv);
    TestProjectFile tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_projectfile.moc"
