/*
 * Start-up helpers that main() runs before and around creating the windows. They pick the screen's
 * density class and the splash picture for it, choose and apply the interface language, register
 * the declarative types, quiet the program's debug logging and give widget dialogs the window's
 * dark palette. The language steps depend on each other: chooseLocale gives the name, and
 * setInterfaceLanguage installs the translators through installTranslators. It then sets the
 * default locale from interfaceLocale, depending on whether any translation file was found. The
 * only state kept is the translators owned by the application and the registration guard.
 */
#include "app/startup.h"
#include "app/userguide.h"

#include "capture/tetheredcamerafinder.h"
#include "capture/webcamwindow.h"
#include "core/appidentity.h"
#include "core/ov.h"
#include "guides/pathrenderer.h"
#include "model/onionskinstrip.h"
#include "preview/cyclobar.h"
#include "preview/progress.h"
#include "preview/rampreview.h"
#include "preview/timelineeditor.h"
#include "preview/villageplayer.h"
#include "preview/waveformstrip.h"
#include "scopes/bufferplayer.h"
#include "scopes/histogram.h"
#include "ui/items/aslider.h"
#include "ui/items/cursorshapearea.h"
#include "ui/items/overviewstrip.h"
#include "preview/videoplayer.h"
#include "preview/picturemirror.h"
#include "ui/items/focusview.h"
#include "ui/items/panelogic.h"
#include "ui/items/qnumimput.h"
#include "ui/items/recentprojectrecord.h"
#include "ui/items/shotnaming.h"
#include "ui/items/timelapseclock.h"
#include "ui/items/wheelarea.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QPalette>
#include <QPainterPath>
#include <QPolygon>
#include <QPolygonF>
#include <QQmlEngine>
#include <QScreen>
#include <QTranslator>
#include <QtQml/qqml.h>

namespace Startup {

int dpiClassForDensity(double logicalDpi)
{
    static const int candidates[] = {96, 120, 144, 192, 240, 288, 384, 480};
    // v grows with the square of the density. 96 dpi gives 96 and, with no candidate strictly
    // below it, class 96. 120 dpi gives 150 and class 144. 144 dpi gives 216 and class 192.
    const int v = int(logicalDpi / 96.0 * logicalDpi);
    int result = 96;
    // The candidates are ascending, so the last one below v wins; any v above 480 gives 480.
    for (int c : candidates) {
        if (c < v)
            result = c;
    }
    return result;
}

QString chooseLocale(const QString &systemLocaleName, const QVariant &storedLocaleName)
{
    // Settings come back from the INI store as text; anything else is not a locale name.
    if (storedLocaleName.isValid() && storedLocaleName.metaType().id() == QMetaType::QString) {
        const QString stored = storedLocaleName.toString();
        const QStringList supported = AppIdentity::supportedLocales();
        // Only an exact match counts, and the direction of the walk does not change the result; a
        // stored name not in the list falls through to the system locale.
        for (auto it = supported.crbegin(); it != supported.crend(); ++it) {
            if (*it == stored)
                return stored;
        }
    }
    return systemLocaleName;
}

const QStringList &translationContexts()
{
    // Each word is the base name of one translation file, looked up as "<context>.<locale>". The
    // order of the words is the order of installation. Qt searches the most recently installed
    // translator first, so a text found in several files takes its translation from the later
    // context.
    static const QStringList contexts = QStringLiteral(
        "Main ZoetrixRoot Timeline Display ZeitRaffer FlipFlop HistogramBox MainWindow "
        "VideoPreview LastProjects RenderPane ButtonDropPanel About Mova MovaRobot FramesModel "
        "Scrollbar QRamPreview SizeControl LoadDialog ConfirmDialog QVideoEncoder MessagesBox "
        "PropertiesDialog QOpenCVWidget VideoPane CaptureControlsPane AboutAndProperties "
        "ScreenControls AreaSelector TextPropertyInput KeyShortcuts LightboxWindow FileInfoItem "
        "FramePropertiesDialog CamDisconnectConfirmDialog CamReconnectConfirmDialog "
        "SaveConfirmDialog NumberInput4 WebCameraConnectBox AddProjectButtons TimelineFrame "
        "RenderVideoButtons RangeWarnerButton MultiplierWatcherButton ButtonShowVideoDir "
        "AlignGrid ImageQualityDialog CanonCameraControls CanonCameraWindow CaptureDeviceSwitch "
        "ChangesWillTakeEffect SequenceExportBox ConnectionsBox CamReloadDeviceConfirmDialog "
        "PreviewWindow_old ButtonRowDropPanel PowerFactor FramePropertiesPanel ProjectBrowser "
        "NewWebCameraWindow NewWebCameraControls QCanonCamWindow QCanonCamLiveViewThread "
        "WebCamWindow WebCamLiveViewThread SimpleDisplayDisconnector DeviceSelectionDialog RamBox "
        "SliderNew FiltersControls Empty ChromaBox ProjectPresets ProjectPresetsButton "
        "ZoomSidePanel VectorBox LayersSettings GuidesTools LayersListItem "
        "ConfirmImagesImportDialog PrintPDF Onionskin ExportPolicy CaptureFeaturesTabs "
        "BlendModesBox AppWindow MainViewTabs FrameMetaDataDisplay CameraTabs VideoVillageWindow "
        "OpenWithExternalEditor ContextMenu CurrentFrameInfoBtn DigitalExposureCompensationCtrl "
        "WebCameraSettings TimelineScale PlayPauseButton FocusRow VideoExtractorWarning "
        "Oscilloscope WaveFormBox ImageScaleDropPanel NumberInput5 PostProcessValue "
        "AddRemoveFramesPanel ExportSize ColorChooser ExportBox ExportPolicyDialog "
        "ExportPolicyDialog_Video ExportPolicyDialog_Sequence RenderStringGenerator "
        "CopyPasteButton CapmodesTab CommonCameraControlsPane PostProcessFiltersDialog MaskBox "
        "FlickerBox PostProcessBackground PostProcessChromaControl RemoveVideoEffectBtn "
        "ExposureControlBox ExposureControl ExpandBtn VideoEffects FolderItem "
        "VideoFormatsButtonsRow WebpSettingsBox AnimationExporter WebcamGlobal "
        "VideoPreviewExample VideoPreviewSlider VectorBoxLineEditor")
                                             .split(QLatin1Char(' '));
    return contexts;
}

int installTranslators(QCoreApplication *app, const QString &localeName)
{
    int found = 0;
    for (const QString &context : translationContexts()) {
        // Owned by the application; translators live until the program ends.
        auto *translator = new QTranslator(app);
        // For context Main and locale "de" the file looked up is "Main.de" in the translation
        // folder; QTranslator::load also tries it with the ".qm" suffix.
        if (translator->load(QStringLiteral("%1.%2").arg(context, localeName),
                             QLatin1String(AppIdentity::TranslationFolder)))
            ++found;
        // The translator is installed even when its file was not found; only the returned count
        // tells the caller whether the language is available.
        app->installTranslator(translator);
    }
    return found;
}

QLocale interfaceLocale(const QString &localeName, bool translationFound)
{
    // For example, "de_AT" with no translation becomes English with Austria's territory, while
    // "en_GB" or "C" is kept as asked.
    const QLocale asked(localeName);
    if (translationFound || asked.language() == QLocale::English || asked.language() == QLocale::C)
        return asked;
    return QLocale(QLocale::English, asked.territory());
}

int setInterfaceLanguage(QCoreApplication *app, const QString &localeName)
{
    const int found = installTranslators(app, localeName);
    const QLocale locale = interfaceLocale(localeName, found > 0);
    // From here on, a default-constructed QLocale and Qt.locale() follow this locale, so formatted
    // dates and numbers match the language of the texts.
    QLocale::setDefault(locale);
    // Qt's own texts (file and message dialogs); a missing catalogue leaves them in English.
    if (found > 0) {
        auto *qtTranslator = new QTranslator(app);
        // Looks for a "qt_" catalogue matching the locale's interface languages in Qt's own
        // translations folder. A catalogue that cannot be loaded is deleted instead of installed.
        if (qtTranslator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            app->installTranslator(qtTranslator);
        else
            delete qtTranslator;
    }
    return found;
}

void registerQmlTypes()
{
    // The static guard makes every later call return at once, so types and singletons are
    // registered a single time per process.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Item types are added here as their units land; the import line of each is its own name.
    qmlRegisterType<Ov>("Ov", 1, 0, "Ov");
    qmlRegisterType<WebCamWindow>("WebCamera", 1, 0, "WebCamera");
    qmlRegisterType<TetheredCameraFinder>("TetheredCameras", 1, 0, "TetheredCameraFinder");
    qmlRegisterType<Histogram>("Histogram", 1, 0, "Histogram");
    // These meta-types let painter paths and point lists be carried in properties and signals,
    // such as the geometries of the guide-path item.
    qRegisterMetaType<QPainterPath>("QPainterPath");
    qRegisterMetaType<QPolygonF>("QPolygonF");
    qRegisterMetaType<QPolygon>("QPolygon");
    // Small interface items and the timeline handle and ring items.
    qmlRegisterType<Progress>("Progress", 1, 0, "Progress");
    qmlRegisterType<CycloBar>("CycloBarC", 1, 0, "CycloBarC");
    qmlRegisterType<RamPreview>("CRamPreview", 1, 0, "CRamPreview");
    qmlRegisterType<WheelArea>("WheelArea", 1, 0, "WheelArea");
    qmlRegisterType<CursorShapeArea>("CursorShapeArea", 1, 0, "CursorShapeArea");
    qmlRegisterType<ASlider>("Aslider", 1, 0, "Aslider");
    qmlRegisterType<QNumImput>("QNumImput", 1, 0, "QNumImput");
    qmlRegisterType<OverviewStrip>("OverviewStrip", 1, 0, "OverviewStrip");
    qmlRegisterType<WaveformStrip>("WaveformStrip", 1, 0, "WaveformStrip");
    qmlRegisterType<BufferPlayer>("BufferPlayer", 1, 0, "BufferPlayer");
    // The video player window's film.
    qmlRegisterType<VideoPlayer>("VideoPlayer", 1, 0, "VideoPlayer");
    // The main-view window's own playback of the timeline.
    qmlRegisterType<VillagePlayer>("VillagePlayer", 1, 0, "VillagePlayer");
    // The preview window's copy of the main window's picture area.
    qmlRegisterType<PictureMirror>("PictureMirror", 1, 0, "PictureMirror");
    // The guide-path item; its geometries are the painter path and point-list types above.
    qmlRegisterType<PathRenderer>("PathRenderer", 1, 0, "PathRenderer");
    // Capture tab helpers: which frames the onion skin shows, and the time-lapse clock.
    qmlRegisterType<OnionSkinStrip>("OnionSkin", 1, 0, "OnionSkinStrip");
    qmlRegisterType<TimeLapseClock>("TimeLapseClock", 1, 0, "TimeLapseClock");
    // The timeline's editing commands (Delete, clipboard, drags).
    qmlRegisterType<TimelineEditor>("TimelineEditor", 1, 0, "TimelineEditor");
    // The root document's shot names and recent-project records.
    qmlRegisterSingletonType<ShotNaming>("ShotNaming", 1, 0, "ShotNaming",
                                         [](QQmlEngine *, QJSEngine *) -> QObject * {
                                             return new ShotNaming;
                                         });
    qmlRegisterSingletonType<RecentProjectRecord>(
        "RecentProjectRecord", 1, 0, "RecentProjectRecord",
        [](QQmlEngine *, QJSEngine *) -> QObject * { return new RecentProjectRecord; });
    // The timing tab's arithmetic and summary texts, shared by its documents.
    qmlRegisterSingletonType<PaneLogic>("PaneLogic", 1, 0, "PaneLogic",
                                        [](QQmlEngine *, QJSEngine *) -> QObject * {
                                            return new PaneLogic;
                                        });
    // Where the focus check places the live picture.
    qmlRegisterSingletonType<FocusView>("FocusView", 1, 0, "FocusView",
                                        [](QQmlEngine *, QJSEngine *) -> QObject * {
                                            return new FocusView;
                                        });
    // The help window's guide: its table of contents and search.
    qmlRegisterType<UserGuide>("UserGuide", 1, 0, "UserGuide");
}

QString splashPicturePath(int dpiClass)
{
    // For class 144 this gives ":/images/<lower-case edition>/splash_144.png".
    return QStringLiteral(":/images/%1/splash_%2.png").arg(AppIdentity::editionLower()).arg(dpiClass);
}

void quietDebugLogging()
{
    // The wildcard disables the debug level of every category named from "zv." onward, for example
    // "zv.shell" used by the shell integration; warnings and other levels stay on.
    QLoggingCategory::setFilterRules(QStringLiteral("zv.*.debug=false"));
}

QPalette dialogPalette()
{
    // The window's own colours: the dark grounds of the documents, their light grey text and
    // the orange accent for what is selected.
    const QColor window(0x39, 0x39, 0x39);
    const QColor base(0x28, 0x28, 0x28);
    const QColor button(0x33, 0x33, 0x33);
    const QColor text(0xd0, 0xd0, 0xd0);
    const QColor dimText(0x80, 0x80, 0x80);
    // The one-colour constructor derives all roles from this grey; those set below override the
    // derived ones.
    QPalette p(window);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, button);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, dimText);
    p.setColor(QPalette::Highlight, QColor(0xff, 0x99, 0x00));
    p.setColor(QPalette::HighlightedText, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::Link, QColor(0x33, 0x96, 0xff));
    p.setColor(QPalette::LinkVisited, QColor(0x13, 0x72, 0xd7));
    p.setColor(QPalette::Light, QColor(0x5a, 0x5a, 0x5a));
    p.setColor(QPalette::Midlight, QColor(0x4a, 0x4a, 0x4a));
    p.setColor(QPalette::Mid, QColor(0x2e, 0x2e, 0x2e));
    p.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
    // Disabled text in windows, fields and buttons uses the same dim grey as placeholders, and a
    // disabled selection loses its orange.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dimText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x60, 0x60, 0x60));
    return p;
}

void applyDialogLook(QApplication *app)
{
    // Only the dialogs take the palette (their child widgets inherit it): the documents of the
    // main window keep the colours they draw themselves.
    QApplication::setPalette(dialogPalette(), "QDialog");
    // Qt's own dialogs are widgets and so take the palette above, which native desktop dialogs
    // would not. With no application object the palette is still set, but this attribute is
    // skipped.
    if (app)
        app->setAttribute(Qt::AA_DontUseNativeDialogs, true);
}

} // namespace Startup

int screenDpiClass()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen, 96 dpi is assumed, giving class 96.
    return Startup::dpiClassForDensity(screen ? screen->logicalDotsPerInchX() : 96.0);
}
