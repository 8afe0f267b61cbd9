// Whether a camera's file is whole: its bytes against the size the camera declared, a JPEG from
// its start to its end marker (padding after it allowed), the per-file size limit, and the words
// the status line gets for each refusal.
#include "capture/downloadcheck.h"
#include "testsupport.h"

#include <QtTest>

// Registers the Verdict enum with Qt's meta-type system, so it can be a QTest data column and pass
// through QFETCH and QCOMPARE.
Q_DECLARE_METATYPE(DownloadCheck::Verdict)

namespace
{

// The per-file limit given to every check and message call: 1024 * 1024 = 1,048,576 bytes. The
// last data row sends exactly one byte more than this.
constexpr qint64 kLimit = 1024 * 1024;

// Builds size bytes of filler that open with the JPEG start marker FF D8 and close with the end
// marker FF D9. Size must be at least 4, or the two markers overlap or fall out of range.
QByteArray jpegLike(int size)
{
    QByteArray b(size, 'x');
    b[0] = char(0xFF);
    b[1] = char(0xD8);
    b[size - 2] = char(0xFF);
    b[size - 1] = char(0xD9);
    return b;
}

} // namespace

class TestDownloadCheck : public QObject
{
    Q_OBJECT

private slots:
    void verdicts_data()
    {
        using V = DownloadCheck::Verdict;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("declared");
        QTest::addColumn<bool>("jpeg");
        QTest::addColumn<V>("verdict");
        // One 10,000-byte picture serves most rows. Its left(6000) keeps the start marker but
        // loses the end marker.
        const QByteArray whole = jpegLike(10000);
        QTest::newRow("whole JPEG as declared") << whole << qint64(10000) << true << V::Whole;
        QTest::newRow("JPEG with padding after its end")
            << whole + QByteArray(300, '\0') << qint64(10300) << true << V::Whole;
        QTest::newRow("JPEG without a declared size") << whole << qint64(-1) << true << V::Whole;
        // A declared 4 GB is far over kLimit, so the row expects TooLarge rather than Short, even
        // though only 10,000 bytes arrived.
        QTest::newRow("cut short: declared 4 GB, 10 KB sent")
            << whole << 4ll * 1024 * 1024 * 1024 << true << V::TooLarge;
        QTest::newRow("cut short: fewer bytes than declared")
            << whole << qint64(20000) << true << V::Short;
        QTest::newRow("more bytes than declared") << whole << qint64(5000) << true << V::Long;
        QTest::newRow("JPEG without its end marker")
            << whole.left(6000) << qint64(6000) << true << V::NotWholeJpeg;
        QTest::newRow("not a JPEG at all")
            << QByteArray(5000, 'r') << qint64(5000) << true << V::NotWholeJpeg;
        // With jpeg false no markers are looked for. The same 5000 'r' bytes are Whole here but
        // NotWholeJpeg in the row above.
        QTest::newRow("RAW of its declared size")
            << QByteArray(5000, 'r') << qint64(5000) << false << V::Whole;
        QTest::newRow("RAW cut short")
            << QByteArray(4000, 'r') << qint64(5000) << false << V::Short;
        // 1,048,577 bytes with no declared size (-1): the bytes alone go over the limit.
        QTest::newRow("over the per-file limit")
            << QByteArray(int(kLimit + 1), 'r') << qint64(-1) << false << V::TooLarge;
    }
    void verdicts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, declared);
        QFETCH(bool, jpeg);
        QFETCH(DownloadCheck::Verdict, verdict);
        QCOMPARE(DownloadCheck::check(bytes, declared, jpeg, kLimit), verdict);
        // The message is built from the expected verdict, not from what check returned.
        const QString message =
            DownloadCheck::message(verdict, QStringLiteral("DSC_0001.JPG"), kLimit);
        // A message is empty exactly when the verdict is Whole, and every refusal's message names
        // the file.
        QCOMPARE(message.isEmpty(), verdict == DownloadCheck::Verdict::Whole);
        if (!message.isEmpty())
            QVERIFY2(message.contains(QStringLiteral("DSC_0001.JPG")), qPrintable(message));
    }

    // A hostile camera's 254-character name does not flood the status line.
    void longNamesAreShortened()
    {
        const QString name = QString(250, QLatin1Char('L')) + QStringLiteral(".JPG");
        const QString message = DownloadCheck::message(DownloadCheck::Verdict::Short, name, kLimit);
        QVERIFY2(message.size() < 200, qPrintable(message));
        QVERIFY(message.contains(QStringLiteral(".JPG")));
    }
};

ZV_TEST_MAIN_CORE(TestDownloadCheck)
#include "tst_downloadcheck.moc"
