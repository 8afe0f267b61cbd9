// Preset, metadata and vector-mask files: paths, the PNG map form, the data-stream list form
// (byte layout included, since projects already hold such files) and failure handling.
#include "core/presetlists.h"
#include "model/presetmanager.h"
#include "readonlydir.h"
#include "testsupport.h"

#include <QApplication>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QLineF>
#include <QRectF>
#include <QUrl>
#include <QFile>
#include <QImage>
#include <QPointF>
#include <QTemporaryDir>
#include <QtTest>

// Each test works in a fresh temporary folder made by init(), so files left by one test never
// reach the next. The helpers write and read raw bytes so tests can check exact file contents
// without going through the manager.
class TestPresetManager : public QObject
{
    Q_OBJECT

    QString base() const { return m_tmp->path() + QLatin1Char('/'); }
    // A file that cannot be opened reads as an empty array, so comparing it with stored contents
    // fails instead of stopping the test.
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Replaced in init() before each test; the previous QTemporaryDir is destroyed, and by default
    // that removes its folder.
    std::unique_ptr<QTemporaryDir> m_tmp;

    // Puts bytes straight into vector/<name>.meta, bypassing the manager, so readList can be fed
    // layouts that writeList never produces. A failing QVERIFY here returns only from this helper,
    // so the failure is recorded but the calling test goes on.
    void writeRaw(const QString &name, const QByteArray &bytes)
    {
        QVERIFY(QDir().mkpath(base() + QStringLiteral("vector")));
        QFile f(base() + QStringLiteral("vector/") + name + QStringLiteral(".meta"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    // Stream counts and lengths are big-endian; for example be32(2) gives the bytes 00 00 00 02,
    // as the layout in listByteLayout shows.
    static QByteArray be32(quint32 v)
    {
        QByteArray b(4, '\0');
        qToBigEndian(v, b.data());
        return b;
    }
    // A list of one list of one list ... `depth` lists in all, the innermost empty.
    static QByteArray nestedLists(int depth)
    {
        // The outer count is 1 unless depth is 1, when the outer list is itself the empty
        // innermost one. For example, depth 3 gives count 1, then a level-2 list of count 1, then
        // a level-3 list of count 0.
        QByteArray b = be32(depth > 1 ? 1 : 0);
        // Each deeper level adds a type number, a zero byte and its own count, 9 bytes in all. The
        // file is 4 + 9 × (depth − 1) bytes, so 200000 levels take 1,799,995 bytes.
        for (int level = 2; level <= depth; ++level)
            b += be32(9) + '\0' + be32(level < depth ? 1 : 0);
        return b;
    }

private slots:
    // Runs before each test function, so base() always names a new, empty folder.
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        // Every path in the tests is built from base(), so an invalid folder stops the test before
        // any file is written elsewhere.
        QVERIFY(m_tmp->isValid());
    }

    // Only the three known types get a subfolder; 7 and -1 both give an empty one.
    void typeSelectsSubfolder_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("subDir");
        QTest::newRow("presets") << int(PresetManager::PresetData) << "presets";
        QTest::newRow("meta") << int(PresetManager::MetasData) << "meta";
        QTest::newRow("vector") << int(PresetManager::VectorMask) << "vector";
        QTest::newRow("unknown") << 7 << "";
        QTest::newRow("negative") << -1 << "";
    }
    // presetType echoes the raw number, even an unknown one. presetsDir is base + subDir + '/', so
    // an unknown type gives "/p/cap/" + "" + "/" = "/p/cap//".
    void typeSelectsSubfolder()
    {
        QFETCH(int, type);
        QFETCH(QString, subDir);
        PresetManager pm;
        pm.setBaseDir(QStringLiteral("/p/cap/"));
        pm.setPresetType(type);
        QCOMPARE(pm.presetType(), type);
        QCOMPARE(pm.subDir(), subDir);
        QCOMPARE(pm.presetsDir(), QStringLiteral("/p/cap/") + subDir + QLatin1Char('/'));
    }

    // A new manager reports MetasData but has an empty subfolder, unlike one set to MetasData
    // explicitly, which uses "meta". Saving in this starting state is refused.
    void startsAsMetadataWithoutFolder()
    {
        PresetManager pm;
        QCOMPARE(pm.presetType(), int(PresetManager::MetasData));
        QVERIFY(pm.subDir().isEmpty());
        pm.setBaseDir(base());
        QVERIFY(!pm.saveMap(QStringLiteral("x"), {{QStringLiteral("k"), 1}}));
        // NoDotAndDotDot | AllEntries lists files and folders alike, so an empty result means no
        // file and no folder was made.
        QVERIFY(QDir(base()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    // The name loses any folder and everything from its first dot; the rest gets ".meta". For
    // example, "a.b.c" becomes "a.meta".
    void fileNameIsBaseNamePlusSuffix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("camera preset") << "camera-preset-417"
                                       << "camera-preset-417.meta";
        QTest::newRow("picture") << "IMG_0007.jpg"
                                 << "IMG_0007.meta";
        QTest::newRow("with folder") << "/some/where/IMG_0007.png"
                                     << "IMG_0007.meta";
        QTest::newRow("many dots") << "a.b.c"
                                   << "a.meta";
        QTest::newRow("one dot") << "a.x"
                                 << "a.meta";
        QTest::newRow("space") << "my frame.jpg"
                               << "my frame.meta";
    }
    void fileNameIsBaseNamePlusSuffix()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        PresetManager pm;
        pm.setBaseDir(QStringLiteral("/b/"));
        pm.setPresetType(PresetManager::MetasData);
        QCOMPARE(pm.presetFilePath(name), QStringLiteral("/b/meta/") + file);
    }

    // Only scalar values survive the map form, and all come back as strings. The null string and
    // the list are dropped.
    void mapRoundTripGivesStrings()
    {
        PresetManager pm;
        pm.setBaseDir(base());
        pm.setPresetType(PresetManager::PresetData);
        const QVariantMap map{{QStringLiteral("ISO"), 400},
                              {QStringLiteral("exposure"), -2.5},
                              {QStringLiteral("auto"), true},
                              {QStringLiteral("name"), QStringLiteral("Studio light")},
                              {QStringLiteral("empty"), QString()},
                              {QStringLiteral("list"), QVariantList{1, 2}}};
        QVERIFY(pm.saveMap(QStringLiteral("camera-preset-1"), map));
        // The preset folder did not exist: the save made it.
        QVERIFY(QFileInfo(base() + QStringLiteral("presets")).isDir());

        const QString path = base() + QStringLiteral("presets/camera-preset-1.meta");
        QImage picture;
        // The map file is a 1×1 PNG picture despite its .meta suffix, so loading it as PNG must
        // succeed.
        QVERIFY(picture.load(path, "PNG"));
        QCOMPARE(picture.size(), QSize(1, 1));

        const QVariantMap back = pm.readMap(QStringLiteral("camera-preset-1"));
        // 400 becomes "400", -2.5 becomes "-2.5" and true becomes "true". The "empty" and "list"
        // keys are absent, and QCOMPARE of the maps checks that.
        const QVariantMap expected{{QStringLiteral("ISO"), QStringLiteral("400")},
                                   {QStringLiteral("exposure"), QStringLiteral("-2.5")},
                                   {QStringLiteral("auto"), QStringLiteral("true")},
                                   {QStringLiteral("name"), QStringLiteral("Studio light")}};
        QCOMPARE(back, expected);
        // QCOMPARE on QVariantMap can match across types, so the type id is checked directly to
        // prove it is a string.
        QCOMPARE(back.value(QStringLiteral("ISO")).typeId(), QMetaType::QString);
    }

    // The map is saved as "f.jpg" and read as "f.png"; both give f.meta, so the extension never
    // picks the file. A 300-character text and Cyrillic text must come back unchanged.
    void mapWithLongAndNonLatinTexts()
    {
        PresetManager pm;
        pm.setBaseDir(base());
        pm.setPresetType(PresetManager::MetasData);
        const QString longText(300, QLatin1Char('x'));
        const QString cyrillic = QStringLiteral("Камера №1");
        QVERIFY(pm.saveMap(QStringLiteral("f.jpg"), {{QStringLiteral("long"), longText},
                                                     {QStringLiteral("cam"), cyrillic}}));
        const QVariantMap back = pm.readMap(QStringLiteral("f.png"));
        QCOMPARE(back.value(QStringLiteral("long")).toString(), longText);
        QCOMPARE(back.value(QStringLiteral("cam")).toString(), cyrillic);
    }

    // "a.b.c" and "a.x" both reduce to a.meta. The second save replaces the whole file rather than
    // merging, so the "first" key is gone.
    void namesSharingBaseNameShareFile()
    {
        PresetManager pm;
        pm.setBaseDir(base());
        pm.setPresetType(PresetManager::MetasData);
        QVERIFY(pm.saveMap(QStringLiteral("a.b.c"), {{QStringLiteral("first"), 1}}));
        QVERIFY(pm.saveMap(QStringLiteral("a.x"), {{QStringLiteral("second"), 2}}));
        QCOMPARE(QDir(base() + QStringLiteral("meta")).entryList(QDir::Files),
                 QStringList{QStringLiteral("a.meta")});
        const QVariantMap expected{{QStringLiteral("second"), QStringLiteral("2")}};
        QCOMPARE(pm.readMap(QStringLiteral("a.b.c")), expected);
    }

    // Rows: an empty name; ".hidden", whose base name is empty; no base folder; and type 9, which
    // has no subfolder.
    void saveRefusesEmptyInputs_data()
    {
        QTest::addColumn<bool>("setBase");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("empty name") << true << int(PresetManager::PresetData) << "";
        QTest::newRow("name without base name")
            << true << int(PresetManager::PresetData) << ".hidden";
        QTest::newRow("no base folder") << false << int(PresetManager::PresetData) << "p";
        QTest::newRow("unknown type") << true << 9 << "p";
    }
    // Both the map and the list writers must refuse each row. The temporary folder is checked even
    // in the row with no base set, to show nothing was written anywhere under it.
    void saveRefusesEmptyInputs()
    {
        QFETCH(bool, setBase);
        QFETCH(int, type);
        QFETCH(QString, name);
        PresetManager pm;
        if (setBase)
            pm.setBaseDir(base());
        pm.setPresetType(type);
        QVERIFY(!pm.saveMap(name, {{QStringLiteral("k"), QStringLiteral("v")}}));
        QVERIFY(!pm.writeList(name, {1, 2}));
        QVERIFY(QDir(base()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    // The save does not create a missing base folder, unlike a missing type subfolder under an
    // existing base. Neither gone/ nor gone/cap/ may appear.
    void writeIntoMissingBaseFails()
    {
        PresetManager pm;
        const QString missing = base() + QStringLiteral("gone/cap/");
        pm.setBaseDir(missing);
        pm.setPresetType(PresetManager::PresetData);
        QVERIFY(!pm.saveMap(QStringLiteral("p"), {{QStringLiteral("k"), 1}}));
        pm.setPresetType(PresetManager::VectorMask);
        QVERIFY(!pm.writeList(QStringLiteral("p"), {1}));
        QVERIFY(!QFileInfo::exists(missing));
    }

    // Old versions of a list and a map are written first. They must be byte-for-byte unchanged
    // after refused writes into locked folders.
    void writeIntoReadOnlyFolderFailsAndKeepsOldFile()
    {
        PresetManager pm;
        pm.setBaseDir(base());
        pm.setPresetType(PresetManager::VectorMask);
        QVERIFY(pm.writeList(QStringLiteral("v"), {QStringLiteral("old")}));
        pm.setPresetType(PresetManager::PresetData);
        QVERIFY(pm.saveMap(QStringLiteral("p"), {{QStringLiteral("k"), QStringLiteral("old")}}));
        const QByteArray oldList = readAll(base() + QStringLiteral("vector/v.meta"));
        const QByteArray oldMap = readAll(base() + QStringLiteral("presets/p.meta"));
        {
            zvtest::ReadOnlyDir lockVector(base() + QStringLiteral("vector"));
            zvtest::ReadOnlyDir lockPresets(base() + QStringLiteral("presets"));
            // Some environments can still write into a folder marked read-only. The test is
            // skipped there, because the refusals below could not happen.
            if (lockVector.writable() || lockPresets.writable())
                QSKIP("cannot make a folder read-only here");
            pm.setPresetType(PresetManager::VectorMask);
            // Both overwriting an existing file and creating a new one must fail.
            QVERIFY(!pm.writeList(QStringLiteral("v"), {QStringLiteral("new")}));
            QVERIFY(!pm.writeList(QStringLiteral("w"), {QStringLiteral("new")}));
            pm.setPresetType(PresetManager::PresetData);
            QVERIFY(!pm.saveMap(QStringLiteral("p"), {{QStringLiteral("k"), QStringLiteral("n")}}));
        }
        // The inner block has ended and the lock objects are gone, so these reads check the
        // results of the refused writes.
        QCOMPARE(readAll(base() + QStringLiteral("vector/v.meta")), oldList);
        QCOMPARE(readAll(base() + QStringLiteral("presets/p.meta")), oldMap);
        QVERIFY(!QFileInfo::exists(base() + QStringLiteral("vector/w.meta")));
    }

    // readMap gives an empty map for a missing file, for bytes that are no picture, and for a
    // picture that is not PNG.
    void readMapOfMissingOrForeignFileIsEmpty()
    {
        PresetManager pm;
        pm.setBaseDir(base());
        pm.setPresetType(PresetManager::MetasData);
        QVERIFY(pm.readMap(QStringLiteral("nothing")).isEmpty());

        QVERIFY(QDir().mkpath(base() + QStringLiteral("meta")));
        QFile junk(base() + QStringLiteral("meta/junk.meta"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a picture at all");
        junk.close();
        QVERIFY(pm.readMap(QStringLiteral("junk")).isEmpty());

        // A picture in another format is not a preset either.
        QImage jpeg(4, 4, QImage::Format_RGB32);
        jpeg.fill(Qt::red);
        jpeg.setText(QStringLiteral("k"), QStringLiteral("v"));
        // The picture is saved as BMP, so even a readable picture with a text entry must not be
        // taken as a map.
        QVERIFY(jpeg.save(base() + QStringLiteral("meta/jpeg.meta"), "BMP"));
        QVERIFY(pm.readMap(QStringLiteral("jpeg")).isEmpty());
    }

    // Each name is saved before the next is asked for, so each call must avoid every file already
    // in the folder.
    void uniqueNamesNeverCollide()
    {
        PresetManager pm;
        pm.setBaseDir(base());
        pm.setPresetType(PresetManager::PresetData);
        const QString prefix = QStringLiteral("camera-preset-");
        QSet<QString> names;
        for (int i = 0; i < 50; ++i) {
            const QString name = pm.uniquePresetName(prefix);
            QVERIFY(name.startsWith(prefix));
            bool digits = false;
            // toLongLong fails on any non-digit, so this proves the name is the prefix followed
            // only by a number.
            name.mid(prefix.size()).toLongLong(&digits);
            QVERIFY2(digits, qPrintable(name));
            QVERIFY(!names.contains(name));
            names.insert(name);
            QVERIFY(pm.saveMap(name, {{QStringLiteral("i"), i}}));
        }
        QCOMPARE(QDir(pm.presetsDir()).entryList({QStringLiteral("*.meta")}, QDir::Files).size(),
                 50);

        // A second manager (another window) skips the files the first one made.
        PresetManager other;
        other.setBaseDir(base());
        other.setPresetType(PresetManager::PresetData);
        // The second manager has seen none of the first one's names, so only the files on disk can
        // keep its name apart.
        const QString next = other.uniquePresetName(prefix);
        QVERIFY(!names.contains(next));
        QVERIFY(!QFileInfo::exists(other.presetFilePath(next)));
    }

    // readList switches the type to VectorMask even when the file is missing. The damaged and
    // hostile list tests rely on this, because they read from vector/ without setting a type.
    void readListOfMissingFileSwitchesToVector()
    {
        PresetManager pm;
        pm.setBaseDir(base());
        pm.setPresetType(PresetManager::PresetData);
        QVERIFY(pm.readList(QStringLiteral("missing")).isEmpty());
        QCOMPARE(pm.presetType(), int(PresetManager::VectorMask));
        QCOMPARE(pm.presetsDir(), base() + QStringLiteral("vector/"));
    }

    // An empty list is only its zero count. The name "empty.jpg" is stored as empty.meta.
    void emptyListIsFourZeroBytes()
    {
        PresetManager pm;
        pm.setBaseDir(base());
        pm.setPresetType(PresetManager::VectorMask);
        QVERIFY(pm.writeList(QStringLiteral("empty.jpg"), {}));
        QCOMPARE(readAll(base() + QStringLiteral("vector/empty.meta")), QByteArray(4, '\0'));
        QVERIFY(pm.readList(QStringLiteral("empty")).isEmpty());
    }

    void listByteLayout()
    {
        PresetManager pm;
        pm.setBaseDir(base());
        pm.setPresetType(PresetManager::VectorMask);
        QVERIFY(pm.writeList(QStringLiteral("l"), {5, QStringLiteral("a")}));
        const QByteArray expected = QByteArray::fromHex("00000002" // count
                                                        "00000002"
                                                        "00"
                                                        "00000005" // int 5
                                                        "0000000a"
                                                        "00"
                                                        "00000002"
                                                        "0061"); // "a"
        // Comparing hex strings makes QCOMPARE print readable bytes when the layout differs.
        QCOMPARE(readAll(base() + QStringLiteral("vector/l.meta")).toHex(), expected.toHex());
    }

    void listUsesTheOldTypeNumbers()
    {
        // Colours carry a different type number in the current toolkit than in the files
        // existing projects hold; the stream version must write the old one (67).
        PresetManager pm;
        pm.setBaseDir(base());
        pm.setPresetType(PresetManager::VectorMask);
        QVERIFY(pm.writeList(QStringLiteral("c"), {QColor(Qt::red)}));
        const QByteArray bytes = readAll(base() + QStringLiteral("vector/c.meta"));
        // The first 4 bytes are the item count, so bytes 4 to 7 hold the type number of the first
        // item; 0x43 is 67.
        QCOMPARE(bytes.mid(4, 4).toHex(), QByteArray("00000043"));
        const QVariantList back = pm.readList(QStringLiteral("c"));
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first().value<QColor>(), QColor(Qt::red));
    }

    // The list holds a nested map with a list of points, a bool, a double and Cyrillic text, then
    // a list and a string. It is written under a .jpg name and read under a .png name, which is
    // the same file.
    void listRoundTrip()
    {
        PresetManager pm;
        pm.setBaseDir(base());
        pm.setPresetType(PresetManager::VectorMask);
        const QVariantMap path{
            {QStringLiteral("points"), QVariantList{QPointF(1.5, 2.25), QPointF(-3, 4)}},
            {QStringLiteral("closed"), true},
            {QStringLiteral("width"), 2.5},
            {QStringLiteral("name"), QStringLiteral("Kontur №2")}};
        const QVariantList list{path, QVariantList{1, 2, 3}, QStringLiteral("tail")};
        QVERIFY(pm.writeList(QStringLiteral("frame_0001.jpg"), list));
        QCOMPARE(pm.readList(QStringLiteral("frame_0001.png")), list);
    }

    // Rows: a huge count with one item, a count whose top bit is set, an item cut short, and fewer
    // than the 4 count bytes. Each must read as an empty list.
    void damagedListIsEmpty_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("huge count") << QByteArray::fromHex("7fffffff00000002");
        QTest::newRow("negative count") << QByteArray::fromHex("ffffffff");
        QTest::newRow("truncated item") << QByteArray::fromHex("00000001000000020000");
        QTest::newRow("too short") << QByteArray::fromHex("0000");
    }
    void damagedListIsEmpty()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(QDir().mkpath(base() + QStringLiteral("vector")));
        QFile f(base() + QStringLiteral("vector/d.meta"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        PresetManager pm;
        pm.setBaseDir(base());
        // No type is set; readList switches to VectorMask, so it reads vector/d.meta.
        QVERIFY(pm.readList(QStringLiteral("d")).isEmpty());
    }

    // ---- hostile list files ----

    void hostileListIsRefused_data()
    {
        // In every row the bytes claim more, or something other, than the reader accepts. Both
        // readList and the stand-alone check must refuse them.
        QTest::addColumn<QByteArray>("bytes");
        // 77 bytes whose one item is a list claiming 0x7ffffff0 items: the decoder would
        // reserve room for all of them (tens of gigabytes) before reading one.
        QByteArray claim = be32(1) + be32(9) + '\0' + be32(0x7ffffff0);
        // The 13 header bytes are padded to 77, so a small file claims an enormous count.
        claim.append(77 - claim.size(), '\0');
        QTest::newRow("inner count beyond the data") << claim;
        // 200,000 lists inside each other: the decoder recurses once per level.
        QTest::newRow("200000 nested lists") << nestedLists(200000);
        // One level past MaxListDepth is refused; nestingUpToTheLimitIsRead shows that exactly
        // MaxListDepth levels are accepted.
        QTest::newRow("one level too deep") << nestedLists(PresetLists::MaxListDepth + 1);
        QTest::newRow("map count beyond the data")
            << be32(1) + be32(8) + '\0' + be32(0x10000000) + QByteArray(64, '\0');
        QTest::newRow("string list count beyond the data")
            << be32(1) + be32(11) + '\0' + be32(0x40000000) + QByteArray(64, '\0');
        // The row claims 4000 bytes but only 2 follow.
        QTest::newRow("text longer than the data") << be32(1) + be32(10) + '\0' + be32(4000) + "ab";
        // The claimed length matches the 3 bytes present, so the refusal comes from the odd length
        // alone.
        QTest::newRow("text of odd length") << be32(1) + be32(10) + '\0' + be32(3) + "abc";
        QTest::newRow("type by name") << be32(1) + be32(127) + '\0' + be32(5) + "QFont";
        QTest::newRow("picture") << be32(1) + be32(70) + '\0' + QByteArray(64, '\0');
        QTest::newRow("truncated double") << be32(1) + be32(6) + '\0' + QByteArray(7, '\0');
        // Five zero bytes per claimed value give enough data, so only the value-count limit can
        // cause the refusal.
        QTest::newRow("too many values") << be32(1) + be32(9) + '\0' + be32(PresetLists::MaxListValues + 1)
                                              + QByteArray(5 * (PresetLists::MaxListValues + 1), '\0');
        QByteArray big = be32(1) + be32(12) + '\0' + be32(PresetLists::MaxListFileSize);
        // The payload alone reaches MaxListFileSize, so the 13 header bytes push the file past the
        // limit.
        big.append(PresetLists::MaxListFileSize, 'x');
        QTest::newRow("larger than a list file may be") << big;
    }
    void hostileListIsRefused()
    {
        QFETCH(QByteArray, bytes);
        writeRaw(QStringLiteral("h"), bytes);
        PresetManager pm;
        pm.setBaseDir(base());
        // ignoreMessage also expects the warning: if readList refuses without logging a line
        // starting "Refused list file", the test fails.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Refused list file")));
        QVERIFY(pm.readList(QStringLiteral("h")).isEmpty());
        QString why;
        // A refused stream gives -1 and a reason. An accepted one gives the number of bytes
        // consumed, as everyPlainTypeComesBack checks.
        QCOMPARE(PresetLists::checkListStream(bytes, &why), -1);
        QVERIFY(!why.isEmpty());
    }

    void nestingUpToTheLimitIsRead()
    {
        writeRaw(QStringLiteral("deep"), nestedLists(PresetLists::MaxListDepth));
        PresetManager pm;
        pm.setBaseDir(base());
        QVariantList list = pm.readList(QStringLiteral("deep"));
        // depth counts the outer list as 1 and adds one per single-item level unwrapped. The
        // innermost list is empty, which ends the loop.
        int depth = 1;
        while (list.size() == 1) {
            list = list.first().toList();
            ++depth;
        }
        QCOMPARE(depth, PresetLists::MaxListDepth);
    }

    // Each row is a single value of one plain type. It must survive the list form with its type
    // and contents intact.
    void everyPlainTypeComesBack_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("empty") << QVariant();
        QTest::newRow("bool") << QVariant(true);
        QTest::newRow("int") << QVariant(-7);
        QTest::newRow("uint") << QVariant(7u);
        QTest::newRow("long long") << QVariant(qlonglong(-1) << 40);
        QTest::newRow("unsigned long long") << QVariant(qulonglong(1) << 60);
        QTest::newRow("double") << QVariant(2.5);
        QTest::newRow("float") << QVariant::fromValue(1.25f);
        QTest::newRow("short") << QVariant::fromValue(short(-3));
        QTest::newRow("unsigned short") << QVariant::fromValue(ushort(3));
        QTest::newRow("long") << QVariant::fromValue(long(-5));
        QTest::newRow("unsigned long") << QVariant::fromValue(ulong(5));
        QTest::newRow("char") << QVariant::fromValue(char('c'));
        QTest::newRow("signed char") << QVariant::fromValue((signed char)-2);
        QTest::newRow("unsigned char") << QVariant::fromValue(uchar(200));
        QTest::newRow("QChar") << QVariant(QChar(0x416));
        QTest::newRow("text") << QVariant(QStringLiteral("Ёжик 🎬"));
        QTest::newRow("null text") << QVariant(QString());
        QTest::newRow("bytes") << QVariant(QByteArray("\0\1\2", 3));
        QTest::newRow("texts") << QVariant(QStringList{QStringLiteral("a"), QString(), QStringLiteral("в")});
        QTest::newRow("date") << QVariant(QDate(2024, 2, 29));
        QTest::newRow("time") << QVariant(QTime(23, 59, 58, 120));
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(1, 2, 3), Qt::UTC));
        QTest::newRow("url") << QVariant(QUrl(QStringLiteral("file:///a%20b/c#x")));
        QTest::newRow("rect") << QVariant(QRect(1, -2, 30, 40));
        QTest::newRow("rect f") << QVariant(QRectF(0.5, -1.5, 3, 4));
        QTest::newRow("size") << QVariant(QSize(3, 4));
        QTest::newRow("size f") << QVariant(QSizeF(3.5, 4.5));
        QTest::newRow("line") << QVariant(QLine(1, 2, 3, 4));
        QTest::newRow("line f") << QVariant(QLineF(1.5, 2, 3, 4.5));
        QTest::newRow("point") << QVariant(QPoint(-1, 2));
        QTest::newRow("point f") << QVariant(QPointF(-1.5, 2.25));
        QTest::newRow("colour") << QVariant(QColor(10, 20, 30, 40));
        QTest::newRow("map") << QVariant(QVariantMap{{QStringLiteral("k"), QVariantList{1, QStringLiteral("x")}}});
        QTest::newRow("hash") << QVariant(QVariantHash{{QStringLiteral("k"), 2.5}, {QString(), true}});
    }
    void everyPlainTypeComesBack()
    {
        // The check walks the same bytes the decoder reads: a value it sized wrongly would make
        // it misread everything after it, so each value is followed by a marker.
        QFETCH(QVariant, value);
        // The value appears alone and again nested inside a list, separated by the "end" marker.
        const QVariantList list{value, QStringLiteral("end"), QVariantList{value}};
        PresetManager pm;
        pm.setBaseDir(base());
        pm.setPresetType(PresetManager::VectorMask);
        QVERIFY(pm.writeList(QStringLiteral("v"), list));
        const QByteArray bytes = readAll(base() + QStringLiteral("vector/v.meta"));
        QString why;
        // The check must consume exactly every byte in the file; a value sized wrongly would leave
        // bytes over or run short.
        QCOMPARE(PresetLists::checkListStream(bytes, &why), bytes.size());
        const QVariantList back = pm.readList(QStringLiteral("v"));
        QCOMPARE(back.size(), 3);
        QCOMPARE(back.at(1).toString(), QStringLiteral("end"));
        // The same value must come back both at the top level and from inside the nested list.
        QCOMPARE(back.at(0), value);
        QCOMPARE(back.at(2).toList().value(0), value);
    }
};

ZV_TEST_MAIN(TestPresetManager)
#include "tst_presetmanager.moc"
