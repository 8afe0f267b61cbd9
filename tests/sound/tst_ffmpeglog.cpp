// The FFmpeg libraries' log lines: into the "zv.ffmpeg" category, never onto the terminal, and
// the last error kept for the message of the code that called the library.
#include "sound/ffmpeglog.h"
#include "testsupport.h"

#include <QtTest>

extern "C" {
#include <libavutil/log.h>
}

namespace
{

struct Logged {
    QString category;
    QString text;
};
QList<Logged> logged;

void collect(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    logged.append({QString::fromLatin1(context.category), text});
}

} // namespace

class TestFfmpegLog : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        FfmpegLog::install();
        FfmpegLog::takeLastError();
        logged.clear();
    }

    void linesGoToTheCategory_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("kept");
        QTest::newRow("error, category on") << int(AV_LOG_ERROR) << true << true;
        QTest::newRow("warning, category on") << int(AV_LOG_WARNING) << true << false;
        QTest::newRow("debug chatter") << int(AV_LOG_DEBUG) << false << false;
    }
    void linesGoToTheCategory()
    {
        QFETCH(int, level);
        QFETCH(bool, shown);
        QFETCH(bool, kept);
        QLoggingCategory::setFilterRules(QStringLiteral("zv.ffmpeg.debug=true"));
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        av_log(nullptr, level, "Too many channels: %d\n", 9);
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(logged.size(), shown ? 1 : 0);
        if (shown) {
            QCOMPARE(logged.first().category, QStringLiteral("zv.ffmpeg"));
            QVERIFY2(logged.first().text.contains("Too many channels: 9"),
                     qPrintable(logged.first().text));
        }
        QCOMPARE(FfmpegLog::takeLastError(),
                 kept ? QStringLiteral("Too many channels: 9") : QString());
    }

    // With the category off (the default of the command line), nothing is printed, but the
    // error is still kept for the caller's message, without the library's object prefix.
    void errorsAreKeptWhenTheCategoryIsOff()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("zv.ffmpeg.debug=false"));
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        static const AVClass someClass = {"pcm_s16le", av_default_item_name, nullptr,
                                          LIBAVUTIL_VERSION_INT};
        const AVClass *object = &someClass;
        av_log(&object, AV_LOG_ERROR, "Too many channels\n");
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(logged.isEmpty());
        QCOMPARE(FfmpegLog::takeLastError(), QStringLiteral("Too many channels"));
        QCOMPARE(FfmpegLog::takeLastError(), QString());
    }
};

ZV_TEST_MAIN(TestFfmpegLog)
#include "tst_ffmpeglog.moc"
