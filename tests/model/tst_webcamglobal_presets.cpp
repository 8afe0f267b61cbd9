// WebcamGlobal's files: the preset base folder with its folders, camera presets and their
// cleanup, frame metadata, vector masks, and the background picture copied into a project.
#include "core/ov.h"
#include "model/presetmanager.h"
#include "model/webcamglobal.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace
{

// Returns true only when the file opens for writing and every byte of data is written, so an empty
// array written to a writable path also gives true.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A file that cannot be opened reads as an empty array, so a missing file and an empty file
// compare the same here.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test function gets its own temporary tree holding the two folders returned by captured()
// and background(), so no test sees files left by another.
class TestWebcamGlobalPresets : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    // Both paths end with a separator, the same form presetBaseDir() is expected to return once it
    // has normalised a path given without one.
    QString captured() const { return m_tmp->path() + "/p_files/cap/"; }
    QString background() const { return m_tmp->path() + "/p_files/bg/"; }

private slots:
    // Runs before every test function; replacing the QTemporaryDir destroys the previous one, and
    // with it the previous tree, because a QTemporaryDir removes its folder by default.
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        // mkpath also creates the shared p_files parent, and the tests need both folders to exist
        // before any setter is called.
        QVERIFY(QDir().mkpath(captured()));
        QVERIFY(QDir().mkpath(background()));
    }

    // ---- Preset base folder ----

    void baseFolderGetsItsFolders()
    {
        WebcamGlobal g;
        // The path is given without a final slash, and the comparison that follows expects the
        // setter to add it.
        g.setPresetBaseDir(m_tmp->path() + "/p_files/cap"); // no trailing separator
        QCOMPARE(g.presetBaseDir(), captured());
        // Setting an existing base folder has to create presets, meta and vector inside it.
        for (const char *sub : {"presets", "meta", "vector"})
            QVERIFY2(QFileInfo(captured() + sub).isDir(), sub);
    }

    // A base folder that does not exist is stored but not created, neither by the setter nor by a
    // later write of vector data.
    void missingBaseFolderIsNotCreated()
    {
        WebcamGlobal g;
        const QString missing = m_tmp->path() + "/gone/cap/";
        g.setPresetBaseDir(missing);
        QVERIFY(!QFileInfo::exists(m_tmp->path() + "/gone"));
        // This write is the call that would create vector/ under the base, and the check that
        // follows shows that no parent folder appears either.
        g.writeVectorPathData("frame_0001.png", {1, 2});
        QVERIFY(!QFileInfo::exists(m_tmp->path() + "/gone"));
    }

    // With no base folder set, each preset call returns an empty map, an empty list or zero
    // instead of writing anywhere.
    void presetsBeforeAnyProjectFailQuietly()
    {
        WebcamGlobal g;
        g.saveCurrentCamPreset();
        QCOMPARE(g.readCameraPreset("camera-preset-1"), QVariantMap());
        QCOMPARE(g.readFrameMeta("frame.png"), QVariantMap());
        QCOMPARE(g.readVectorPathData("frame.png"), QVariantList());
        QCOMPARE(g.cleanupCurrentPresetsDir(), 0);
        // The short wait lets any work the save queued on the event loop run before the test ends,
        // so an error it raises still happens inside this test.
        QTest::qWait(20);
    }

    // ---- Camera presets ----

    void cameraPresetsAreSavedAndDeduplicated()
    {
        // Two saves of identical settings and one save of different settings must leave exactly
        // two preset files.
        WebcamGlobal g;
        g.setPresetBaseDir(captured());
        const QVariantMap settings{{"ISO", 400}, {"WB", "daylight"}};
        g.setCameraSettings(settings);
        g.saveCurrentCamPreset();
        g.saveCurrentCamPreset(); // the same settings again
        g.setCameraSettings({{"ISO", 800}});
        g.saveCurrentCamPreset();

        const QDir presets(captured() + "presets");
        // QTRY_COMPARE keeps the event loop running while it polls, because the files may appear
        // only after the save calls have returned; only names ending in .meta are counted.
        QTRY_COMPARE(presets.entryList({"*.meta"}, QDir::Files).size(), 2);
        // The cleanup is repeated until it returns 2, so running it more than once must not remove
        // either of the two distinct presets.
        QTRY_COMPARE(g.cleanupCurrentPresetsDir(), 2);

        const QStringList files = presets.entryList({"*.meta"}, QDir::Files, QDir::Name);
        QSet<QString> isos;
        for (const QString &f : files) {
            QVERIFY(f.startsWith("camera-preset-"));
            // Here the reader gets a full path, while presetsBeforeAnyProjectFailQuietly passes a
            // bare name.
            const QVariantMap read = g.readCameraPreset(presets.filePath(f));
            isos.insert(read.value("ISO").toString());
        }
        // The ISO values are compared as strings in a set, so neither the file order nor whether
        // ISO reads back as a number or as text affects the result.
        QCOMPARE(isos, (QSet<QString>{"400", "800"}));
    }

    // The cleanup reads each listed file itself and deletes only real duplicates: a dot in a
    // name does not make it another preset, and a file that cannot be read duplicates nothing.
    void cleanupKeepsDistinctAndUnreadablePresets()
    {
        WebcamGlobal g;
        g.setPresetBaseDir(captured());
        const QString dir = captured() + "presets/";
        // Builds each preset as a 1x1 PNG whose text entries hold the map, so every value is
        // stored as text; the format is forced to PNG because the .meta suffix says nothing about
        // it.
        auto writePreset = [&](const QString &name, const QVariantMap &map) {
            QImage picture(1, 1, QImage::Format_RGB32);
            picture.fill(Qt::black);
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                picture.setText(it.key(), it.value().toString());
            return picture.save(dir + name, "PNG");
        };
        QVERIFY(writePreset("studio.meta", {{"ISO", "400"}}));
        QVERIFY(writePreset("studio.night.meta", {{"ISO", "3200"}}));
        // Same content as studio.meta under another name; the name alone must not make it a
        // separate preset.
        QVERIFY(writePreset("studio.copy.meta", {{"ISO", "400"}})); // the one real duplicate
        // Three unreadable files follow: plain text, an empty file, and a PNG signature followed
        // by junk.
        QVERIFY(writeFile(dir + "damaged1.meta", "not a picture"));
        QVERIFY(writeFile(dir + "damaged2.meta", QByteArray()));
        QVERIFY(writeFile(dir + "damaged3.meta", "\x89PNG broken"));

        // The result of the first call is ignored; the polled second call then has to settle on 2.
        g.cleanupCurrentPresetsDir();
        QTRY_COMPARE(g.cleanupCurrentPresetsDir(), 2);
        QStringList left = QDir(dir).entryList({"*.meta"}, QDir::Files, QDir::Name);
        // Six files were written, and only the single equal pair loses one member.
        QCOMPARE(left.size(), 6 - 1);
        for (const char *name : {"studio.night.meta", "damaged1.meta", "damaged2.meta",
                                 "damaged3.meta"})
            QVERIFY2(left.contains(name), name);
        // One of the two equal presets is gone, the other stays.
        QCOMPARE(int(left.contains("studio.meta")) + int(left.contains("studio.copy.meta")), 1);
    }

    // ---- Frame metadata and vector masks ----

    void frameMetadataIsRead()
    {
        // The metadata is written through PresetManager in the MetasData category, so WebcamGlobal
        // is tested on reading a file it did not write itself.
        PresetManager writer;
        writer.setBaseDir(captured());
        writer.setPresetType(PresetManager::MetasData);
        // The file is saved under a key with no extension; the reads below pass .png and .jpg
        // names, once bare and once with the folder, and both must find it, so only the base name
        // takes part in the lookup.
        QVERIFY(writer.saveMap("frame_0007", {{"exposure", "1/60"}}));
        WebcamGlobal g;
        g.setPresetBaseDir(captured());
        QCOMPARE(g.readFrameMeta("frame_0007.png").value("exposure").toString(),
                 QStringLiteral("1/60"));
        QCOMPARE(g.readFrameMeta(captured() + "frame_0007.jpg").value("exposure").toString(),
                 QStringLiteral("1/60"));
    }

    void vectorMaskRoundTrip()
    {
        WebcamGlobal g;
        g.setPresetBaseDir(captured());
        // A point, an integer, a string and a nested map each have to come back with the same type
        // and value.
        const QVariantList data{QPointF(1.5, 2), 3, QString("path"), QVariantMap{{"k", 1}}};
        g.writeVectorPathData("frame_0003.png", data);
        // The mask is stored in vector/ under the frame's base name, with .meta in place of .png.
        QVERIFY(QFileInfo::exists(captured() + "vector/frame_0003.meta"));
        QCOMPARE(g.readVectorPathData("frame_0003.png"), data);
        // A frame with no stored mask reads as an empty list.
        QCOMPARE(g.readVectorPathData("frame_0009.png"), QVariantList());
    }

    // ---- Background picture ----

    void backgroundWithoutProjectIsRefused()
    {
        // With no background folder set, the picture is refused: nothing is stored, no change is
        // announced, one warning is sent, and no copy lands in the working directory.
        WebcamGlobal g;
        const QString source = m_tmp->path() + "/sky.png";
        QVERIFY(writeFile(source, "sky"));
        QSignalSpy message(&g, &WebcamGlobal::appendMessage);
        QSignalSpy changed(&g, &WebcamGlobal::backgroundImageChanged);
        const QString cwdCopy = QDir::current().filePath("sky.png");
        g.setBackgroundImage(source);
        QCOMPARE(g.backgroundImage(), QString());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(message.count(), 1);
        // The message's second argument is compared with the Ov::Warning level.
        QCOMPARE(message.at(0).at(1).toInt(), int(Ov::Warning));
        QVERIFY(!QFileInfo::exists(cwdCopy));
    }

    // Each row gives a source file name, whether it is passed as a file URL, and the bare name
    // expected to be stored.
    void backgroundIsCopiedIntoTheProject_data()
    {
        QTest::addColumn<QString>("sourceName");
        QTest::addColumn<bool>("asUrl");
        QTest::addColumn<QString>("storedName");
        QTest::newRow("plain") << "sky.png" << false << "sky.png";
        QTest::newRow("file url") << "sky two.png" << true << "sky two.png";
        // The name is one part of a ";"-separated setting.
        QTest::newRow("semicolon") << "a;b.png" << false << "a_b.png";
    }
    // After the copy, backgroundImage holds only the file name, the copy holds the source bytes,
    // and changed fires once.
    void backgroundIsCopiedIntoTheProject()
    {
        QFETCH(QString, sourceName);
        QFETCH(bool, asUrl);
        QFETCH(QString, storedName);
        WebcamGlobal g;
        g.setBackgroundDir(background());
        const QString source = m_tmp->path() + "/" + sourceName;
        QVERIFY(writeFile(source, "picture"));
        QSignalSpy changed(&g, &WebcamGlobal::changed);
        // QUrl::fromLocalFile percent-encodes the space in "sky two.png", so the setter has to
        // turn the URL back into a local path before copying.
        g.setBackgroundImage(asUrl ? QUrl::fromLocalFile(source).toString() : source);
        QCOMPARE(g.backgroundImage(), storedName);
        QCOMPARE(readFile(background() + storedName), QByteArray("picture"));
        QCOMPARE(changed.count(), 1);
    }

    // A file with the same name already in the background folder is kept as it is; the name is
    // still taken even though nothing is copied.
    void existingBackgroundIsNotReplaced()
    {
        WebcamGlobal g;
        g.setBackgroundDir(background());
        QVERIFY(writeFile(background() + "sky.png", "old"));
        const QString source = m_tmp->path() + "/sky.png";
        QVERIFY(writeFile(source, "new"));
        g.setBackgroundImage(source);
        QCOMPARE(g.backgroundImage(), QStringLiteral("sky.png"));
        QCOMPARE(readFile(background() + "sky.png"), QByteArray("old"));
    }

    // Resolved from the background folder, ../../secret.txt names the file written at the top of
    // the temporary tree, yet only the bare name is kept and nothing is copied.
    void relativeBackgroundIsNeverCopied()
    {
        WebcamGlobal g;
        g.setBackgroundDir(background());
        QVERIFY(writeFile(m_tmp->path() + "/secret.txt", "secret"));
        g.setBackgroundImage("../../secret.txt");
        QCOMPARE(g.backgroundImage(), QStringLiteral("secret.txt"));
        QVERIFY(!QFileInfo::exists(background() + "secret.txt"));
    }

    // Names read from a project file are cut down to their last path part and ";" becomes "_";
    // ".." and an empty name both end up empty.
    void backgroundFromAProjectFileIsABareName_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bare") << "sky.png"
                              << "sky.png";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "passwd";
        QTest::newRow("dot dot") << "../../x.png"
                                 << "x.png";
        QTest::newRow("only dots") << ".."
                                   << "";
        QTest::newRow("semicolon") << "a;b.png"
                                   << "a_b.png";
        QTest::newRow("empty") << ""
                               << "";
    }
    // The from-project setter never copies anything and announces exactly once, even in the empty
    // row where the value does not change.
    void backgroundFromAProjectFileIsABareName()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        WebcamGlobal g;
        g.setBackgroundDir(background());
        QSignalSpy changed(&g, &WebcamGlobal::backgroundImageChanged);
        g.setBackgroundImageFromProject(stored);
        QCOMPARE(g.backgroundImage(), expected);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(QDir(background()).entryList(QDir::Files), QStringList());
    }

    void emptyBackgroundClears()
    {
        WebcamGlobal g;
        // The name is set before the spy exists, so only the clearing is counted.
        g.setBackgroundImageFromProject("sky.png");
        QSignalSpy changed(&g, &WebcamGlobal::changed);
        g.setBackgroundImage(QString());
        QCOMPARE(g.backgroundImage(), QString());
        QCOMPARE(changed.count(), 1);
    }

    // Copying into a folder that does not exist fails with one message, but the bare name is
    // stored anyway.
    void failedCopyIsReported()
    {
        WebcamGlobal g;
        g.setBackgroundDir(m_tmp->path() + "/no-such-folder/");
        const QString source = m_tmp->path() + "/sky.png";
        QVERIFY(writeFile(source, "sky"));
        QSignalSpy message(&g, &WebcamGlobal::appendMessage);
        g.setBackgroundImage(source);
        QCOMPARE(message.count(), 1);
        QCOMPARE(g.backgroundImage(), QStringLiteral("sky.png"));
    }
};

ZV_TEST_MAIN(TestWebcamGlobalPresets)
#include "tst_webcamglobal_presets.moc"
