// The main window's settings and file-system invokables as the documents call them: values
// passed from script, the file dialogs (answered by a fake), and the external editor started
// as a separate program with the file as its only argument.
#include "app/mainwindow.h"
#include "core/ov.h"
#include "app/startup.h"
#include "testsupport.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQmlExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace
{

// Stands in for the window's file dialogs. Each request is appended to calls, and both methods
// return the same preset answer, so a test sets answer before the call and inspects calls
// afterwards.
class FakeDialogs : public FileDialogs
{
public:
    // One entry per dialog request. For folder requests the filter stays empty.
    struct Call {
        QString caption, startDir, filter;
    };
    QList<Call> calls;
    // Returned unchanged by every request. init clears it, and the tests expect the window to
    // treat an empty answer like a cancelled dialog.
    QString answer;

    QString openFileName(const QString &caption, const QString &startDir,
                         const QString &filter) override
    {
        calls.append({caption, startDir, filter});
        return answer;
    }
    QString existingDirectory(const QString &caption, const QString &startDir) override
    {
        calls.append({caption, startDir, QString()});
        return answer;
    }
};

// Catches what would otherwise be handed to the desktop's default application.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices::setUrlHandler calls the slot by this name. It records the URL instead of
    // launching anything.
    void open(const QUrl &url) { urls.append(url); }
};

} // namespace

// All test functions share one MainWindow, created in initTestCase. init resets its settings, the
// fake dialogs, the caught URLs and the temporary folder before each function, so nothing a test
// remembers reaches the next one.
class TestMainWindowSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindow> m_window;
    // This pointer does not own the fake. The window owns it after setFileDialogs takes the
    // unique_ptr, so it stays valid only until m_window is reset.
    FakeDialogs *m_dialogs = nullptr;
    // init replaces this with a fresh folder for each test, which deletes the previous one. An
    // args.out left by an earlier test therefore can never satisfy a later wait.
    std::unique_ptr<QTemporaryDir> m_tmp;
    UrlCatcher m_urls;

    // Returns a path inside the current test's folder: at("args.out") gives "<tmp>/args.out". It
    // is only valid once init has created m_tmp.
    QString at(const QString &name) const { return m_tmp->path() + QLatin1Char('/') + name; }
    // Fails on an open error or a short write. With executable set, it adds the owner and user
    // execute bits, so the window can start the file as a program.
    static bool writeFile(const QString &path, const QByteArray &data, bool executable = false)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
            return false;
        f.close();
        if (executable)
            return f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        return true;
    }
    // Runs script text in the window's root context, where the scripts reach the window as
    // MainWindow. An error is only logged, so a broken script shows up as an invalid QVariant in
    // the comparison that follows.
    QVariant evaluate(const QString &script)
    {
        QQmlExpression expr(m_window->rootContext(), nullptr, script);
        const QVariant v = expr.evaluate();
        if (expr.hasError())
            qWarning() << expr.error().toString();
        return v;
    }
    // An editor that records the arguments it receives: their count, then each one followed
    // by a NUL byte, moved into place only when complete.
    QString makeRecordingEditor(const QString &name)
    {
        const QString path = at(name);
        // The record is written next to the script itself ($(dirname "$0")), which is the test's
        // folder. at("args.out") therefore finds it whatever working directory the editor is
        // started in.
        const QByteArray script = "#!/bin/sh\n"
                                  "out=\"$(dirname \"$0\")/args.out\"\n"
                                  "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' "
                                  "\"$a\"; done; } > \"$out.tmp\"\n"
                                  "mv \"$out.tmp\" \"$out\"\n";
        return writeFile(path, script, true) ? path : QString();
    }
    // The first line holds the argument count, and the rest is split on NUL. The empty piece after
    // the final NUL is dropped. For example, "2\na\0b c\0" splits into ["a", "b c", ""] and yields
    // ["a", "b c"]. A missing file or a wrong count returns a single marker entry, so the failing
    // QCOMPARE prints why.
    QStringList recordedArguments()
    {
        QFile f(at("args.out"));
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<nothing recorded>")};
        const QByteArray all = f.readAll();
        const int nl = all.indexOf('\n');
        const int count = all.left(nl).toInt();
        QStringList args;
        const QList<QByteArray> parts = all.mid(nl + 1).split('\0');
        for (int i = 0; i < parts.size() - 1; ++i)
            args << QFile::decodeName(parts.at(i));
        if (args.size() != count)
            return {QStringLiteral("<count mismatch>")};
        return args;
    }

private slots:
    // The URL handler is installed before the window exists. The fake dialogs are handed to the
    // window while a raw pointer is kept so the tests can reach them.
    void initTestCase()
    {
        Startup::registerQmlTypes();
        // Every file: URL given to QDesktopServices::openUrl goes to m_urls.open, so no real
        // application is started during the run.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
        m_window =
            std::make_unique<MainWindow>(nullptr, QStringList{QStringLiteral("ZoetrixVemble")});
        auto dialogs = std::make_unique<FakeDialogs>();
        m_dialogs = dialogs.get();
        m_window->setFileDialogs(std::move(dialogs));
    }
    // The window is destroyed first, while the handler is still installed. Any file URL opened
    // during its teardown still lands in m_urls.
    void cleanupTestCase()
    {
        m_window.reset();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }
    // clearSettings removes remembered folders and the editor path. Without it, the key checks in
    // openFileDialog would see keys left by earlier tests.
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_window->clearSettings();
        m_dialogs->calls.clear();
        m_dialogs->answer.clear();
        m_urls.urls.clear();
    }

    // ---- settings from script ----

    void scriptValuesConvert_data()
    {
        // stored is the text put into the settings, and call reads it back with a default whose
        // type picks the conversion. For example, "42" with default 5 gives 42, while "abc" with
        // default 5 gives 0, not 5. "12" with a text default stays text.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("int from text") << QByteArray("42") << "getSetting('k', 5)" << QVariant(42);
        QTest::newRow("int from abc") << QByteArray("abc") << "getSetting('k', 5)" << QVariant(0);
        QTest::newRow("bool") << QByteArray("true") << "getSetting('k', false)" << QVariant(true);
        QTest::newRow("double") << QByteArray("0.5") << "getSetting('k', 1.5)" << QVariant(0.5);
        QTest::newRow("text") << QByteArray("12") << "getSetting('k', '')"
                              << QVariant(QStringLiteral("12"));
        QTest::newRow("absent") << QByteArray() << "getSetting('k', 7)" << QVariant(7);
    }
    void scriptValuesConvert()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, call);
        QFETCH(QVariant, expected);
        // An empty stored value leaves the key unset, which is how the absent row gets its default
        // of 7.
        if (!stored.isEmpty())
            m_window->settings().setValue(QStringLiteral("k"), QString::fromLatin1(stored));
        const QVariant got = evaluate(QStringLiteral("MainWindow.") + call);
        QCOMPARE(got, expected);
    }

    // A script object is stored as a map. The group key "my (shot)" reads back as "my shot".
    // formatSetOfNumbers pads numbers to width 3, drops 'a', and ends at a bare comma. cleanStr
    // turns the space and the hyphen into underscores. formatNumber pads 7 to six digits.
    void scriptWritesMapsAndGroups()
    {
        evaluate(QStringLiteral("MainWindow.addSetting('obj', {a: 1, b: 'x'})"));
        QCOMPARE(m_window->settings().value("obj").toMap(), (QVariantMap{{"a", 1}, {"b", "x"}}));
        evaluate(QStringLiteral("MainWindow.setGroupSetting('bookmarks', 'my (shot)', 3)"));
        QCOMPARE(evaluate(QStringLiteral("MainWindow.getGroupSetting('bookmarks')['my shot']")),
                 QVariant(3));
        QCOMPARE(evaluate(QStringLiteral("MainWindow.formatSetOfNumbers([1, 2, 'a'], ', ', 3)")),
                 QVariant(QStringLiteral("001, 002,")));
        QCOMPARE(evaluate(QStringLiteral("MainWindow.cleanStr('my shot-1', true)")),
                 QVariant(QStringLiteral("my_shot_1")));
        QCOMPARE(evaluate(QStringLiteral("MainWindow.formatNumber(7)")),
                 QVariant(QStringLiteral("000007")));
    }

    // ---- file dialogs ----

    void openFileDialog_data()
    {
        // An empty rememberKey means that filter type must leave the settings store empty.
        // ImageFilesFilter and the unknown type 42 both expect the project dialog's caption and
        // filter.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("rememberKey");
        const QString project = "Zoetrix project files (*.zoxx *.zox);;All Files (*)";
        QTest::newRow("project") << int(Ov::ProjectFilesFilter) << "Open Project..." << project
                                 << "";
        QTest::newRow("new project") << int(Ov::NewProjectFilesFilter) << "Open Project..."
                                     << "Zoetrix project files (*.zoxx);;"
                                     << "";
        QTest::newRow("video") << int(Ov::VideoFilesFilter) << "Open Video..."
                               << "Video files ( *.avi *.ogg *.ogv *.webm *.mp4 *.mpeg *.mov *.wmv "
                                  "*.mp4 *.mkv);;Audio files (*.mp3);;"
                               << "lastvideodir";
        QTest::newRow("images show the project dialog")
            << int(Ov::ImageFilesFilter) << "Open Project..." << project << "";
        QTest::newRow("icc") << int(Ov::IccProfilesFilter) << "Open ICC Profile..."
                             << "ICC profiles (*.icc *.icm);;"
                             << "lasticcpath";
        QTest::newRow("executables") << int(Ov::ExecudablesFilter) << "Choose an external editor..."
                                     << ""
                                     << "";
        QTest::newRow("background") << int(Ov::ExpoImagesFilter) << "Open file..."
                                    << "Images (*.png *.jpg *.webp *.tiff);;"
                                    << "lastbackgrounddir";
        QTest::newRow("unknown") << 42 << "Open Project..." << project << "";
    }
    // The first call must return the fake's answer unchanged, spaces included. The second call
    // checks what is remembered. For keyed types, the start folder is the full path of the
    // previous choice, and the key then holds the second choice as its only entry.
    void openFileDialog()
    {
        QFETCH(int, type);
        QFETCH(QString, caption);
        QFETCH(QString, filter);
        QFETCH(QString, rememberKey);

        m_dialogs->answer = at("chosen file.x");
        QCOMPARE(m_window->openFileDialog(type), at("chosen file.x"));
        QCOMPARE(m_dialogs->calls.size(), 1);
        QCOMPARE(m_dialogs->calls.at(0).caption, caption);
        QCOMPARE(m_dialogs->calls.at(0).filter, filter);

        // The next dialog of the same type starts where the last choice was made.
        m_dialogs->answer = at("second.x");
        m_window->openFileDialog(type);
        if (rememberKey.isEmpty()) {
            QCOMPARE(m_window->settings().allKeys(), QStringList());
        } else {
            QCOMPARE(m_dialogs->calls.at(1).startDir, at("chosen file.x"));
            QCOMPARE(m_window->settings().value(rememberKey).toString(), at("second.x"));
            QCOMPARE(m_window->settings().allKeys(), QStringList{rememberKey});
        }
    }

    // Three types are chosen once each. After calls is cleared, they are reopened in a different
    // order, so each start folder can only have come from that type's own key.
    void rememberedFoldersAreSeparate()
    {
        m_dialogs->answer = at("v.avi");
        m_window->openFileDialog(Ov::VideoFilesFilter);
        m_dialogs->answer = at("p.icc");
        m_window->openFileDialog(Ov::IccProfilesFilter);
        m_dialogs->answer = at("b.png");
        m_window->openFileDialog(Ov::ExpoImagesFilter);
        m_dialogs->calls.clear();
        m_window->openFileDialog(Ov::ExpoImagesFilter);
        m_window->openFileDialog(Ov::VideoFilesFilter);
        m_window->openFileDialog(Ov::IccProfilesFilter);
        QCOMPARE(m_dialogs->calls.at(0).startDir, at("b.png"));
        QCOMPARE(m_dialogs->calls.at(1).startDir, at("v.avi"));
        QCOMPARE(m_dialogs->calls.at(2).startDir, at("p.icc"));
    }

    void projectDialogStartFolder()
    {
        // No project folder yet: the last project folder, else the home folder.
        m_window->openFileDialog(Ov::ProjectFilesFilter);
        QCOMPARE(m_dialogs->calls.at(0).startDir, QDir::homePath() + QLatin1Char('/'));
        // The key is written through the same addSetting that scripts use, and the trailing slash
        // is expected back unchanged.
        m_window->addSetting(QStringLiteral("lastprojdirpath"), m_tmp->path() + QLatin1Char('/'));
        m_window->openFileDialog(Ov::NewProjectFilesFilter);
        QCOMPARE(m_dialogs->calls.at(1).startDir, m_tmp->path() + QLatin1Char('/'));
        // ImageFilesFilter shows the project caption and filter, yet it gets an empty start
        // folder, unlike the two project types.
        m_window->openFileDialog(Ov::ImageFilesFilter);
        QCOMPARE(m_dialogs->calls.at(2).startDir, QString());
    }

    // init left the answer empty, so the dialog returns nothing. The pending after-confirm action
    // must then be reset to none, and no video folder may be remembered.
    void cancelDropsPendingAction()
    {
        m_window->global()->setAfterConfirmAction(Ov::OpenProjectAfterConfirm);
        QCOMPARE(m_window->openFileDialog(Ov::VideoFilesFilter), QString());
        QCOMPARE(m_window->global()->afterConfirmAction(), int(Ov::NoAfterConfirmAction));
        QVERIFY(!m_window->settings().contains(QStringLiteral("lastvideodir")));
    }

    // With no export path, the dialog starts in the Documents folder. The answer
    // "<tmp>//out/./sub" must be stored cleaned as "<tmp>/out/sub/", with the doubled slash and
    // "." removed and a trailing slash added.
    void selectFolderDialog()
    {
        m_window->global()->setProperty("exportPath", QString());
        m_dialogs->answer = m_tmp->path() + QStringLiteral("//out/./sub");
        m_window->selectFolderDialog();
        QCOMPARE(m_dialogs->calls.at(0).caption, QStringLiteral("Select output folder"));
        QCOMPARE(m_dialogs->calls.at(0).startDir,
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        const QString chosen = m_tmp->path() + QStringLiteral("/out/sub/");
        QCOMPARE(m_window->global()->property("exportPath").toString(), chosen);

        // Cancelling keeps the earlier folder, and the next dialog opens there.
        m_dialogs->answer.clear();
        m_window->selectFolderDialog();
        QCOMPARE(m_dialogs->calls.at(1).startDir, chosen);
        QCOMPARE(m_window->global()->property("exportPath").toString(), chosen);
    }

    // ---- external editor ----

    void chooseAndRemoveEditor()
    {
        // The file name is longer than 20 characters, and the displayed name keeps only the first
        // 20: "a-very-long-editor-n".
        const QString editor =
            makeRecordingEditor(QStringLiteral("a-very-long-editor-name-beyond.sh"));
        QVERIFY(!editor.isEmpty());
        QVERIFY(writeFile(at("plain.txt"), "x"));
        QSignalSpy changed(m_window.get(), &MainWindow::externalEditorChanged);
        QSignalSpy nameChanged(m_window.get(), &MainWindow::externalEditorNameChanged);

        // A non-executable file, a folder, a missing path and an empty answer are each refused
        // without any signal.
        for (const QString &refused : {at("plain.txt"), m_tmp->path(), at("missing"), QString()}) {
            m_dialogs->answer = refused;
            m_window->setExternalEditor();
        }
        QCOMPARE(changed.count(), 0);

        m_dialogs->answer = editor;
        m_window->setExternalEditor();
        QCOMPARE(m_dialogs->calls.last().caption, QStringLiteral("Choose an external editor..."));
        QCOMPARE(m_window->externalEditor(), editor);
        QCOMPARE(m_window->externalEditorName(), QStringLiteral("a-very-long-editor-n"));
        QCOMPARE(m_window->settings().value(QStringLiteral("exteditorpath")).toString(), editor);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(nameChanged.count(), 1);

        // The fake still answers with the same editor, so the path is unchanged and no signal may
        // fire.
        m_window->setExternalEditor(); // the same program again changes nothing
        QCOMPARE(changed.count(), 1);

        // Removing clears the stored path and makes the name fall back to the default text, with
        // one signal each. A second removal emits nothing.
        m_window->removeExternalEditor();
        QCOMPARE(m_window->externalEditor(), QString());
        QCOMPARE(m_window->externalEditorName(), QStringLiteral("a default external editor"));
        QCOMPARE(m_window->settings().value(QStringLiteral("exteditorpath")).toString(), QString());
        QCOMPARE(changed.count(), 2);
        QCOMPARE(nameChanged.count(), 2);
        m_window->removeExternalEditor();
        QCOMPARE(changed.count(), 2);
    }

    // PATH holds only the test's bin folder, with two executable editors and one file that is not
    // executable. With both executables present, krita must be chosen. Once both are removed,
    // nothing is found.
    void defaultEditorComesFromPath()
    {
        const QByteArray oldPath = qgetenv("PATH");
        QVERIFY(QDir().mkpath(at("bin")));
        QVERIFY(writeFile(at("bin/kolourpaint"), "#!/bin/sh\n", true));
        QVERIFY(writeFile(at("bin/krita"), "#!/bin/sh\n", true));
        QVERIFY(writeFile(at("bin/gimp"), "not executable"));
        qputenv("PATH", QFile::encodeName(at("bin")));
        m_window->removeExternalEditor();
        m_window->setDefExternalEditor();
        const QString chosen = m_window->externalEditor();
        QVERIFY(QFile::remove(at("bin/krita")));
        QVERIFY(QFile::remove(at("bin/kolourpaint")));
        m_window->removeExternalEditor();
        m_window->setDefExternalEditor(); // nothing left to find
        const QString none = m_window->externalEditor();
        // PATH is restored before any comparison. A failing QCOMPARE returns from the function,
        // and it must not leave PATH pointing at the temporary folder.
        qputenv("PATH", oldPath);
        QCOMPARE(chosen, at("bin/krita"));
        QCOMPARE(none, QString());
    }

    // These names contain spaces, quotes, separators, substitutions, a leading dash, a glob, a
    // redirection and non-Latin letters. The editor must receive each one as a single argument
    // equal to the path.
    void editorGetsExactlyThePath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "frame.png";
        QTest::newRow("spaces") << "my frame  01.png";
        QTest::newRow("quotes") << "say \"cheese\" 'now'.png";
        QTest::newRow("semicolon") << "a; touch pwned.png";
        QTest::newRow("command substitution") << "$(touch pwned).png";
        QTest::newRow("backticks") << "`touch pwned`.png";
        QTest::newRow("dash first") << "-rf.png";
        QTest::newRow("glob and redirect") << "* > pwned.png";
        QTest::newRow("cyrillic") << "кадр №1.png";
    }
    // Beyond the exact argument, the window must report no error. No file that the name's embedded
    // commands would create may appear, and the pictures folder must hold only the picture.
    void editorGetsExactlyThePath()
    {
        QFETCH(QString, name);
        const QString editor = makeRecordingEditor(QStringLiteral("editor.sh"));
        QVERIFY(!editor.isEmpty());
        m_window->addSetting(QStringLiteral("exteditorpath"), editor);
        QVERIFY(QDir().mkpath(at("pics")));
        const QString file = at("pics/") + name;
        QVERIFY(writeFile(file, "picture"));
        const int errors = m_window->robotErrorCount();

        m_window->startWithExternalEditor(file);
        // The wait ends only once the script's mv publishes a complete record.
        QTRY_VERIFY(QFileInfo::exists(at("args.out")));
        QCOMPARE(recordedArguments(), QStringList{file});
        QCOMPARE(m_window->robotErrorCount(), errors);
        QVERIFY(!QFileInfo::exists(at("pics/pwned")));
        QVERIFY(!QFileInfo::exists(at("pwned")));
        QVERIFY(!QFileInfo::exists(QDir::currentPath() + QStringLiteral("/pwned")));
        QCOMPARE(QDir(at("pics")).entryList(QDir::Files), QStringList{name});
    }

    // In URL text, the space is percent-encoded and '#' would start a fragment. The editor must
    // still receive the decoded local path.
    void editorGetsAbsolutePathForUrl()
    {
        const QString editor = makeRecordingEditor(QStringLiteral("editor.sh"));
        m_window->addSetting(QStringLiteral("exteditorpath"), editor);
        QVERIFY(writeFile(at("#1 frame.png"), "picture"));
        m_window->startWithExternalEditor(QUrl::fromLocalFile(at("#1 frame.png")).toString());
        QTRY_VERIFY(QFileInfo::exists(at("args.out")));
        QCOMPARE(recordedArguments(), QStringList{at("#1 frame.png")});
    }

    // A missing file and a folder both give the "Cannot find file" message. An editor whose
    // interpreter does not exist gives "Unable to start". It must not fall back to the default
    // application, and it must record nothing.
    void editorFailuresAreReported()
    {
        const QString editor = makeRecordingEditor(QStringLiteral("editor.sh"));
        m_window->addSetting(QStringLiteral("exteditorpath"), editor);

        m_window->startWithExternalEditor(at("missing.png"));
        QCOMPARE(m_window->errorString(),
                 QStringLiteral("Cannot find file to open ") + at("missing.png"));
        QVERIFY(QDir().mkpath(at("folder.png")));
        m_window->startWithExternalEditor(at("folder.png"));
        QCOMPARE(m_window->errorString(),
                 QStringLiteral("Cannot find file to open ") + at("folder.png"));

        // A program whose interpreter does not exist cannot start.
        const QString broken = at("broken.sh");
        QVERIFY(writeFile(broken, "#!/nonexistent/interpreter\n", true));
        QVERIFY(writeFile(at("f.png"), "picture"));
        m_window->addSetting(QStringLiteral("exteditorpath"), broken);
        m_window->startWithExternalEditor(at("f.png"));
        QCOMPARE(m_window->errorString(), QStringLiteral("Unable to start ") + broken);
        QVERIFY(m_urls.urls.isEmpty());
        QVERIFY(!QFileInfo::exists(at("args.out")));
    }

    // Clearing every permission bit does not stop some users from reading the file, so the test is
    // skipped when the file stays readable.
    void unreadableFileIsReported()
    {
        const QString editor = makeRecordingEditor(QStringLiteral("editor.sh"));
        m_window->addSetting(QStringLiteral("exteditorpath"), editor);
        QVERIFY(writeFile(at("secret.png"), "picture"));
        QVERIFY(QFile::setPermissions(at("secret.png"), QFileDevice::Permissions()));
        if (QFileInfo(at("secret.png")).isReadable())
            QSKIP("permissions do not restrict this user");
        m_window->startWithExternalEditor(at("secret.png"));
        QCOMPARE(m_window->errorString(),
                 QStringLiteral("File is not readable ") + at("secret.png"));
    }

    // An empty setting, a missing program and a non-executable file (the picture itself) each send
    // exactly one URL, that of the file, to the default application.
    void withoutEditorTheDefaultApplicationOpens()
    {
        QVERIFY(writeFile(at("f #2.png"), "picture"));
        for (const QString &editor : {QString(), at("no-such-editor"), at("f #2.png")}) {
            m_urls.urls.clear();
            m_window->addSetting(QStringLiteral("exteditorpath"), editor);
            m_window->startWithExternalEditor(at("f #2.png"));
            QCOMPARE(m_urls.urls, QList<QUrl>{QUrl::fromLocalFile(at("f #2.png"))});
        }
    }

    // ---- settings keys the documents pass ----

    void slashKeysLeaveTheStoreAlone()
    {
        // Keys made only of slashes must remove nothing. Group entries show in allKeys as
        // "group/key". The list is sorted so the comparison does not depend on allKeys order.
        m_window->addSetting("a", 1);
        m_window->setGroupSetting("bookmarks", "b", 2);
        for (const char *key : {"/", "//", "///"}) {
            m_window->clearSetting(key);
            m_window->clearGroupSetting(key);
        }
        QStringList keys = m_window->settings().allKeys();
        keys.sort();
        QCOMPARE(keys, (QStringList{"a", "bookmarks/b"}));
    }

    // ---- information and files through the window ----

    void projectDirInfoOfGivenFolder()
    {
        // The given folder has a cap subfolder holding one picture, which must give rootOn true
        // and capCount 1.
        QVERIFY(QDir().mkpath(at("proj/cap")));
        QVERIFY(writeFile(at("proj/cap/1.jpg"), "x"));
        const QVariantMap m = m_window->projectDirInfo(at("proj/"));
        QCOMPARE(m.value("rootOn"), QVariant(true));
        QCOMPARE(m.value("capCount"), QVariant(1));
        // Without a project and without a folder there is nothing to describe.
        QCOMPARE(m_window->projectDirInfo().value("rootOn"), QVariant(false));
    }

    // The '#' in the name checks that the URL text is decoded to the local file rather than cut
    // off at a fragment.
    void deleteFileAcceptsUrls()
    {
        QVERIFY(writeFile(at("del #1.png"), "x"));
        m_window->deleteFile(QUrl::fromLocalFile(at("del #1.png")).toString());
        QVERIFY(!QFileInfo::exists(at("del #1.png")));
    }

    // The path "a/../b c.png" must reach the handler resolved to "b c.png". openInDefaultBrowser
    // accepts both a plain path and file URL text. An empty string must return false.
    void openLocalFilesAndAddresses()
    {
        QVERIFY(m_window->openUrlExternally(at("a/../b c.png")));
        QCOMPARE(m_urls.urls, QList<QUrl>{QUrl::fromLocalFile(at("b c.png"))});
        m_urls.urls.clear();
        m_window->openInDefaultBrowser(at("docs #1.html"));
        QCOMPARE(m_urls.urls, QList<QUrl>{QUrl::fromLocalFile(at("docs #1.html"))});
        m_urls.urls.clear();
        m_window->openInDefaultBrowser(QUrl::fromLocalFile(at("x.html")).toString());
        QCOMPARE(m_urls.urls, QList<QUrl>{QUrl::fromLocalFile(at("x.html"))});
        QVERIFY(!m_window->openUrlExternally(QString()));
    }
};

ZV_TEST_MAIN(TestMainWindowSettings)
#include "tst_mainwindowsettings.moc"
