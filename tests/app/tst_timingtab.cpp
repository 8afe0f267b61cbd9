// The timing tab on the real main window: playback controls and frame rate, the render pane's
// exports and settings, the filters tab and the guide tools, driven by mouse and keys.
#include "app/filedialogs.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "core/ov.h"
#include "guides/curves.h"
#include "model/framesmodel.h"
#include "model/webcamglobal.h"
#include "qmlgate.h"
#include "testsupport.h"
#include "uifixture.h"

#include <QApplication>
#include <QLocale>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

class AnswerDialogs : public FileDialogs
{
public:
    QString file, folder;
    int folderCalls = 0;
    QString openFileName(const QString &, const QString &, const QString &) override { return file; }
    QString existingDirectory(const QString &, const QString &) override
    {
        ++folderCalls;
        return folder;
    }
};

QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

class TestTimingTab : public QObject
{
    Q_OBJECT
    std::unique_ptr<zvtest::QmlWarningCollector> m_collector;
    AnswerDialogs *m_dialogs = nullptr;

    std::unique_ptr<MainWindow> openWindow(const QString &project, QSize size = QSize(1280, 800))
    {
        auto w = std::make_unique<MainWindow>(nullptr, QStringList{QStringLiteral("ZoetrixVemble")});
        m_collector->watch(w->engine());
        w->setProjectDialogHooks([](const QString &) { return QString(); },
                                 [](const QString &, const QString &) {});
        auto dialogs = std::make_unique<AnswerDialogs>();
        m_dialogs = dialogs.get();
        w->setFileDialogs(std::move(dialogs));
        w->resize(size);
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        w->requestActivate();
        QTest::qWaitForWindowActive(w.get());
        if (!project.isEmpty()) {
            if (w->projectFileOpen(project) != Ov::FileIsOk)
                return nullptr;
            if (!QTest::qWaitFor([&] { return w->projectLoaded() && w->framesModel()->loaded(); }, 10000))
                return nullptr;
        }
        w->global()->setMainTabsState(QStringLiteral("timingUIisOn"));
        QTest::qWait(100);
        return w;
    }

    QQuickItem *item(MainWindow &w, const char *name)
    {
        QQuickItem *found = uifix::item(w, name);
        if (!found)
            qWarning("no item %s", name);
        return found;
    }

    void click(MainWindow &w, const char *name, Qt::MouseButton button = Qt::LeftButton)
    {
        QQuickItem *i = item(w, name);
        QVERIFY(i);
        QVERIFY2(i->isVisible(), name);
        QTest::mouseClick(&w, button, Qt::NoModifier, centreOf(i));
        QTest::qWait(20);
    }

    // A press on a slider where it means `value`, and its release.
    void slide(MainWindow &w, const char *name, double value)
    {
        QQuickItem *s = item(w, name);
        QVERIFY(s);
        QVariant p;
        QVERIFY(QMetaObject::invokeMethod(s, "pointFor", Q_RETURN_ARG(QVariant, p), Q_ARG(QVariant, value)));
        QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, p.toPointF().toPoint());
        QTest::qWait(20);
    }

    void typeInto(MainWindow &w, const char *name, const QString &text)
    {
        QQuickItem *input = item(w, name);
        QVERIFY(input);
        QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, centreOf(input));
        QTRY_VERIFY(input->hasActiveFocus());
        input->setProperty("text", QString());
        QTest::keyClicks(&w, text);
        QTest::keyClick(&w, Qt::Key_Return);
        QTest::qWait(20);
    }

    // Text that arrives whole (pasted), past the field's key filter.
    void pasteInto(MainWindow &w, const char *name, const QString &text)
    {
        QQuickItem *input = item(w, name);
        QVERIFY(input);
        QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, centreOf(input));
        QTRY_VERIFY(input->hasActiveFocus());
        input->setProperty("text", text);
        QTest::keyClick(&w, Qt::Key_Return);
        QTest::qWait(20);
    }

    void noWarnings()
    {
        const QStringList warnings = m_collector->warnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

private slots:
    void initTestCase() { Startup::registerQmlTypes(); }
    void init() { m_collector = std::make_unique<zvtest::QmlWarningCollector>(); }
    void cleanup()
    {
        m_collector.reset();
        QLocale::setDefault(QLocale::c());
    }

    // ---- playback ----
    void rangeMenu_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("last 12 of 8") << "rangeLast12" << 0 << 7;
        QTest::newRow("all") << "rangeAll" << 0 << 7;
        QTest::newRow("last second at 4 fps") << "rangeLastSecond" << 4 << 7;
    }
    void rangeMenu()
    {
        QFETCH(QString, entry);
        QFETCH(int, start);
        QFETCH(int, end);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "range", 8));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        f->setTimelineFps(4);
        f->setTimelineRangeStart(2);
        f->setTimelineRangeEnd(3);
        click(*w, "rangeMenuButton");
        QTRY_VERIFY(item(*w, "rangeMenu")->isVisible());
        click(*w, entry.toLatin1().constData());
        QTRY_COMPARE(f->timelineRangeStart(), start);
        QCOMPARE(f->timelineRangeEnd(), end);
        noWarnings();
    }

    void autoExtendIsStored()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "auto", 8));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        f->setAutoMaximizeRange(false);
        f->setTimelineRangeStart(1);
        f->setTimelineRangeEnd(2);
        click(*w, "rangeMenuButton");
        click(*w, "rangeAutoExtend");
        QVERIFY(f->autoMaximizeRange());
        QCOMPARE(f->timelineRangeEnd(), 7);
        QCOMPARE(w->getSetting(QStringLiteral("autoMaximizeRange"), false).toString(), QStringLiteral("true"));
        click(*w, "rangeAutoExtend");
        QVERIFY(!f->autoMaximizeRange());
        QCOMPARE(w->getSetting(QStringLiteral("autoMaximizeRange"), true).toString(), QStringLiteral("false"));
        noWarnings();
    }

    void playAndPendulumEnabling()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "play", 8));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        f->setTimelineRangeStart(3);
        f->setTimelineRangeEnd(3);
        QTRY_VERIFY(!item(*w, "playButton")->isEnabled());
        click(*w, "playButton");
        QVERIFY(!f->playing());
        f->setTimelineRangeStart(0);
        f->setTimelineRangeEnd(7);
        QTRY_VERIFY(item(*w, "playButton")->isEnabled());
        f->setLoop(false);
        QTRY_VERIFY(!item(*w, "pendulumButton")->isEnabled());
        click(*w, "loopButton");
        QVERIFY(f->loop());
        QTRY_VERIFY(item(*w, "pendulumButton")->isEnabled());
        click(*w, "pendulumButton");
        QVERIFY(f->pendulum());
        click(*w, "playButton");
        QTRY_VERIFY(f->playing());
        // Rates cannot change while playing.
        click(*w, "fpsButton");
        QTRY_VERIFY(item(*w, "fpsPanel")->isVisible());
        QVERIFY(!item(*w, "fpsField")->isEnabled());
        QVERIFY(!item(*w, "fpsSlider")->isEnabled());
        click(*w, "playButton");
        QTRY_VERIFY(!f->playing());
        noWarnings();
    }

    void direction_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("forward") << int(Ov::Forward) << int(Ov::Backward);
        QTest::newRow("backward") << int(Ov::Backward) << int(Ov::Forward);
        QTest::newRow("none") << int(Ov::NoDirection) << int(Ov::Forward);
    }
    void direction()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "dir", 3));
        QVERIFY(w);
        w->framesModel()->setPlayDirection(before);
        click(*w, "directionButton");
        QCOMPARE(w->framesModel()->playDirection(), after);
        noWarnings();
    }

    void typedRates_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<double>("rate");
        QTest::newRow("12.5") << "C" << "12.5" << true << 12.5;
        QTest::newRow("12.5 under ru_RU") << "ru_RU" << "12.5" << true << 12.5;
        QTest::newRow("whole") << "C" << "30" << true << 30.0;
        QTest::newRow("exponent") << "C" << "1e1" << false << 25.0;
        QTest::newRow("below") << "C" << "3" << true << 25.0;
        QTest::newRow("above") << "C" << "61" << true << 25.0;
        QTest::newRow("three decimals") << "C" << "12.345" << false << 25.0;
        QTest::newRow("comma under ru_RU") << "ru_RU" << "12,5" << false << 25.0;
    }
    void typedRates()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, typed);
        QFETCH(double, rate);
        QLocale::setDefault(QLocale(locale));
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "rate", 3));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        f->setTimelineFps(25);
        click(*w, "fpsButton");
        QTRY_VERIFY(item(*w, "fpsPanel")->isVisible());
        if (typed)
            typeInto(*w, "fpsInput", text);
        else
            pasteInto(*w, "fpsInput", text);
        QCOMPARE(f->timelineFps(), rate);
        // The field shows the model's rate in the C form again, and the keys are back home.
        QTRY_COMPARE(item(*w, "fpsInput")->property("text").toString(), QString::number(rate, 'f', 2));
        QTRY_VERIFY(item(*w, "keyShortcuts")->hasActiveFocus());
        QCOMPARE(item(*w, "fpsButton")->property("text").toString(),
                 QStringLiteral("FPS: %1").arg(QString::number(rate, 'f', 2)));
        noWarnings();
    }

    void rateSliderTakesWholeNumbers()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "slider", 3));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        f->setTimelineFps(12.5);
        click(*w, "fpsButton");
        QTRY_VERIFY(item(*w, "fpsPanel")->isVisible());
        slide(*w, "fpsSlider", 30.4);
        QCOMPARE(f->timelineFps(), 30.0);
        noWarnings();
    }

    void previewFractionsAreHeld()
    {
        QTemporaryDir dir;
        const QString project = uifix::makeProject(dir.path(), "frac", 3);
        {
            QSettings s(QStringLiteral("Orvalia LTD"), QStringLiteral("Zoetrix Vemble"));
            s.setValue(QStringLiteral("ramPreviewWidth"), QStringLiteral("0.05"));
            s.setValue(QStringLiteral("ramPreviewHeight"), QStringLiteral("1.5"));
        }
        auto w = openWindow(project);
        QVERIFY(w);
        QQuickItem *area = item(*w, "ramPreviewArea");
        QVERIFY(area);
        QTRY_COMPARE(w->global()->ramPreviewWidth(), qRound(area->width() * 0.1));
        QCOMPARE(w->global()->ramPreviewHeight(), qRound(area->height()));
        noWarnings();
    }

    void rangeFields_data()
    {
        QTest::addColumn<int>("startIndex");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // Range 2..5 of 8 frames before each row.
        QTest::newRow("0-based end last") << 0 << "rangeEndFieldInput" << "7" << 2 << 7;
        QTest::newRow("0-based end past") << 0 << "rangeEndFieldInput" << "9" << 2 << 7;
        QTest::newRow("0-based start 0") << 0 << "rangeStartFieldInput" << "0" << 0 << 5;
        QTest::newRow("1-based end last") << 1 << "rangeEndFieldInput" << "8" << 2 << 7;
        QTest::newRow("1-based start 1") << 1 << "rangeStartFieldInput" << "1" << 0 << 5;
        QTest::newRow("1-based start 0 held") << 1 << "rangeStartFieldInput" << "0" << 0 << 5;
        QTest::newRow("1-based end below start") << 1 << "rangeEndFieldInput" << "1" << 2 << 2;
    }
    void rangeFields()
    {
        QFETCH(int, startIndex);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(int, start);
        QFETCH(int, end);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "fields", 8));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        f->setStartIndex(startIndex);
        f->setTimelineRangeStart(2);
        f->setTimelineRangeEnd(5);
        typeInto(*w, field.toLatin1().constData(), typed);
        QCOMPARE(f->timelineRangeStart(), start);
        QCOMPARE(f->timelineRangeEnd(), end);
        QTRY_VERIFY(item(*w, "keyShortcuts")->hasActiveFocus());
        noWarnings();
    }

    // ---- render pane ----
    void animationSummary()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "summary", 3));
        QVERIFY(w);
        WebcamGlobal *g = w->global();
        g->setCropAreaW(1280);
        g->setCropAreaH(720);
        g->setVideoExportPolicy(Ov::ExportPolicyCropped);
        g->setPostProcessing(Ov::NoProcessing);
        g->setRenderTimecode(false);
        click(*w, "paneTab0");
        click(*w, "animationExportBoxTimecode");
        QVERIFY(g->renderTimecode());
        QTRY_COMPARE(g->videoRenderSettsStr(), QStringLiteral("WEBP 1280x720, crop, timecode"));
        QCOMPARE(item(*w, "animationSummary")->property("text").toString(), g->videoRenderSettsStr());
        g->setExportPicFormat(Ov::ExportTIFF);
        g->setPostProcessing(Ov::NonRealtimeProcessing);
        QTRY_COMPARE(item(*w, "sequenceSummary")->property("text").toString(),
                     QStringLiteral("TIFF 1280x720, crop, filters, timecode"));
        noWarnings();
    }

    void webpControls_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("stored");
        QTest::newRow("lossless") << "webpLossless1" << -1.0 << "lossless" << 1;
        QTest::newRow("lossy") << "webpLossless0" << -1.0 << "lossless" << 0;
        QTest::newRow("strong") << "webpFilterType1" << -1.0 << "filtertype" << 1;
        QTest::newRow("loop count") << "webpLoopCount" << 40.0 << "loopcount" << 40;
        QTest::newRow("infinite") << "webpInfinite" << -1.0 << "loopcount" << 0;
        QTest::newRow("quality") << "webpQuality" << 75.0 << "quality" << 75;
        QTest::newRow("method") << "webpMethod" << 3.0 << "method" << 3;
        QTest::newRow("denoising") << "webpDenoising" << 20.0 << "snsstrength" << 20;
        QTest::newRow("sharpness") << "webpSharpness" << 2.0 << "filtersharpness" << 2;
    }
    void webpControls()
    {
        QFETCH(QString, control);
        QFETCH(double, value);
        QFETCH(QString, key);
        QFETCH(int, stored);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "webp", 3));
        QVERIFY(w);
        WebcamGlobal *g = w->global();
        g->setWebpSetting(key, 99);
        click(*w, "paneTab0");
        const QByteArray name = control.toLatin1();
        // Lower rows of the tab may need scrolling into view first.
        QQuickItem *c = item(*w, name.constData());
        QVERIFY(c);
        QQuickItem *tab = item(*w, "animationTab");
        const qreal y = c->mapToItem(tab, QPointF(0, 0)).y();
        if (y + c->height() > tab->height())
            tab->setProperty("contentY", y - tab->height() / 2);
        QTest::qWait(50);
        if (value < 0)
            click(*w, name.constData());
        else
            slide(*w, name.constData(), value);
        QCOMPARE(g->webpSettings().value(key).toInt(), stored);
        noWarnings();
    }

    void startExportWithoutFolderOnlyAsks()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "nofolder", 3));
        QVERIFY(w);
        w->global()->setExportPath(QString());
        m_dialogs->folder = dir.path() + "/out";
        QDir().mkpath(m_dialogs->folder);
        click(*w, "paneTab1");
        click(*w, "startExport");
        QCOMPARE(m_dialogs->folderCalls, 1);
        QCOMPARE(w->global()->exportPath(), m_dialogs->folder + "/");
        QTest::qWait(100);
        QCOMPARE(w->currentRobotJob(), int(Ov::NoJob));
        QVERIFY(!w->movaRobotThreadStarted());
        noWarnings();
    }

    void startExportWithOneFrameRange_data()
    {
        QTest::addColumn<bool>("inRange");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("in range") << true << false;
        QTest::newRow("all frames") << false << true;
    }
    void startExportWithOneFrameRange()
    {
        QFETCH(bool, inRange);
        QFETCH(bool, enabled);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "narrow", 4));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        f->setTimelineRangeStart(1);
        f->setTimelineRangeEnd(1);
        click(*w, "paneTab1");
        click(*w, inRange ? "exportInRange" : "exportAllFrames");
        QCOMPARE(w->global()->exportFramesInRangeOnly(), inRange);
        QTRY_COMPARE(item(*w, "startExport")->isEnabled(), enabled);
        // The warning button puts the whole range back.
        click(*w, "sequenceRangeWarner");
        QTRY_COMPARE(f->timelineRangeSize(), 4);
        QTRY_VERIFY(item(*w, "startExport")->isEnabled());
        noWarnings();
    }

    void fileNameIsStoredCleaned()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "name", 3));
        QVERIFY(w);
        click(*w, "paneTab0");
        typeInto(*w, "renderFileName", QStringLiteral("../a b"));
        const QString expected = w->cleanStr(QStringLiteral("../a b"), true);
        QVERIFY(!expected.contains(u'/'));
        QCOMPARE(w->global()->renderFileName(), expected);
        QTRY_VERIFY(item(*w, "keyShortcuts")->hasActiveFocus());
        noWarnings();
    }

    void transliterationSwitch_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("mask");
        QTest::addColumn<bool>("shown");
        QTest::newRow("ru_RU") << "ru_RU" << false << true;
        QTest::newRow("ru_RU with a mask") << "ru_RU" << true << false;
        QTest::newRow("en_US") << "en_US" << false << false;
    }
    void transliterationSwitch()
    {
        QFETCH(QString, locale);
        QFETCH(bool, mask);
        QFETCH(bool, shown);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "translit", 3));
        QVERIFY(w);
        w->setLocaleName(locale);
        w->global()->setUseFrameNameMask(mask);
        click(*w, "paneTab1");
        QTRY_COMPARE(item(*w, "sequenceExportBoxTranslit")->isVisible(), shown);
        if (shown) {
            const bool before = w->global()->translitOn();
            click(*w, "sequenceExportBoxTranslit");
            QCOMPARE(w->global()->translitOn(), !before);
        }
        noWarnings();
    }

    // A refused start takes the blocking dialog down again and says why.
    void refusedAnimationClosesTheBlockingDialog()
    {
        auto w = openWindow(QString());
        QVERIFY(w);
        QObject *pane = w->rootObject()->findChild<QObject *>(QStringLiteral("renderPane"));
        QVERIFY(pane);
        QVERIFY(QMetaObject::invokeMethod(pane, "createAnimation"));
        QCOMPARE(w->qmlDialogUrl(), QStringLiteral("Empty.qml"));
        QTRY_COMPARE_WITH_TIMEOUT(w->qmlDialogUrl(), QString(), 3000);
        auto *list = item(*w, "robotMessageList");
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), 1);
        QCOMPARE(w->currentRobotJob(), int(Ov::NoJob));
        noWarnings();
    }

    void policyDialogsOpen_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("animation") << "animationExportBoxPolicy" << "ExportPolicyDialog_Video.qml";
        QTest::newRow("sequence") << "sequenceExportBoxPolicy" << "ExportPolicyDialog_Sequence.qml";
    }
    void policyDialogsOpen()
    {
        QFETCH(QString, button);
        QFETCH(QString, dialog);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "policy", 3));
        QVERIFY(w);
        w->global()->setVideoExportPolicy(Ov::ExportPolicyCropped);
        click(*w, button.startsWith("animation") ? "paneTab0" : "paneTab1");
        click(*w, button.toLatin1().constData());
        QCOMPARE(w->qmlDialogUrl(), dialog);
        QTRY_VERIFY(item(*w, "policy3"));
        click(*w, "policy3");
        QCOMPARE(w->global()->videoExportPolicy(), int(Ov::ExportPolicyCroppedAndResized));
        QTRY_VERIFY(item(*w, "policyExportBoxWidth")->isVisible());
        click(*w, "policyClose");
        QCOMPARE(w->qmlDialogUrl(), QString());
        noWarnings();
    }

    // ---- filters ----
    void saturationBackToDefaultRemovesItsEntry()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "sat", 3));
        QVERIFY(w);
        WebcamGlobal *g = w->global();
        g->setPostProcessing(Ov::NoProcessing);
        click(*w, "paneTab2");
        click(*w, "filtersSwitch");
        QCOMPARE(g->postProcessing(), int(Ov::NonRealtimeProcessing));
        QQuickItem *tab = item(*w, "filtersControls");
        tab->setProperty("contentY", tab->property("contentHeight").toReal() - tab->height());
        QTest::qWait(50);
        slide(*w, "filterSaturation", 70);
        QCOMPARE(g->postProcessSettings().value("saturation").toInt(), 70);
        slide(*w, "filterSaturation", 50);
        QVERIFY(!g->postProcessSettings().contains("saturation"));
        slide(*w, "filterDenoise", 30);
        QCOMPARE(g->postProcessSettings().value("denoise").toInt(), 30);
        // Switching filters off changes nothing but the switch.
        const QVariantMap before = g->postProcessSettings();
        tab->setProperty("contentY", 0);
        QTest::qWait(50);
        click(*w, "filtersSwitch");
        QCOMPARE(g->postProcessing(), int(Ov::NoProcessing));
        QCOMPARE(g->postProcessSettings(), before);
        noWarnings();
    }

    void chromaKeyIsAppliedAndReadBack()
    {
        QTemporaryDir dir;
        const QString project = uifix::makeProject(dir.path(), "chroma", 3);
        QString entry;
        {
            auto w = openWindow(project);
            QVERIFY(w);
            WebcamGlobal *g = w->global();
            g->setPostProcessing(Ov::NonRealtimeProcessing);
            click(*w, "paneTab2");
            slide(*w, "chromaSimilarity", 40);
            QCOMPARE(g->chromakeyColorValue().value("kill").toInt(), 40);
            click(*w, "chromaApply");
            entry = g->postProcessSettings().value("chromakey").toString();
            const QStringList parts = entry.split(u';');
            QCOMPARE(parts.size(), 3);
            QCOMPARE(parts.at(0), QStringLiteral("40"));
            QCOMPARE(parts.at(1), QString::number(g->chromakeyColorValue().value("feather").toInt()));
            QVERIFY(QColor::isValidColorName(parts.at(2)));
            QVERIFY(w->saveProjectXmlFile(Ov::SaveProject));
            noWarnings();
        }
        auto w = openWindow(project);
        QVERIFY(w);
        QCOMPARE(w->global()->postProcessSettings().value("chromakey").toString(), entry);
        QTRY_COMPARE(w->global()->chromakeyColorValue().value("kill").toInt(), 40);
        noWarnings();
    }

    void backgroundScaleAndName_data()
    {
        QTest::addColumn<double>("slider");
        QTest::addColumn<double>("scale");
        QTest::newRow("100") << 100.0 << 1.0;
        QTest::newRow("300") << 300.0 << 3.0;
        QTest::newRow("50") << 50.0 << 0.5;
    }
    void backgroundScaleAndName()
    {
        QFETCH(double, slider);
        QFETCH(double, scale);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "bg", 3));
        QVERIFY(w);
        WebcamGlobal *g = w->global();
        g->setPostProcessing(Ov::NonRealtimeProcessing);
        const QString picture = dir.path() + "/a;b.png";
        QVERIFY(uifix::picture(1, QSize(64, 48)).save(picture, "PNG"));
        m_dialogs->file = picture;
        click(*w, "paneTab2");
        QQuickItem *tab = item(*w, "filtersControls");
        const qreal y = item(*w, "postProcessBackground")->mapToItem(tab, QPointF(0, 0)).y();
        tab->setProperty("contentY", y);
        QTest::qWait(50);
        click(*w, "backgroundChoose");
        if (!g->backgroundOn())
            click(*w, "backgroundOnOff");
        slide(*w, "backgroundScale", slider);
        QCOMPARE(g->backgroundPreviewScale(), scale);
        const QStringList parts = g->postProcessSettings().value("background").toString().split(u';');
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.at(0), QStringLiteral("true"));
        QCOMPARE(parts.at(1).toDouble(), scale);
        QVERIFY(!parts.at(2).isEmpty());
        QVERIFY(QFileInfo::exists(w->projContntDirPath() + "bg/" + parts.at(2)));
        noWarnings();
    }

    // ---- guide tools ----
    void nodeByNode()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "nodes", 3));
        QVERIFY(w);
        w->global()->setGuidesOn(true);
        Curves *c = w->curves();
        QQuickItem *surface = item(*w, "timingGuides");
        QTRY_VERIFY(surface && surface->isVisible());
        const QPointF o = surface->mapToScene(QPointF(0, 0));
        auto at = [&](int x, int y) { return (o + QPointF(x, y)).toPoint(); };
        click(*w, "toolNodes");
        QCOMPARE(c->addNewNodeMode(), 2);
        for (QPoint p : {at(40, 40), at(120, 60), at(200, 90)})
            QTest::mouseClick(w.get(), Qt::LeftButton, Qt::NoModifier, p);
        QTRY_COMPARE(c->count(), 3);
        QCOMPARE(c->get(0).value("id").toInt(), 0);
        QCOMPARE(c->get(1).value("id").toInt(), 1);
        QCOMPARE(c->get(2).value("id").toInt(), 1);
        uifix::key(*w, Qt::Key_Shift);
        QCOMPARE(c->addNewNodeMode(), 0);
        click(*w, "toolNodes");
        QTest::mouseClick(w.get(), Qt::LeftButton, Qt::NoModifier, at(60, 150));
        QTRY_COMPARE(c->count(), 4);
        QCOMPARE(c->get(3).value("id").toInt(), 0);
        noWarnings();
    }

    void deleteAllNeedsTwoClicks()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "delall", 3));
        QVERIFY(w);
        w->global()->setGuidesOn(true);
        Curves *c = w->curves();
        c->newPoint(0, 30, 30);
        c->newPoint(1, 90, 60);
        QTRY_COMPARE(c->count(), 2);
        QQuickItem *tool = item(*w, "toolDeleteAll");
        QTRY_VERIFY(tool && tool->isVisible());
        click(*w, "toolDeleteAll");
        QVERIFY(tool->property("armed").toBool());
        QCOMPARE(c->count(), 2);
        uifix::key(*w, Qt::Key_Escape);
        QVERIFY(!tool->property("armed").toBool());
        click(*w, "toolDeleteAll");
        click(*w, "toolDeleteAll", Qt::RightButton);
        QVERIFY(!tool->property("armed").toBool());
        click(*w, "toolDeleteAll");
        click(*w, "toolDeleteAll");
        QTRY_COMPARE(c->count(), 0);
        QVERIFY(!tool->property("armed").toBool());
        noWarnings();
    }

    // A key released in the middle of a freehand stroke ends it as a release would: the next
    // stroke is a path of its own.
    void strokeCutByAKeyRelease()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "stroke", 3));
        QVERIFY(w);
        w->global()->setGuidesOn(true);
        Curves *c = w->curves();
        QQuickItem *surface = item(*w, "timingGuides");
        QTRY_VERIFY(surface && surface->isVisible());
        const QPointF o = surface->mapToScene(QPointF(0, 0));
        auto at = [&](int x, int y) { return (o + QPointF(x, y)).toPoint(); };
        auto stroke = [&](int y0, bool cutByKey) {
            click(*w, "toolFreehand");
            QCOMPARE(c->addNewNodeMode(), 1);
            QTest::mousePress(w.get(), Qt::LeftButton, Qt::NoModifier, at(20, y0));
            for (int i = 1; i <= 12; ++i)
                QTest::mouseMove(w.get(), at(20 + i * 12, y0 + (i % 3) * 6));
            if (cutByKey)
                uifix::key(*w, Qt::Key_Shift);
            QTest::mouseRelease(w.get(), Qt::LeftButton, Qt::NoModifier, at(20 + 12 * 12, y0));
            QTRY_COMPARE(c->handDrawnPointType(), 0);
            QTRY_VERIFY(!c->busy());
            QCOMPARE(c->addNewNodeMode(), 0);
        };
        stroke(40, true);
        const int afterFirst = c->count();
        QVERIFY(afterFirst >= 2);
        stroke(140, false);
        QTRY_VERIFY(!c->busy());
        int moves = 0;
        for (int i = 0; i < c->count(); ++i)
            moves += c->get(i).value("id").toInt() == 0 ? 1 : 0;
        QCOMPARE(moves, 2);
        QCOMPARE(c->get(afterFirst).value("id").toInt(), 0);
        noWarnings();
    }

    // ---- the gate ----
    void everyPaneTabAndDialogWithoutWarnings_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("C") << "C";
        QTest::newRow("ru_RU") << "ru_RU";
    }
    void everyPaneTabAndDialogWithoutWarnings()
    {
        QFETCH(QString, locale);
        QLocale::setDefault(QLocale(locale));
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "gate", 5));
        QVERIFY(w);
        w->setLocaleName(locale == "C" ? QStringLiteral("en_US") : locale);
        w->global()->setGuidesOn(true);
        FramesModel *f = w->framesModel();
        f->setTimelineRangeStart(0);
        f->setTimelineRangeEnd(4);
        for (const char *tab : {"paneTab0", "paneTab1", "paneTab2", "paneTab3"})
            click(*w, tab);
        click(*w, "playButton");
        QTRY_VERIFY(f->playing());
        QTest::qWait(300);
        click(*w, "playButton");
        QTRY_VERIFY(!f->playing());
        for (const char *dialog : {"ExportPolicyDialog_Video.qml", "ExportPolicyDialog_Sequence.qml",
                                   "PostProcessFiltersDialog.qml", "Empty.qml"}) {
            w->setQmlDialogUrl(QString::fromLatin1(dialog));
            QTest::qWait(50);
            w->setQmlDialogUrl(QString());
        }
        w->global()->setMainTabsState(QStringLiteral("captureUIisOn"));
        QTest::qWait(50);
        noWarnings();
    }
};

ZV_TEST_MAIN(TestTimingTab)
#include "tst_timingtab.moc"
