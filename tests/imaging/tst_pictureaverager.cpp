// The mean of a run of pictures: exact 16-bit sums rounded once, every channel count a camera
// gives, a run started again by a picture of another shape, and unusable pictures refused.
#include "imaging/pictureaverager.h"

#include <QtTest>

#include <opencv2/core.hpp>

Q_DECLARE_METATYPE(QList<int>)

class TestPictureAverager : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives one value per picture, filling every pixel and channel, and the mean after
    // rounding the total once: 3/8 = 0.375 gives 0, 5/8 = 0.625 gives 1, 15 × 255 / 16 = 239.06
    // gives 239.
    void meanRoundedOnce_data()
    {
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("expected");
        // 7 / 4 = 1.75; a mean kept in 8 bits and rounded at each step drifts to 2 or 1 in
        // other orders, the sums do not.
        QTest::newRow("1,2,2,2") << QList<int>{1, 2, 2, 2} << 3 << 2;
        QTest::newRow("2,2,2,1") << QList<int>{2, 2, 2, 1} << 3 << 2;
        QTest::newRow("3 then seven zeros") << QList<int>{3, 0, 0, 0, 0, 0, 0, 0} << 1 << 0;
        QTest::newRow("5 then seven zeros") << QList<int>{5, 0, 0, 0, 0, 0, 0, 0} << 1 << 1;
        // Sixteen full-scale pictures overflow 8 bits twelve times over, never 16.
        QTest::newRow("sixteen at 255") << QList<int>(16, 255) << 4 << 255;
        QTest::newRow("fifteen 255 and a 0") << (QList<int>(15, 255) << 0) << 3 << 239;
        QTest::newRow("single picture") << QList<int>{77} << 3 << 77;
        QTest::newRow("1,1,1,2,2,2,2,2 (13/8)") << QList<int>{1, 1, 1, 2, 2, 2, 2, 2} << 1 << 2;
    }
    void meanRoundedOnce()
    {
        QFETCH(QList<int>, values);
        QFETCH(int, channels);
        QFETCH(int, expected);
        PictureAverager a;
        a.start(int(values.size()));
        QCOMPARE(a.wanted(), int(values.size()));
        for (int i = 0; i < values.size(); ++i) {
            // complete() stays false until the last wanted picture is in.
            QVERIFY(!a.complete());
            // Six rows by five columns, so the size checks below would catch a transposed result.
            const cv::Mat picture(6, 5, CV_8UC(channels), cv::Scalar::all(values.at(i)));
            QVERIFY(a.add(picture));
            QCOMPARE(a.added(), i + 1);
        }
        QVERIFY(a.complete());
        const cv::Mat mean = a.result();
        QCOMPARE(mean.type(), CV_8UC(channels));
        QCOMPARE(mean.cols, 5);
        QCOMPARE(mean.rows, 6);
        double lo = 0, hi = 0;
        // reshape(1) makes every channel its own column, so lo and hi both equal to the expected
        // value show that every pixel and channel holds it.
        cv::minMaxLoc(mean.reshape(1), &lo, &hi);
        QCOMPARE(int(lo), expected);
        QCOMPARE(int(hi), expected);
    }

    // Each pixel and channel is averaged on its own.
    void pixelsKeptApart()
    {
        PictureAverager a;
        a.start(2);
        cv::Mat first(2, 2, CV_8UC3, cv::Scalar(0, 100, 200));
        cv::Mat second(2, 2, CV_8UC3, cv::Scalar(10, 110, 250));
        first.at<cv::Vec3b>(1, 1) = cv::Vec3b(40, 41, 42);
        QVERIFY(a.add(first));
        QVERIFY(a.add(second));
        const cv::Mat mean = a.result();
        QCOMPARE(mean.at<cv::Vec3b>(0, 0), cv::Vec3b(5, 105, 225));
        // Pixel 1,1 differs in the first picture: (40+10)/2 = 25, (41+110)/2 = 75.5 rounds to 76,
        // and (42+250)/2 = 146.
        QCOMPARE(mean.at<cv::Vec3b>(1, 1), cv::Vec3b(25, 76, 146));
    }

    // With noise of deviation 12 about 128, averaging n independent pictures should divide the
    // deviation by √n, checked within 10%, while the mean stays within 1 of 128.
    void noiseFallsBySquareRoot()
    {
        // A fixed seed gives the same noise on every run.
        cv::RNG rng(43);
        for (int n : {2, 4, 8, 16}) {
            PictureAverager a;
            a.start(n);
            cv::Mat one;
            for (int i = 0; i < n; ++i) {
                cv::Mat noise(120, 160, CV_32FC1);
                rng.fill(noise, cv::RNG::NORMAL, 128.0, 12.0);
                cv::Mat picture;
                noise.convertTo(picture, CV_8U);
                if (i == 0)
                    one = picture;
                QVERIFY(a.add(picture));
            }
            cv::Scalar m1, s1, mn, sn;
            cv::meanStdDev(one, m1, s1);
            cv::meanStdDev(a.result(), mn, sn);
            const double ratio = s1[0] / sn[0];
            QVERIFY2(std::abs(ratio / std::sqrt(double(n)) - 1.0) < 0.1,
                     qPrintable(QStringLiteral("n %1: ratio %2").arg(n).arg(ratio)));
            QVERIFY(std::abs(mn[0] - 128.0) < 1.0);
        }
    }

    void otherShapeStartsAgain()
    {
        PictureAverager a;
        a.start(4);
        QVERIFY(a.add(cv::Mat(4, 4, CV_8UC3, cv::Scalar::all(10))));
        QVERIFY(a.add(cv::Mat(4, 4, CV_8UC3, cv::Scalar::all(20))));
        // A picture of another size is accepted and restarts the run with itself as the first
        // picture.
        QVERIFY(a.add(cv::Mat(8, 4, CV_8UC3, cv::Scalar::all(90))));
        QCOMPARE(a.added(), 1);
        // A change of channel count alone restarts the run too.
        QVERIFY(a.add(cv::Mat(8, 4, CV_8UC1, cv::Scalar::all(50))));
        QCOMPARE(a.added(), 1);
        QVERIFY(a.add(cv::Mat(8, 4, CV_8UC1, cv::Scalar::all(70))));
        const cv::Mat mean = a.result();
        QCOMPARE(mean.type(), CV_8UC1);
        // (50+70)/2 = 60: only the two single-channel pictures enter the mean.
        QCOMPARE(int(mean.at<uchar>(7, 3)), 60);
    }

    void unusablePicturesRefused()
    {
        PictureAverager a;
        a.start(2);
        QVERIFY(a.result().empty());
        QVERIFY(!a.add(cv::Mat()));
        // 16-bit depth and two channels are refused, though one, three and four channels pass in
        // meanRoundedOnce.
        QVERIFY(!a.add(cv::Mat(4, 4, CV_16UC3, cv::Scalar::all(1000))));
        QVERIFY(!a.add(cv::Mat(4, 4, CV_8UC2, cv::Scalar::all(1))));
        QCOMPARE(a.added(), 0);
        QVERIFY(a.result().empty());
    }

    void countsBounded()
    {
        PictureAverager a;
        // A count of 0 is raised to 1, and 1000 is lowered to kMaxPictures.
        a.start(0);
        QCOMPARE(a.wanted(), 1);
        a.start(1000);
        QCOMPARE(a.wanted(), PictureAverager::kMaxPictures);
        for (int c : {1, 2, 4, 8, 16})
            QVERIFY(PictureAverager::isChoice(c));
        // Of the values tried, only the powers of two from 1 to 16 are choices.
        for (int c : {-1, 0, 3, 5, 12, 32})
            QVERIFY(!PictureAverager::isChoice(c));
    }
};

QTEST_APPLESS_MAIN(TestPictureAverager)
#include "tst_pictureaverager.moc"
