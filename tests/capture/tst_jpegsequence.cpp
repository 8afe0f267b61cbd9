// The JPEG sequence reader the file camera source uses: numbered like OpenCV's image-sequence
// source, decoded to the same pixels OpenCV's unchanged read gives, grey pictures as one channel.
#include "capture/jpegsequence.h"
#include "capturefixtures.h"
#include "imaging/jpegwriter.h"
#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

using namespace capturetest;

namespace
{

// Writes count 320x240 pictures numbered first to first+count-1, zero-padded to four digits,
// creating dir if needed. It returns the printf-style pattern naming them. For example, first 1
// and count 5 write 0001.jpg to 0005.jpg and return dir/%04d.jpg.
QString writeJpegs(const QString &dir, int first, int count, bool grey = false)
{
    QDir().mkpath(dir);
    for (int i = first; i < first + count; ++i) {
        QImage picture = markedPicture(320, 240, i);
        if (grey)
            picture = picture.convertToFormat(QImage::Format_Grayscale8);
        JpegWriter::write(picture, QStringLiteral("%1/%2.jpg").arg(dir).arg(i, 4, 10, QLatin1Char('0')), 90);
    }
    return dir + QStringLiteral("/%04d.jpg");
}

// Converts the path to the file system's 8-bit encoding, which both JpegSequence and
// cv::VideoCapture take as std::string.
std::string encoded(const QString &path) { return QFile::encodeName(path).toStdString(); }

} // namespace

class TestJpegSequence : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Every frame equals OpenCV's own read of the same sequence, in the same order and number.
    void framesMatchOpenCvsSequence_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<bool>("grey");
        QTest::newRow("from 0") << 0 << false;
        QTest::newRow("from 1") << 1 << false;
        QTest::newRow("grey") << 0 << true;
    }
    void framesMatchOpenCvsSequence()
    {
        QFETCH(int, first);
        QFETCH(bool, grey);
        // Each row writes into a subfolder named after its data tag, so one row's pictures never
        // fall inside another row's sequence.
        const QString pattern = writeJpegs(m_dir.filePath(QTest::currentDataTag()), first, 5, grey);
        JpegSequence ours;
        QVERIFY(ours.open(encoded(pattern)));
        // CAP_IMAGES makes OpenCV use its image-sequence backend for the pattern.
        cv::VideoCapture theirs(encoded(pattern), cv::CAP_IMAGES);
        QVERIFY(theirs.isOpened());
        int frames = 0;
        for (;;) {
            cv::Mat a, b;
            const bool gotOurs = ours.read(a);
            const bool gotTheirs = theirs.read(b);
            // Both readers must run out on the same call, so the frame counts agree.
            QCOMPARE(gotOurs, gotTheirs);
            if (!gotOurs)
                break;
            ++frames;
            QCOMPARE(a.type(), grey ? CV_8UC1 : CV_8UC3);
            QCOMPARE(a.size(), cv::Size(320, 240));
            // The image-sequence source may expand grey to three channels; compare the pixels.
            if (b.channels() != a.channels())
                cv::extractChannel(b, b, 0);
            // NORM_INF is the largest absolute difference over all elements. A bound of 1 allows
            // only one level of decoder rounding.
            QVERIFY(cv::norm(a, b, cv::NORM_INF) <= 1.0);
        }
        QCOMPARE(frames, 5);
    }

    void endsAtTheFirstMissingNumber()
    {
        const QString dir = m_dir.filePath("gap");
        const QString pattern = writeJpegs(dir, 0, 3);
        // Writes 0004 and 0005. The reader must still stop after 0002, because 0003 is absent.
        writeJpegs(dir, 4, 2); // 0003 is missing
        JpegSequence s;
        QVERIFY(s.open(encoded(pattern)));
        cv::Mat frame;
        for (int i = 0; i < 3; ++i)
            QVERIFY(s.read(frame));
        QVERIFY(!s.read(frame));
        // Reading past the last number also closes the sequence.
        QVERIFY(!s.isOpen());
    }

    void damagedPictureIsSkippedAndTheSequenceGoesOn()
    {
        const QString dir = m_dir.filePath("damaged");
        const QString pattern = writeJpegs(dir, 0, 3);
        QFile middle(dir + "/0001.jpg");
        QVERIFY(middle.open(QIODevice::WriteOnly));
        // The file keeps the JPEG start bytes and then plain text, so it looks like a JPEG until
        // it is decoded.
        middle.write("\xff\xd8\xff not really a picture");
        middle.close();
        JpegSequence s;
        QVERIFY(s.open(encoded(pattern)));
        cv::Mat frame;
        // The first read gives 0000, the second fails on the damaged 0001, and the third still
        // gives 0002 at full size.
        QVERIFY(s.read(frame));
        QVERIFY(!s.read(frame));
        QVERIFY(s.read(frame));
        QCOMPARE(frame.cols, 320);
    }

    void notAJpegSequence_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contents"); // of the first picture; empty: none
        QTest::newRow("PNG pictures") << "png" << QByteArray("\x89PNG\r\n\x1a\n", 8);
        QTest::newRow("no pictures") << "none" << QByteArray();
        // A zero-length 0000.jpg is written, whereas the "none" row writes no file at all.
        QTest::newRow("empty file") << "empty" << QByteArray("");
    }
    void notAJpegSequence()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        const QString dir = m_dir.filePath(name);
        QDir().mkpath(dir);
        if (name != QLatin1String("none")) {
            QFile f(dir + "/0000.jpg");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contents);
        }
        JpegSequence s;
        // Open refuses in every row, and a read afterwards fails too.
        QVERIFY(!s.open(encoded(dir + "/%04d.jpg")));
        cv::Mat frame;
        QVERIFY(!s.read(frame));
    }
};

ZV_TEST_MAIN(TestJpegSequence)
#include "tst_jpegsequence.moc"
