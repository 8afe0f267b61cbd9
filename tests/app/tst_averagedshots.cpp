// Averaged shots on the real window: a file camera whose pictures carry known, independent
// noise; a shot averaging N pictures lowers the noise's standard deviation by sqrt(N) and keeps
// the mean; the live view shows how far the shot is; N presses in a row still give N frames of
// their own; the choice is made in the capture pane and kept in the project file.
#include "capturefixture.h"
#include "project/projectfile.h"
#include "qmlgate.h"
#include "testsupport.h"

#include <QSignalSpy>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

namespace
{

constexpr int kDistinct = 48; // distinct noisy pictures; more than a shot ever averages
constexpr double kNoise = 10.0;
constexpr double kLevel = 128.0;

struct Stats {
    double mean = 0, sigma = 0;
};

Stats stats(const cv::Mat &picture)
{
    cv::Scalar m, s;
    cv::meanStdDev(picture.reshape(1), m, s);
    return {m[0], s[0]};
}

// Pictures of one grey level with Gaussian noise, new noise in every picture and channel,
// looped by links to 6000 pictures. Returns the mean statistics of the distinct pictures.
Stats makeNoisyCamera(const QString &dir, QSize size)
{
    const QString pictures = dir + QStringLiteral("/pictures");
    QDir().mkpath(pictures);
    cv::RNG rng(2024);
    Stats sum;
    for (int n = 1; n <= kDistinct; ++n) {
        cv::Mat noise(size.height(), size.width(), CV_32FC3);
        rng.fill(noise, cv::RNG::NORMAL, kLevel, kNoise);
        cv::Mat picture;
        noise.convertTo(picture, CV_8UC3);
        cv::imwrite(QFile::encodeName(
                        QStringLiteral("%1/%2.png").arg(pictures).arg(n, 4, 10, QLatin1Char('0')))
                        .toStdString(),
                    picture);
        const Stats s = stats(picture);
        sum.mean += s.mean / kDistinct;
        sum.sigma += s.sigma / kDistinct;
    }
    for (int i = 1; i <= 6000; ++i)
        QFile::link(QStringLiteral("%1/%2.png")
                        .arg(pictures)
                        .arg((i - 1) % kDistinct + 1, 4, 10, QLatin1Char('0')),
                    QStringLiteral("%1/%2.png").arg(dir).arg(i, 4, 10, QLatin1Char('0')));
    const QString source = dir + QStringLiteral("/%04d.png");
    CommandLine::setActiveCameraSource(source);
    qputenv("ZOETRIX_CAMERA_SOURCE", QFile::encodeName(source));
    return sum;
}

} // namespace

class TestAveragedShots : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    Stats m_source;
    std::unique_ptr<zvtest::QmlWarningCollector> m_collector;
    std::unique_ptr<MainWindow> m_w;
    WebcamGlobal *g() { return m_w->global(); }
    FramesModel *f() { return m_w->framesModel(); }

    cv::Mat shotPicture(int row)
    {
        const QString name = f()->get(row).value(QStringLiteral("capFull")).toString();
        return cv::imread(QFile::encodeName(m_w->capFullDirPath() + name).toStdString(),
                          cv::IMREAD_UNCHANGED);
    }
    bool choose(int pictures)
    {
        if (!capfix::find(*m_w, QStringLiteral("averagePictures%1").arg(pictures))->isVisible() &&
            !capfix::click(*m_w, "capmodesButton"))
            return false;
        return capfix::click(*m_w, QStringLiteral("averagePictures%1").arg(pictures)) &&
               g()->averagePictures() == pictures;
    }

private slots:
    void initTestCase()
    {
        Startup::registerQmlTypes();
        QVERIFY(m_dir.isValid());
        m_source = makeNoisyCamera(m_dir.path() + QStringLiteral("/camera"), QSize(320, 240));
        QVERIFY(std::abs(m_source.sigma - kNoise) < 0.5);
        m_collector = std::make_unique<zvtest::QmlWarningCollector>();
        m_w = capfix::openWindow(uifix::makeProject(m_dir.path(), "average", 0, false));
        QVERIFY(m_w);
        m_collector->watch(m_w->engine());
        QVERIFY(capfix::connectCamera(*m_w));
        f()->setCaptureMode(Ov::CaptureModeAppend);
        f()->setShootMultipleFrames(0);
        QVERIFY(capfix::find(*m_w, "averagePictures1"));
        QCOMPARE(g()->averagePictures(), 1);
    }
    void cleanupTestCase()
    {
        if (m_w)
            capfix::disconnectCamera(*m_w);
        m_w.reset();
    }
    void init() { QTRY_VERIFY_WITH_TIMEOUT(g()->shotsInProgress() == 0, 30000); }
    void cleanup()
    {
        QVERIFY2(m_collector->warnings().isEmpty(),
                 qPrintable(m_collector->warnings().join(u'\n')));
    }

    void noiseFallsBySquareRootOfCount_data()
    {
        QTest::addColumn<int>("pictures");
        for (int n : {1, 2, 4, 8, 16})
            QTest::addRow("average %d", n) << n;
    }
    void noiseFallsBySquareRootOfCount()
    {
        QFETCH(int, pictures);
        QVERIFY(choose(pictures));
        QSignalSpy done(g(), &WebcamGlobal::averagingDoneChanged);
        QList<int> cue; // what the live view's cue showed, picture by picture
        connect(g(), &WebcamGlobal::averagingDoneChanged, this, [&] {
            if (g()->averagingTotal() == pictures &&
                capfix::find(*m_w, "averagingCue")->isVisible())
                cue << g()->averagingDone();
        });
        const int before = f()->framesCount();
        uifix::key(*m_w, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(f()->framesCount(), before + 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(g()->shotsInProgress(), 0, 20000);
        disconnect(g(), &WebcamGlobal::averagingDoneChanged, this, nullptr);
        QCOMPARE(g()->averagingTotal(), 0);
        QVERIFY(!capfix::find(*m_w, "averagingCue")->isVisible());
        QList<int> counted;
        for (int i = 1; i <= pictures && pictures > 1; ++i)
            counted << i;
        QCOMPARE(cue, counted);

        const cv::Mat shot = shotPicture(before);
        QCOMPARE(shot.cols, 320);
        QCOMPARE(shot.rows, 240);
        const Stats s = stats(shot);
        const double expected = m_source.sigma / std::sqrt(double(pictures));
        QVERIFY2(std::abs(s.sigma / expected - 1.0) <= 0.1,
                 qPrintable(QStringLiteral("sigma %1, expected %2").arg(s.sigma).arg(expected)));
        QVERIFY2(std::abs(s.mean - m_source.mean) <= 1.0,
                 qPrintable(QStringLiteral("mean %1, source %2").arg(s.mean).arg(m_source.mean)));
    }

    // Presses made while an averaged shot takes its pictures wait their turn: each becomes a
    // frame of its own, averaged from pictures of its own.
    void pressesWhileAveragingAreKept()
    {
        QVERIFY(choose(4));
        const int before = f()->framesCount();
        for (int i = 0; i < 4; ++i)
            capfix::keyWithoutWaiting(*m_w, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(f()->framesCount(), before + 4, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(g()->shotsInProgress(), 0, 20000);
        QList<cv::Mat> shots;
        for (int i = 0; i < 4; ++i) {
            shots << shotPicture(before + i);
            QVERIFY(!shots.last().empty());
            const double sigma = stats(shots.last()).sigma;
            QVERIFY2(std::abs(sigma / (m_source.sigma / 2.0) - 1.0) <= 0.1,
                     qPrintable(QString::number(sigma)));
            for (int j = 0; j < i; ++j)
                QVERIFY2(cv::norm(shots.at(i), shots.at(j), cv::NORM_L1) > 0,
                         qPrintable(QStringLiteral("shots %1 and %2 are the same").arg(j).arg(i)));
        }
    }

    void choiceKeptInProjectFile()
    {
        QVERIFY(choose(8));
        QVERIFY(m_w->saveProjectXmlFile(Ov::SaveProject));
        auto stored = [&] {
            QFile file(m_w->projPath());
            ProjectFile::Document doc;
            if (!file.open(QIODevice::ReadOnly) || !ProjectFile::read(&file, doc).ok)
                return -1;
            return doc.settings.averagePictures;
        };
        QTRY_COMPARE_WITH_TIMEOUT(stored(), 8, 10000);
        // A value no one can choose is not taken.
        g()->setAveragePictures(5);
        QCOMPARE(g()->averagePictures(), 8);
        QVERIFY(choose(1));
    }
};

QTEST_MAIN(TestAveragedShots)
#include "tst_averagedshots.moc"
