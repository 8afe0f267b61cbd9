// What the window says when an export ends, for each kind and each way it can end.
#include "app/exportreport.h"
#include "core/ov.h"

#include <QtTest>

// Each row gives describe() a job's kind, the number of frames written, whether it succeeded, and
// where and why. It then checks the text, level and path that the window is given.
class TestExportReport : public QObject
{
    Q_OBJECT
private slots:
    void describe_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("written");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("path");
        // On success, the text names the number of frames and the destination, and the destination
        // is also returned as the path.
        QTest::newRow("animation written")
            << int(Ov::RenderVideo) << 12 << true << "/p/video/a.webp"
            << ""
            << "Animation of 12 frames written to /p/video/a.webp" << int(Ov::Info)
            << "/p/video/a.webp";
        QTest::newRow("sequence written") << int(Ov::ExportFrames) << 5 << true << "/out"
                                          << ""
                                          << "5 frames exported to /out" << int(Ov::Info) << "/out";
        QTest::newRow("video written")
            << int(Ov::ExportVideo) << 7 << true << "/p/video/v.mp4"
            << ""
            << "Video of 7 frames written to /p/video/v.mp4" << int(Ov::Info) << "/p/video/v.mp4";
        // A job can succeed with zero frames written. That is reported as a warning with no path,
        // even though a destination was given.
        QTest::newRow("nothing to export")
            << int(Ov::ExportFrames) << 0 << true << "/out"
            << ""
            << "Nothing was exported: the range holds no frame to export" << int(Ov::Warning) << "";
        // When a failed job gives a reason, the text is that reason word for word and no frame
        // count is added, even though 3 were written.
        QTest::newRow("animation failed, the job said why")
            << int(Ov::RenderVideo) << 3 << false << ""
            << "Encoder error: disk full"
            << "Encoder error: disk full" << int(Ov::Error) << "";
        // With no reason and nothing written, a fixed sentence for the kind of job is used
        // instead.
        QTest::newRow("animation failed silently")
            << int(Ov::RenderVideo) << 0 << false << ""
            << ""
            << "The animation was not made" << int(Ov::Error) << "";
        // A partial sequence is an error but still returns its folder as the path. The text joins
        // the frame count to the reason after "not all:".
        QTest::newRow("sequence partly written")
            << int(Ov::ExportFrames) << 2 << false << "/out"
            << "1 of 3 images could not be written"
            << "2 frames exported to /out, not all: 1 of 3 images could not be written"
            << int(Ov::Error) << "/out";
        // When nothing was written, a failure gives no path, even though the job named a folder.
        QTest::newRow("sequence refused") << int(Ov::ExportFrames) << 0 << false << "/p/cap"
                                          << "Refused"
                                          << "Refused" << int(Ov::Error) << "";
    }
    void describe()
    {
        QFETCH(int, kind);
        QFETCH(int, written);
        QFETCH(bool, succeeded);
        QFETCH(QString, where);
        QFETCH(QString, why);
        QFETCH(QString, text);
        QFETCH(int, level);
        QFETCH(QString, path);
        // Every row's kind must count as an export, otherwise describe() would be checked on a job
        // the window does not report.
        QVERIFY(ExportReport::reports(kind));
        const ExportReport::Said said =
            ExportReport::describe({kind, written, succeeded, where, why});
        QCOMPARE(said.text, text);
        QCOMPARE(said.level, level);
        QCOMPARE(said.path, path);
        // In every row, ok is true exactly when the level is Info, so a warning is not ok.
        QCOMPARE(said.ok, level == int(Ov::Info));
    }

    // Thumbnail generation, RAW updates and the empty job are not reported as exports.
    void otherJobsAreNotExports()
    {
        QVERIFY(!ExportReport::reports(Ov::GenThumbnails));
        QVERIFY(!ExportReport::reports(Ov::UpdateFromRAWs));
        QVERIFY(!ExportReport::reports(Ov::NoJob));
    }
};

// No window is created here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestExportReport)
#include "tst_exportreport.moc"
