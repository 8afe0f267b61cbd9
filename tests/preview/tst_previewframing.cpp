// The preview shows what the export writes: one rule says which part of a picture an export
// keeps (ExportFraming), the export's canvas follows it, and the preview's loader, given the
// export crop, delivers that part fitted to the preview. Checked against the export's own output
// scaled to the delivered size, and against the crop mark the live view draws.
#include "core/ov.h"
#include "export/exportpolicy.h"
#include "exportfixtures.h"
#include "imaging/exportframing.h"
#include "preview/previewrequest.h"
#include "preview/rampreviewworker.h"
#include "previewfixture.h"
#include "testsupport.h"
#include "ui/items/panelogic.h"

#include <QtTest>

namespace
{

// Builds the positional parameter list that RamPreviewWorker::requestImages reads: the requested
// preview size sits at positions 6 and 7, the fitting mode is ScaleToFit, and the last two carry
// the export crop. An empty crop is sent as 0 by 0. The 12000 values match the default
// cameraViewWidth that tst_rampreview checks on the item.
QList<int> params(QSize target, QSize exportCrop)
{
    return {1,
            12000,
            12000,
            0,
            0,
            1,
            target.width(),
            target.height(),
            0,
            Ov::ScaleToFit,
            exportCrop.isEmpty() ? 0 : exportCrop.width(),
            exportCrop.isEmpty() ? 0 : exportCrop.height()};
}

// Runs one request on a worker that was never moved to another thread. The lambda has no context
// object, so it runs in whichever thread emits. Because out is read as soon as requestImages
// returns, only a picture emitted during that call is captured; otherwise the null result fails
// the size check.
QImage deliver(RamPreviewWorker &worker, const QString &name, const QList<int> &p)
{
    QImage out;
    const QMetaObject::Connection c =
        QObject::connect(&worker, &RamPreviewWorker::finishedInThread,
                         [&out](const QImage &picture, const QList<QImage> &) { out = picture; });
    worker.requestImages({name}, 0, p, {});
    // Disconnects so that a later emission cannot write through the reference to the local out
    // after this function returns.
    QObject::disconnect(c);
    return out;
}

} // namespace

class TestPreviewFraming : public QObject
{
    Q_OBJECT

private slots:
    void keptPart_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QSize>("crop");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("kept");
        QTest::addColumn<bool>("cuts");
        // Centred cut: (1920-1280)/2 = 320 and (1080-720)/2 = 180.
        QTest::newRow("1080p cut to 720p")
            << int(Ov::ExportPolicyCropped) << QSize(1280, 720) << QSize(1920, 1080)
            << QRect(320, 180, 1280, 720) << true;
        QTest::newRow("crop and resize cuts alike")
            << int(Ov::ExportPolicyCroppedAndResized) << QSize(1280, 720) << QSize(1920, 1080)
            << QRect(320, 180, 1280, 720) << true;
        // Halving the odd differences truncates: 641/2 gives 320 and 361/2 gives 180, so one extra
        // pixel falls on the right and bottom.
        QTest::newRow("odd difference truncates")
            << int(Ov::ExportPolicyCropped) << QSize(1280, 720) << QSize(1921, 1081)
            << QRect(320, 180, 1280, 720) << true;
        // Only the width is cut. The height is larger than the picture, so the top is
        // (1080-1200)/2 = -60 and the kept rect reaches past the picture. It still counts as a
        // cut.
        QTest::newRow("narrower only") << int(Ov::ExportPolicyCropped) << QSize(800, 1200)
                                       << QSize(1920, 1080) << QRect(560, -60, 800, 1200) << true;
        // A crop larger than the picture gives negative offsets (-160, -120) and contains the
        // whole picture, so nothing is cut.
        QTest::newRow("larger pads") << int(Ov::ExportPolicyCropped) << QSize(640, 480)
                                     << QSize(320, 240) << QRect(-160, -120, 640, 480) << false;
        QTest::newRow("same size") << int(Ov::ExportPolicyCropped) << QSize(640, 480)
                                   << QSize(640, 480) << QRect(0, 0, 640, 480) << false;
        // The fit policies keep the whole picture whatever the crop says.
        QTest::newRow("fit by width keeps all")
            << int(Ov::ExportPolicyFitByWidth) << QSize(1280, 720) << QSize(1920, 1080)
            << QRect(0, 0, 1920, 1080) << false;
        QTest::newRow("fit by height keeps all")
            << int(Ov::ExportPolicyFitByHeight) << QSize(1280, 720) << QSize(1920, 1080)
            << QRect(0, 0, 1920, 1080) << false;
    }

    void keptPart()
    {
        QFETCH(int, policy);
        QFETCH(QSize, crop);
        QFETCH(QSize, picture);
        QFETCH(QRect, kept);
        QFETCH(bool, cuts);
        const QSize keptSize = ExportFraming::keptSize(policy, crop);
        QCOMPARE(ExportFraming::keptRect(picture, keptSize), kept);
        QCOMPARE(ExportFraming::cuts(picture, keptSize), cuts);
        // The live view marks the kept part only where the export leaves something out.
        const QRect mark = PaneLogic::exportCropMark(policy, crop.width(), crop.height(),
                                                     picture.width(), picture.height());
        // The pane's mark must be exactly the kept rect when something is cut, and an empty rect
        // otherwise.
        QCOMPARE(mark, cuts ? kept : QRect());

        // The export's canvas holds exactly the kept part of the picture.
        const QImage source = exporttest::ramps(picture.width(), picture.height());
        ExportPolicy::Settings s;
        s.policy = policy;
        s.crop = crop;
        // The target equals the crop, so shape() does not scale, and the canvas can be compared
        // with the kept rect pixel for pixel.
        s.target = crop;
        const ExportPolicy::Prepared out = ExportPolicy::shape(source, {}, s);
        QVERIFY(!out.image.isNull());
        // For the fit policies this test checks only that a canvas was produced. Its size is not
        // compared with the kept rect.
        if (policy == Ov::ExportPolicyFitByWidth || policy == Ov::ExportPolicyFitByHeight)
            return;
        QCOMPARE(out.image.size(), kept.size());
        // Where kept reaches outside the source (the "narrower only" and "larger pads" rows),
        // QImage::copy fills those parts with zeros, so the padding is compared as well.
        const QImage expected = source.copy(kept).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(exporttest::meanDifference(out.image, expected), 0.0);
    }

    void previewDeliversWhatTheExportWrites_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QSize>("crop");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<QSize>("shown");
        // Each shown size is the kept part fitted into the target. Here 1280x720 into 640x400
        // scales by min(0.5, 0.555) = 0.5, giving 640x360.
        QTest::newRow("1080p cut to 720p")
            << int(Ov::ExportPolicyCropped) << QSize(1280, 720) << QSize(1920, 1080)
            << QSize(640, 400) << QSize(640, 360);
        QTest::newRow("crop and resize")
            << int(Ov::ExportPolicyCroppedAndResized) << QSize(1280, 720) << QSize(1920, 1080)
            << QSize(640, 400) << QSize(640, 360);
        // 800x800 into 640x400 scales by 0.5, giving 400x400.
        QTest::newRow("square cut") << int(Ov::ExportPolicyCropped) << QSize(800, 800)
                                    << QSize(1920, 1080) << QSize(640, 400) << QSize(400, 400);
        // The fit may enlarge: 200x150 into 600x450 scales by 3.
        QTest::newRow("enlarged cut") << int(Ov::ExportPolicyCropped) << QSize(200, 150)
                                      << QSize(400, 300) << QSize(600, 450) << QSize(600, 450);
        // 640x480 into 640x400 scales by 400/480, so the width is 533.3 and is delivered as 533.
        QTest::newRow("padded") << int(Ov::ExportPolicyCropped) << QSize(640, 480)
                                << QSize(320, 240) << QSize(640, 400) << QSize(533, 400);
        // Nothing is cut, so the whole 1920x1080 is fitted: a scale of 1/3 gives 640x360.
        QTest::newRow("fit keeps all") << int(Ov::ExportPolicyFitByWidth) << QSize(1280, 720)
                                       << QSize(1920, 1080) << QSize(640, 400) << QSize(640, 360);
    }

    void previewDeliversWhatTheExportWrites()
    {
        QFETCH(int, policy);
        QFETCH(QSize, crop);
        QFETCH(QSize, picture);
        QFETCH(QSize, target);
        QFETCH(QSize, shown);
        zvtest::PreviewProject project;
        const QImage source = exporttest::ramps(picture.width(), picture.height(), 3);
        QVERIFY(source.save(project.captured(QStringLiteral("f.png"))));

        RamPreviewWorker worker;
        // The crop goes through the same PaneLogic call the live view uses, so the preview is fed
        // what the pane would send.
        const QSize exportCrop = PaneLogic::exportCrop(policy, crop.width(), crop.height());
        const QImage delivered =
            deliver(worker, QStringLiteral("f.png"), params(target, exportCrop));
        QCOMPARE(delivered.size(), shown);
        // The picture's own size still reads back whole.
        QCOMPARE(
            delivered.text(QStringLiteral("store")).split(u';').mid(2, 2),
            QStringList({QString::number(picture.width()), QString::number(picture.height())}));

        ExportPolicy::Settings s;
        s.policy = policy;
        s.crop = crop;
        s.target = crop;
        const ExportPolicy::Prepared out = ExportPolicy::shape(source, {}, s);
        // The export canvas is stretched to the delivered size. The aspect ratios differ at most
        // by the rounding of the shown size, such as 533 against 533.3.
        const QImage exported =
            out.image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double difference = exporttest::meanDifference(delivered, exported);
        // A mean difference of up to 2.0 allows for the different scaling paths of the loader and
        // of QImage::scaled.
        QVERIFY2(difference >= 0 && difference <= 2.0, qPrintable(QString::number(difference)));
        // Padding shows as the export writes it: transparent.
        if (!ExportFraming::keptRect(picture, exportCrop).isEmpty() &&
            !QRect(QPoint(), picture).contains(ExportFraming::keptRect(picture, exportCrop)))
            QCOMPARE(qAlpha(delivered.pixel(0, 0)), 0);

        // The check can tell: the whole picture at the same size is another picture wherever
        // the export cuts it.
        if (ExportFraming::cuts(picture, exportCrop)) {
            const QImage whole =
                source.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // Without this check, a loader that ignored the crop could still pass. The whole
            // picture at the same size must differ by more than 10 wherever the export cuts.
            QVERIFY(exporttest::meanDifference(whole, exported) > 10.0);
        }
    }
};

ZV_TEST_MAIN(TestPreviewFraming)
#include "tst_previewframing.moc"
