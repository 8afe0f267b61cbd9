// The project layer through the real main window and the real global state and frames model:
// every saved setting comes back, large projects load with the model tester watching, picture
// paths, autosave settings and imports through the window's dialogs.
#include "app/mainwindow.h"
#include "core/ov.h"
#include "project/projectfile.h"
#include "project/projectlayout.h"
#include "app/startup.h"
#include "guides/guidesfixture.h"
#include "guides/pathtext.h"
#include "testsupport.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFile>
#include <QIdentityProxyModel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Every window in these tests is built with this one-entry argument list and starts with no
// project loaded. Projects are opened explicitly.
const QStringList noProject{QStringLiteral("ZoetrixVemble")};

// Stands in for the window's file dialogs. The open dialog returns whatever `answer` holds, which
// is empty until a test sets it; the directory dialog always returns empty.
class AnswerDialogs : public FileDialogs
{
public:
    QString answer;
    QString openFileName(const QString &, const QString &, const QString &) override { return answer; }
    QString existingDirectory(const QString &, const QString &) override { return {}; }
};

// The frame roles are numbered from 0 and so meet Qt's own size-hint role; the tester checks that
// role's type, which the frames model does not serve.
class TesterView : public QIdentityProxyModel
{
public:
    // Returns an invalid QVariant for Qt::SizeHintRole and passes every other role through
    // unchanged. This means the tester's type check on that role does not fire.
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::SizeHintRole ? QVariant() : QIdentityProxyModel::data(index, role);
    }
};

// Maps a field's owner to the live object whose property stores it. Any other owner gives null.
QObject *ownerOf(MainWindow &w, ProjectFile::Owner o)
{
    switch (o) {
    case ProjectFile::Owner::Global: return w.global();
    case ProjectFile::Owner::Frames: return w.framesModel();
    case ProjectFile::Owner::Window: return &w;
    default: return nullptr;
    }
}

// A value of the property's type that differs from `current` and that the setter keeps.
QVariant changeValue(QObject *o, const char *name, int i)
{
    // current is read once, before any change, and every candidate is compared against it.
    const QVariant current = o->property(name);
    QList<QVariant> candidates;
    // The candidates depend on the property's type. A bool is flipped. An int tries +1, then -1,
    // then 2, 1 and 0, so a clamped setter still keeps one of them; for example, at 0 with a floor
    // of 0, -1 is rejected but +1 is kept. Doubles try fixed values. Colours and strings include i
    // so that each field gets a distinct value, and the string holds non-ASCII letters.
    switch (current.metaType().id()) {
    case QMetaType::Bool: candidates << !current.toBool(); break;
    case QMetaType::Int:
        candidates << current.toInt() + 1 << current.toInt() - 1 << 2 << 1 << 0;
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        candidates << 0.25 << 0.75 << current.toDouble() + 1.5 << 12.5;
        break;
    case QMetaType::QColor: candidates << QColor(12, 34, 56 + i); break;
    case QMetaType::QString: candidates << QStringLiteral("Ёжик_ü_%1").arg(i); break;
    default: break;
    }
    // Each candidate is written and read back. The first value the setter leaves different from
    // current is returned as read back, so a setter that rounds or clamps still yields the value
    // it stored. If nothing sticks, or the type has no candidates, an invalid QVariant tells the
    // caller to skip the field.
    for (const QVariant &c : candidates) {
        o->setProperty(name, c);
        const QVariant now = o->property(name);
        if (now != current)
            return now;
    }
    return {};
}

void writeFile(const QString &path, const QByteArray &content)
{
    // Creates the parent folders first. The file is truncated and written, then closed when f goes
    // out of scope.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// The file a picture URL of buildImagePath makes its provider read (the id is the URL's path as
// the engine hands it over); empty for any other URL.
QString providedFile(const QString &url)
{
    const QUrl u(url);
    if (u.scheme() != QLatin1String("image") || u.host() != ProjectLayout::pictureProvider())
        return {};
    // Drops the scheme, the host and then the leading slash, which leaves the id in the form the
    // engine passes it. picturePathFromId turns that id back into a file path.
    return ProjectLayout::picturePathFromId(
        u.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1));
}

// Builds a project on disk. It creates the layout's folders, adds one frame entry per index named
// f<i>.jpg and f<i>_t.jpg with phase alternating 0, 1, 0 and so on, and then saves the file.
QString makeProject(const QString &dir, const QString &name, int frames, const QByteArray &tag)
{
    const QString path = dir + "/" + name + ".zoxx";
    const ProjectLayout l = ProjectLayout::forProjectFile(path);
    l.ensureFolders();
    ProjectFile::Document doc;
    for (int i = 0; i < frames; ++i) {
        ProjectFile::Frame f;
        f.capFull = QStringLiteral("f%1.jpg").arg(i);
        f.capTumb = QStringLiteral("f%1_t.jpg").arg(i);
        f.phase = i % 2;
        doc.frames.append(f);
        // Picture files are written only when there are 50 frames or fewer, so the 300- and
        // 6000-frame projects have entries without files. Each file holds the tag followed by its
        // own name. For example, tag "own:" and frame 0 give "own:f0.jpg", which lets a test tell
        // its own pictures from imported ones.
        if (frames <= 50) {
            writeFile(l.capturedDir + f.capFull, tag + f.capFull.toUtf8());
            writeFile(l.capturedThumbDir + f.capTumb, tag + f.capTumb.toUtf8());
        }
    }
    ProjectFile::save(path, doc);
    return path;
}
} // namespace

class TestMainWindowProject : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Startup::registerQmlTypes(); }

    void everySettingSurvivesSaveAndOpen()
    {
        QTemporaryDir dir;
        MainWindow w(nullptr, noProject);
        const QString path = dir.path() + "/round.zoxx";
        // The save hook returns the fixed path, so NewProject saves there without a dialog. The
        // message box hook is left empty.
        w.setProjectDialogHooks([&](const QString &) { return path; }, {});
        QVERIFY(w.saveProjectXmlFile(Ov::NewProject));
        QVERIFY(w.projectLoaded());
        // A new project takes its name from the file's base name and starts with a 1280x720 crop
        // area.
        QCOMPARE(w.projName(), QStringLiteral("round"));
        QCOMPARE(w.global()->property("cropAreaW").toInt(), 1280);
        QCOMPARE(w.global()->property("cropAreaH").toInt(), 720);

        struct Expect { const char *element, *attribute; ProjectFile::Owner owner; const char *property; QVariant value; };
        QList<Expect> expected;
        // i counts every field, including skipped ones, so the colour and string values differ
        // from field to field.
        int i = 0;
        for (const ProjectFile::Field &f : ProjectFile::fields()) {
            ++i;
            // Fields without a property are skipped, as are three attributes. backgroundImage is
            // checked separately below, because what is stored is a file name rather than the path
            // that was given. bitrate and timelineH are not checked in this test.
            if (!f.property || QByteArray(f.attribute) == "bitrate"
                || QByteArray(f.attribute) == "backgroundImage" || QByteArray(f.attribute) == "timelineH")
                continue;
            QObject *o = ownerOf(w, f.owner);
            const QVariant v = changeValue(o, f.property, i);
            if (v.isValid())
                expected.append({f.element, f.attribute, f.owner, f.property, v});
        }
        // Some setters move others (crop and safe area switch the crop area on): compare with
        // the state that is actually saved.
        for (Expect &e : expected)
            e.value = ownerOf(w, e.owner)->property(e.property);
        // More than 60 fields must have taken a new value, so a shrinking field list or a
        // candidate table that changes little fails here. The count is printed on failure.
        QVERIFY2(expected.size() > 60, qPrintable(QString::number(expected.size())));
        w.global()->setPostProcessSetting(QStringLiteral("contrast"), QStringLiteral("3"));
        writeFile(dir.path() + "/round_files/bg/back.png", "png");
        // Given a full path inside the project's bg folder, the property keeps only the file name.
        w.global()->setProperty("backgroundImage", dir.path() + "/round_files/bg/back.png");
        QCOMPARE(w.global()->property("backgroundImage").toString(), QStringLiteral("back.png"));
        QVERIFY(w.saveProjectXmlFile(Ov::SaveProject));
        // When xmllint is installed, the saved file must parse as well-formed XML. Without
        // xmllint, this check is skipped.
        if (!QStandardPaths::findExecutable("xmllint").isEmpty())
            QCOMPARE(QProcess::execute("xmllint", {"--noout", path}), 0);
        // Closing clears the loaded flag and the path, so the reopen below restores every value
        // from the file alone.
        w.closeProject();
        QVERIFY(!w.projectLoaded());
        QVERIFY(w.projPath().isEmpty());

        QCOMPARE(w.projectFileOpen(path), int(Ov::FileIsOk));
        QTRY_VERIFY(w.projectLoaded());
        // Every changed value must come back equal. A failure names the element, the attribute and
        // both values.
        for (const Expect &e : expected) {
            const QVariant now = ownerOf(w, e.owner)->property(e.property);
            QVERIFY2(now == e.value, qPrintable(QStringLiteral("%1/%2: %3 != %4").arg(e.element, e.attribute,
                                                    now.toString(), e.value.toString())));
        }
        QCOMPARE(w.global()->property("backgroundImage").toString(), QStringLiteral("back.png"));
        QCOMPARE(w.global()->getPostProcessSetting(QStringLiteral("contrast"), QVariant()).toString(),
                 QStringLiteral("3"));
    }

    void framesLoadIntoTheModel()
    {
        QTemporaryDir dir;
        // 300 frames is above the 50-frame limit in makeProject, so the project has entries but no
        // picture files.
        const QString path = makeProject(dir.path(), "film", 300, "p:");
        MainWindow w(nullptr, noProject);
        TesterView view;
        view.setSourceModel(w.framesModel());
        // The tester watches the proxy throughout the load and fails the test on any breach of the
        // model contract.
        QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy loaded(&w, &MainWindow::projLoadedChanged);
        QSignalSpy connectSpy(&w, &MainWindow::connectModel);
        QCOMPARE(w.projectFileOpen(path), int(Ov::FileIsOk));
        // Right after the open returns, the frames are still being added as a thread operation, so
        // loading has not finished.
        QCOMPARE(w.currentThreadOperation(), int(Ov::OAddFrames));
        QTRY_VERIFY(w.projectLoaded());
        QCOMPARE(w.framesModel()->rowCount(), 300);
        QCOMPARE(w.framesModel()->get(5).value("capFull").toString(), QStringLiteral("f5.jpg"));
        // Frame 5's phase is 5 % 2 = 1, as makeProject set it.
        QCOMPARE(w.framesModel()->get(5).value("phase").toInt(), 1);
        QVERIFY(w.framesModel()->loaded());
        QVERIFY(connectSpy.size() >= 1);
        QCOMPARE(w.currentThreadOperation(), int(Ov::ONoOperation));
        QCOMPARE(w.progressTotal(), 0);
        // Both folders are derived from the project file: <dir>/film_files/cap/ and its tmb/
        // subfolder.
        QCOMPARE(w.capFullDirPath(), dir.path() + "/film_files/cap/");
        QCOMPARE(w.framesModel()->frameDirs().value("capTumb").toString(), dir.path() + "/film_files/cap/tmb/");
        QVERIFY(w.QQuickView::title().contains(path));
        // Saved again, the file names the same frames.
        QVERIFY(w.saveProjectXmlFile(Ov::SaveProject));
        ProjectFile::Document doc;
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(ProjectFile::read(&f, doc).ok);
        QCOMPARE(doc.frames.size(), 300);
        QCOMPARE(doc.frames.at(7).capTumb, QStringLiteral("f7_t.jpg"));
    }

    void pictureAndMediaPaths()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "pics", 2, "p:");
        MainWindow w(nullptr, noProject);
        // With no project open, even a name that will exist later gives the placeholder image.
        QCOMPARE(w.buildImagePath(Ov::CapTumb, "f0_t.jpg"), QStringLiteral("images/empty_96.png"));
        QCOMPARE(w.projectFileOpen(path), int(Ov::FileIsOk));
        QTRY_VERIFY(w.projectLoaded());
        const QString cap = dir.path() + "/pics_files/cap/";
        // Empty names and names with no file behind them also fall back to the placeholder.
        QCOMPARE(w.buildImagePath(Ov::CapTumb, ""), QStringLiteral("images/empty_96.png"));
        QCOMPARE(w.buildImagePath(Ov::CapTumb, "missing.jpg"), QStringLiteral("images/empty_96.png"));
        // Pictures are served by the program's own provider, which reads the project's file.
        QVERIFY(w.buildImagePath(Ov::CapFull, "f1.jpg").startsWith("image://projectpictures/"));
        // Decoded through providedFile, the URLs point into the project's capture folder;
        // thumbnails resolve into its tmb/ subfolder.
        QCOMPARE(providedFile(w.buildImagePath(Ov::CapFull, "f1.jpg")), cap + "f1.jpg");
        QCOMPARE(providedFile(w.buildImagePath(Ov::CapTumb, "f1_t.jpg")), cap + "tmb/f1_t.jpg");
        // When the third argument is true, the plain file path is returned instead of a provider
        // URL.
        QCOMPARE(w.buildImagePath(Ov::CapFull, "f1.jpg", true), cap + "f1.jpg");
        QCOMPARE(w.buildImagePath(Ov::CapTumb, "f1_t.jpg", true), cap + "tmb/f1_t.jpg");
        // A name that climbs out of the folder with ".." gets the placeholder, even though the
        // target file exists.
        QCOMPARE(w.buildImagePath(Ov::CapFull, "../pics.zoxx"), QStringLiteral("images/empty_96.png"));
        // A name that is already a URL with its own scheme is returned unchanged.
        QCOMPARE(w.buildImagePath(Ov::CapFull, "image://systemicons/x"), QStringLiteral("image://systemicons/x"));
        // The TIFF variant is empty until a .tiff with the same base name exists in cap/tiff. The
        // RAW variant works the same way with a .cr2 file in cap/raw.
        QCOMPARE(w.buildImagePath(Ov::CapTIFF, "f1.jpg"), QString());
        writeFile(cap + "tiff/f1.tiff", "t");
        QCOMPARE(w.buildImagePath(Ov::CapTIFF, "f1.jpg"), cap + "tiff/f1.tiff");
        writeFile(cap + "raw/f1.cr2", "r");
        QCOMPARE(w.buildImagePath(Ov::CapRAW, "f1.jpg"), cap + "raw/f1.cr2");
        QCOMPARE(w.buildMediaPath(""), QString());
        // Names with "#", "%" or spaces survive the trip through a URL.
        QCOMPARE(QUrl(w.buildMediaPath("/a/b c#1%.avi")).toLocalFile(), QStringLiteral("/a/b c#1%.avi"));
        // projectName keeps the extension, while projectBaseName drops it.
        QCOMPARE(w.projectName(), QStringLiteral("pics.zoxx"));
        QCOMPARE(w.projectBaseName(), QStringLiteral("pics"));
    }

    void autosaveSettings()
    {
        MainWindow w(nullptr, noProject);
        // The delay is clamped to the range 3 to 60: 0 becomes 3 and 100 becomes 60.
        w.setAutosaveDelay(0);
        QCOMPARE(w.autosaveDelay(), 3);
        w.setAutosaveDelay(100);
        QCOMPARE(w.autosaveDelay(), 60);
        QSignalSpy spy(&w, &MainWindow::performAutosaveChanged);
        // The changed signal is emitted only when the value really changes. The following false is
        // a real change and emits once.
        w.setPerformAutosave(true); // unchanged: ignored
        QCOMPARE(spy.size(), 0);
        w.setPerformAutosave(false);
        QCOMPARE(spy.size(), 1);
        // The setting is stored as the text "false".
        QCOMPARE(w.settings().value("performAutosave").toString(), QStringLiteral("false"));
    }

    void autosaveTickAsksOnlyWithChanges()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "auto", 3, "p:");
        MainWindow w(nullptr, noProject);
        QSignalSpy autosave(w.global(), &WebcamGlobal::autosave);
        QCOMPARE(w.projectFileOpen(path), int(Ov::FileIsOk));
        // A tick while the project is still loading emits no autosave.
        w.autosaveTick(); // still loading
        QCOMPARE(autosave.size(), 0);
        QTRY_VERIFY(w.projectLoaded());
        // With the pause cleared but nothing changed, a tick emits nothing and the window pauses
        // autosave again by itself.
        w.setPauseAutosave(false);
        w.autosaveTick();
        QCOMPARE(autosave.size(), 0);
        QVERIFY(w.pauseAutosave());
        // Flipping gridOn marks the project changed and lifts the pause, so the next tick emits
        // autosave exactly once.
        w.global()->setProperty("gridOn", !w.global()->property("gridOn").toBool());
        QVERIFY(w.global()->projectChanged());
        QVERIFY(!w.pauseAutosave());
        w.autosaveTick();
        QCOMPARE(autosave.size(), 1);
    }

    void importThroughTheWindow()
    {
        QTemporaryDir dir;
        // The two projects use different tags, so their own pictures read "own:…" and the imported
        // ones read "imp:…".
        const QString two = makeProject(dir.path(), "two", 2, "own:");
        const QString three = makeProject(dir.path(), "three", 3, "imp:");
        MainWindow w(nullptr, noProject);
        // The window takes ownership of the dialogs. The raw pointer is kept so the test can set
        // the answer later.
        auto dialogs = std::make_unique<AnswerDialogs>();
        AnswerDialogs *answers = dialogs.get();
        w.setFileDialogs(std::move(dialogs));
        QCOMPARE(w.projectFileOpen(two), int(Ov::FileIsOk));
        QTRY_VERIFY(w.projectLoaded());
        // "Auto Extend" is on: the imported frames join the range like any added frame.
        QVERIFY(w.framesModel()->autoMaximizeRange());
        // The range is narrowed to 0..1 first. After three frames are imported into two, the range
        // must span 0..4, which is all five rows.
        w.framesModel()->setTimelineRangeEnd(1);
        answers->answer = three;
        QVERIFY(w.importFrames());
        // Waits until both the load and the import's thread operation have ended.
        QTRY_VERIFY(w.projectLoaded() && w.currentThreadOperation() == Ov::ONoOperation);
        QCOMPARE(w.framesModel()->rowCount(), 5);
        QCOMPARE(w.framesModel()->timelineRangeStart(), 0);
        QCOMPARE(w.framesModel()->timelineRangeEnd(), 4);
        QVERIFY(w.allowQuietExit());
        // The project's own f0 picture is unchanged.
        QFile own(dir.path() + "/two_files/cap/f0.jpg");
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), QByteArray("own:f0.jpg"));
        // Row 2 is the first imported frame. Its file name is read from the model rather than
        // assumed, and the file must hold the other project's f0 content, copied into this
        // project's cap folder.
        const QString importedName = w.framesModel()->get(2).value("capFull").toString();
        QFile imported(dir.path() + "/two_files/cap/" + importedName);
        QVERIFY(imported.open(QIODevice::ReadOnly));
        QCOMPARE(imported.readAll(), QByteArray("imp:f0.jpg"));
    }

    // A project that cannot be read drops its own recent entry, never the whole list.
    void missingProjectRemovesOnlyItsRecentEntry_data()
    {
        // Keys are set as "keep" and "a(b)" but checked as "ab" and "keep". Rows that expect "ab"
        // to remain show that "a(b)" is stored under "ab". Names that clean to nothing must remove
        // no entry, while a missing a(b).zoxx removes only that one.
        QTest::addColumn<QString>("missing"); // file name picked in the import dialog
        QTest::addColumn<QStringList>("left");
        QTest::newRow("no base name") << ".zoxx" << QStringList{"ab", "keep"};
        QTest::newRow("base name that cleans to nothing") << "().zoxx" << QStringList{"ab", "keep"};
        QTest::newRow("stored under the cleaned name") << "a(b).zoxx" << QStringList{"keep"};
    }
    void missingProjectRemovesOnlyItsRecentEntry()
    {
        QFETCH(QString, missing);
        QFETCH(QStringList, left);
        QTemporaryDir dir;
        const QString two = makeProject(dir.path(), "two", 2, "own:");
        const QString keep = makeProject(dir.path(), "keep", 1, "k:");
        const QString ab = makeProject(dir.path(), "ab", 1, "k:");
        MainWindow w(nullptr, noProject);
        // Recent entries from earlier runs are cleared so that only the two set here take part.
        w.clearSettings();
        auto dialogs = std::make_unique<AnswerDialogs>();
        AnswerDialogs *answers = dialogs.get();
        w.setFileDialogs(std::move(dialogs));
        w.setGroupSetting("lastprojects", "keep", QVariantMap{{"name", "keep"}, {"path", keep}});
        w.setGroupSetting("lastprojects", "a(b)", QVariantMap{{"name", "a(b)"}, {"path", ab}});
        QCOMPARE(w.projectFileOpen(two), int(Ov::FileIsOk));
        QTRY_VERIFY(w.projectLoaded());
        answers->answer = dir.path() + "/" + missing;
        // The picked file does not exist, so the import fails.
        QVERIFY(!w.importFrames());
        const QVariantMap recent = w.getGroupSetting("lastprojects");
        // Each of the two names must be present exactly when the row lists it.
        for (const QString &name : {QStringLiteral("ab"), QStringLiteral("keep")})
            QCOMPARE(recent.contains(name), left.contains(name));
    }

    void cleanupKeepsWhatUndoCanBringBack()
    {
        QTemporaryDir dir;
        const QString path = makeProject(dir.path(), "undo", 4, "u:");
        const QString cap = dir.path() + "/undo_files/cap/";
        // No frame refers to stray.jpg, so a cleanup run must delete it. Its absence below proves
        // the cleanup ran.
        writeFile(cap + "stray.jpg", "x");
        MainWindow w(nullptr, noProject);
        TesterView view;
        view.setSourceModel(w.framesModel());
        QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(w.projectFileOpen(path), int(Ov::FileIsOk));
        QTRY_VERIFY(w.projectLoaded());
        FramesModel *m = w.framesModel();
        QVERIFY(m->removeSingleFrame(1, true, true)); // f1 goes
        m->setCurrentIndex(2);                         // f3 now
        m->cleanupCurrentFrame();                      // f3's pictures are cleared
        QCOMPARE(m->get(2).value("capFull").toString(), QString());
        // The cleanup runs as a thread operation, so the test waits for that operation to end.
        QVERIFY(w.saveProjectXmlFile(Ov::SaveProjectAndCleanup));
        QTRY_COMPARE(w.currentThreadOperation(), int(Ov::ONoOperation));
        QVERIFY(!QFileInfo::exists(cap + "stray.jpg")); // the cleanup did run
        // The first undo restores f3's pictures and the second brings back f1. All four frames and
        // their files must exist again, because the cleanup kept every picture that the undo
        // history still refers to.
        m->undo();
        m->undo();
        QCOMPARE(m->rowCount(), 4);
        for (int i = 0; i < 4; ++i) {
            const QVariantMap f = m->get(i);
            const QString full = f.value("capFull").toString();
            const QString thumb = f.value("capTumb").toString();
            QCOMPARE(full, QStringLiteral("f%1.jpg").arg(i));
            QVERIFY2(QFileInfo::exists(cap + full), qPrintable(full));
            QVERIFY2(QFileInfo::exists(cap + "tmb/" + thumb), qPrintable(thumb));
        }
        // Redo is history too: removed again, cleaned up, the frame still comes back whole.
        m->redo();
        QCOMPARE(m->rowCount(), 3);
        QVERIFY(w.saveProjectXmlFile(Ov::SaveProjectAndCleanup));
        QTRY_COMPARE(w.currentThreadOperation(), int(Ov::ONoOperation));
        m->undo();
        QCOMPARE(m->get(1).value("capFull").toString(), QStringLiteral("f1.jpg"));
        QVERIFY(QFileInfo::exists(cap + "f1.jpg"));
    }

    // Guide paths that inflate to millions of records, or hold damaged ones, open without
    // holding the window: read on the pool, within the limits, what was left out said.
    void hostileGuidePathsOpenWithinLimits_data()
    {
        // count is the number of rows expected after opening: three surviving records, exactly
        // PathText::MaxPoints for the oversized point list, and none for the junk records.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("count");
        QTest::newRow("damaged records among points") << "guidepaths_damaged.zoxx" << 3;
        QTest::newRow("a million points in 30 kB")
            << "guidepaths_bomb_points.zoxx" << PathText::MaxPoints;
        QTest::newRow("16 MB of junk records in 15 kB") << "guidepaths_bomb_junk.zoxx" << 0;
    }
    void hostileGuidePathsOpenWithinLimits()
    {
        QFETCH(QString, fixture);
        QFETCH(int, count);
        // QFINDTESTDATA returns an empty string when the fixture is not found, which the next
        // check catches.
        const QString source = QFINDTESTDATA(QStringLiteral("app/fixtures/") + fixture);
        QVERIFY(!source.isEmpty());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hostile.zoxx"));
        // The fixture is copied into a temporary folder and made owner-writable, because
        // QFile::copy keeps the source's permissions.
        QVERIFY(QFile::copy(source, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        // Creates the project's folders next to the copied file before it is opened.
        ProjectLayout::forProjectFile(path).ensureFolders();

        MainWindow w(nullptr, noProject);
        // The spy is attached before the open, so it records every message the open produces.
        QSignalSpy messages(w.global(), &WebcamGlobal::appendMessage);
        QCOMPARE(w.projectFileOpen(path), int(Ov::FileIsOk));
        // The open returned before the paths were read: the window was never held by them.
        QVERIFY(!w.curves()->loaded());
        // Up to 60 s are allowed for the large inputs.
        QTRY_VERIFY_WITH_TIMEOUT(w.projectLoaded() && w.curves()->loaded(), 60000);
        QCOMPARE(w.curves()->rowCount(), count);
        bool told = false;
        // Each spied emission holds sender, level and text, in that order. At least one
        // File/Warning message must mention "guide path".
        for (const QList<QVariant> &m : std::as_const(messages))
            told = told || (m.at(0).toInt() == Ov::FileMessage && m.at(1).toInt() == Ov::Warning &&
                            m.at(2).toString().contains(QLatin1String("guide path")));
        QVERIFY(told);
    }

    void resetDuringBulkActionLeavesNothingBehind_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("openOther");
        // action is the bulk action started on all frames. openOther chooses whether the reset is
        // opening another project or closing this one.
        QTest::newRow("delete, then open another") << int(Ov::ActDelete) << true;
        QTest::newRow("delete, then close") << int(Ov::ActDelete) << false;
        QTest::newRow("clear captured, then close") << int(Ov::ActClearCaptured) << false;
        QTest::newRow("mirror, then open another") << int(Ov::ActSetMirrored) << true;
    }
    void resetDuringBulkActionLeavesNothingBehind()
    {
        QFETCH(int, action);
        QFETCH(bool, openOther);
        QTemporaryDir dir;
        // 6000 frames are well over makeProject's 50-frame limit, so no picture files are written
        // for this project.
        const QString big = makeProject(dir.path(), "big", 6000, "b:");
        const QString small = makeProject(dir.path(), "small", 5, "s:");
        MainWindow w(nullptr, noProject);
        QCOMPARE(w.projectFileOpen(big), int(Ov::FileIsOk));
        QTRY_VERIFY_WITH_TIMEOUT(w.projectLoaded(), 60000);
        FramesModel *m = w.framesModel();
        QCOMPARE(m->rowCount(), 6000);
        // Watched from here on (the tester walks every row on each inserted one).
        TesterView view;
        view.setSourceModel(m);
        QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m->selectAll();
        // Clearing captured pictures and mirroring have their own entry points, while delete goes
        // through the generic call.
        if (action == Ov::ActClearCaptured)
            m->cleanSelectedCapFrames();
        else if (action == Ov::ActSetMirrored)
            m->setSelectedMirrored();
        else
            m->actionOnSelectedFrames(action);
        // The action is set at once and is still set 20 ms later.
        QCOMPARE(m->currentAction(), action);
        QTest::qWait(20);
        QCOMPARE(m->currentAction(), action); // the action really is in flight
        w.setAllowQuietExit(true);            // the user chose not to save
        if (openOther) {
            QCOMPARE(w.projectFileOpen(small), int(Ov::FileIsOk));
            QTRY_VERIFY(w.projectLoaded());
        } else {
            w.closeProject();
        }
        // The 100 ms wait lets any output from the abandoned action arrive. Afterwards the model
        // must not be threading, and after a close it must be empty.
        QTest::qWait(100);
        QVERIFY(!m->threading());
        if (!openOther) {
            QCOMPARE(m->rowCount(), 0);
            QVERIFY(!w.projectLoaded());
            return;
        }
        // The newly opened project's five frames must be intact and unmirrored, which shows the
        // old action touched none of them.
        QCOMPARE(m->rowCount(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(m->get(i).value("capFull").toString(), QStringLiteral("f%1.jpg").arg(i));
            QVERIFY(!m->get(i).value("mirrored").toBool());
        }
        // The saved file must hold exactly those five frames.
        QVERIFY(w.saveProjectXmlFile(Ov::SaveProject));
        ProjectFile::Document doc;
        QFile f(small);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(ProjectFile::read(&f, doc).ok);
        QCOMPARE(doc.frames.size(), 5);
    }

    void openFailuresLeaveNoProject()
    {
        QTemporaryDir dir;
        MainWindow w(nullptr, noProject);
        QStringList boxes;
        // Message boxes are captured by title instead of being shown.
        w.setProjectDialogHooks({}, [&](const QString &t, const QString &) { boxes << t; });
        QCOMPARE(w.projectFileOpen(dir.path() + "/none.zoxx"), int(Ov::FileDoesntExists));
        QCOMPARE(boxes, QStringList{"Load Project File Problem"});
        const QString broken = makeProject(dir.path(), "broken", 0, "");
        writeFile(broken, "<ZoetrixProject><Version major=\"3\"/>\n<Frame");
        QCOMPARE(w.projectFileOpen(broken), int(Ov::FileXMLunparseble));
        // The error string carries the parse position.
        QVERIFY(w.errorString().contains(" at line 2, column"));
        // A failed open leaves no path, no loaded project and no progress behind.
        QVERIFY(w.projPath().isEmpty());
        QVERIFY(!w.projectLoaded());
        QCOMPARE(w.progressTotal(), 0);
    }

    // Projects saved before the guide paths had a model open with the same paths, and keep them
    // through a save and a second open.
    void savedGuidePathsOpenUnchanged_data()
    {
        QTest::addColumn<QString>("fixture");
        // first holds the expected descriptions of the leading rows. count, reference and smooth
        // are the expected row count, reference size and smooth value.
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<QSizeF>("reference");
        QTest::addColumn<int>("smooth");
        QTest::newRow("stored text")
            << "guidepaths_stored.zoxx"
            << QStringList{"0:100,50,5,5,5,5", "2:120,60,140,80,160,100", "3:190,170,210,200,5,5",
                           "0:300,40,5,5,5,5", "1:350.5,80.25,5,5,5,5"}
            << 5 << QSizeF(640, 360) << 250;
        QTest::newRow("older SVG form")
            << "guidepaths_svg.zoxx"
            << QStringList{"0:10,10,5,5,5,5", "1:100,100,5,5,5,5", "3:120,130,140,100,5,5",
                           "0:200,20,5,5,5,5", "1:250,20,5,5,5,5"}
            << 7 << QSizeF(320, 180) << 180;
    }
    void savedGuidePathsOpenUnchanged()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, first);
        QFETCH(int, count);
        QFETCH(QSizeF, reference);
        QFETCH(int, smooth);
        const QString source = QFINDTESTDATA(QStringLiteral("app/fixtures/") + fixture);
        QVERIFY(!source.isEmpty());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("guides.zoxx"));
        QVERIFY(QFile::copy(source, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ProjectLayout::forProjectFile(path).ensureFolders();

        MainWindow w(nullptr, noProject);
        Curves *curves = w.curves();
        zvguides::TesterView view;
        view.setSourceModel(curves);
        QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(w.projectFileOpen(path), int(Ov::FileIsOk));
        QTRY_VERIFY(w.projectLoaded() && curves->loaded());
        QCOMPARE(curves->rowCount(), count);
        // Kept so the rows can be compared after the save and reopen.
        const QStringList opened = zvguides::describe(*curves);
        QCOMPARE(opened.mid(0, first.size()), first);
        QCOMPARE(curves->referenceSize(), reference);
        QCOMPARE(curves->smoothValue(), smooth);
        // The last point must have only finite values.
        QVERIFY(zvguides::allFinite({zvguides::pointAt(*curves, count - 1)}));

        // After a save, the file stores the reference size as the viewport, the same smooth value,
        // and non-empty path data.
        QVERIFY(w.saveProjectXmlFile(Ov::SaveProject));
        ProjectFile::Document doc;
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(ProjectFile::read(&f, doc).ok);
        f.close();
        QCOMPARE(doc.settings.guidePaths.viewportX, reference.width());
        QCOMPARE(doc.settings.guidePaths.viewportY, reference.height());
        QCOMPARE(doc.settings.guidePaths.smooth, smooth);
        QVERIFY(!doc.settings.guidePaths.data.isEmpty());

        // Closing the project empties the curves model.
        w.closeProject();
        QCOMPARE(curves->rowCount(), 0);
        QCOMPARE(w.projectFileOpen(path), int(Ov::FileIsOk));
        QTRY_VERIFY(w.projectLoaded() && curves->loaded());
        // The reopened paths must match the first open exactly.
        QCOMPARE(zvguides::describe(*curves), opened);
        QCOMPARE(curves->referenceSize(), reference);
        QCOMPARE(curves->smoothValue(), smooth); // not grown by the interface scale
    }

    void newProjectHasNoPathsOfTheOneBefore()
    {
        QTemporaryDir dir;
        const QString source = QFINDTESTDATA(QStringLiteral("app/fixtures/guidepaths_stored.zoxx"));
        const QString path = dir.filePath(QStringLiteral("old.zoxx"));
        QVERIFY(QFile::copy(source, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ProjectLayout::forProjectFile(path).ensureFolders();
        MainWindow w(nullptr, noProject);
        QCOMPARE(w.projectFileOpen(path), int(Ov::FileIsOk));
        QTRY_VERIFY(w.projectLoaded() && w.curves()->loaded());
        // The paths are locked and the viewport is the 640x360 read from the old file, so any
        // carry-over into the new project would show.
        w.curves()->setLocked(true);
        QCOMPARE(w.curves()->viewport(), QSizeF(640, 360));
        const QString fresh = dir.filePath(QStringLiteral("new.zoxx"));
        w.setProjectDialogHooks([&](const QString &) { return fresh; }, {});
        // A new project must reset the paths: no rows and a viewport of (-1, -1).
        QVERIFY(w.saveProjectXmlFile(Ov::NewProject));
        QCOMPARE(w.curves()->rowCount(), 0);
        QCOMPARE(w.curves()->viewport(), QSizeF(-1, -1));
        ProjectFile::Document doc;
        QFile f(fresh);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(ProjectFile::read(&f, doc).ok);
        // The new file's guide data is base64-decoded and then uncompressed. Uncompressing must
        // succeed, and the resulting text must be empty.
        QByteArray text;
        QVERIFY(PathText::uncompress(QByteArray::fromBase64(doc.settings.guidePaths.data), &text));
        QVERIFY(text.isEmpty());
    }
};

ZV_TEST_MAIN(TestMainWindowProject)
#include "tst_mainwindowproject.moc"
