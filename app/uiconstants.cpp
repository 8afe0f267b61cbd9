/*
 * Pure tables map a size step from 0 to 8 to a normal and a small font size, map a density class
 * to a step, and validate a stored step. constants() turns one SizeStep into the ordered
 * name/value list a window publishes. Most sizes derive from E (normal) and S (small), and entries
 * marked main are added only for Scope::MainWindow, so a sub-window gets a shorter list with the
 * same ordering for the names both share.
 */
#include "app/uiconstants.h"

#include <QColor>
#include <QSize>

namespace UiConstants {

SizeStep sizeStep(int step)
{
    static const int normal[] = {13, 13, 14, 18, 21, 26, 31, 41, 51};
    static const int small[] = {11, 11, 12, 16, 19, 24, 29, 38, 47};
    // Out-of-range steps fall back to step 1, whose 13/11 match SizeStep's defaults: sizeStep(9)
    // gives {1, 13, 11}.
    if (step < 0 || step > 8)
        step = 1;
    return SizeStep{step, normal[step], small[step]};
}

int stepForDpiClass(int dpiClass)
{
    switch (dpiClass) {
    case 96: return 0;
    case 120: return 1;
    case 144: return 2;
    case 192: return 3;
    case 240: return 4;
    case 288: return 5;
    case 384: return 6;
    case 480: return 7;
    // Any unlisted value, including ones between classes such as 100, gets step 1, the same as
    // 120.
    default: return 1;
    }
}

bool parseStoredFontSize(const QVariant &stored, int *step)
{
    if (!stored.isValid())
        return false;
    bool ok = false;
    // Trimming accepts " 4 " as 4; "4.5" or "big" fail toInt and leave *step untouched.
    const int value = stored.toString().trimmed().toInt(&ok);
    if (!ok || value < 0 || value > 8)
        return false;
    *step = value;
    return true;
}

// Step 1 (13) scales by 1.0; step 3 (18) by about 1.385.
double dpiScale(const SizeStep &size) { return size.normal / 13.0; }

NamedValues constants(const SizeStep &size, Scope scope, int timelineScale, int winId,
                      bool soundsAvailable)
{
    const bool main = scope == Scope::MainWindow;
    const int E = size.normal;
    const int S = size.small;
    const double scale = dpiScale(size);
    NamedValues v;
    auto add = [&v](const char *name, const QVariant &value) {
        v.append({QString::fromLatin1(name), value});
    };

    add("DefFontSizeNormal", E);
    add("DefFontSizeSmaler", S);
    // Twenty-one names, _x2 to _x22; at E = 13 they run from 26 to 286.
    for (int n = 2; n <= 22; ++n)
        v.append({QStringLiteral("DefFontSizeNormal_x%1").arg(n), n * E});
    // int() truncates: at E = 13 these give 39, 32, 22, 8 and 19, and DefFontSizeBigger is 19 as
    // well.
    add("DefFontSizeNormal_x3Half", int(3.0 * E));
    add("DefFontSizeNormal_x2Half", int(2.5 * E));
    add("DefFontSizeNormal_SevenEighths", int(1.75 * E));
    add("DefFontSizeNormal_TwoThirds", int(0.66 * E));
    add("DefFontSizeNormal_Pltr", int(1.5 * E));
    add("DefFontSizeBigger", int(1.5 * E));
    add("DefFontSizeSmaler_2", 2 * S);
    if (main)
        add("DefFontSizeEvenSmaler", int(0.9 * S));
    // Integer division: at E = 13 these are 6, 4 and 3.
    add("DefFontSizeMicro", E / 2);
    add("DefFontSizeNano", E / 3);
    add("DefFontSizePico", E / 4);
    // At E = 13 the main window's dialog width is 598; sub-windows get 520 whatever the step.
    add("DialogWidth", main ? 46 * E : 520);
    add("scrollBarW", E);
    if (main)
        add("RenderPanH", 27 * E);
    add("ControlsPanesBoxW", 30 * E);
    if (main) {
        // Steps 1, 2 and 3 get padding of 2, 0 and 4; every other step keeps 8.
        int hPadding = 8;
        if (size.step == 1)
            hPadding = 2;
        else if (size.step == 2)
            hPadding = 0;
        else if (size.step == 3)
            hPadding = 4;
        add("HPadding", hPadding);
        add("DpiScale", scale);
        // int(100 * scale) exceeds 100 only when normal is above 13, so step 2 (14/13, giving 107)
        // and higher get 3; steps 0 and 1 get 2.
        add("lineWidth", int(100 * scale) > 100 ? 3 : 2);
    }
    add("textShift", 0);
    add("globalCorner", 5);
    // The main window publishes timelineScale and a sub-window publishes thumbSize instead;
    // neither gets both.
    if (main)
        add("timelineScale", timelineScale);
    else
        add("thumbSize", QSize(90, 60));

    add("globalFonColor", QColor(QStringLiteral("#393939")));
    add("GlobalDarkColor", QColor(QStringLiteral("#393939")));
    add("GlobalDarkerColor", QColor(QStringLiteral("#333333")));
    add("GlobalDarkestColor", QColor(QStringLiteral("#282828")));
    add("GlobalButtonColor", QColor(QStringLiteral("#202020")));
    add("staticFrameColor", QColor(QStringLiteral("#1854dd")));
    add("staticFrameColorLight", QColor(QStringLiteral("#2d7de7")));
    add("LinkColor", QColor(QStringLiteral("#3396FF")));
    add("LinkColor2", QColor(QStringLiteral("#1372d7")));
    add("LinkColor3", QColor(QStringLiteral("#1854dd")));
    add("activeColor", QColor(QStringLiteral("#FF9900")));
    add("defaultGrayColor", QColor(QStringLiteral("#A0A0A0")));
    add("controlsTextColor", QColor(QStringLiteral("#999999")));
    add("NoteColor", QColor(QStringLiteral("#00b773")));
    if (main)
        add("specialColor", QColor(Qt::transparent));

    // 1920 * 1080 * 4 * 150 = 1,244,160,000 in 64-bit arithmetic; the capture cache gets an eighth
    // (155,520,000) and the RAM cache 0.7 of it (870,912,000), both within int.
    const qint64 cacheBase = 1920LL * 1080 * 4 * 150;
    add("CAPTURE_CACHE_MAX", int(cacheBase / 8));
    add("RAM_CACHE_MAX", int(0.7 * double(cacheBase)));
    add("MaxFrameWidth", 1200000);
    add("MaxFrameHeight", 1200000);
    if (main) {
        add("RAMdefFrameWidth", 540);
        add("RAMdefFrameHeight", 360);
        add("ExportVideoMinFrameWidth", 320);
        add("ExportVideoMinFrameHeight", 280);
    }
    add("maxFps", 60.0);
    if (main) {
        add("ExportJpegQuality", 80);
        add("DupliQuantityMin", 1);
        add("DupliQuantityMax", 9);
        add("DefaultAutosaveDelayMin", 3);
        add("WbTempMin", 2800);
        add("WbTempMax", 10000);
        add("digitalExposureMin", 3);
        add("digitalExposureMax", 80);
        add("digitalExposureDef", 10);
    }
    add("referenceImageScaleMin", 10.0);
    add("referenceImageScaleDef", 100.0);
    add("referenceImageScaleMax", 300.0);
    add("commonMinScaleFactor", 0.1);
    if (main)
        add("ChromaSimilarityMin", 0);
    add("ChromaSimilarityMax", 100);
    if (main)
        add("ChromaBlendMin", 1);
    add("ChromaBlendMax", 100);
    if (main) {
        add("defPathSmooting", 300);
        add("startIndexMax", 30000);
        add("DefaultPhase", 0);
    }
    add("prfx", QStringLiteral("file:///"));
    add("underscore", QStringLiteral("_"));
    if (main)
        add("slh", QStringLiteral("/"));
    add("wrong", QStringLiteral("?"));
    add("emptyFrameImage", QStringLiteral("images/empty_96.png"));
    if (main) {
        add("thumbsDirName", QStringLiteral("tmb"));
        add("capturedDirName", QStringLiteral("cap"));
        add("refernceDirName", QStringLiteral("ref"));
        add("videoDirName", QStringLiteral("video"));
        add("LastProjectsKey", QStringLiteral("lastprojects"));
        add("BookmarksGroupKey", QStringLiteral("bookmarks"));
        add("ExtEditorPathKey", QStringLiteral("exteditorpath"));
        add("LanguageLocaleKey", QStringLiteral("localename"));
    }
    add("VideoFormatMPEG4", QStringLiteral("avi"));
    add("VideoFormatOGV", QStringLiteral("ogv"));
    add("VideoFormatWEBM", QStringLiteral("webm"));
    add("VideoFormatAPNG", QStringLiteral("apng"));
    add("VideoFormatWEBP", QStringLiteral("webp"));
    add("VideoFormatRAW", QStringLiteral("raw"));
    add("VideoFormatMKV", QStringLiteral("mkv"));
    if (main) {
        add("CanonCamImgQualityJPEG", QStringLiteral("JPEG"));
        add("CanonCamImgQualityRAW", QStringLiteral("RAW"));
        add("CanonCamImgQualityRAWJPEG", QStringLiteral("RAW+JPEG"));
        add("appType", QStringLiteral("vemble"));
    }
    add("smoothUi", true);
    if (main) {
        add("onunix", true); // this build runs on Linux
        add("SoundsAvailable", soundsAvailable);
    }
    add("winId", winId);
    // The list keeps the order of the add() calls, which is the publishing order.
    return v;
}

} // namespace UiConstants
