// Start-up decisions and interface constants that need no window.
#include "core/appidentity.h"
#include "core/commandline.h"
#include "core/ov.h"
#include "core/presetlists.h"
#include "app/startup.h"
#include "app/uiconstants.h"
#include "testsupport.h"

#include <QApplication>
#include <QColor>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaEnum>
#include <QRect>
#include <QtTest>

// Runs QtTest data-driven checks: each slot ending in _data fills a table of named rows, and
// QtTest then calls the slot of the same name without the suffix once per row, where QFETCH reads
// that row's columns.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void ovEnumerations_data()
    {
        QTest::addColumn<QString>("name");
        // The keys are separated by single spaces and listed in declaration order, so the position
        // of a key in this string is also the integer value the enum must give it.
        QTest::addColumn<QString>("keys"); // in value order, from 0
        // Uses the enum name both as the row's tag and as its first column, so a failing row names
        // the enum at fault.
        auto row = [](const char *n, const char *k) { QTest::newRow(n) << QString::fromLatin1(n) << QString::fromLatin1(k); };
        // The 38 rows from here on are every enumerator ovHasNoOtherEnumerations counts, so
        // together the two tests cover the whole of Ov's meta-object.
        row("BufferPlayerMode", "FullScaleImage WaveformImage VectorscopeImage HistogramImage");
        row("WebcamProperties", "WebcamBrightness WebcamContrast WebcamSaturation WebcamHue WebcamGain WebcamExposure WebcamAutoExposure WebcamSharpness WebcamZoom WebcamFocus WebcamAutofocus");
        row("ExportPolicy", "ExportPolicyCropped ExportPolicyFitByWidth ExportPolicyFitByHeight ExportPolicyCroppedAndResized");
        row("BlendType", "NoBlend BlendDarken BlendMultiply BlendColorBurn BlendLighten BlendScreen BlendColorDodge BlendOverlay BlendSoftLight BlendHardLight BlendDifference BlendExclusion BlendPlus BlendXor");
        row("CapturingDevice", "NoCapturingDevice CapturingDeviceWebcam CapturingDeviceCanonEOS CapturingDeviceSony CapturingDeviceHDMITethering");
        row("AfterConfirmAction", "NoAfterConfirmAction QuitAfterConfirm OpenProjectAfterConfirm CreateProjectAfterConfirm");
        row("UndoRedoTypes", "ActionMove ActionInsert ActionRemove ActionModify NoUndoAction");
        row("ImportTargets", "CapturedImages ReferenceImages CapturedAndReferenceImages NoTarget");
        row("PrintTypes", "PrintToPDF PrintToPrinter NoPrint");
        row("OnOffState", "Enable Disable");
        row("NumericDirection", "Increase Decrease");
        row("Orientation", "Vertical Horizontal");
        row("ButtonToggleTypes", "NoToggle ToggleAsButton ToggleAsTab");
        row("AppTabs", "CaptureTab TimingTab VideoTab DocsTab");
        row("AbstractDirections", "Forward Backward NoDirection");
        row("StackDirections", "NoStack StackFuture StackPast");
        row("FlipFlopTypes", "FadeFlipFlop FlashFlipFlop NoFlipFlop");
        row("RobotJobTypes", "RenderVideo SplitVideo GenThumbnails ExportFrames NoJob UpdateFromRAWs ExportVideo");
        row("UpdateRAWJobTypes", "UpdateRAWCurrentOnly UpdateRAWAll UpdateRAWInRange UpdateRAWNone");
        row("TimelineInRangePosition", "FirstInRange LastInRange InRange NotInRange");
        row("FilesFilterTypes", "ProjectFilesFilter NewProjectFilesFilter VideoFilesFilter ImageFilesFilter IccProfilesFilter ExecudablesFilter ExpoImagesFilter SoundFilesFilter");
        row("MessageTypes", "FatalError Error Warning Info");
        row("MessageSources", "CommonMessage CameraMessage RobotMessage FileMessage ZeitRafferMessage VideoPlayerMessage");
        row("OpenFileEvents", "FileIsOk FilePathEmpty FileDoesntExists FileAlreadyOpened FileXMLunparseble FileSelectionCanceled NotZoetrixFile LegacyFile");
        row("AdditionalWindows", "PreviewWindow HelpWindow VideoPlayerWindow LightboxWindow VideoVillageWindow Oscilloscope");
        row("LightboxMode", "LightboxModeColor LightboxModePicture");
        row("RenderPositions", "OnTop OnRight OnBottom OnLeft");
        row("SaveMode", "SaveProjectAs SaveProject SaveProjectAndCleanup SaveProjectXMLonly NewProject");
        row("ActTypes", "ActNoAction ActDelete ActClearCaptured ActClearReference ActClearFrameContents ActSelect ActDeselect ActDismiss ActDuplicateAndMoveFrames ActDuplicateFrames ActMoveFrames ActSetGUID ActSetMirrored ActUnsetMirrored ActSearchStaticness ActSearchHiddenFrames ActCheckImageMissing ActInsert ActHideFrames");
        row("MovaRoles", "FrameIndex KudaGUID KudaNextGUID KudaPrevGUID UndoAction Ingroup CapFull CapTIFF CapRAW CapTumb RefFull RefTumb StaticState PhaseNumber GUID NextGUID PrevGUID GotCapImage GotRefImage Mirrored CapFullMissing RefFullMissing Hidden BackgroundFull");
        row("FrameWrappers", "NoFrameWrapper StaticFrameWrapper FileInfoFrameWrapper");
        row("RunningOS", "WindowsOS LinuxOS MacOS");
        row("RangePositions", "ReachedStart ReachedEnd ReachedRangeStart ReachedRangeEnd UndefinedPosition");
        row("CurrentThreadOperations", "OCopyFrames OAddFrames OCopyFramesOnSaveAs OCleanupProject OMakeExpolist ONoOperation");
        row("ExportPicFormats", "ExportPNG ExportJPG ExportTIFF ExportWEBP ExportBMP");
        row("CaptureMode", "CaptureModeNone CaptureModeAppend CaptureModeReplace");
        row("PostProcessingTypes", "NoProcessing RealtimeProcessing NonRealtimeProcessing");
        row("ScalePolicy", "ScaleToFit ScaleByWidth ScaleByHeight");
    }
    // Checks one of Ov's registered enums against its row: it must exist, must not be a flag set,
    // must have exactly the listed keys in that order, and each key must have the value of its
    // index. For example, OnOffState must give Enable 0 and Disable 1, so reordering, inserting or
    // assigning explicit values to any enumerator fails here.
    void ovEnumerations()
    {
        QFETCH(QString, name);
        QFETCH(QString, keys);
        const QMetaObject &mo = Ov::staticMetaObject;
        // indexOfEnumerator returns -1 when Ov registers no enum of that name, and the enum name
        // is printed as the failure message.
        const int at = mo.indexOfEnumerator(name.toLatin1().constData());
        QVERIFY2(at >= 0, qPrintable(name));
        const QMetaEnum e = mo.enumerator(at);
        QVERIFY(!e.isFlag());
        const QStringList expected = keys.split(u' ');
        // Compares the counts before the loop, so a key missing at the end of the enum is caught
        // and the loop never reads past either list.
        QCOMPARE(e.keyCount(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(QString::fromLatin1(e.key(i)), expected.at(i));
            QCOMPARE(e.value(i), i);
        }
    }
    // There are 38 rows in ovEnumerations_data, so any enum added to Ov without a matching row, or
    // removed from it, fails here.
    void ovHasNoOtherEnumerations() { QCOMPARE(Ov::staticMetaObject.enumeratorCount(), 38); }

    void densityClass_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("dpiClass");
        // 72 dpi lies below the lowest class and still gets 96, so 96 also serves as the floor for
        // low-density screens.
        QTest::newRow("72") << 72.0 << 96;
        QTest::newRow("96") << 96.0 << 96;
        QTest::newRow("110") << 110.0 << 120; // v = 126
        QTest::newRow("120") << 120.0 << 144; // v = 150
        QTest::newRow("144") << 144.0 << 192; // v = 216
        // At 192 dpi the expected class is 288, below the 384 noted, not 384 itself.
        QTest::newRow("192") << 192.0 << 288; // v = 384: the class is strictly below it
        // A density far above the listed steps must still map to a class, here 480.
        QTest::newRow("400") << 400.0 << 480;
    }
    void densityClass()
    {
        QFETCH(double, dpi);
        QFETCH(int, dpiClass);
        QCOMPARE(Startup::dpiClassForDensity(dpi), dpiClass);
    }

    // Splash pictures must exist for the four lowest density classes, and no picture may exist for
    // class 240, so the path built for higher classes names no file.
    void splashPicturesExistForLowDensities()
    {
        for (int c : {96, 120, 144, 192})
            QVERIFY2(QFile::exists(Startup::splashPicturePath(c)), qPrintable(Startup::splashPicturePath(c)));
        QVERIFY(!QFile::exists(Startup::splashPicturePath(240)));
    }

    void localeChoice_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("chosen");
        // With no stored value, the system locale is returned unchanged.
        QTest::newRow("nothing stored") << "ru_RU" << QVariant() << "ru_RU";
        QTest::newRow("en_US on a Russian system") << "ru_RU" << QVariant(QStringLiteral("en_US")) << "en_US";
        // A supported stored locale wins over the system one, even on a German system.
        QTest::newRow("ru_RU stored") << "de_DE" << QVariant(QStringLiteral("ru_RU")) << "ru_RU";
        // A stored locale outside the supported ones is ignored, and the system locale is used.
        QTest::newRow("unsupported") << "ru_RU" << QVariant(QStringLiteral("de_DE")) << "ru_RU";
        // A stored value that is not a string is ignored, and the system locale is returned even
        // though it is neither of the two stored locales accepted above.
        QTest::newRow("not a string") << "fr_FR" << QVariant(7) << "fr_FR";
    }
    void localeChoice()
    {
        QFETCH(QString, system);
        QFETCH(QVariant, stored);
        QFETCH(QString, chosen);
        QCOMPARE(Startup::chooseLocale(system, stored), chosen);
    }

    // Needs more than 100 translation contexts, starting with Main, and at least one translator
    // installed for ru_RU, then checks that a MainWindow string really resolves to its Russian
    // text through QCoreApplication::translate.
    void russianTranslationsInstalled()
    {
        QVERIFY(Startup::translationContexts().size() > 100);
        QCOMPARE(Startup::translationContexts().first(), QStringLiteral("Main"));
        QVERIFY(Startup::installTranslators(qApp, QStringLiteral("ru_RU")) >= 1);
        QCOMPARE(QCoreApplication::translate("MainWindow", "Webcam"), QStringLiteral("Веб-камера"));
    }

    void sizeSteps_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("normal");
        QTest::addColumn<int>("small");
        // Normal and small font sizes for steps 0 to 8. Steps 0 and 1 share 13 and 11, and the gap
        // between the two sizes grows from 2 to 3 at step 7 and to 4 at step 8.
        const int e[] = {13, 13, 14, 18, 21, 26, 31, 41, 51};
        const int s[] = {11, 11, 12, 16, 19, 24, 29, 38, 47};
        for (int i = 0; i < 9; ++i)
            QTest::addRow("step %d", i) << i << e[i] << s[i];
        // Step 9 lies outside the nine-entry tables and must give 13 and 11, the sizes of steps 0
        // and 1, rather than reading past the arrays.
        QTest::newRow("out of range") << 9 << 13 << 11;
    }
    void sizeSteps()
    {
        QFETCH(int, step);
        QFETCH(int, normal);
        QFETCH(int, small);
        const auto size = UiConstants::sizeStep(step);
        QCOMPARE(size.normal, normal);
        QCOMPARE(size.small, small);
    }

    void automaticStep_data()
    {
        QTest::addColumn<int>("dpiClass");
        QTest::addColumn<int>("step");
        QTest::newRow("96") << 96 << 0;
        QTest::newRow("120") << 120 << 1;
        QTest::newRow("144") << 144 << 2;
        QTest::newRow("192") << 192 << 3;
        QTest::newRow("480") << 480 << 7;
        // A density class with no entry of its own, such as 100, falls back to step 1, whose sizes
        // equal those of step 0.
        QTest::newRow("other") << 100 << 1;
    }
    void automaticStep()
    {
        QFETCH(int, dpiClass);
        QFETCH(int, step);
        QCOMPARE(UiConstants::stepForDpiClass(dpiClass), step);
    }

    void storedFontSize_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<int>("step");
        // Both a numeric string and a plain integer are accepted, and the step is read from
        // either.
        QTest::newRow("text 3") << QVariant(QStringLiteral("3")) << true << 3;
        QTest::newRow("int 8") << QVariant(8) << true << 8;
        QTest::newRow("text 0") << QVariant(QStringLiteral("0")) << true << 0;
        // Only 0 to 8 are usable steps, so 9 and -1 are rejected just as non-numeric text and an
        // empty QVariant are.
        QTest::newRow("9") << QVariant(QStringLiteral("9")) << false << -1;
        QTest::newRow("abc") << QVariant(QStringLiteral("abc")) << false << -1;
        QTest::newRow("-1") << QVariant(QStringLiteral("-1")) << false << -1;
        QTest::newRow("missing") << QVariant() << false << -1;
    }
    void storedFontSize()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, usable);
        QFETCH(int, step);
        // Starts at -1, the value the rejected rows expect, so a rejected input must leave the
        // output at -1.
        int parsed = -1;
        QCOMPARE(UiConstants::parseStoredFontSize(stored, &parsed), usable);
        QCOMPARE(parsed, step);
    }

    void constantsAtStepOne()
    {
        // Builds the main window's name and value pairs at step 1, where the normal font size is
        // 13.
        const auto list = UiConstants::constants(UiConstants::sizeStep(1), UiConstants::Scope::MainWindow);
        QHash<QString, QVariant> c;
        for (const auto &nv : list) {
            // Fails on the first repeated name and prints it, because a later duplicate would
            // silently overwrite the earlier value in the hash.
            QVERIFY2(!c.contains(nv.first), qPrintable(nv.first));
            c.insert(nv.first, nv.second);
        }
        QCOMPARE(c.value("DefFontSizeNormal").toInt(), 13);
        QCOMPARE(c.value("DefFontSizeNormal_x3Half").toInt(), 39);
        QCOMPARE(c.value("DefFontSizeNormal_x3").toInt(), 39);
        // 13 × 22 = 286.
        QCOMPARE(c.value("DefFontSizeNormal_x22").toInt(), 286);
        QCOMPARE(c.value("DefFontSizeNormal_x2Half").toInt(), 32);
        QCOMPARE(c.value("DefFontSizeNormal_SevenEighths").toInt(), 22);
        QCOMPARE(c.value("DefFontSizeNormal_TwoThirds").toInt(), 8);
        QCOMPARE(c.value("DefFontSizeMicro").toInt(), 6);
        QCOMPARE(c.value("DefFontSizeNano").toInt(), 4);
        QCOMPARE(c.value("DefFontSizePico").toInt(), 3);
        QCOMPARE(c.value("DefFontSizeEvenSmaler").toInt(), 9);
        // 46 × 13 = 598, the same factor that step 5 checks below as 46 × 26.
        QCOMPARE(c.value("DialogWidth").toInt(), 598);
        QCOMPARE(c.value("DpiScale").toDouble(), 1.0);
        QCOMPARE(c.value("lineWidth").toInt(), 2);
        QCOMPARE(c.value("HPadding").toInt(), 2);
        QCOMPARE(c.value("CAPTURE_CACHE_MAX").toInt(), 155520000);
        QCOMPARE(c.value("RAM_CACHE_MAX").toInt(), 870912000);
        QCOMPARE(c.value("globalFonColor").value<QColor>(), QColor("#393939"));
        // An alpha of 0 makes this colour fully transparent.
        QCOMPARE(c.value("specialColor").value<QColor>().alpha(), 0);
        QCOMPARE(c.value("timelineScale").toInt(), 100);
        // The main window's winId is 0, and thumbSize exists only in the sub-window scope.
        QCOMPARE(c.value("winId").toInt(), 0);
        QVERIFY(!c.contains("thumbSize"));
    }

    void constantsAtStepFiveAndInSubWindows()
    {
        QHash<QString, QVariant> c;
        // At step 5 the normal size is 26, so 46 × 26 = 1196 for DialogWidth, and DpiScale 2.0 is
        // twice step 1's 1.0 as 26 is twice 13.
        for (const auto &nv : UiConstants::constants(UiConstants::sizeStep(5), UiConstants::Scope::MainWindow))
            c.insert(nv.first, nv.second);
        QCOMPARE(c.value("DefFontSizeNormal").toInt(), 26);
        // 24 is the small size that sizeSteps expects for step 5.
        QCOMPARE(c.value("DefFontSizeSmaler").toInt(), 24);
        QCOMPARE(c.value("DialogWidth").toInt(), 46 * 26);
        QCOMPARE(c.value("DpiScale").toDouble(), 2.0);
        QCOMPARE(c.value("lineWidth").toInt(), 3);
        QCOMPARE(c.value("HPadding").toInt(), 8);
        QCOMPARE(c.value("DefFontSizeEvenSmaler").toInt(), 21);

        QHash<QString, QVariant> sub;
        // The last argument, 3, reappears as the sub-window's winId, and DialogWidth here is 520
        // rather than the main window's 1196.
        for (const auto &nv : UiConstants::constants(UiConstants::sizeStep(5), UiConstants::Scope::SubWindow, 100, 3))
            sub.insert(nv.first, nv.second);
        QCOMPARE(sub.value("DialogWidth").toInt(), 520);
        QCOMPARE(sub.value("winId").toInt(), 3);
        QCOMPARE(sub.value("thumbSize").toSize(), QSize(90, 60));
        // Names kept for the main window must not leak into the sub-window list, while the shared
        // ones must appear in both.
        for (const char *onlyMain : {"specialColor", "RenderPanH", "HPadding", "slh", "appType", "ExportJpegQuality"})
            QVERIFY2(!sub.contains(onlyMain), onlyMain);
        for (const char *shared : {"maxFps", "VideoFormatMKV", "emptyFrameImage", "ChromaBlendMax", "DefFontSizeNormal_x22"})
            QVERIFY2(sub.contains(shared), shared);
    }

    void projectPresets()
    {
        const QVariantList presets = PresetLists::projectPresets();
        // The list must hold 216 presets built from 27 widths. The first is 7680x4320 at 16:9 and
        // 24 fps, and the entry at index 27 runs at 12 fps.
        QCOMPARE(presets.size(), 216);
        QCOMPARE(PresetLists::presetsWidths().size(), 27);
        const QVariantMap first = presets.first().toMap();
        QCOMPARE(first.value("name").toString(), QStringLiteral("7680x4320"));
        QCOMPARE(first.value("proportion").toString(), QStringLiteral("16:9"));
        QCOMPARE(first.value("fps").toInt(), 24);
        // 4:3 at width 8*750 = 6000: 4500 is not a multiple of 8, raised to 4504.
        bool seen = false;
        // Every preset's height must be divisible by 8, and the seen flag makes the test fail if
        // no 4:3 preset at width 6000 is produced at all.
        for (const QVariant &v : presets) {
            const QVariantMap m = v.toMap();
            QCOMPARE(m.value("frameheight").toInt() % 8, 0);
            if (m.value("proportion") == QStringLiteral("4:3") && m.value("framewidth").toInt() == 6000) {
                QCOMPARE(m.value("frameheight").toInt(), 4504);
                seen = true;
            }
        }
        QVERIFY(seen);
        QCOMPARE(presets.at(27).toMap().value("fps").toInt(), 12);
        QCOMPARE(presets.last().toMap().value("name").toString(), QStringLiteral("768x576"));
    }

    void versionAndCommandLine()
    {
        // The version string is compared in full, so any change to the product name or version
        // number must be made here as well.
        QCOMPARE(AppIdentity::appVersionString(), QStringLiteral("Zoetrix Vemble 3.9.9.6"));
        // Only the first positional argument becomes the project path; two.zoxx is absent from the
        // window arguments, which hold the given program name and that one path.
        const CommandLine a = CommandLine::parse({"prog", "one.zoxx", "two.zoxx"});
        QCOMPARE(a.projectPath, QStringLiteral("one.zoxx"));
        QCOMPARE(a.windowArguments("prog"), QStringList({"prog", "one.zoxx"}));
        QCOMPARE(CommandLine::parse({"prog", "--version"}).action, CommandLine::Action::ShowVersion);
        QCOMPARE(CommandLine::parse({"prog", "--help"}).action, CommandLine::Action::ShowHelp);
        // --camera-source takes the next argument as its value, so a later positional argument is
        // still read as the project path.
        const CommandLine src = CommandLine::parse({"prog", "--camera-source", "/tmp/f_%04d.png", "p.zoxx"});
        QCOMPARE(src.cameraSource, QStringLiteral("/tmp/f_%04d.png"));
        QCOMPARE(src.projectPath, QStringLiteral("p.zoxx"));
        // The option with no value after it, and any unknown option, both end parsing with the
        // Error action.
        QCOMPARE(CommandLine::parse({"prog", "--camera-source"}).action, CommandLine::Action::Error);
        QCOMPARE(CommandLine::parse({"prog", "--bogus"}).action, CommandLine::Action::Error);
    }

    // The file and message dialogs open over the dark window in its colours, with Qt's own
    // dialogs (a desktop's native dialog would ignore them).
    void dialogsTakeTheWindowsColours()
    {
        // Must run before the dialogs are created, since it sets the attribute that makes them Qt
        // widgets whose palette can be inspected here.
        Startup::applyDialogLook(qApp);
        QVERIFY(qApp->testAttribute(Qt::AA_DontUseNativeDialogs));
        QFileDialog files(nullptr, QStringLiteral("Open"), QDir::tempPath());
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Title"), QStringLiteral("Text"));
        // As they are when they show.
        files.ensurePolished();
        // ensurePolished applies style and palette without showing anything, so the colours can be
        // read without a window appearing.
        box.ensurePolished();
        // The file dialog's QLineEdit is checked as well, because a child widget must carry the
        // dark palette too, not just the dialog frame.
        auto *field = files.findChild<QLineEdit *>();
        QVERIFY(field);
        for (const QPalette &p : {files.palette(), box.palette(), field->palette()}) {
            // QColor lightness runs from 0 to 255: backgrounds must stay below 80 and every text
            // role above 160, so light text sits on dark ground.
            QVERIFY2(p.color(QPalette::Window).lightness() < 80,
                     qPrintable(p.color(QPalette::Window).name()));
            QVERIFY(p.color(QPalette::Base).lightness() < 80);
            QVERIFY(p.color(QPalette::WindowText).lightness() > 160);
            QVERIFY(p.color(QPalette::Text).lightness() > 160);
            QVERIFY(p.color(QPalette::ButtonText).lightness() > 160);
        }
        // The documents of the main window keep the application's own palette.
        QVERIFY(QGuiApplication::palette().color(QPalette::Window) !=
                Startup::dialogPalette().color(QPalette::Window));
    }
};

ZV_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
