// The stored form: %g numbers in any locale, the compressed layout, the round trip, and stored
// text that is broken or hostile.
#include "guides/pathtext.h"
#include "guidesfixture.h"
#include "testsupport.h"

#include <QLocale>
#include <QtEndian>
#include <QtTest>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <zlib.h>

using zvguides::allFinite;
using zvguides::describe;

namespace {
// compressBound gives the largest possible output, compress2 at level 9 then writes the real
// length back into size, and the buffer is cut to that length.
QByteArray zlibDeflate(const QByteArray &text)
{
    uLongf size = compressBound(uLong(text.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &size,
              reinterpret_cast<const Bytef *>(text.constData()), uLong(text.size()), 9);
    out.truncate(qsizetype(size));
    return out;
}

// The layout matches the stored form: a four-byte big-endian count of text bytes, then the zlib
// stream.
QByteArray withCount(quint32 count, const QByteArray &stream)
{
    QByteArray out(4, '\0');
    qToBigEndian(count, out.data());
    return out + stream;
}

// A C locale whose decimal separator is a comma, compiled into a private folder (the machine
// need not have it generated), and Qt's default locale German, for the scope of the object.
class CommaLocale
{
public:
    // Qt's default locale is saved before it is changed, so the destructor can put it back.
    CommaLocale() : m_old(QLocale())
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    ~CommaLocale()
    {
        // The C numeric locale returns to "C", so later tests format with a decimal point.
        std::setlocale(LC_NUMERIC, "C");
        QLocale::setDefault(m_old);
    }
    // Builds the locale once; true when the C library then writes "1,5" for 1.5.
    static bool prepare(QString *why)
    {
        // The folder is static, so it lives until the process ends and the compiled locale stays
        // available to every later CommaLocale.
        static QTemporaryDir dir;
        QProcess localedef;
        // localedef compiles the de_DE source with UTF-8 encoding into the folder, under the name
        // setlocale later asks for.
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                         QStringLiteral("UTF-8"), dir.filePath(QStringLiteral("de_DE.UTF-8"))});
        // Only a run that does not finish is caught here. A run that finishes but fails shows up
        // in the "%g" check below.
        if (!localedef.waitForFinished(60000)) {
            *why = QStringLiteral("localedef did not run (package locales)");
            return false;
        }
        // LOCPATH points the C library at the private folder when setlocale looks up de_DE.UTF-8.
        qputenv("LOCPATH", QFile::encodeName(dir.path()));
        CommaLocale comma;
        char text[32];
        std::snprintf(text, sizeof text, "%g", 1.5);
        *why = QStringLiteral("the C library writes %1").arg(QString::fromLatin1(text));
        // The locale counts as ready only if "%g" of 1.5 really gives "1,5". Otherwise every
        // locale test would pass without exercising a decimal comma.
        return qstrcmp(text, "1,5") == 0;
    }

private:
    QLocale m_old;
};
} // namespace

class TestPathText : public QObject
{
    Q_OBJECT
private slots:
    // Without the comma locale, every test of the case fails with the reason given, instead of
    // passing untested.
    void initTestCase()
    {
        QString why;
        QVERIFY2(CommaLocale::prepare(&why), qPrintable(why));
    }

    // The expected texts follow %g with six significant digits: fixed notation from 1e-4 up to
    // below 1e6, exponent form outside that range, and no trailing zeros.
    void numbersInTheShortestForm_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 5.0 << "5";
        QTest::newRow("half") << 120.5 << "120.5";
        // 1234.5678 has eight significant digits and is rounded to six, giving 1234.57.
        QTest::newRow("six digits") << 1234.5678 << "1234.57";
        // 1.5e6 reaches 1e6, so it switches to exponent form with a two-digit exponent.
        QTest::newRow("exponent") << 1.5e6 << "1.5e+06";
        QTest::newRow("small") << 0.0001234 << "0.0001234";
        QTest::newRow("tiny") << 0.00001234 << "1.234e-05";
        QTest::newRow("negative") << -3.25 << "-3.25";
        // Formatting does not apply the lift to 5 that the point constructor does, so 2 is written
        // as 2.
        QTest::newRow("below the margin") << 2.0 << "2";
    }
    void numbersInTheShortestForm()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(PathText::formatNumber(value), text);
        // A locale with a decimal comma must not reach the comma-separated records.
        CommaLocale comma;
        QCOMPARE(PathText::formatNumber(value), text);
    }

    void recordsAreCommaSeparatedInAnyLocale()
    {
        CommaLocale comma;
        // unclamped keeps values below 5, such as the quadratic's trailing zeros, so the text
        // shows exactly what was given.
        const QList<MPathPoint> points{
            MPathPoint::unclamped(0, {10.5, 20.25, 5, 5, 5, 5}),
            MPathPoint::unclamped(2, {1234.5678, 2, 3, 4, 5, 6}),
            MPathPoint::unclamped(3, {1.5e6, 7, 8, 9, 0, 0})};
        // Each record is the kind and the six values joined by commas and ended by ';', including
        // the last one.
        QCOMPARE(PathText::records(points),
                 QByteArray("0,10.5,20.25,5,5,5,5;2,1234.57,2,3,4,5,6;3,1.5e+06,7,8,9,0,0;"));
        // The values read back come from the six-digit text, so 1234.5678 returns as 1234.57.
        const QList<MPathPoint> back = PathText::parse(PathText::records(points));
        QCOMPARE(describe(back), QStringList({"0:10.5,20.25,5,5,5,5", "2:1234.57,2,3,4,5,6",
                                              "3:1.5e+06,7,8,9,0,0"}));
    }

    // The stored value is base64 of a four-byte big-endian text length followed by zlib data of
    // the record text.
    void storedValueIsCountThenZlibInBase64()
    {
        const QList<MPathPoint> points{MPathPoint::unclamped(0, {10, 20, 5, 5, 5, 5}),
                                       MPathPoint::unclamped(1, {100, 200.5, 5, 5, 5, 5})};
        // The text is 16 + 20 = 36 bytes, so the count in front must read 36.
        const QByteArray text("0,10,20,5,5,5,5;1,100,200.5,5,5,5,5;");
        const QByteArray stored = QByteArray::fromBase64(PathText::encode(points).toLatin1());
        QVERIFY(stored.size() > 4);
        QCOMPARE(qFromBigEndian<quint32>(stored.constData()), quint32(text.size()));
        // The rest is a plain zlib stream of the text.
        QByteArray inflated(text.size() + 16, '\0');
        uLongf size = uLongf(inflated.size());
        QCOMPARE(uncompress(reinterpret_cast<Bytef *>(inflated.data()), &size,
                            reinterpret_cast<const Bytef *>(stored.constData() + 4),
                            uLong(stored.size() - 4)),
                 Z_OK);
        inflated.truncate(qsizetype(size));
        QCOMPARE(inflated, text);
        // And a stream written elsewhere reads back.
        QByteArray back;
        // PathText::uncompress must accept a stream made with zlib's own compress, not only one of
        // its own making.
        QVERIFY(PathText::uncompress(withCount(quint32(text.size()), zlibDeflate(text)), &back));
        QCOMPARE(back, text);
    }

    void roundTripKeepsSixDigits()
    {
        QList<MPathPoint> points;
        // Three hundred points cycle through kinds 0 to 3, with fractional, negative and tiny
        // values, and none is lifted to 5.
        for (int i = 0; i < 300; ++i)
            points.append(MPathPoint::unclamped(i % 4, {i * 1.1, i * 2.2, 3.14159265, -i * 0.5,
                                                        1e-3 * i, 640.0 - i}));
        QByteArray text;
        QVERIFY(PathText::uncompress(QByteArray::fromBase64(PathText::encode(points).toLatin1()),
                                     &text));
        const QList<MPathPoint> back = PathText::parse(text);
        // describe writes the same six-digit text, so the originals and the reloaded points
        // compare equal although the stored values lost digits.
        QCOMPARE(describe(back), describe(points));
        // 3.14159265 is stored and read back as 3.14159.
        QCOMPARE(back.at(7).v[2], 3.14159);
        // Read back once more, nothing changes: the stored text is a fixed point.
        QCOMPARE(PathText::records(back), text);
        // Each reloaded point is a new point with its own guid.
        QVERIFY(back.at(0).guid != back.at(1).guid);
    }

    // A damaged record is left out, never turned into a point of its own.
    void brokenRecords_data()
    {
        // refused counts rejected records. Empty records between ';' are skipped without being
        // counted.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("refused");
        QTest::newRow("empty") << QByteArray() << QStringList() << 0;
        QTest::newRow("only separators") << QByteArray(";;;") << QStringList() << 0;
        // A record needs a kind and six values, seven fields in all, so five values after the kind
        // are refused.
        QTest::newRow("six values") << QByteArray("1,10,20,30,40,50;") << QStringList() << 1;
        // The eight-field record is refused alone, and the valid record after it is still read.
        QTest::newRow("eight values")
            << QByteArray("1,1,2,3,4,5,6,7;2,1,2,3,4,5,6;") << QStringList{"2:1,2,3,4,5,6"} << 1;
        // The empty field is skipped, so "1,,10,…" counts as seven fields and is read.
        QTest::newRow("empty fields dropped")
            << QByteArray("1,,10,20,30,40,50,60;") << QStringList{"1:10,20,30,40,50,60"} << 0;
        // Reading does not apply the lift to 5, so values 0 stay 0.
        QTest::newRow("below the margin stays")
            << QByteArray("1,2,3,0,0,0,0;") << QStringList{"1:2,3,0,0,0,0"} << 0;
        QTest::newRow("bad double") << QByteArray("1,abc,20,30,40,50,60;") << QStringList() << 1;
        // NaN, infinities and 1e999, which overflows a double, make the whole record refused.
        QTest::newRow("not numbers")
            << QByteArray("1,nan,inf,-inf,1e999,50,60;") << QStringList() << 1;
        QTest::newRow("bad kind") << QByteArray("x,10,20,30,40,50,60;") << QStringList() << 1;
        // Kind 9 is refused here, though convertTo merely ignores an unknown target kind.
        QTest::newRow("unknown kind") << QByteArray("9,10,20,30,40,50,60;") << QStringList() << 1;
        // Finite values beyond the limit are not refused. They are pulled to ±CoordinateLimit,
        // written back as ±1e+07.
        QTest::newRow("out of range")
            << QByteArray("1,1e300,-1e300,0,0,0,0;") << QStringList{"1:1e+07,-1e+07,0,0,0,0"} << 0;
        // Reading ends at the zero byte, so the record after it is neither read nor refused.
        QTest::newRow("stops at zero byte")
            << QByteArray("1,10,20,0,0,0,0;") + '\0' + "2,1,1,1,1,1,1;"
            << QStringList{"1:10,20,0,0,0,0"} << 0;
        // A decimal comma splits 10,5 into two fields, which makes eight fields, and the record is
        // refused.
        QTest::newRow("comma decimals") << QByteArray("1,10,5,20,0,0,0,0;") << QStringList() << 1;
        // Each lone "x" is refused, so two are counted, while the empty record between them is
        // not.
        QTest::newRow("junk between points")
            << QByteArray("0,100,50,5,5,5,5;x;;x;1,200,60,5,5,5,5;")
            << QStringList{"0:100,50,5,5,5,5", "1:200,60,5,5,5,5"} << 2;
    }
    void brokenRecords()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, expected);
        QFETCH(int, refused);
        // read returns the points, a count of refused records and whether it stopped before the
        // end of the text.
        const PathText::ReadResult r = PathText::read(text);
        QCOMPARE(describe(r.points), expected);
        QCOMPARE(r.refused, refused);
        QVERIFY(!r.truncated);
        // readProblems is expected empty exactly when nothing was refused, because truncated is
        // false for every row here.
        QCOMPARE(PathText::readProblems(r).isEmpty(), refused == 0);
        QCOMPARE(describe(PathText::parse(text)), expected);
        QVERIFY(allFinite(r.points));
        // The point's anchor must come from the slots anchorIndex gives for its kind. id holds the
        // kind here.
        for (const MPathPoint &p : r.points)
            QCOMPARE(p.anchor(), QPointF(p.v[size_t(MPathPoint::anchorIndex(p.id))],
                                         p.v[size_t(MPathPoint::anchorIndex(p.id)) + 1]));
    }

    // Reading stops at a number of points and at a number of records looked at, whatever the
    // text still holds, and says so.
    void readingStopsAtItsLimits_data()
    {
        // maxPoints caps the points returned and maxRecords caps the records looked at. Reaching
        // either with text left sets truncated.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("maxPoints");
        QTest::addColumn<int>("maxRecords");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("refused");
        QTest::addColumn<bool>("truncated");
        const QByteArray point("1,10,10,5,5,5,5;");
        QTest::newRow("below the point limit")
            << point.repeated(10) << 10 << 100 << 10 << 0 << false;
        // The eleventh point is past the limit of ten, so ten are returned and truncated is set.
        QTest::newRow("past the point limit") << point.repeated(11) << 10 << 100 << 10 << 0 << true;
        // One hundred "x" records exactly reach the record limit with nothing left, so truncated
        // stays false.
        QTest::newRow("junk up to the record limit")
            << QByteArray(";x").repeated(100) << 10 << 100 << 0 << 100 << false;
        // Reading stops after the first hundred junk records, so only 100 are refused and
        // truncated is set.
        QTest::newRow("junk past the record limit")
            << QByteArray(";x").repeated(1000) << 10 << 100 << 0 << 100 << true;
        // Each repeat is one point and one junk record. The hundred-record limit is hit after 50
        // of each, with ten repeats still unread.
        QTest::newRow("points among junk")
            << (point + "x;").repeated(60) << 1000 << 100 << 50 << 50 << true;
        // A million points stop at the default MaxPoints long before the end of the text.
        QTest::newRow("default limits, a million points")
            << point.repeated(1000000) << PathText::MaxPoints << PathText::MaxRecords
            << PathText::MaxPoints << 0 << true;
    }
    void readingStopsAtItsLimits()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, maxPoints);
        QFETCH(int, maxRecords);
        QFETCH(int, points);
        QFETCH(int, refused);
        QFETCH(bool, truncated);
        const PathText::ReadResult r = PathText::read(text, maxPoints, maxRecords);
        QCOMPARE(int(r.points.size()), points);
        QCOMPARE(r.refused, refused);
        QCOMPARE(r.truncated, truncated);
        QCOMPARE(PathText::readProblems(r).isEmpty(), !truncated && refused == 0);
    }

    void brokenStreamsAreRefused_data()
    {
        const QByteArray text("1,10,20,0,0,0,0;");
        const QByteArray stream = zlibDeflate(text);
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("text");
        // Empty input counts as success with empty text, and so does a count of 0 with no stream
        // after it.
        QTest::newRow("nothing") << QByteArray() << true << QByteArray();
        QTest::newRow("empty text") << QByteArray(4, '\0') << true << QByteArray();
        // Fewer than four bytes cannot hold the count, so the read fails.
        QTest::newRow("short count") << QByteArray("\0\0", 2) << false << QByteArray();
        // A nonzero count with no stream after it fails.
        QTest::newRow("count without stream") << withCount(5, {}) << false << QByteArray();
        QTest::newRow("truncated stream") << withCount(16, stream.left(stream.size() - 3)) << false
                                          << QByteArray();
        QTest::newRow("garbage") << withCount(16, "not a zlib stream at all") << false
                                 << QByteArray();
        // The count in front is not trusted either way.
        QTest::newRow("count too large") << withCount(0xffffffffu, stream) << true << text;
        // A count far too large or too small still gives the full text, so the text length is not
        // taken from the count.
        QTest::newRow("count too small") << withCount(1, stream) << true << text;
    }
    void brokenStreamsAreRefused()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, ok);
        QFETCH(QByteArray, text);
        // out starts filled, so the test also checks that failure empties it and success replaces
        // it.
        QByteArray out("left over");
        QCOMPARE(PathText::uncompress(stored, &out), ok);
        QCOMPARE(out, text);
    }

    // Input that inflates past the size limit is refused whatever the count in front says.
    void streamLargerThanTheLimitIsRefused()
    {
        // 20 MiB of one character deflate to a few kilobytes.
        const QByteArray huge(20 * 1024 * 1024, 'a');
        // The count claims 16 bytes, but the stream inflates to 20 MiB.
        const QByteArray stored = withCount(16, zlibDeflate(huge));
        QVERIFY(stored.size() < 100 * 1024);
        QByteArray out;
        // After the refusal no partial text is left in out.
        QVERIFY(!PathText::uncompress(stored, &out));
        QVERIFY(out.isEmpty());
    }
};

ZV_TEST_MAIN_CORE(TestPathText)
#include "tst_pathtext.moc"
