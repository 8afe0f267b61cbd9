// One picture file into the project: what is stored under which name, the thumbnail, and every
// failure as a message.
#include "core/ov.h"
#include "dngfixture.h"
#include "import/pictureimporter.h"
#include "imaging/rawdecoder.h"
#include "importfixtures.h"
#include "picturefixtures.h"
#include "testsupport.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

using namespace zvimport;

namespace
{
// A fixed stamp makes every stored name predictable, so the tests can compare full paths.
const QString Stamp = QStringLiteral("240101120000");

// The content folder is always given with a trailing slash, because expected paths are built by
// plain concatenation; the default target stores into "cap", while ReferenceImages stores into
// "ref".
PictureImporter::Settings settings(const QString &content, int target = Ov::CapturedImages)
{
    PictureImporter::Settings s;
    s.contentDir = content;
    s.target = target;
    s.stamp = Stamp;
    return s;
}

// Joins every message text so that a failed check prints all of them.
QString messages(const PictureImporter::Outcome &o)
{
    QStringList out;
    for (const auto &m : o.messages)
        out << m.text;
    return out.join(QLatin1Char('\n'));
}

// A stand-in for a RAW reader: the "RAW" files of these tests are PNG pictures.
bool pngAsRaw(const QString &path, const QString &, const PictureImporter::RawSettings &,
              QImage *out, QString *error)
{
    // The format is forced to png because the files carry a ".cr2" suffix that would mislead the
    // reader's guess.
    QImageReader r(path, "png");
    if (!r.read(out)) {
        *error = r.errorString();
        return false;
    }
    return true;
}
} // namespace

class TestPictureImporter : public QObject
{
    Q_OBJECT

private slots:
    // Index 2 becomes "000002" in both the full and the thumbnail name; the source lies outside
    // the content folder, so the result is not inProject.
    void jpegIsCopiedWholeWithAThumbnail()
    {
        QTemporaryDir dir;
        const QString content = dir.filePath("p_files/");
        const QByteArray source = encoded(twoTone(640, 480), "jpeg", 95);
        QVERIFY(writeBytes(dir.filePath("in/a.jpg"), source));

        const PictureImporter importer(settings(content));
        const auto o = importer.importFile(dir.filePath("in/a.jpg"), 2);
        QCOMPARE(o.kind, PictureImporter::Outcome::Imported);
        QVERIFY2(o.messages.isEmpty(), qPrintable(messages(o)));
        QCOMPARE(o.fullPath, content + "cap/frame_norm_000002_240101120000.jpg");
        QCOMPARE(o.thumbPath, content + "cap/tmb/frame_mini_000002_240101120000.jpg");
        // Byte for byte: no second lossy encode.
        QCOMPARE(readBytes(o.fullPath), source);
        QCOMPARE(o.record.value("capFull").toString(),
                 QStringLiteral("frame_norm_000002_240101120000.jpg"));
        QCOMPARE(o.record.value("capTumb").toString(),
                 QStringLiteral("frame_mini_000002_240101120000.jpg"));
        QCOMPARE(o.record.value("capfullmiss").toBool(), false);
        QCOMPARE(o.record.value("static").toInt(), -1);
        QVERIFY(!o.inProject);

        const QImage thumb(o.thumbPath);
        // 640 x 480 fits 90 x 60 at min(90/640, 60/480) = 0.125, giving 80 x 60.
        QCOMPARE(thumb.size(), QSize(80, 60)); // 4:3 kept inside 90 x 60
        // Sampled well away from the colour boundary at x = 40, so scaling blur cannot decide the
        // check.
        const QColor left = thumb.pixelColor(10, 30), right = thumb.pixelColor(70, 30);
        QVERIFY2(left.red() > 200 && left.blue() < 60, qPrintable(left.name()));
        QVERIFY2(right.blue() > 200 && right.red() < 60, qPrintable(right.name()));
    }

    // Each row names the source file, its real encoding and the suffix expected on the stored
    // copy; jfif is renamed to jpg, while the case of "PNG" is kept.
    void storedSuffixAndContent_data()
    {
        QTest::addColumn<QString>("sourceName");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QString>("storedSuffix");
        QTest::newRow("jfif stored as jpg") << "a.jfif" << QByteArray("jpeg") << "jpg";
        QTest::newRow("PNG keeps its suffix") << "a.PNG" << QByteArray("png") << "PNG";
        QTest::newRow("png") << "a.png" << QByteArray("png") << "png";
        QTest::newRow("jpeg") << "a.jpeg" << QByteArray("jpeg") << "jpeg";
        QTest::newRow("webp") << "a.webp" << QByteArray("webp") << "webp";
    }
    void storedSuffixAndContent()
    {
        QFETCH(QString, sourceName);
        QFETCH(QByteArray, format);
        QFETCH(QString, storedSuffix);
        QTemporaryDir dir;
        const QByteArray source = encoded(twoTone(120, 60), format.constData(), 90);
        QVERIFY(!source.isEmpty());
        QVERIFY(writeBytes(dir.filePath(sourceName), source));
        const PictureImporter importer(settings(dir.filePath("c/")));
        const auto o = importer.importFile(dir.filePath(sourceName), 0);
        QCOMPARE(o.kind, PictureImporter::Outcome::Imported);
        QCOMPARE(QFileInfo(o.fullPath).suffix(), storedSuffix);
        QCOMPARE(readBytes(o.fullPath), source);
        // 120 x 60 fits 90 x 60 at min(0.75, 1.0), giving 90 x 45.
        QCOMPARE(QImage(o.thumbPath).size(), QSize(90, 45));
    }

    // A PNG body under a ".jpg" name is not copied byte for byte; it is re-encoded as JPEG to
    // agree with its suffix, and its size is kept.
    void contentThatIsNotWhatTheSuffixSaysIsStoredInTheSuffixFormat()
    {
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath("really_png.jpg"), encoded(twoTone(40, 30), "png")));
        const PictureImporter importer(settings(dir.filePath("c/")));
        const auto o = importer.importFile(dir.filePath("really_png.jpg"), 0);
        QCOMPARE(o.kind, PictureImporter::Outcome::Imported);
        QCOMPARE(QImageReader(o.fullPath).format(), QByteArray("jpeg"));
        QCOMPARE(QImage(o.fullPath).size(), QSize(40, 30));
    }

    // "%1" in a message stands for the full source path and is filled in by the test; the damaged
    // row keeps only the first 60 bytes of a PNG.
    void failuresAreMessagesAndStoreNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "" << QByteArray()
                                 << "does not exists, is not a file or is not readable";
        QTest::newRow("text named png") << "notes.png" << QByteArray("just some text")
                                        << "Unable to load image because of error: '";
        QTest::newRow("damaged png")
            << "broken.png" << encoded(twoTone(64, 64), "png").left(60) << "Cannot load '";
        // A few hundred bytes whose header declares 900 megapixels: refused from the header,
        // saying why, before gigabytes are allocated.
        QTest::newRow("jpeg declaring 30000 x 30000")
            << "bomb.jpg" << zvtest::pictureFixtureBytes("jpeg_bomb_30000.jpg")
            << "Cannot load '%1': the picture is 30000 x 30000 pixels";
        QTest::newRow("png declaring 30000 x 30000")
            << "bomb.png" << zvtest::pictureFixtureBytes("png_bomb_30000.png")
            << "Cannot load '%1': the picture is 30000 x 30000 pixels";
    }
    void failuresAreMessagesAndStoreNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // The "missing" row writes nothing, so "gone.png" never exists.
        const QString path = dir.filePath(name.isEmpty() ? QStringLiteral("gone.png") : name);
        if (!name.isEmpty())
            QVERIFY(!content.isEmpty() && writeBytes(path, content));
        if (message.contains(QLatin1String("%1")))
            message = message.arg(path);
        const PictureImporter importer(settings(dir.filePath("c/")));
        const auto o = importer.importFile(path, 0);
        QCOMPARE(o.kind, PictureImporter::Outcome::Skipped);
        QVERIFY(o.record.isEmpty());
        QCOMPARE(o.messages.size(), 1);
        QCOMPARE(o.messages.first().level, int(Ov::Error));
        QVERIFY2(o.messages.first().text.contains(message), qPrintable(o.messages.first().text));
        // The "Unable" message is checked only for the reader's error text, so it alone is not
        // required to contain the path.
        if (!message.startsWith("Unable")) // that text names the reader's error only
            QVERIFY2(o.messages.first().text.contains(path), qPrintable(o.messages.first().text));
        // QDir gives an empty list for a folder that does not exist, so this holds whether "cap"
        // was never made or was left empty.
        const QDir cap(dir.filePath("c/cap"));
        QVERIFY(cap.entryList(QDir::Files).isEmpty());
    }

    // The fixtures are JPEGs in ink colour spaces; they must be copied unchanged, and their
    // thumbnails must still show red on the left and blue on the right.
    void inkJpegIsImported_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("CMYK") << "cmyk.jpg";
        QTest::newRow("YCCK") << "ycck.jpg";
    }
    void inkJpegIsImported()
    {
        QFETCH(QString, fixture);
        QTemporaryDir dir;
        const QByteArray source = zvtest::pictureFixtureBytes(fixture);
        QVERIFY(!source.isEmpty());
        QVERIFY(writeBytes(dir.filePath("print.jpg"), source));
        const PictureImporter importer(settings(dir.filePath("c/")));
        const auto o = importer.importFile(dir.filePath("print.jpg"), 0);
        QVERIFY2(o.messages.isEmpty(), qPrintable(messages(o)));
        QCOMPARE(o.kind, PictureImporter::Outcome::Imported);
        QCOMPARE(readBytes(o.fullPath), source);
        const QImage thumb(o.thumbPath);
        // The 90 x 45 size means the fixture is twice as wide as it is high; the samples at x = 20
        // and x = 70 sit on either side of the middle at 45.
        QCOMPARE(thumb.size(), QSize(90, 45));
        const QColor left = thumb.pixelColor(20, 22), right = thumb.pixelColor(70, 22);
        QVERIFY2(left.red() > 200 && left.blue() < 60, qPrintable(left.name()));
        QVERIFY2(right.blue() > 200 && right.red() < 60, qPrintable(right.name()));
    }

    void cameraRawIsDevelopedIntoTheProject()
    {
        // Without the RAW library there is no developer to test, so the test is skipped rather
        // than failed.
        if (!RawDecoder::available())
            QSKIP("built without the RAW library");
        QTemporaryDir dir;
        const QString content = dir.filePath("c/");
        QVERIFY(zvtest::writeDng(dir.filePath("in/IMG_5.cr2"), 96, 64));
        const auto o =
            PictureImporter(settings(content)).importFile(dir.filePath("in/IMG_5.cr2"), 4);
        QVERIFY2(o.kind == PictureImporter::Outcome::Imported, qPrintable(messages(o)));
        QCOMPARE(o.fullPath, content + "cap/frame_norm_000004_240101120000.jpg");
        const QImage full(o.fullPath);
        QCOMPARE(full.size(), QSize(96, 64));
        // The left side must be more than 60 grey levels brighter than the right, so a blank or
        // mirrored development fails.
        QVERIFY(qGray(full.pixel(10, 32)) > qGray(full.pixel(86, 32)) + 60);
        // The untouched RAW source is kept under "cap/raw" with the frame's base name and its own
        // suffix.
        QCOMPARE(readBytes(content + "cap/raw/frame_norm_000004_240101120000.cr2"),
                 readBytes(dir.filePath("in/IMG_5.cr2")));
        // 96 x 64 and 90 x 60 share the scale factor 0.9375, so the thumbnail fills the whole box.
        QCOMPARE(QImage(o.thumbPath).size(), QSize(90, 60));
    }

    // With no rawLoader set and TIFF bytes in the file, development fails; the message names the
    // reader's error and the supported formats, and no "raw" folder is created.
    void rawThatCannotBeDevelopedSaysWhy()
    {
        QTemporaryDir dir;
        // A CR2 starts as a TIFF file: the TIFF reader must not be taken for a RAW developer.
        QVERIFY(writeBytes(dir.filePath("IMG_1.cr2"), encoded(twoTone(32, 32), "tiff")));
        const PictureImporter importer(settings(dir.filePath("c/")));
        const auto o = importer.importFile(dir.filePath("IMG_1.cr2"), 0);
        QCOMPARE(o.kind, PictureImporter::Outcome::Skipped);
        QCOMPARE(o.messages.size(), 1);
        const QString text = o.messages.first().text;
        QVERIFY2(text.startsWith("Unable to load image because of error: '"), qPrintable(text));
        QVERIFY2(text.contains("'. Supported image formats are: "), qPrintable(text));
        QVERIFY2(text.contains("png") && text.contains("jpeg"), qPrintable(text));
        QVERIFY(!QFileInfo::exists(dir.filePath("c/cap/raw")));
    }

    // The injected loader develops the PNG bytes; the stored frame is a JPEG, and the original
    // bytes go beside it under "raw".
    void rawIsStoredAsJpegWithItsSourceBeside()
    {
        QTemporaryDir dir;
        const QString content = dir.filePath("c/");
        const QByteArray raw = encoded(twoTone(100, 50), "png");
        QVERIFY(writeBytes(dir.filePath("in/IMG_7.cr2"), raw));
        PictureImporter::Settings s = settings(content);
        s.rawLoader = pngAsRaw;
        const PictureImporter importer(s);
        const auto o = importer.importFile(dir.filePath("in/IMG_7.cr2"), 0);
        QCOMPARE(o.kind, PictureImporter::Outcome::Imported);
        QCOMPARE(o.fullPath, content + "cap/frame_norm_000000_240101120000.jpg");
        QCOMPARE(QImageReader(o.fullPath).format(), QByteArray("jpeg"));
        const QString rawCopy = content + "cap/raw/frame_norm_000000_240101120000.cr2";
        QCOMPARE(readBytes(rawCopy), raw);
        QCOMPARE(PictureImporter::findRawForFrame(content + "cap/",
                                                  o.record.value("capFull").toString()),
                 rawCopy);

        // Developing it again writes over its own picture and stays the same frame.
        const auto again = importer.importFile(rawCopy, 5);
        QCOMPARE(again.kind, PictureImporter::Outcome::Imported);
        QVERIFY(again.inProject);
        QCOMPARE(again.fullPath, o.fullPath);
        QCOMPARE(readBytes(rawCopy), raw);
    }

    // When several RAW copies share a base name, ".raw" wins over ".cr2" and ".crw" wins over
    // both; an unknown or empty frame name gives an empty string.
    void findRawForFrame()
    {
        QTemporaryDir dir;
        const QString cap = dir.filePath("cap/");
        QVERIFY(writeBytes(cap + "raw/a.cr2", "cr2"));
        QCOMPARE(PictureImporter::findRawForFrame(cap, "a.jpg"), cap + "raw/a.cr2");
        QVERIFY(writeBytes(cap + "raw/a.raw", "raw"));
        QCOMPARE(PictureImporter::findRawForFrame(cap, "a.jpg"), cap + "raw/a.raw");
        QVERIFY(writeBytes(cap + "raw/a.crw", "crw"));
        QCOMPARE(PictureImporter::findRawForFrame(cap, "a.jpg"), cap + "raw/a.crw");
        QCOMPARE(PictureImporter::findRawForFrame(cap, "b.jpg"), QString());
        QCOMPARE(PictureImporter::findRawForFrame(cap, QString()), QString());
        QVERIFY(writeBytes(dir.filePath("raw/x.cr2"), "outside"));
        // A name that climbs out with ".." gives nothing, even though a matching "raw/x.cr2"
        // exists next to the cap folder.
        QCOMPARE(PictureImporter::findRawForFrame(cap, "../x.jpg"), QString());
    }

    // Two imports in the same second (or an import beside a capture) make the same names; the
    // second must never write over the picture of the first.
    void sameSecondImportsNeverOverwrite()
    {
        QTemporaryDir dir;
        const QString content = dir.filePath("c/");
        const QByteArray first = encoded(twoTone(60, 40), "jpeg", 90);
        const QByteArray second = encoded(twoTone(40, 60), "jpeg", 90);
        QVERIFY(writeBytes(dir.filePath("one.jpg"), first));
        QVERIFY(writeBytes(dir.filePath("two.jpg"), second));
        // Two importers with the same stamp and the same index both aim at one name; the second
        // must pick another free one.
        const auto a = PictureImporter(settings(content)).importFile(dir.filePath("one.jpg"), 0);
        const auto b = PictureImporter(settings(content)).importFile(dir.filePath("two.jpg"), 0);
        QCOMPARE(a.kind, PictureImporter::Outcome::Imported);
        QCOMPARE(b.kind, PictureImporter::Outcome::Imported);
        QVERIFY(a.fullPath != b.fullPath);
        QVERIFY(a.thumbPath != b.thumbPath);
        QCOMPARE(readBytes(a.fullPath), first);
        QCOMPARE(readBytes(b.fullPath), second);
        // 60 x 40 is enlarged by 1.5 to fill 90 x 60, while 40 x 60 already fits at factor 1.0;
        // the different sizes show that neither thumbnail replaced the other.
        QCOMPARE(QImage(a.thumbPath).size(), QSize(90, 60));
        QCOMPARE(QImage(b.thumbPath).size(), QSize(40, 60));
        // The record must hold the name actually chosen, not the name first computed.
        QCOMPARE(b.record.value("capFull").toString(), QFileInfo(b.fullPath).fileName());
    }

    // A file already inside the cap folder is recorded under its own name and not copied; the
    // thumbnail goes to "tmb", a folder that QDir::Files does not list.
    void pictureAlreadyInTheProjectKeepsItsName()
    {
        QTemporaryDir dir;
        const QString content = dir.filePath("c/");
        const QByteArray bytes = encoded(twoTone(60, 40), "png");
        QVERIFY(writeBytes(content + "cap/mine.png", bytes));
        const auto o = PictureImporter(settings(content)).importFile(content + "cap/mine.png", 3);
        QCOMPARE(o.kind, PictureImporter::Outcome::Imported);
        QVERIFY(o.inProject);
        QCOMPARE(o.record.value("capFull").toString(), QStringLiteral("mine.png"));
        QCOMPARE(readBytes(content + "cap/mine.png"), bytes);
        QCOMPARE(QDir(content + "cap").entryList(QDir::Files), QStringList{"mine.png"});
    }

    // The reference target writes to "ref" and records "ref…" keys only; with no target the import
    // is Fatal, before any file is written.
    void referenceTargetAndUnknownTarget()
    {
        QTemporaryDir dir;
        const QString content = dir.filePath("c/");
        QVERIFY(writeBytes(dir.filePath("a.png"), encoded(twoTone(30, 20), "png")));
        const auto r = PictureImporter(settings(content, Ov::ReferenceImages))
                           .importFile(dir.filePath("a.png"), 1);
        QCOMPARE(r.kind, PictureImporter::Outcome::Imported);
        QCOMPARE(r.fullPath, content + "ref/frame_norm_000001_240101120000.png");
        QCOMPARE(r.record.value("refFull").toString(),
                 QStringLiteral("frame_norm_000001_240101120000.png"));
        QCOMPARE(r.record.value("refTumb").toString(),
                 QStringLiteral("frame_mini_000001_240101120000.jpg"));
        QCOMPARE(r.record.value("reffullmiss").toBool(), false);
        QVERIFY(!r.record.contains("capFull"));

        const auto bad =
            PictureImporter(settings(content, Ov::NoTarget)).importFile(dir.filePath("a.png"), 0);
        QCOMPARE(bad.kind, PictureImporter::Outcome::Fatal);
        QCOMPARE(bad.messages.size(), 1);
        QCOMPARE(bad.messages.first().text,
                 QStringLiteral("Creating thumbs: Target dir is not specified"));
    }

    // A plain file named "tmb" prevents the thumbnail folder from being created; the import is
    // skipped, and the full picture already copied is removed, so only "tmb" remains.
    void thumbnailThatCannotBeWrittenIsReportedAndTakesTheCopyBack()
    {
        QTemporaryDir dir;
        const QString content = dir.filePath("c/");
        QVERIFY(writeBytes(content + "cap/tmb", "a file where the folder should be"));
        QVERIFY(writeBytes(dir.filePath("a.png"), encoded(twoTone(30, 20), "png")));
        const auto o = PictureImporter(settings(content)).importFile(dir.filePath("a.png"), 0);
        QCOMPARE(o.kind, PictureImporter::Outcome::Skipped);
        QCOMPARE(o.messages.size(), 1);
        QVERIFY2(o.messages.first().text.contains("thumbnail"),
                 qPrintable(o.messages.first().text));
        QCOMPARE(QDir(content + "cap").entryList(QDir::Files), QStringList{"tmb"});
    }
};

ZV_TEST_MAIN(TestPictureImporter)
#include "tst_pictureimporter.moc"
