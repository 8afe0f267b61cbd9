// The command line's export options: what parses, and the message for what does not.
#include "core/commandline.h"
#include "testsupport.h"

#include <QtTest>

using Action = CommandLine::Action;

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void exports()
    {
        // Both value forms are accepted, "--quality=40" as well as a value in the next argument,
        // and options may follow the two export paths.
        const CommandLine w = CommandLine::parse({"prog", "--export-webp", "a.zoxx", "b.webp", "--fps", "12.5",
                                                  "--quality=40", "--size", "640x480", "--range", "3-9"});
        QCOMPARE(w.action, Action::ExportWebp);
        QCOMPARE(w.exportJob.project, QStringLiteral("a.zoxx"));
        QCOMPARE(w.exportJob.output, QStringLiteral("b.webp"));
        QCOMPARE(w.exportJob.fps, 12.5);
        QCOMPARE(w.exportJob.quality, 40);
        QCOMPARE(w.exportJob.size, QSize(640, 480));
        QCOMPARE(w.exportJob.rangeStart, 3);
        QCOMPARE(w.exportJob.rangeEnd, 9);
        // With no --format given the format stays at -1.
        QCOMPARE(w.exportJob.format, -1);

        // Options may also come before the export switch; the format name is matched regardless of
        // case, since "TIFF" here and "jpeg" below both parse.
        const CommandLine s = CommandLine::parse({"prog", "--format", "TIFF", "--export-sequence", "p.zoxx", "out"});
        QCOMPARE(s.action, Action::ExportSequence);
        QCOMPARE(s.exportJob.format, 2);
        // Options left out keep their defaults: fps 0, quality -1, an invalid size and a range
        // start of -1.
        QCOMPARE(s.exportJob.fps, 0.0);
        QCOMPARE(s.exportJob.quality, -1);
        QVERIFY(!s.exportJob.size.isValid());
        QCOMPARE(s.exportJob.rangeStart, -1);

        QCOMPARE(CommandLine::parse({"prog", "--export-sequence", "p.zoxx", "o", "--format", "jpeg"}).exportJob.format, 1);
        QCOMPARE(CommandLine::parse({"prog", "--export-sequence", "p.zoxx", "o", "--format", "bmp"}).exportJob.format, 4);
        // A range whose start and end are equal is accepted, so a single frame can be exported.
        QCOMPARE(CommandLine::parse({"prog", "--export-sequence", "p.zoxx", "o", "--range", "4-4"}).exportJob.rangeEnd, 4);
        // Rates keep two decimals, as the timeline keeps them.
        QCOMPARE(CommandLine::parse({"prog", "--export-webp", "p.zoxx", "o", "--fps", "23.976"}).exportJob.fps, 23.97);
        // 0.01 and 1000 are the accepted bounds; the rows "fps below two decimals" (0.009) and
        // "fps above 1000" (1000.5) are refused.
        QCOMPARE(CommandLine::parse({"prog", "--export-webp", "p.zoxx", "o", "--fps", "0.01"}).exportJob.fps, 0.01);
        QCOMPARE(CommandLine::parse({"prog", "--export-webp", "p.zoxx", "o", "--fps", "1000"}).exportJob.fps, 1000.0);
        // A video's quality is checked on its format's scale once the format is known: here it
        // is only kept as given.
        const CommandLine v = CommandLine::parse({"prog", "--export-video", "p.zoxx", "o.gif", "--quality", "300", "--no-sound"});
        QCOMPARE(v.action, Action::ExportVideo);
        // The value 300 is kept as both a number and its text, to be checked later against the
        // scale of the video's format.
        QCOMPARE(v.exportJob.quality, 300);
        QCOMPARE(v.exportJob.qualityText, QStringLiteral("300"));
        QVERIFY(v.exportJob.noSound);
        // A quality that is not a number is not an error for a video: the number stays -1 and the
        // text is kept, whereas the same text for a picture sequence is refused.
        const CommandLine bad = CommandLine::parse({"prog", "--export-video", "p.zoxx", "o.mp4", "--quality", "abc"});
        QCOMPARE(bad.action, Action::ExportVideo);
        QCOMPARE(bad.exportJob.quality, -1);
        QCOMPARE(bad.exportJob.qualityText, QStringLiteral("abc"));
        // noSound is false unless --no-sound is given.
        QVERIFY(!CommandLine::parse({"prog", "--export-video", "p.zoxx", "o.mp4"}).exportJob.noSound);
        // Opening a project is untouched.
        QCOMPARE(CommandLine::parse({"prog", "p.zoxx"}).action, Action::Run);
    }

    // Each row gives the arguments after the program name and a fragment the resulting error text
    // must contain.
    void mistakes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing output") << QStringList{"--export-webp", "a.zoxx"} << "needs a project file and an output";
        QTest::newRow("two exports") << QStringList{"--export-webp", "a", "b", "--export-sequence", "a", "c"} << "Only one export";
        QTest::newRow("zero fps") << QStringList{"--export-webp", "a", "b", "--fps", "0"} << "--fps needs";
        QTest::newRow("fps not a number") << QStringList{"--export-webp", "a", "b", "--fps", "fast"} << "--fps needs";
        QTest::newRow("fps missing") << QStringList{"--export-webp", "a", "b", "--fps"} << "--fps needs";
        // A rate that rounds to zero at two decimals is refused like an explicit zero.
        QTest::newRow("fps rounds to nothing") << QStringList{"--export-webp", "a", "b", "--fps", "1e-300"} << "--fps needs";
        QTest::newRow("fps below two decimals") << QStringList{"--export-webp", "a", "b", "--fps", "0.009"} << "--fps needs";
        QTest::newRow("fps above 1000") << QStringList{"--export-webp", "a", "b", "--fps", "1000.5"} << "--fps needs";
        QTest::newRow("fps infinite") << QStringList{"--export-webp", "a", "b", "--fps", "inf"} << "--fps needs";
        QTest::newRow("quality 101") << QStringList{"--export-webp", "a", "b", "--quality", "101"} << "--quality needs";
        QTest::newRow("quality not a number") << QStringList{"--export-sequence", "a", "b", "--quality", "abc"} << "from 0 to 100";
        QTest::newRow("quality negative") << QStringList{"--export-webp", "a", "b", "--quality", "-5"} << "from 0 to 100";
        QTest::newRow("--no-sound without a video") << QStringList{"--export-webp", "a", "b", "--no-sound"} << "--no-sound goes with --export-video";
        QTest::newRow("size without x") << QStringList{"--export-webp", "a", "b", "--size", "640"} << "--size needs";
        QTest::newRow("size zero") << QStringList{"--export-webp", "a", "b", "--size", "0x480"} << "--size needs";
        QTest::newRow("range backwards") << QStringList{"--export-webp", "a", "b", "--range", "9-3"} << "--range needs";
        // "-1-3" cannot be read as a start and an end that are both zero or more, so it is
        // refused.
        QTest::newRow("range negative") << QStringList{"--export-webp", "a", "b", "--range", "-1-3"} << "--range needs";
        QTest::newRow("unknown format") << QStringList{"--export-sequence", "a", "b", "--format", "gif"} << "Unknown picture format";
        QTest::newRow("format for webp") << QStringList{"--export-webp", "a", "b", "--format", "png"} << "--format goes with";
        QTest::newRow("option without export") << QStringList{"--fps", "12"} << "go with --export-webp";
        // A project path given next to an export is refused rather than opened.
        QTest::newRow("project besides an export") << QStringList{"x.zoxx", "--export-webp", "a", "b"} << "not as a file to open";
    }
    void mistakes()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // The program name is prepended here because parse treats the first argument as the
        // program.
        const CommandLine cl = CommandLine::parse(QStringList{"prog"} + args);
        QCOMPARE(cl.action, Action::Error);
        // On failure the whole error text is printed, which shows what the parser said instead.
        QVERIFY2(cl.error.contains(message), qPrintable(cl.error));
    }
};

ZV_TEST_MAIN_CORE(TestCommandLine)
#include "tst_commandline.moc"
