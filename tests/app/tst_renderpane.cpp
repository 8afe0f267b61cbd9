// The render pane on the real main window: summaries, WebP settings, the two exports, the
// policy dialogs and the filters tab, by mouse and keys.
#include "app/startup.h"
#include "export/animationexporter.h"
#include "guides/curves.h"
#include "testsupport.h"
#include "timingfixture.h"

#include <QApplication>
#include <QSettings>
#include <QtTest>

// Each test opens its own main window through the helpers mixed in from timingfix::Window, drives
// the render pane with clicks, slides and typing on items looked up by object name, and ends by
// calling noWarnings().
class TestRenderPane : public QObject, public timingfix::Window
{
    Q_OBJECT
private slots:
    // The QML types are registered once, before any window loads the documents that use them.
    void initTestCase() { Startup::registerQmlTypes(); }
    // Qt Test runs init() and cleanup() around every test function and around each data row, so
    // every row starts from the same window setup.
    void init() { setUpWindowTests(); }
    void cleanup() { tearDownWindowTests(); }
    // ---- render pane ----
    void animationSummary()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "summary", 3));
        QVERIFY(w);
        WebcamGlobal *g = w->global();
        // Every input of the summary is set to a known value first, so the expected text depends
        // only on them. The timecode starts off, so the click on its box must be what turns it on.
        g->setCropAreaW(1280);
        g->setCropAreaH(720);
        g->setVideoExportPolicy(Ov::ExportPolicyCropped);
        g->setPostProcessing(Ov::NoProcessing);
        g->setRenderTimecode(false);
        click(*w, "paneTab0");
        click(*w, "animationExportBoxTimecode");
        QVERIFY(g->renderTimecode());
        // Traced through the settings above: a crop area of 1280 by 720 with the cropped policy
        // gives "1280x720, crop". NoProcessing adds no "filters", and the clicked box adds
        // "timecode". QTRY allows the string to be rebuilt after the property change.
        QTRY_COMPARE(g->videoRenderSettsStr(), QStringLiteral("WEBP 1280x720, crop, timecode"));
        QCOMPARE(item(*w, "animationSummary")->property("text").toString(), g->videoRenderSettsStr());
        // TIFF as the picture format with non-realtime processing must appear in the sequence
        // summary, where "filters" now joins the same size, crop and timecode.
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
        // A value of -1 marks a control that is clicked rather than slid. "stored" is the integer
        // the WebP setting must hold afterwards. For example, the infinite box stores a loop count
        // of 0, while sliding webpLoopCount to 1000 stores 1000.
        QTest::newRow("lossless") << "webpLossless1" << -1.0 << "lossless" << 1;
        QTest::newRow("lossy") << "webpLossless0" << -1.0 << "lossless" << 0;
        QTest::newRow("strong") << "webpFilterType1" << -1.0 << "filtertype" << 1;
        QTest::newRow("loop count") << "webpLoopCount" << 1000.0 << "loopcount" << 1000;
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
        // 99 is stored under the key first. It differs from every expected value, so a row passes
        // only if the control itself writes the new one.
        g->setWebpSetting(key, 99);
        click(*w, "paneTab0");
        const QByteArray name = control.toLatin1();
        // Lower rows of the tab may need scrolling into view first.
        QQuickItem *c = item(*w, name.constData());
        QVERIFY(c);
        QQuickItem *tab = item(*w, "animationTab");
        // The control's top is mapped into the tab's coordinates. If its bottom edge lies past the
        // tab's height, the tab scrolls so the control sits near the middle. For example, a tab
        // 400 high and a control at y 600 with height 30 give 630 > 400, so contentY becomes 400
        // and the control shows at 200.
        const qreal y = c->mapToItem(tab, QPointF(0, 0)).y();
        if (y + c->height() > tab->height())
            tab->setProperty("contentY", y - tab->height() / 2);
        // The short wait lets the scrolled tab settle before the mouse lands on the control.
        QTest::qWait(50);
        if (value < 0)
            click(*w, name.constData());
        else
            slide(*w, name.constData(), value);
        // The setting is read back as an integer, so a slider's real value must have been stored
        // rounded to the row's number.
        QCOMPARE(g->webpSettings().value(key).toInt(), stored);
        noWarnings();
    }

    // What the WebP settings show is what the writer uses: for keys nothing stored (the box
    // shows the writer's defaults) and for stored ones (kept as stored).
    void webpSettingsShowWhatTheWriterUses_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::newRow("nothing stored") << QVariantMap();
        QTest::newRow("stored lossless, quality, method")
            << QVariantMap{{"lossless", 1}, {"quality", 40}, {"method", 2}, {"filtertype", 1}};
    }
    void webpSettingsShowWhatTheWriterUses()
    {
        QFETCH(QVariantMap, stored);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "webpdefaults", 3));
        QVERIFY(w);
        WebcamGlobal *g = w->global();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            g->setWebpSetting(it.key(), it.value());
        // Each key must be present exactly when the row stored it. Absent keys leave both the box
        // and the writer on the writer's defaults.
        for (const char *key : {"lossless", "quality", "method", "snsstrength", "filtertype",
                                "filtersharpness", "loopcount"})
            QCOMPARE(g->webpSettings().contains(QLatin1String(key)),
                     stored.contains(QLatin1String(key)));
        click(*w, "paneTab0");
        // A real writer is set up with the very settings the window holds, so its WebP
        // configuration and animation options are what an export would use.
        AnimationExporter writer;
        writer.setSettings(g->webpSettings());
        QVERIFY(writer.init(dir.path() + "/probe", 64, 48, 3, 12, QStringLiteral("webp"), false, {}, 0)
                    .value(QStringLiteral("ok"))
                    .toBool());
        const WebPConfig c = writer.config();
        const int loops = writer.animOptions().anim_params.loop_count;
        // The probe writer is aborted once its configuration and loop count have been read.
        writer.abort();
        const auto checked = [&](const char *name) { return item(*w, name)->property("checked").toBool(); };
        // Slider values are reals, so they are rounded before being compared with the writer's
        // integers and its rounded quality.
        const auto shown = [&](const char *name) { return qRound(item(*w, name)->property("value").toReal()); };
        QCOMPARE(checked("webpLossless1"), c.lossless == 1);
        QCOMPARE(checked("webpLossless0"), c.lossless == 0);
        QCOMPARE(checked("webpFilterType1"), c.filter_type == 1);
        QCOMPARE(checked("webpFilterType0"), c.filter_type == 0);
        QCOMPARE(shown("webpQuality"), qRound(c.quality));
        QCOMPARE(shown("webpMethod"), c.method);
        QCOMPARE(shown("webpDenoising"), c.sns_strength);
        QCOMPARE(shown("webpSharpness"), c.filter_sharpness);
        QCOMPARE(shown("webpLoopCount"), loops);
        // The infinite box must be checked exactly when the writer's loop count is 0.
        QCOMPARE(checked("webpInfinite"), loops == 0);
        // With nothing stored, the writer's own defaults apply. Otherwise the row's lossless 1,
        // quality 40 and method 2 must reach the writer unchanged.
        if (stored.isEmpty()) {
            // Lossy at quality 75, method 4 unless a project says otherwise.
            QCOMPARE(c.lossless, 0);
            QCOMPARE(qRound(c.quality), 75);
            QCOMPARE(c.method, 4);
        } else {
            QCOMPARE(c.lossless, 1);
            QCOMPARE(qRound(c.quality), 40);
            QCOMPARE(c.method, 2);
        }
        noWarnings();
    }

    void startExportWithoutFolderOnlyAsks()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "nofolder", 3));
        QVERIFY(w);
        // An empty export path makes the start button ask for a folder. The test dialog answers
        // with m_dialogs->folder, and folderCalls counts the calls.
        w->global()->setExportPath(QString());
        m_dialogs->folder = dir.path() + "/out";
        QDir().mkpath(m_dialogs->folder);
        click(*w, "paneTab1");
        click(*w, "startExport");
        QCOMPARE(m_dialogs->folderCalls, 1);
        // The chosen folder is stored with a trailing slash.
        QCOMPARE(w->global()->exportPath(), m_dialogs->folder + "/");
        // The wait gives a wrongly started job time to show. The job must stay NoJob with no robot
        // thread, because the click only chose the folder.
        QTest::qWait(100);
        QCOMPARE(w->currentRobotJob(), int(Ov::NoJob));
        QVERIFY(!w->movaRobotThreadStarted());
        noWarnings();
    }

    void startExportWithOneFrameRange_data()
    {
        QTest::addColumn<bool>("inRange");
        QTest::addColumn<bool>("enabled");
        // The timeline range is narrowed to a single frame. Exporting in that range leaves the
        // start button disabled, while exporting all frames keeps it enabled.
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
        // The typed name holds a slash and a space. The stored name must equal what cleanStr makes
        // of the same text with the same flag, and that result must contain no slash.
        typeInto(*w, "renderFileName", QStringLiteral("../a b"));
        const QString expected = w->cleanStr(QStringLiteral("../a b"), true);
        QVERIFY(!expected.contains(u'/'));
        QCOMPARE(w->global()->renderFileName(), expected);
        // After the name is committed, focus must move to the keyShortcuts item.
        QTRY_VERIFY(item(*w, "keyShortcuts")->hasActiveFocus());
        noWarnings();
    }

    void transliterationSwitch_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("mask");
        QTest::addColumn<bool>("shown");
        // The transliteration box shows only for the ru_RU locale without a frame name mask. A
        // mask or the en_US locale hides it.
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
            // The click is checked against whatever state the box had, so the row does not depend
            // on a stored default.
            const bool before = w->global()->translitOn();
            click(*w, "sequenceExportBoxTranslit");
            QCOMPARE(w->global()->translitOn(), !before);
        }
        noWarnings();
    }

    // A refused start takes the blocking dialog down again and says why.
    void refusedAnimationClosesTheBlockingDialog()
    {
        // No project is opened, so starting an animation is refused.
        auto w = openWindow(QString());
        QVERIFY(w);
        QObject *pane = w->rootObject()->findChild<QObject *>(QStringLiteral("renderPane"));
        QVERIFY(pane);
        // createAnimation is invoked on the pane directly. Its refusal first raises Empty.qml as
        // the blocking dialog, then must clear the dialog within three seconds and leave exactly
        // one message in the robot list.
        QVERIFY(QMetaObject::invokeMethod(pane, "createAnimation"));
        QCOMPARE(w->qmlDialogUrl(), QStringLiteral("Empty.qml"));
        QTRY_COMPARE_WITH_TIMEOUT(w->qmlDialogUrl(), QString(), 3000);
        auto *list = item(*w, "robotMessageList");
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), 1);
        QCOMPARE(w->currentRobotJob(), int(Ov::NoJob));
        noWarnings();
    }

    // Stop in the progress dialog ends a running export before its next frame: the job says it
    // was interrupted, and the window returns to idle through the job's own end.
    void loadDialogStopsARunningExport()
    {
        QTemporaryDir dir;
        // The project is made with 400 as its count, giving the export enough work to be stopped
        // part-way.
        auto w = openWindow(uifix::makeProject(dir.path(), "stop", 400));
        QVERIFY(w);
        const QString out = dir.path() + "/out/";
        QDir().mkpath(out);
        w->global()->setExportPath(out);
        click(*w, "paneTab1");
        click(*w, "startExport");
        // The steps are waited for in order: the export job running, the progress dialog shown,
        // then its stop button visible. Only then can the click reach the button.
        QTRY_COMPARE(w->currentRobotJob(), int(Ov::ExportFrames));
        QTRY_COMPARE(w->qmlDialogUrl(), QStringLiteral("LoadDialog.qml"));
        QTRY_VERIFY(item(*w, "stopButton") && item(*w, "stopButton")->isVisible());
        click(*w, "stopButton");
        QTRY_COMPARE_WITH_TIMEOUT(w->currentRobotJob(), int(Ov::NoJob), 10000);
        QTRY_VERIFY(!w->movaRobotThreadStarted());
        // Once the job has ended, the progress total is back to 0.
        QCOMPARE(w->progressTotal(), 0);
        auto *m = qobject_cast<QAbstractItemModel *>(
            w->rootObject()->findChild<QObject *>(QStringLiteral("robotMessgModel")));
        QVERIFY(m);
        QStringList said;
        // The message model's "comment" role is found through roleNames(), whose key() gives the
        // role number for that name.
        for (int i = 0; i < m->rowCount(); ++i)
            said << m->data(m->index(i, 0), m->roleNames().key("comment")).toString();
        QVERIFY2(said.join('\n').contains(QStringLiteral("Robot interrupted")), qPrintable(said.join('\n')));
        // The number of files in the output folder is checked against the same 400 the project was
        // made with.
        QVERIFY(QDir(out).entryList(QDir::Files).size() < 400);
        // Nothing holds the worker: the next export starts.
        QTRY_VERIFY(item(*w, "startExport")->isEnabled());
        noWarnings();
    }

    // Frame Info shows the histogram of the frame in the preview when its tab opens.
    void frameInfoShowsTheHistogram()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "info", 3));
        QVERIFY(w);
        QQuickItem *preview = item(*w, "ramPreviewItem");
        QVERIFY(preview);
        // The preview's histogramDataY must be filled before the tab opens, so the comparison
        // below has data on both sides.
        QTRY_VERIFY(!preview->property("histogramDataY").toList().isEmpty());
        click(*w, "paneTab3");
        QQuickItem *bars = item(*w, "frameHistogram");
        QVERIFY(bars);
        QTRY_VERIFY(bars->isVisible());
        // The tab's bars must show exactly the preview's list.
        QTRY_COMPARE(bars->property("histogramData").toList(), preview->property("histogramDataY").toList());
        // The size text must not report ": 0 x 0", so a real frame is described.
        QVERIFY(!item(*w, "frameSizeText")->property("text").toString().contains(QStringLiteral(": 0 x 0")));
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
        // Starting from the cropped policy makes the click on policy3 a real change, to cropped
        // and resized.
        w->global()->setVideoExportPolicy(Ov::ExportPolicyCropped);
        click(*w, button.startsWith("animation") ? "paneTab0" : "paneTab1");
        click(*w, button.toLatin1().constData());
        QCOMPARE(w->qmlDialogUrl(), dialog);
        QTRY_VERIFY(item(*w, "policy3"));
        click(*w, "policy3");
        QCOMPARE(w->global()->videoExportPolicy(), int(Ov::ExportPolicyCroppedAndResized));
        // The width box appears once cropped and resized is chosen.
        QTRY_VERIFY(item(*w, "policyExportBoxWidth")->isVisible());
        // Closing the dialog clears the dialog URL.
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
        // The filters switch turns NoProcessing into NonRealtimeProcessing.
        QCOMPARE(g->postProcessing(), int(Ov::NonRealtimeProcessing));
        QQuickItem *tab = item(*w, "filtersControls");
        // The filters tab is scrolled to its bottom, contentHeight minus height, where the
        // saturation and denoise sliders are.
        tab->setProperty("contentY", tab->property("contentHeight").toReal() - tab->height());
        QTest::qWait(50);
        slide(*w, "filterSaturation", 70);
        QCOMPARE(g->postProcessSettings().value("saturation").toInt(), 70);
        // 50 is treated as saturation's default. Sliding back to it removes the entry rather than
        // storing 50.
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
            // The similarity slider is stored as "kill" in the chroma key value, and Apply writes
            // it into the settings.
            QCOMPARE(g->chromakeyColorValue().value("kill").toInt(), 40);
            click(*w, "chromaApply");
            entry = g->postProcessSettings().value("chromakey").toString();
            // The entry is three fields separated by ';': the kill value, the feather value, and a
            // valid colour name.
            const QStringList parts = entry.split(u';');
            QCOMPARE(parts.size(), 3);
            QCOMPARE(parts.at(0), QStringLiteral("40"));
            QCOMPARE(parts.at(1), QString::number(g->chromakeyColorValue().value("feather").toInt()));
            QVERIFY(QColor::isValidColorName(parts.at(2)));
            // The project is saved while the first window is alive. The window is then destroyed
            // at the end of this scope and the project reopened in a new one.
            QVERIFY(w->saveProjectXmlFile(Ov::SaveProject));
            noWarnings();
        }
        auto w = openWindow(project);
        QVERIFY(w);
        QCOMPARE(w->global()->postProcessSettings().value("chromakey").toString(), entry);
        // After reopening, the kill value is read back from the saved entry. QTRY waits until the
        // chroma key value shows it.
        QTRY_COMPARE(w->global()->chromakeyColorValue().value("kill").toInt(), 40);
        noWarnings();
    }

    void backgroundScaleAndName_data()
    {
        QTest::addColumn<double>("slider");
        QTest::addColumn<double>("scale");
        // The slider works in percent of the preview scale: 100 gives 1.0, 300 gives 3.0 and 50
        // gives 0.5.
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
        // The picture's name contains ';', the separator of the background entry. The entry must
        // still split into four fields, so the name stored in the third field cannot be this one
        // unchanged.
        const QString picture = dir.path() + "/a;b.png";
        QVERIFY(uifix::picture(1, QSize(64, 48)).save(picture, "PNG"));
        // The file dialog will answer backgroundChoose with this picture.
        m_dialogs->file = picture;
        click(*w, "paneTab2");
        QQuickItem *tab = item(*w, "filtersControls");
        // The tab scrolls so the background section starts at its top edge.
        const qreal y = item(*w, "postProcessBackground")->mapToItem(tab, QPointF(0, 0)).y();
        tab->setProperty("contentY", y);
        QTest::qWait(50);
        click(*w, "backgroundChoose");
        // The background is switched on only if choosing a picture left it off, so the test always
        // slides with it on.
        if (!g->backgroundOn())
            click(*w, "backgroundOnOff");
        slide(*w, "backgroundScale", slider);
        QCOMPARE(g->backgroundPreviewScale(), scale);
        const QStringList parts = g->postProcessSettings().value("background").toString().split(u';');
        // Background entry fields: "true" for on, then the scale, then a non-empty picture name
        // that must exist in the project's bg folder. The fourth field is not checked.
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.at(0), QStringLiteral("true"));
        QCOMPARE(parts.at(1).toDouble(), scale);
        QVERIFY(!parts.at(2).isEmpty());
        QVERIFY(QFileInfo::exists(w->projContntDirPath() + "bg/" + parts.at(2)));
        noWarnings();
    }

};

ZV_TEST_MAIN(TestRenderPane)
#include "tst_renderpane.moc"
