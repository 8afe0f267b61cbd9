// Details a person meets in the real window: guide paths on the same pixels of the frame on both
// tabs, the timing tab's clock, a dialog whose page buttons stay put, every control reachable at
// the smallest window, texts that are never cut, and the timeline's marks after bulk edits.
#include "app/startup.h"
#include "capturefixture.h"
#include "guides/curves.h"
#include "testsupport.h"
#include "timingfixture.h"
#include "ui/items/panelogic.h"

#include <QTranslator>
#include <QtTest>

namespace
{

// The rectangle an item covers in the window, clipped by every clipping item above it: what of
// it the user can see and reach.
QRectF reachableRect(QQuickItem *item)
{
    QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem())
        if (p->clip())
            r &= p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
    return r;
}

bool effectivelyVisible(QQuickItem *item)
{
    for (QQuickItem *p = item; p; p = p->parentItem())
        if (!p->isVisible() || p->opacity() <= 0.0)
            return false;
    return true;
}

// Shown texts the window cuts: elided at their end although they are the interface's own words
// (paths and file names are cut in the middle on purpose, and are data).
void collectCutTexts(QQuickItem *item, QStringList &out)
{
    if (!item || !item->isVisible() || item->opacity() <= 0.0)
        return;
    if (item->inherits("QQuickText") && item->property("truncated").toBool()) {
        const QString text = item->property("text").toString();
        // Qt::ElideRight
        if (item->property("elide").toInt() == 1 && !text.contains(u'/'))
            out << QStringLiteral("    \"%1\" (%2 px wide)").arg(text).arg(item->width());
    }
    for (QQuickItem *child : item->childItems())
        collectCutTexts(child, out);
}

} // namespace

class TestWindowReach : public QObject, public timingfix::Window
{
    Q_OBJECT

    // Pictures of the camera's size in the project, so both tabs show frames of one size.
    static void framesOfSize(const QString &project, QSize size, int frames)
    {
        const QString cap = QFileInfo(project).absolutePath() + QLatin1Char('/') +
                            QFileInfo(project).completeBaseName() + QStringLiteral("_files/cap/");
        for (int i = 0; i < frames; ++i)
            uifix::picture(i, size).save(cap + QStringLiteral("f%1.png").arg(i));
    }

private slots:
    void initTestCase() { Startup::registerQmlTypes(); }
    void init() { setUpWindowTests(); }
    void cleanup() { tearDownWindowTests(); }

    // A path drawn on the timing tab lies on the same pixels of the frame when the capture tab
    // draws it over the live picture: inside the crop area where the export cuts the picture,
    // over the whole picture where it does not.
    void guidesLandOnTheSameFramePixels_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QSize>("frame");
        QTest::newRow("cropped to 320x180") << int(Ov::ExportPolicyCropped) << QSize(320, 180);
        QTest::newRow("whole picture") << int(Ov::ExportPolicyFitByWidth) << QSize(640, 360);
    }
    void guidesLandOnTheSameFramePixels()
    {
        QFETCH(int, policy);
        QFETCH(QSize, frame);
        const QSize camera(640, 360);
        QTemporaryDir dir;
        std::unique_ptr<MainWindow> w;
        // One collector at a time: the camera's set-up makes its own.
        m_collector.reset();
        QVERIFY(capfix::openConnected(dir.path(), QStringLiteral("guides"), 3, true, w, m_collector,
                                      camera));
        framesOfSize(w->projPath(), frame, 3);
        WebcamGlobal *g = w->global();
        g->setCropAreaW(320);
        g->setCropAreaH(180);
        g->setVideoExportPolicy(policy);
        Curves *c = w->curves();

        g->setMainTabsState(QStringLiteral("timingUIisOn"));
        QTest::qWait(200);
        click(*w, "guidesSwitch");
        QQuickItem *timing = item(*w, "timingGuides");
        QVERIFY(timing);
        QTRY_VERIFY(timing->isVisible() && !c->busy() && timing->width() > 50);
        // The timing preview shows the frame at its own aspect.
        QVERIFY(qAbs(timing->width() / timing->height() - double(frame.width()) / frame.height()) <
                0.02);
        clickItem(*w, itemIn(*w, "timingGuidesTools", "toolNodes"));
        const QPointF o = timing->mapToScene(QPointF(0, 0));
        const QList<QPointF> shares{{0.1, 0.15}, {0.5, 0.5}, {0.9, 0.8}};
        for (const QPointF &s : shares) {
            QTest::mouseClick(
                w.get(), Qt::LeftButton, Qt::NoModifier,
                (o + QPointF(s.x() * timing->width(), s.y() * timing->height())).toPoint());
            QTest::qWait(500); // no double click
        }
        QTest::mouseClick(w.get(), Qt::RightButton, Qt::NoModifier,
                          (o + QPointF(timing->width() / 2, timing->height() / 3)).toPoint());
        QTRY_COMPARE(c->count(), 3);
        // Frame pixels of the points as the timing tab places them.
        QList<QPointF> framePixels;
        for (int i = 0; i < c->count(); ++i) {
            const QVariantMap p = c->get(i);
            framePixels << QPointF(p.value("v1").toDouble() / timing->width() * frame.width(),
                                   p.value("v2").toDouble() / timing->height() * frame.height());
        }

        g->setMainTabsState(QStringLiteral("captureUIisOn"));
        QQuickItem *capture = item(*w, "captureGuides");
        QVERIFY(capture);
        QTRY_VERIFY(capture->isVisible() && qAbs(c->canvasWidth() - capture->width()) < 0.5);
        // Where the capture tab draws the frame's part of the live picture.
        QRectF frameOnScreen;
        if (policy == Ov::ExportPolicyCropped) {
            QQuickItem *mark = item(*w, "cropAreaFrame");
            QVERIFY(mark && effectivelyVisible(mark));
            frameOnScreen = mark->mapRectToScene(QRectF(0, 0, mark->width(), mark->height()));
        } else {
            auto *live = qvariant_cast<QQuickItem *>(w->capturingDeviceObject());
            QVERIFY(live);
            frameOnScreen = live->mapRectToScene(QRectF(0, 0, live->width(), live->height()));
        }
        const double screenPerFramePixel = frameOnScreen.width() / frame.width();
        for (int i = 0; i < c->count(); ++i) {
            const QVariantMap p = c->get(i);
            const QPointF drawn =
                capture->mapToScene(QPointF(p.value("v1").toDouble(), p.value("v2").toDouble()));
            const QPointF expected =
                frameOnScreen.topLeft() + framePixels.at(i) * screenPerFramePixel;
            QVERIFY2(qAbs(drawn.x() - expected.x()) <= 1.0 && qAbs(drawn.y() - expected.y()) <= 1.0,
                     qPrintable(QStringLiteral("point %1 drawn at (%2, %3), its frame pixel is at "
                                               "(%4, %5)")
                                    .arg(i)
                                    .arg(drawn.x())
                                    .arg(drawn.y())
                                    .arg(expected.x())
                                    .arg(expected.y())));
        }
        noWarnings();
    }

    // The clock beside the frame counter tells where the current frame is, and moves with it;
    // the range's length is shown apart, labelled.
    void clockFollowsTheCurrentFrame()
    {
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "clock", 30));
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        f->setTimelineFps(25);
        f->setCurrentIndex(0);
        QQuickItem *time = item(*w, "frameTimeText");
        QQuickItem *length = item(*w, "lengthText");
        QVERIFY(time && length);
        QTRY_COMPARE(time->property("text").toString(), QStringLiteral("00:00:00.000"));
        for (int step = 1; step <= 13; ++step)
            uifix::key(*w, Qt::Key_Right);
        QTRY_COMPARE(f->currentIndex(), 13);
        QTRY_COMPARE(time->property("text").toString(), QStringLiteral("00:00:00.520"));
        QCOMPARE(length->property("text").toString(),
                 PaneLogic::clockText(f->timelineRangeSize() * 1000.0 / 25));
        QVERIFY(effectivelyVisible(time) && effectivelyVisible(length));
        noWarnings();
    }

    // Changing the preferences page leaves the page buttons where they were, so a second click
    // lands on a button.
    void preferencesPageButtonsStayPut()
    {
        auto w = openWindow(QString());
        QVERIFY(w);
        w->setQmlDialogUrl(QStringLiteral("PropertiesDialog.qml"));
        QQuickItem *about = nullptr;
        QTRY_VERIFY((about = uifix::item(*w, "pageAbout")) && about->isVisible());
        auto at = [&](const char *name) {
            QQuickItem *i = item(*w, name);
            return i ? i->mapToScene(QPointF(0, 0)) : QPointF(-1, -1);
        };
        const QPointF first = at("pageSettings");
        for (const char *page : {"pageAbout", "pageLicenses", "pageSettings", "pageLicenses"}) {
            click(*w, page);
            QTest::qWait(50);
            QCOMPARE(at("pageSettings"), first);
            QCOMPARE(at("pageAbout").y(), first.y());
        }
        noWarnings();
    }

    // At the window's own minimum size every guide tool can be reached on both tabs.
    void guideToolsReachableAtMinimumSize_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("tools");
        QTest::newRow("capture tab") << "captureUIisOn"
                                     << "captureGuidesTools";
        QTest::newRow("timing tab") << "timingUIisOn"
                                    << "timingGuidesTools";
    }
    void guideToolsReachableAtMinimumSize()
    {
        QFETCH(QString, tab);
        QFETCH(QString, tools);
        QTemporaryDir dir;
        std::unique_ptr<MainWindow> w;
        // One collector at a time: the camera's set-up makes its own.
        m_collector.reset();
        QVERIFY(capfix::openConnected(dir.path(), QStringLiteral("small"), 3, true, w, m_collector,
                                      QSize(1920, 1080), 4));
        w->resize(w->minimumSize());
        QTRY_COMPARE(w->size(), QSize(1024, 600));
        w->global()->setMainTabsState(tab);
        QTest::qWait(200);
        click(*w, "guidesSwitch");
        QQuickItem *box = item(*w, qPrintable(tools));
        QVERIFY(box);
        QTRY_VERIFY(effectivelyVisible(box));
        QQuickItem *grid = uifix::findItem(box, QStringLiteral("guidesToolsGrid"));
        QVERIFY(grid);
        int buttons = 0;
        for (QQuickItem *b : grid->childItems()) {
            if (!b->isVisible() || b->objectName().isEmpty())
                continue;
            ++buttons;
            const QRectF whole = b->mapRectToScene(QRectF(0, 0, b->width(), b->height()));
            const QRectF seen = reachableRect(b);
            QVERIFY2(seen.width() >= whole.width() - 0.5 && seen.height() >= whole.height() - 0.5,
                     qPrintable(b->objectName() + QStringLiteral(" is cut")));
            QVERIFY2(QRectF(0, 0, w->width(), w->height()).contains(whole),
                     qPrintable(b->objectName() + QStringLiteral(" is outside the window")));
        }
        QVERIFY(buttons >= 10);
        noWarnings();
    }

    // No text of the interface is cut at the smallest window, on the tabs and side pages a user
    // opens, and in the preferences.
    void noTextCutAtMinimumSize_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("dialog");
        for (const char *language : {"en_US", "ru_RU"}) {
            auto row = [&](const char *name) -> QTestData * {
                QTestData &r = QTest::addRow("%s, %s", language, name);
                r << QString::fromLatin1(language);
                return &r;
            };
            *row("capture") << "captureUIisOn"
                            << ""
                            << "";
            *row("capture, camera page") << "captureUIisOn"
                                         << "cameraTab0"
                                         << "";
            *row("capture, layers page") << "captureUIisOn"
                                         << "cameraTab1"
                                         << "";
            *row("capture, auto capture page") << "captureUIisOn"
                                               << "cameraTab2"
                                               << "";
            *row("timing") << "timingUIisOn"
                           << ""
                           << "";
            *row("timing, animation page") << "timingUIisOn"
                                           << "paneTab0"
                                           << "";
            *row("timing, sequence page") << "timingUIisOn"
                                          << "paneTab1"
                                          << "";
            *row("timing, filters page") << "timingUIisOn"
                                         << "paneTab2"
                                         << "";
            *row("timing, video page") << "timingUIisOn"
                                       << "paneTab4"
                                       << "";
            *row("preferences") << "timingUIisOn"
                                << ""
                                << "PropertiesDialog.qml";
        }
    }
    void noTextCutAtMinimumSize()
    {
        QFETCH(QString, language);
        QFETCH(QString, state);
        QFETCH(QString, tab);
        QFETCH(QString, dialog);
        // The interface's language is chosen before its documents are made, as at start-up.
        for (QTranslator *t : qApp->findChildren<QTranslator *>())
            QCoreApplication::removeTranslator(t);
        if (language != QLatin1String("en_US"))
            QVERIFY(Startup::setInterfaceLanguage(qApp, language) > 0);
        QTemporaryDir dir;
        std::unique_ptr<MainWindow> w;
        // One collector at a time: the camera's set-up makes its own.
        m_collector.reset();
        QVERIFY(
            capfix::openConnected(dir.path(), QStringLiteral("texts"), 5, true, w, m_collector));
        w->resize(w->minimumSize());
        w->global()->setMainTabsState(state);
        QCoreApplication::processEvents();
        if (!tab.isEmpty()) {
            QTRY_VERIFY(capfix::find(*w, tab) && capfix::find(*w, tab)->isVisible());
            QVERIFY(capfix::click(*w, tab));
        }
        if (!dialog.isEmpty())
            w->setQmlDialogUrl(dialog);
        QTest::qWait(300);
        QStringList cut;
        collectCutTexts(w->contentItem(), cut);
        // The timeline's commands and its frame counter share one row: side by side, never over
        // each other.
        QQuickItem *commands = item(*w, "timelineCommands");
        QQuickItem *info = item(*w, "timelineInfo");
        QVERIFY(commands && info);
        const double commandsEnd = commands->mapToScene(QPointF(commands->width(), 0)).x();
        const double infoStart = info->mapToScene(QPointF(0, 0)).x();
        if (commandsEnd > infoStart)
            cut << QStringLiteral(
                       "    the timeline's commands end at %1, under its counter from %2")
                       .arg(commandsEnd)
                       .arg(infoStart);
        // So do the strip's words about the picture and its tools.
        QQuickItem *pictureInfo = item(*w, "pictureInfo");
        QQuickItem *pictureTools = item(*w, "pictureTools");
        QVERIFY(pictureInfo && pictureTools);
        const double infoEnd = pictureInfo->mapToScene(QPointF(pictureInfo->width(), 0)).x();
        const double toolsStart = pictureTools->mapToScene(QPointF(0, 0)).x();
        if (infoEnd > toolsStart)
            cut << QStringLiteral("    the picture's sizes end at %1, under its tools from %2")
                       .arg(infoEnd)
                       .arg(toolsStart);
        cut.removeDuplicates();
        for (QTranslator *t : qApp->findChildren<QTranslator *>())
            QCoreApplication::removeTranslator(t);
        QVERIFY2(cut.isEmpty(),
                 qPrintable(QStringLiteral("Texts cut at 1024 x 600:\n") + cut.join(u'\n')));
        noWarnings();
    }

    // The timeline's drop panels open over the position bar and the frames beneath them: their
    // buttons take a real click there, at the usual size and at the smallest.
    void timelinePanelsTakeTheirClicks_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x800") << QSize(1280, 800);
        QTest::newRow("minimum") << QSize(1024, 600);
    }
    void timelinePanelsTakeTheirClicks()
    {
        QFETCH(QSize, size);
        QTemporaryDir dir;
        auto w = openWindow(uifix::makeProject(dir.path(), "panels", 12), size);
        QVERIFY(w);
        FramesModel *f = w->framesModel();
        QTRY_COMPARE(f->framesCount(), 12);
        f->setCurrentIndex(3);
        click(*w, "duplicateButton");
        QQuickItem *insert = item(*w, "duplicateInsert");
        QVERIFY(insert);
        QTRY_VERIFY(effectivelyVisible(insert));
        const QRectF seen = reachableRect(insert);
        QVERIFY(QRectF(0, 0, w->width(), w->height()).contains(seen));
        QTest::mouseClick(w.get(), Qt::LeftButton, Qt::NoModifier, seen.center().toPoint());
        QTRY_COMPARE(f->framesCount(), 13);
        QVERIFY(!effectivelyVisible(insert));
        noWarnings();
    }
};

ZV_TEST_MAIN(TestWindowReach)
#include "tst_windowreach.moc"
