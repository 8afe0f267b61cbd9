// The timing tab's and render pane's arithmetic: summary texts, typed rates, range fields,
// the "last frames" ranges, the play direction and the preview fractions.
#include "core/ov.h"
#include "testsupport.h"
#include "ui/items/panelogic.h"

#include <QtTest>

class TestPaneLogic : public QObject
{
    Q_OBJECT
private slots:
    // Each export format id maps to its upper-case name; any other id, including a negative one,
    // gives an empty string.
    void formatNames_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        QTest::newRow("jpg") << int(Ov::ExportJPG) << "JPG";
        QTest::newRow("png") << int(Ov::ExportPNG) << "PNG";
        QTest::newRow("tiff") << int(Ov::ExportTIFF) << "TIFF";
        QTest::newRow("webp") << int(Ov::ExportWEBP) << "WEBP";
        QTest::newRow("bmp") << int(Ov::ExportBMP) << "BMP";
        QTest::newRow("unknown") << 42 << "";
        QTest::newRow("negative") << -1 << "";
    }
    void formatNames()
    {
        QFETCH(int, format);
        QFETCH(QString, name);
        QCOMPARE(PaneLogic::formatName(format), name);
    }

    // settingsText joins the size as WxH, the policy and every non-empty suffix in order,
    // separated by comma and space; empty suffixes are dropped, so {"", "timecode", ""} adds only
    // timecode.
    void settingsTexts_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QString>("policy");
        QTest::addColumn<QStringList>("suffixes");
        QTest::addColumn<QString>("text");
        QTest::newRow("crop timecode") << 1280 << 720 << "crop" << QStringList{"", "timecode", ""}
                                       << "1280x720, crop, timecode";
        QTest::newRow("bare") << 640 << 360 << "scale" << QStringList{} << "640x360, scale";
        QTest::newRow("all") << 1920 << 1080 << "crop & scale"
                             << QStringList{"filters", "timecode", "effects"}
                             << "1920x1080, crop & scale, filters, timecode, effects";
        // Big sizes keep the C form: no group separators, whatever the locale.
        QTest::newRow("large") << 12000 << 8000 << "crop" << QStringList{} << "12000x8000, crop";
    }
    void settingsTexts()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QString, policy);
        QFETCH(QStringList, suffixes);
        QFETCH(QString, text);
        // The Russian default locale has a comma decimal sign and groups digits, so the expected
        // texts match only if settingsText ignores the default locale; the C locale is set back
        // after the check.
        QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
        QCOMPARE(PaneLogic::settingsText(w, h, policy, suffixes), text);
        QLocale::setDefault(QLocale::c());
    }

    // parseRate(text, 4, 60, 2) accepts a plain decimal from 4 to 60 inclusive with at most 2
    // decimals, and returns -1 for anything else: an exponent, a sign, a leading blank, a comma, a
    // third decimal, empty text or inf. A trailing point with no digits after it is accepted.
    void rates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("12.5") << "12.5" << 12.5;
        QTest::newRow("two decimals") << "23.98" << 23.98;
        QTest::newRow("bottom") << "4" << 4.0;
        QTest::newRow("top") << "60" << 60.0;
        QTest::newRow("trailing dot") << "24." << 24.0;
        QTest::newRow("exponent") << "1e1" << -1.0;
        QTest::newRow("below") << "3" << -1.0;
        QTest::newRow("above") << "61" << -1.0;
        QTest::newRow("three decimals") << "12.345" << -1.0;
        QTest::newRow("comma") << "12,5" << -1.0;
        QTest::newRow("sign") << "+12" << -1.0;
        QTest::newRow("blank") << " 12" << -1.0;
        QTest::newRow("empty") << "" << -1.0;
        QTest::newRow("infinite") << "inf" << -1.0;
    }
    void rates()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(PaneLogic::parseRate(text, 4, 60, 2), value);
    }

    void rateTextIsCForm()
    {
        QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
        // The one-argument form gives two decimals, the same as passing 2, and keeps a point under
        // the Russian default locale.
        QCOMPARE(PaneLogic::rateText(12.5), QStringLiteral("12.50"));
        QCOMPARE(PaneLogic::rateText(25, 2), QStringLiteral("25.00"));
        QLocale::setDefault(QLocale::c());
    }

    // shownToIndex subtracts the start (0 or 1) from the shown number and holds the result within
    // low..high. One based, 0 gives -1, held at 0, and 9 gives 8, held at 7. When low exceeds
    // high, as with 4 and 2, low wins: 5 becomes 4.
    void rangeFields_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("index");
        QTest::newRow("zero based, inside") << 3 << 0 << 7 << 0 << 3;
        QTest::newRow("zero based, last") << 7 << 0 << 7 << 0 << 7;
        QTest::newRow("zero based, past") << 9 << 0 << 7 << 0 << 7;
        QTest::newRow("one based, first") << 1 << 0 << 7 << 1 << 0;
        QTest::newRow("one based, zero held") << 0 << 0 << 7 << 1 << 0;
        QTest::newRow("one based, last") << 8 << 0 << 7 << 1 << 7;
        QTest::newRow("one based, past") << 9 << 0 << 7 << 1 << 7;
        QTest::newRow("end above start") << 2 << 3 << 7 << 1 << 3;
        QTest::newRow("empty limits") << 5 << 4 << 2 << 0 << 4;
    }
    void rangeFields()
    {
        QFETCH(int, shown);
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(int, start);
        QFETCH(int, index);
        QCOMPARE(PaneLogic::shownToIndex(shown, low, high, start), index);
    }

    // lastFramesStart is count minus the frame count rounded to the nearest whole, floored at 0.
    // 12.5 rounds to 13, so 30 - 13 = 17; 23.4 rounds to 23, so 7; 8 frames with 12 wanted start
    // at 0.
    void lastFrames_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("frames");
        QTest::addColumn<int>("start");
        QTest::newRow("fewer than 12") << 8 << 12.0 << 0;
        QTest::newRow("more than 12") << 30 << 12.0 << 18;
        QTest::newRow("12.5 fps rounds up") << 30 << 12.5 << 17;
        QTest::newRow("23.4 fps rounds down") << 30 << 23.4 << 7;
        QTest::newRow("empty") << 0 << 12.0 << 0;
    }
    void lastFrames()
    {
        QFETCH(int, count);
        QFETCH(double, frames);
        QFETCH(int, start);
        QCOMPARE(PaneLogic::lastFramesStart(count, frames), start);
    }

    // Forward and Backward swap; NoDirection and any unknown value, such as 17, go Forward.
    void directions()
    {
        QCOMPARE(PaneLogic::nextDirection(Ov::Forward), int(Ov::Backward));
        QCOMPARE(PaneLogic::nextDirection(Ov::Backward), int(Ov::Forward));
        QCOMPARE(PaneLogic::nextDirection(Ov::NoDirection), int(Ov::Forward));
        QCOMPARE(PaneLogic::nextDirection(17), int(Ov::Forward));
    }

    // previewFraction reads a number or numeric text and holds it within 0.1..1.0, so "0.05"
    // becomes 0.1; a missing value, non-numeric text or nan falls back to 0.8.
    void fractions_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("fraction");
        QTest::newRow("too small") << QVariant(QStringLiteral("0.05")) << 0.1;
        QTest::newRow("inside") << QVariant(0.5) << 0.5;
        QTest::newRow("too big") << QVariant(QStringLiteral("1.7")) << 1.0;
        QTest::newRow("missing") << QVariant() << 0.8;
        QTest::newRow("text") << QVariant(QStringLiteral("wide")) << 0.8;
        QTest::newRow("nan") << QVariant(QStringLiteral("nan")) << 0.8;
    }
    void fractions()
    {
        QFETCH(QVariant, stored);
        QFETCH(double, fraction);
        QCOMPARE(PaneLogic::previewFraction(stored), fraction);
    }

    void measured()
    {
        // measuredFraction divides the first size by the second and holds it within 0..1: 400/800
        // = 0.5, and 900/800 is held at 1. A zero divisor gives the 0.8 fallback, and a negative
        // size gives 0, not the 0.1 floor of previewFraction.
        QCOMPARE(PaneLogic::measuredFraction(400, 800), 0.5);
        QCOMPARE(PaneLogic::measuredFraction(900, 800), 1.0);
        QCOMPARE(PaneLogic::measuredFraction(400, 0), 0.8);
        QCOMPARE(PaneLogic::measuredFraction(-5, 100), 0.0);
    }

    // frameTimeMs turns a frame index into milliseconds at the given rate, rounded to the
    // millisecond, and clockText prints that as HH:MM:SS.mmm. For example, 13 / 25 s = 520 ms, 1 /
    // 29.97 s = 33.37 ms shown as 033, and 90001 / 25 = 3600.04 s. A zero rate or a negative index
    // reads as zero time.
    void clocks_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("fps");
        QTest::addColumn<QString>("text");
        QTest::newRow("first frame") << 0 << 25.0 << "00:00:00.000";
        QTest::newRow("frame 13 at 25") << 13 << 25.0 << "00:00:00.520";
        QTest::newRow("a minute at 12") << 720 << 12.0 << "00:01:00.000";
        QTest::newRow("NTSC rounds to the millisecond") << 1 << 29.97 << "00:00:00.033";
        QTest::newRow("past an hour") << 90001 << 25.0 << "01:00:00.040";
        QTest::newRow("no rate") << 10 << 0.0 << "00:00:00.000";
        QTest::newRow("no frame") << -1 << 25.0 << "00:00:00.000";
    }
    void clocks()
    {
        QFETCH(int, index);
        QFETCH(double, fps);
        QFETCH(QString, text);
        QCOMPARE(PaneLogic::clockText(PaneLogic::frameTimeMs(index, fps)), text);
    }

    // The guide surface's rectangle over the live picture: the crop where the export cuts,
    // the whole picture where it keeps it.
    void framedAreas_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QSize>("crop");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("area");
        // A cropped export cuts a centred 1280x720 from 1920x1080: (1920 - 1280) / 2 = 320 and
        // (1080 - 720) / 2 = 180.
        QTest::newRow("crop 1280x720 of 1080p") << int(Ov::ExportPolicyCropped) << QSize(1280, 720)
                                                << QSize(1920, 1080) << QRect(320, 180, 1280, 720);
        QTest::newRow("fitting keeps all") << int(Ov::ExportPolicyFitByWidth) << QSize(1280, 720)
                                           << QSize(1920, 1080) << QRect(0, 0, 1920, 1080);
        // With a zero-size picture the expected area is a null QRect.
        QTest::newRow("no picture")
            << int(Ov::ExportPolicyCropped) << QSize(1280, 720) << QSize(0, 0) << QRect();
    }
    void framedAreas()
    {
        QFETCH(int, policy);
        QFETCH(QSize, crop);
        QFETCH(QSize, picture);
        QFETCH(QRect, area);
        QCOMPARE(PaneLogic::framedArea(policy, crop.width(), crop.height(), picture.width(),
                                       picture.height()),
                 area);
    }
};

ZV_TEST_MAIN(TestPaneLogic)
#include "tst_panelogic.moc"
