// WebcamGlobal as the documents reach it: through a script engine, where every number is a
// JavaScript number and may arrive as an int or a double for the same value.
#include "model/webcamglobal.h"
#include "testsupport.h"

#include <QColor>
#include <QJSEngine>
#include <QSignalSpy>
#include <QtTest>

// One engine and one WebcamGlobal serve the whole test case; the object is exposed to scripts as
// the global WebcamGlobal and is reset before each test function.
class TestWebcamGlobalScript : public QObject
{
    Q_OBJECT

    QJSEngine m_engine;
    WebcamGlobal m_global;

    // Script errors are only logged, so a broken script shows up as a wrong value in the
    // comparison that follows rather than stopping the test.
    QJSValue run(const QString &code)
    {
        const QJSValue result = m_engine.evaluate(code);
        if (result.isError())
            qWarning() << "script error:" << result.toString();
        return result;
    }

private slots:
    void initTestCase()
    {
        // CppOwnership stops the engine from deleting m_global, which is a member of this test
        // object and is destroyed along with it.
        QJSEngine::setObjectOwnership(&m_global, QJSEngine::CppOwnership);
        m_engine.globalObject().setProperty("WebcamGlobal", m_engine.newQObject(&m_global));
    }

    // Because m_global lives for the whole case, a full reset keeps values set by one test
    // function out of the next.
    void init() { m_global.resetToDefaults(WebcamGlobal::FullReset); }

    void numbersWriteIntProperties()
    {
        // A double written to an int property is stored as the integer 120.
        run("WebcamGlobal.gridVStep = 120.0");
        QCOMPARE(m_global.gridVStep(), 120);
        // importVideoEnd is written again after timelineFps so the count is worked out at 24 fps:
        // 4200 - 1500 = 2700 ms counts as 2 whole seconds, and 2 × 24 = 48.
        run("WebcamGlobal.importVideoStart = 1500; WebcamGlobal.importVideoEnd = 4200;"
            "WebcamGlobal.timelineFps = 24; WebcamGlobal.importVideoEnd = 4200");
        QCOMPARE(m_global.importVideoFramesAmount(), 48);
        // The fraction of 24.7 is dropped, not rounded, giving 24.0.
        run("WebcamGlobal.fps = 24.7");
        QCOMPARE(m_global.fps(), 24.0);
        QCOMPARE(run("WebcamGlobal.roundUp(17.0)").toInt(), 24);
    }

    // The script's 7 and 7.0, and the later C++ call with 7.0, are all one value, so only the
    // first write emits.
    void equalNumbersDoNotReannounce()
    {
        QSignalSpy hovered(&m_global, &WebcamGlobal::hoveredFrameChanged);
        run("WebcamGlobal.hoveredFrame = 7; WebcamGlobal.hoveredFrame = 7.0");
        QCOMPARE(hovered.count(), 1);
        m_global.setHoveredFrame(7.0);
        QCOMPARE(hovered.count(), 1);
    }

    void webpSettingsFromScript()
    {
        run("WebcamGlobal.setWebpSetting('quality', 80); WebcamGlobal.setWebpSetting('method', "
            "6.0)");
        // A script number with an integer value is stored in the map as an Int, not as a double.
        QCOMPARE(m_global.webpSettings().value("quality").metaType().id(), int(QMetaType::Int));
        QCOMPARE(m_global.webpSettings().value("quality").toInt(), 80);
        QCOMPARE(m_global.webpSettings().value("method").toInt(), 6);
        // The settings map can also be read from the script as an object property.
        QCOMPARE(run("WebcamGlobal.webpSettings.quality").toInt(), 80);
    }

    void colourChoicesFromScript_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("colour");
        // name() returns "#rrggbb" and the "#" is removed because the filter text carries bare
        // hex.
        const QString hue120 = QColor::fromHsl(120, 230, 128).name().remove('#');
        QTest::newRow("120") << "120" << hue120;
        QTest::newRow("120.0") << "120.0" << hue120;
        QTest::newRow("'120'") << "'120'" << hue120;
        // Whether selected is given as an integer, a double or a quoted string, it gives hue 120;
        // 0.5 is taken as a fraction through QColor::fromHslF.
        QTest::newRow("0.5") << "0.5" << QColor::fromHslF(0.5f, 0.9f, 0.5f).name().remove('#');
    }
    void colourChoicesFromScript()
    {
        QFETCH(QString, selected);
        QFETCH(QString, colour);
        // The [color] placeholder is filled from selected; the '00ff00' listed in prop is not the
        // result in any row.
        run(QStringLiteral("WebcamGlobal.parseAndApplySingleVideoEffect({"
                           "filter: 'chromakey=color=[color]:similarity=0.1',"
                           "variables: [{propname: 'color', selected: %1,"
                           "             prop: [{value: '00ff00'}]}]})")
                .arg(selected));
        QCOMPARE(m_global.videoEffectsString(),
                 QStringLiteral("chromakey=color=%1:similarity=0.1").arg(colour));
    }

    void frameCountDefaultsFromScript()
    {
        // The first choice fills the placeholder; script numbers give integer text.
        const QJSValue parsed = run(
            "WebcamGlobal.parseAndApplySingleVideoEffect({"
            "filter: 'normalize=blackpt=#000000:whitept=#ffffff:smoothing=[smoothing]:"
            "independence=1.0:strength=1.0',"
            "variables: [{propname: 'smoothing', selected: '', prop: [{value: 2}, {value: 5}]}]})");
        // The first listed choice fills the empty selection and reads back as the text "2", not
        // "2.0".
        QCOMPARE(parsed.property("smoothing").toString(), QStringLiteral("2"));
        // The string that is applied lists its options sorted by name and drops the "#" from the
        // colour values.
        QCOMPARE(m_global.videoEffectsString(),
                 QStringLiteral("normalize=blackpt=000000:independence=1.0:smoothing=2:"
                                "strength=1.0:whitept=ffffff"));
    }

    void chromaFromScript()
    {
        run("WebcamGlobal.setChromakeyColorKill(2000.0); WebcamGlobal.setChromakeyColorLuma(60.0)");
        // A kill of 2000 is capped at 1000, and luma 60 becomes the colour's lightness.
        QCOMPARE(m_global.chromakeyColorValue().value("kill").toInt(), 1000);
        QCOMPARE(m_global.chromakeyColor().lightness(), 60);
        QCOMPARE(run("WebcamGlobal.colorNameToHue('0x00ff00')").toInt(), 120);
        // eyedropperColorValue has no name until a colour is set; lower-case hex written from the
        // script reads back in upper case.
        QVERIFY(run("WebcamGlobal.eyedropperColorValue.name").isUndefined());
        run("WebcamGlobal.eyedropperColor = '#abcdef'");
        QCOMPARE(run("WebcamGlobal.eyedropperColorValue.name").toString(),
                 QStringLiteral("#ABCDEF"));
    }
};

ZV_TEST_MAIN_CORE(TestWebcamGlobalScript)
#include "tst_webcamglobal_script.moc"
