// The rules of picture import without a job: sequence masks, listing order, the pictures a
// clipboard or a drop carries, stored suffixes and file names.
#include "import/pictureimport.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
// Creates the parent folders first, so a path inside a subfolder that does not exist yet, such as
// "my shots/", can be written; the default content makes every file non-empty.
void touch(const QString &path, const QByteArray &content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(content);
}
} // namespace

class TestPictureImport : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a base name without suffix with the expected filter mask: a digit run becomes
    // '*', separators and marks around it fold into that same '*' ("shot-0001" gives "shot*", but
    // the underscore of "IMG_0123" stays), and a name without digits gets an empty mask.
    void nameMask_data()
    {
        QTest::addColumn<QString>("baseName");
        QTest::addColumn<QString>("mask");
        QTest::newRow("dash and number") << "shot-0001"
                                         << "shot*";
        QTest::newRow("number inside") << "IMG 0001 final"
                                       << "IMG*final";
        QTest::newRow("underscore kept") << "IMG_0123"
                                         << "IMG_*";
        QTest::newRow("only digits") << "0001"
                                     << "*";
        QTest::newRow("leading number") << "001_take"
                                        << "*_take";
        QTest::newRow("marks become gaps") << "a#1@b"
                                           << "a*b";
        QTest::newRow("inner runs collapse") << "a 1 - 2 b"
                                             << "a*b";
        QTest::newRow("no digit: no mask") << "holiday"
                                           << "";
        // Brackets would start a character class in a wildcard filter, so each is expected to turn
        // into '?', which still matches the bracket itself.
        QTest::newRow("filter brackets neutralised") << "take[1]"
                                                     << "take?*?";
    }
    void nameMask()
    {
        QFETCH(QString, baseName);
        QFETCH(QString, mask);
        QCOMPARE(PictureImport::nameMask(baseName), mask);
    }

    // Forty files are created in random order; picking one must return the whole run sorted by its
    // number, so "shot-2" precedes "shot-10" and the creation order plays no part.
    void sequenceIsInNameOrderWhateverTheCreationOrder()
    {
        QTemporaryDir dir;
        QStringList expected;
        for (int i = 1; i <= 40; ++i)
            expected << dir.filePath(QStringLiteral("shot-%1.png").arg(i));
        QStringList order = expected;
        // Fisher–Yates shuffle: for i from 39 down to 1 the item is swapped with one at a random
        // index in 0..i; bounded(i + 1) excludes i + 1, so i itself can stay in place.
        for (qsizetype i = order.size() - 1; i > 0; --i)
            order.swapItemsAt(i, QRandomGenerator::global()->bounded(i + 1));
        for (const QString &p : order)
            touch(p);
        // Not part of the sequence: other suffix, other stem, a folder.
        touch(dir.filePath("shot-7.jpg"));
        touch(dir.filePath("take-1.png"));
        // A folder whose name matches the mask must be left out, so the listing has to take files
        // only.
        QDir(dir.path()).mkdir("shot-99.png");

        // "shot-17" gives the mask "shot*" plus the suffix png, so shot-7.jpg and take-1.png fall
        // outside it.
        QCOMPARE(PictureImport::sequenceOf(dir.filePath("shot-17.png")), expected);
    }

    // "holiday" has no digit, so its mask is empty and no sequence is built: "holiday2.png" is not
    // added even though it exists.
    void pickedFileWithoutDigitsStandsAlone()
    {
        QTemporaryDir dir;
        touch(dir.filePath("holiday.png"));
        touch(dir.filePath("holiday2.png"));
        QCOMPARE(PictureImport::sequenceOf(dir.filePath("holiday.png")),
                 QStringList{dir.filePath("holiday.png")});
    }

    // The mask is written with ".jpg" yet also matches "IMG_2.JPG", and the numeric order (2
    // before 10) holds across the two spellings of the suffix.
    void suffixCaseOfTheSequenceIsIgnored()
    {
        QTemporaryDir dir;
        touch(dir.filePath("IMG_2.JPG"));
        touch(dir.filePath("IMG_10.jpg"));
        QCOMPARE(PictureImport::listMatching(dir.path(), "IMG_*.jpg"),
                 (QStringList{dir.filePath("IMG_2.JPG"), dir.filePath("IMG_10.jpg")}));
    }

    // Web and resource URLs, a text file, a missing file and a folder named like a picture are all
    // dropped; the result keeps first-seen order and lists the repeated hash path once.
    void clipboardKeepsOnlyLocalPictures()
    {
        QTemporaryDir dir;
        const QString spaced = dir.filePath("my shots/frame 1%.png");
        const QString hash = dir.filePath("b#2.jpg");
        touch(spaced);
        touch(hash);
        touch(dir.filePath("notes.txt"));
        QDir(dir.path()).mkdir("folder.png");

        QList<QUrl> urls{QUrl(QStringLiteral("https://example.org/a.png")),
                         QUrl(QStringLiteral("http://example.org/b.jpg")),
                         QUrl::fromLocalFile(dir.filePath("notes.txt")),
                         QUrl::fromLocalFile(hash),
                         QUrl::fromLocalFile(dir.filePath("missing.png")),
                         QUrl::fromLocalFile(dir.filePath("folder.png")),
                         QUrl(QStringLiteral("qrc:/images/empty_96.png"))};
        // As a file manager puts it on the clipboard: percent-escaped, three slashes.
        const QUrl escaped(QStringLiteral("file://") +
                           QString::fromLatin1(QUrl::toPercentEncoding(spaced, "/")));
        // Checks that the URL really carries the escaped space, so the test cannot pass on a plain
        // path; the '%' in the file name is escaped too and must decode back to the exact path.
        QVERIFY(escaped.toString(QUrl::FullyEncoded).contains("%20"));
        urls << escaped << QUrl::fromLocalFile(hash); // repeated

        QCOMPARE(PictureImport::localPictures(urls), (QStringList{hash, spaced}));
    }

    // RAW suffixes and jfif are expected to become "jpg" whatever their case; every other accepted
    // suffix is kept with its own case.
    void storedSuffix_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("stored");
        QTest::newRow("jfif") << "jfif"
                              << "jpg";
        QTest::newRow("JFIF") << "JFIF"
                              << "jpg";
        QTest::newRow("cr2") << "cr2"
                             << "jpg";
        QTest::newRow("CRW") << "CRW"
                             << "jpg";
        QTest::newRow("PNG kept") << "PNG"
                                  << "PNG";
        QTest::newRow("jpeg kept") << "jpeg"
                                   << "jpeg";
        QTest::newRow("webp kept") << "webp"
                                   << "webp";
    }
    void storedSuffix()
    {
        QFETCH(QString, source);
        QFETCH(QString, stored);
        QCOMPARE(PictureImport::storedSuffix(source), stored);
    }

    // The pattern list starts with a space and matches suffixes without regard to case; "raw" is
    // not a RAW suffix here, although findRawForFrame does find ".raw" copies.
    void acceptedSuffixes()
    {
        QCOMPARE(PictureImport::patternList(),
                 QStringLiteral(" *.png *.jpg *.jpeg *.webp *.crw *.cr2 *.jfif"));
        QVERIFY(PictureImport::isAcceptedSuffix("JPG"));
        QVERIFY(!PictureImport::isAcceptedSuffix("txt"));
        QVERIFY(!PictureImport::isAcceptedSuffix(""));
        QVERIFY(PictureImport::isRawSuffix("CR2"));
        QVERIFY(!PictureImport::isRawSuffix("raw"));
    }

    void names()
    {
        // The index is padded to six digits; 1234567 keeps only its last six, giving "234567".
        QCOMPARE(PictureImport::fullName(3, "240101120000", "png"),
                 QStringLiteral("frame_norm_000003_240101120000.png"));
        QCOMPARE(PictureImport::fullName(1234567, "240101120000", "jpg"),
                 QStringLiteral("frame_norm_234567_240101120000.jpg"));
        // Thumbnails are always named with ".jpg", whatever the suffix of the full picture.
        QCOMPARE(PictureImport::thumbName(0, "240101120000"),
                 QStringLiteral("frame_mini_000000_240101120000.jpg"));
        // The box is 90 x 60 times the factor, cut down to whole pixels: 1.33 gives 119.7 x 79.8,
        // which becomes 119 x 79.
        QCOMPARE(PictureImport::thumbnailBox(1.0), QSize(90, 60));
        QCOMPARE(PictureImport::thumbnailBox(1.5), QSize(135, 90));
        QCOMPARE(PictureImport::thumbnailBox(1.33), QSize(119, 79));
    }

    // When the name is taken, "_N" goes before the suffix, N counting from 1 past each taken name;
    // a folder path that ends with a slash gives the same result.
    void freeNameNeverPointsAtAnExistingFile()
    {
        QTemporaryDir dir;
        QCOMPARE(PictureImport::freeName(dir.path(), "a.png"), QStringLiteral("a.png"));
        touch(dir.filePath("a.png"));
        touch(dir.filePath("a_1.png"));
        QCOMPARE(PictureImport::freeName(dir.path() + "/", "a.png"), QStringLiteral("a_2.png"));
        touch(dir.filePath("noext"));
        QCOMPARE(PictureImport::freeName(dir.path(), "noext"), QStringLiteral("noext_1"));
    }
};

ZV_TEST_MAIN_CORE(TestPictureImport)
#include "tst_pictureimport.moc"
