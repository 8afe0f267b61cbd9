// The loader behind the preview, driven directly: geometry and the stored text, the disk cache
// (reduced copies of large pictures, exact names, freshness against the source, one size variant
// per picture, nothing written outside its folder, not even through a link), the memory budget
// and its accounting, the clearing rules, the reports that end every request, and hostile or
// unusual pictures (headers declaring huge sizes, CMYK JPEGs).
#include "core/ov.h"
#include "picturefixtures.h"
#include "preview/diskcachestamp.h"
#include "preview/previewproxies.h"
#include "preview/previewrequest.h"
#include "preview/rampreviewworker.h"
#include "previewfixture.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using zvtest::PreviewProject;

namespace
{

// Builds the ten-value request list the worker takes: crop width and height in places two and
// three, the processed flag fifth, the folder sixth, the target size seventh and eighth, the force
// flag ninth and the scale policy last. The 12000 crop default is larger than any picture these
// tests write, so by default the crop does not limit the result.
QList<int> params(int targetW, int targetH, int cropW = 12000, int cropH = 12000,
                  bool processed = false, int folder = 1, bool force = false,
                  int policy = Ov::ScaleToFit)
{
    return {1, cropW, cropH, 0, processed ? 1 : 0, folder, targetW, targetH, force ? 1 : 0, policy};
}

// What one request produced, gathered from the worker's signals while ask waits on it.
struct Delivery {
    QImage picture;
    QList<QImage> layers;
    QStringList order; // signal names in the order they came
};

// Runs one request and returns everything the worker reported during it. It relies on
// requestImages emitting its signals before it returns; a report sent later would never reach the
// returned Delivery.
Delivery ask(RamPreviewWorker &worker, const QStringList &names, const QList<int> &p,
             const QVariantMap &settings = {}, qreal scale = 0)
{
    Delivery d;
    // A connection to a functor with no context object is a direct one, so the lambda runs inside
    // the emitting call and can write into the local d.
    QMetaObject::Connection a = QObject::connect(&worker, &RamPreviewWorker::finishedInThread,
                                                 [&d](const QImage &pic, const QList<QImage> &l) {
                                                     d.picture = pic;
                                                     d.layers = l;
                                                     d.order << QStringLiteral("finished");
                                                 });
    QMetaObject::Connection b =
        QObject::connect(&worker, &RamPreviewWorker::setCaching, [&d](bool on) {
            // setCaching(true) is logged as "caching" and setCaching(false) as "idle", so a test
            // can assert the whole sequence, e.g. caching, finished, idle.
            d.order << (on ? QStringLiteral("caching") : QStringLiteral("idle"));
        });
    worker.requestImages(names, scale, p, settings);
    // Both connections must go before d leaves scope; otherwise a later request on the same worker
    // would write into a destroyed local.
    QObject::disconnect(a);
    QObject::disconnect(b);
    return d;
}

// Single-name form: the request has no layers beyond the main picture.
Delivery ask(RamPreviewWorker &worker, const QString &name, const QList<int> &p,
             const QVariantMap &settings = {}, qreal scale = 0)
{
    return ask(worker, QStringList{name}, p, settings, scale);
}

// Memory cache keys reduced to their base names and sorted, with duplicates kept, so one picture
// cached at two geometries shows up twice (see the c.png case below).
QStringList baseKeys(const RamPreviewWorker &worker)
{
    QStringList out;
    for (const QString &k : worker.cacheKeys())
        out << PreviewRequest::baseKeyOf(k);
    out.sort();
    return out;
}

// Every file below `root` with a digest of its content: what a test compares to prove nothing
// was written or deleted there.
QStringList snapshot(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // A file that cannot be opened is hashed as empty bytes, so it still appears in the
        // listing rather than vanishing from the comparison.
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        out << f.fileName() + QLatin1Char(' ') +
                   QString::fromLatin1(
                       QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    }
    out.sort();
    return out;
}

// Returns empty bytes when the file cannot be opened, which DiskCacheStamp::read then has to cope
// with; the tests assert the stamp is non-empty right after.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte was written; a short write counts as failure.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Sorted paths without contents; used where only the presence or absence of files matters.
QStringList allFiles(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

} // namespace

// Every test uses its own PreviewProject and worker, so cache files and memory entries from one
// test do not affect the next; the only shared state is the static disk-cache switch and
// PreviewProxies.
class TestRamPreviewWorker : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function, so every test starts with the disk cache switched on
    // whatever an earlier test set.
    void init() { RamPreviewWorker::setDiskCacheEnabled(true); }

    // A 4000 x 3000 source is large, so besides the 640 x 480 picture delivered, a reduced copy is
    // written under a name carrying the source size.
    void largePictureIsKeptReducedOnDisk()
    {
        PreviewProject project;
        QVERIFY(project.writeCaptured(QStringLiteral("big.jpg"), QSize(4000, 3000), Qt::blue));
        RamPreviewWorker worker;
        const Delivery d = ask(worker, QStringLiteral("big.jpg"), params(640, 480));
        QCOMPARE(d.order, (QStringList{"caching", "finished", "idle"}));
        QCOMPARE(d.picture.size(), QSize(640, 480));
        // The first field is the scale from source to result, 640 / 4000 = 0.16, followed by the
        // source size and the target size.
        QCOMPARE(d.picture.text(QStringLiteral("store")),
                 QStringLiteral("0.16;1;4000;3000;640;480"));
        // The copy is checked only after waitForDiskWrites, so a write still pending cannot make
        // the existence check fail.
        worker.waitForDiskWrites();
        const QString cached = project.cacheFile(QStringLiteral("big.jpg_@4000x3000.jpg"));
        QVERIFY(QFile::exists(cached));
        // The stored copy is 1152 x 864, which keeps the 4:3 shape of the source while being
        // larger than the 640 x 480 request.
        QCOMPARE(QImage(cached).size(), QSize(1152, 864));

        // Once the memory copy is gone, the small file stands in for the source: prove it by
        // giving it another colour (keeping the record of the source it was made from).
        const QByteArray stamp = DiskCacheStamp::read(readAll(cached));
        QVERIFY(!stamp.isEmpty());
        QImage red(1152, 864, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(writeAll(cached, DiskCacheStamp::attach(JpegWriter::encode(red, 90), stamp)));
        // An empty name clears the whole memory cache, so the next request has to fall back to the
        // disk.
        worker.clearCache(QString());
        const Delivery again = ask(worker, QStringLiteral("big.jpg"), params(640, 480));
        // Red proves the disk copy was read, and the unchanged store text shows the geometry is
        // still computed against the 4000 x 3000 source, not the 1152 x 864 copy.
        QVERIFY(zvtest::colourNear(again.picture.pixel(10, 10), Qt::red));
        QCOMPARE(again.picture.text(QStringLiteral("store")),
                 QStringLiteral("0.16;1;4000;3000;640;480"));
    }

    // A frame just captured leaves a display-size copy in memory and, when large, its reduced
    // copy on disk: its first playback reads neither the file nor decodes it whole. The copies
    // differ in colour here from the file (red in memory, green on disk, blue in the file), so
    // the picture shows which one was used.
    void capturedFrameIsPlayedFromItsCopies_data()
    {
        // fileSize is the captured picture's size, display the size of the memory copy
        // PreviewProxies keeps (invalid means none), replaced whether the source is touched
        // afterwards, and expected the colour that shows which copy served the 640 x 360 request.
        QTest::addColumn<QSize>("fileSize");
        QTest::addColumn<QSize>("display");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("copy in memory") << QSize(1920, 1080) << QSize(640, 360) << false
                                        << QColor(Qt::red);
        QTest::newRow("memory copy too small: disk copy")
            << QSize(1920, 1080) << QSize(320, 180) << false << QColor(Qt::green);
        QTest::newRow("file replaced since") << QSize(1920, 1080) << QSize(640, 360) << true
                                             << QColor(Qt::blue);
        QTest::newRow("small picture in memory")
            << QSize(1280, 720) << QSize(640, 360) << false << QColor(Qt::red);
        QTest::newRow("small picture, no copy to use")
            << QSize(1280, 720) << QSize(320, 180) << false << QColor(Qt::blue);
        QTest::newRow("no display size known")
            << QSize(1920, 1080) << QSize() << false << QColor(Qt::green);
    }

    void capturedFrameIsPlayedFromItsCopies()
    {
        QFETCH(QSize, fileSize);
        QFETCH(QSize, display);
        QFETCH(bool, replaced);
        QFETCH(QColor, expected);
        PreviewProject project;
        const QString name = QStringLiteral("shot.jpg");
        QVERIFY(project.writeCaptured(name, fileSize, Qt::blue));
        QImage captured(fileSize, QImage::Format_RGB32);
        captured.fill(Qt::red);
        PreviewProxies::clear();
        PreviewProxies::setDisplaySize(display);
        // The guard restores the global display size and empties PreviewProxies even when a
        // QVERIFY returns early, so later tests start without a kept copy.
        auto reset = qScopeGuard([] {
            PreviewProxies::setDisplaySize(QSize());
            PreviewProxies::clear();
        });
        PreviewProxies::keep(project.captured(name), captured);
        // A copy is kept only when a display size is known; with QSize() keep stores nothing.
        QCOMPARE(PreviewProxies::count(), display.isValid() ? 1 : 0);

        // Whether a disk copy exists is decided by isLarge alone: it is true for the 1920 x 1080
        // rows and false for the 1280 x 720 ones.
        const bool large = PreviewGeometry::isLarge(fileSize);
        const QString copy = project.cacheFile(
            PreviewGeometry::diskCacheName(name, fileSize));
        QCOMPARE(QFile::exists(copy), large);
        if (large) {
            const QByteArray stamp = DiskCacheStamp::read(readAll(copy));
            QVERIFY(!stamp.isEmpty());
            // The disk copy is overwritten with green at the reduced size while keeping its stamp,
            // so a green result means the disk copy was chosen.
            QImage green(PreviewGeometry::reduced(fileSize, Ov::ScaleToFit),
                         QImage::Format_RGB32);
            green.fill(Qt::green);
            QVERIFY(writeAll(copy, DiskCacheStamp::attach(JpegWriter::encode(green, 90), stamp)));
        }
        // Touching the source after the copies were made marks them as out of date, so the "file
        // replaced since" row must decode the blue file.
        if (replaced)
            QVERIFY(PreviewProject::touch(project.captured(name), -100));

        RamPreviewWorker worker;
        // Rows resolve as follows: a 640 x 360 memory copy gives red, a 320 x 180 one is smaller
        // than the request and falls to the green disk copy, and a small picture with no usable
        // copy goes to the blue file.
        const Delivery d = ask(worker, name, params(640, 360));
        QCOMPARE(d.picture.size(), QSize(640, 360));
        QVERIFY2(zvtest::colourNear(d.picture.pixel(10, 10), expected, 8),
                 qPrintable(QColor(d.picture.pixel(10, 10)).name()));
    }

    // Copies are kept only for the current project's captured pictures.
    void copiesOnlyForCapturedFrames()
    {
        PreviewProject project;
        // Fresh proxy state with a display size set, so only the source checks can stop keep from
        // storing.
        PreviewProxies::clear();
        PreviewProxies::setDisplaySize(QSize(640, 360));
        auto reset = qScopeGuard([] {
            PreviewProxies::setDisplaySize(QSize());
            PreviewProxies::clear();
        });
        const QString reference = project.folders().reference + QStringLiteral("r.jpg");
        QVERIFY(PreviewProject::write(reference, QSize(1920, 1080), Qt::blue));
        QImage picture(1920, 1080, QImage::Format_RGB32);
        picture.fill(Qt::red);
        PreviewProxies::keep(reference, picture);
        PreviewProxies::keep(project.captured(QStringLiteral("missing.jpg")), picture);
        // Neither a picture from the reference folder nor a captured name with no file behind it
        // is kept.
        QCOMPARE(PreviewProxies::count(), 0);
        // Nor does either one leave a disk copy in the content folder's tmp tree.
        QVERIFY(allFiles(project.folders().content + QStringLiteral("tmp")).isEmpty());
    }

    void smallPictureWritesNoCacheFile()
    {
        PreviewProject project;
        QVERIFY(project.writeCaptured(QStringLiteral("hd.jpg"), QSize(1280, 720), Qt::green));
        RamPreviewWorker worker;
        const Delivery d = ask(worker, QStringLiteral("hd.jpg"), params(640, 360));
        QCOMPARE(d.picture.size(), QSize(640, 360));
        worker.waitForDiskWrites();
        // 1280 x 720 is below the large threshold, so the tmp tree stays empty after all pending
        // writes have finished.
        QVERIFY(allFiles(project.folders().content + QStringLiteral("tmp")).isEmpty());
    }

    void replacedSourceIsReadAgain()
    {
        PreviewProject project;
        const QString name = QStringLiteral("shot.jpg");
        QVERIFY(project.writeCaptured(name, QSize(2000, 1000), Qt::blue));
        RamPreviewWorker worker;
        QVERIFY(
            zvtest::colourNear(ask(worker, name, params(200, 100)).picture.pixel(5, 5), Qt::blue));
        worker.waitForDiskWrites();
        QVERIFY(QFile::exists(project.cacheFile(QStringLiteral("shot.jpg_@2000x1000.jpg"))));

        // Same size, new content, changed after the cached copy was written.
        QVERIFY(project.writeCaptured(name, QSize(2000, 1000), Qt::red));
        // Moving the new source's date forward makes it newer than the existing copy, which must
        // then be ignored.
        QVERIFY(PreviewProject::touch(project.captured(name), 60));
        // The memory cache would otherwise answer with the blue picture without looking at the
        // file at all.
        worker.clearCache(QString());
        QVERIFY(
            zvtest::colourNear(ask(worker, name, params(200, 100)).picture.pixel(5, 5), Qt::red));
        worker.waitForDiskWrites();

        // Replaced by a picture of another size: the old copy goes, the new one stays.
        QVERIFY(project.writeCaptured(name, QSize(3000, 1000), Qt::green));
        QVERIFY(PreviewProject::touch(project.captured(name), 120));
        worker.clearCache(QString());
        QVERIFY(
            zvtest::colourNear(ask(worker, name, params(300, 100)).picture.pixel(5, 5), Qt::green));
        worker.waitForDiskWrites();
        // Only the variant for the current 3000 x 1000 source remains: the stale 2000 x 1000 copy
        // was removed when the new one was written.
        QCOMPARE(QDir(project.cacheDir()).entryList(QDir::Files),
                 QStringList{QStringLiteral("shot.jpg_@3000x1000.jpg")});
    }

    void copyOfAReplacedSourceIsNotServed_data()
    {
        QTest::addColumn<int>("shift"); // the replacement's date against the first source's
        QTest::newRow("older date (cp -p, rsync -a, a restore)") << -86400;
        QTest::newRow("same date, other size") << 0;
    }
    // The replacement's date does not move forward, so a check on dates alone would serve the
    // stale blue copy; what changes is the content and the byte count.
    void copyOfAReplacedSourceIsNotServed()
    {
        QFETCH(int, shift);
        PreviewProject project;
        const QString name = QStringLiteral("shot.jpg");
        const QString path = project.captured(name);
        QVERIFY(project.writeCaptured(name, QSize(2000, 1000), Qt::blue));
        const QDateTime firstDate = QFileInfo(path).lastModified();
        RamPreviewWorker worker;
        QVERIFY(
            zvtest::colourNear(ask(worker, name, params(200, 100)).picture.pixel(5, 5), Qt::blue));
        worker.waitForDiskWrites();
        QVERIFY(QFile::exists(project.cacheFile(QStringLiteral("shot.jpg_@2000x1000.jpg"))));

        // Same picture size, other content and byte count, dated no later than the copy.
        QImage red(2000, 1000, QImage::Format_RGB32);
        red.fill(Qt::red);
        red.setPixel(1000, 500, qRgb(255, 255, 255));
        const QByteArray redBytes = JpegWriter::encode(red, 70);
        // Guards the premise: if the byte counts matched, this case would test nothing beyond the
        // date.
        QVERIFY(redBytes.size() != QFileInfo(path).size());
        QVERIFY(writeAll(path, redBytes));
        QFile replaced(path);
        QVERIFY(replaced.open(QIODevice::ReadWrite));
        // The date is set to the first source's date shifted by the row's offset, a day earlier or
        // exactly equal.
        QVERIFY(replaced.setFileTime(firstDate.addSecs(shift), QFileDevice::FileModificationTime));
        replaced.close();

        worker.clearCache(QString());
        QVERIFY(
            zvtest::colourNear(ask(worker, name, params(200, 100)).picture.pixel(5, 5), Qt::red));
        // The copy made of the replacement serves it from then on.
        worker.waitForDiskWrites();
        // After the fresh copy of the red source is written, a request served from disk must still
        // come back red.
        worker.clearCache(QString());
        QVERIFY(
            zvtest::colourNear(ask(worker, name, params(200, 100)).picture.pixel(5, 5), Qt::red));
    }

    void cacheFolderThatLeadsOutOfTheProjectIsNotUsed_data()
    {
        QTest::addColumn<QString>("link"); // below the content folder
        QTest::newRow("tmp/cache is a link") << "tmp/cache";
        QTest::newRow("tmp is a link") << "tmp";
    }
    void cacheFolderThatLeadsOutOfTheProjectIsNotUsed()
    {
        QFETCH(QString, link);
        PreviewProject project;
        QVERIFY(project.writeCaptured(QStringLiteral("big.jpg"), QSize(2000, 1000), Qt::blue));
        // The folder the link leads to holds a file named like an old size variant of the
        // picture, and a copy of the right name dated after the source.
        const QString outside = project.root() + QStringLiteral("/outside");
        // When tmp itself is the link, the cache folder resolves to outside/cache; when tmp/cache
        // is the link, it resolves to outside.
        const QString cacheThere =
            link == QLatin1String("tmp") ? outside + QStringLiteral("/cache") : outside;
        QVERIFY(QDir().mkpath(cacheThere));
        // A decoy shaped like an old size variant; deleting it while cleaning up variants would
        // change the snapshot.
        QVERIFY(writeAll(cacheThere + QStringLiteral("/big.jpg_@10x10.jpg"), "not ours"));
        const QString planted = cacheThere + QStringLiteral("/big.jpg_@2000x1000.jpg");
        // A red copy with the exact name and a later date than the source; if the linked folder
        // were used, it would be served instead of the blue source.
        QVERIFY(PreviewProject::write(planted, QSize(1000, 500), Qt::red));
        QVERIFY(PreviewProject::touch(planted, 60));
        const QString linkPath = project.folders().content + link;
        QVERIFY(QDir().mkpath(QFileInfo(linkPath).absolutePath()));
        // The link is created after the decoys, so the snapshot below records the state the worker
        // must leave untouched.
        QVERIFY(QFile::link(outside, linkPath));
        const QStringList before = snapshot(outside);

        RamPreviewWorker worker;
        const Delivery d = ask(worker, QStringLiteral("big.jpg"), params(200, 100));
        // Blue proves the planted copy was not read.
        QVERIFY(zvtest::colourNear(d.picture.pixel(5, 5), Qt::blue));
        worker.waitForDiskWrites();
        // Identical snapshots prove nothing was written, replaced or deleted in the linked folder.
        QCOMPARE(snapshot(outside), before);
    }

    void oversizedSourceIsRefused_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("declares 12000 x 12000") << "jpeg_bomb_12000.jpg";
        QTest::newRow("declares 30000 x 30000") << "jpeg_bomb_30000.jpg";
        QTest::newRow("progressive, declares 30000 x 30000") << "jpeg_bomb_30000_progressive.jpg";
    }
    // Each fixture's header declares a size far beyond the pictures used elsewhere; the request
    // must fail without decoding it and without writing a copy.
    void oversizedSourceIsRefused()
    {
        QFETCH(QString, fixture);
        PreviewProject project;
        QVERIFY(QFile::copy(zvtest::pictureFixture(fixture),
                            project.captured(QStringLiteral("bomb.jpg"))));
        RamPreviewWorker worker;
        const Delivery d = ask(worker, QStringLiteral("bomb.jpg"), params(640, 480));
        QVERIFY2(
            d.picture.isNull(),
            qPrintable(
                QStringLiteral("shown at %1 x %2").arg(d.picture.width()).arg(d.picture.height())));
        // Even a refused picture ends with the full report sequence, so a caller waiting for
        // finished or idle is never left hanging.
        QCOMPARE(d.order, (QStringList{"caching", "finished", "idle"}));
        worker.waitForDiskWrites();
        QVERIFY(allFiles(project.folders().content + QStringLiteral("tmp")).isEmpty());
    }

    void inkJpegsAreShown_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("CMYK") << "cmyk.jpg";
        QTest::newRow("YCCK") << "ycck.jpg";
    }
    // Both fixtures must come out with a red left half and a blue right half; the tolerance of 40
    // allows for colour conversion from ink values.
    void inkJpegsAreShown()
    {
        QFETCH(QString, fixture);
        PreviewProject project;
        QVERIFY(QFile::copy(zvtest::pictureFixture(fixture),
                            project.captured(QStringLiteral("print.jpg"))));
        RamPreviewWorker worker;
        // The pixels sampled at x = 6 and x = 26 lie in the left and right halves of the
        // 32-pixel-wide result.
        const Delivery d = ask(worker, QStringLiteral("print.jpg"), params(32, 16));
        QCOMPARE(d.picture.size(), QSize(32, 16));
        QVERIFY2(zvtest::colourNear(d.picture.pixel(6, 8), Qt::red, 40),
                 qPrintable(d.picture.pixelColor(6, 8).name()));
        QVERIFY2(zvtest::colourNear(d.picture.pixel(26, 8), Qt::blue, 40),
                 qPrintable(d.picture.pixelColor(26, 8).name()));
    }

    void forcedRequestReadsTheSourceAgain()
    {
        PreviewProject project;
        const QString name = QStringLiteral("f.png");
        QVERIFY(project.writeCaptured(name, QSize(40, 30), Qt::blue));
        RamPreviewWorker worker;
        QVERIFY(
            zvtest::colourNear(ask(worker, name, params(40, 30)).picture.pixel(1, 1), Qt::blue));
        QVERIFY(project.writeCaptured(name, QSize(40, 30), Qt::yellow));
        // From the memory cache without reading the disk...
        const Delivery cached = ask(worker, name, params(40, 30));
        // A memory hit sends no "caching" report, only finished and then idle.
        QCOMPARE(cached.order, (QStringList{"finished", "idle"}));
        // Still blue although the file is now yellow, which proves the answer came from memory.
        QVERIFY(zvtest::colourNear(cached.picture.pixel(1, 1), Qt::blue));
        // ...and read again when forced.
        const Delivery forced = ask(worker, name, params(40, 30, 12000, 12000, false, 1, true));
        QVERIFY(zvtest::colourNear(forced.picture.pixel(1, 1), Qt::yellow));
    }

    void namesThatLeaveTheFolderReadAndWriteNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../outside.jpg";
        QTest::newRow("two up") << "../../outside.jpg";
        QTest::newRow("absolute") << "/tmp/outside.jpg";
        QTest::newRow("dot dot") << "..";
    }

    // Real large pictures sit where a traversing name would lead, so a failure to refuse it would
    // show up as a delivered picture or as a new cache file.
    void namesThatLeaveTheFolderReadAndWriteNothing()
    {
        QFETCH(QString, name);
        PreviewProject project;
        // Large pictures where a traversing name would find them.
        QVERIFY(PreviewProject::write(project.folders().content + QStringLiteral("outside.jpg"),
                                      QSize(2000, 1200), Qt::red));
        QVERIFY(PreviewProject::write(project.root() + QStringLiteral("/outside.jpg"),
                                      QSize(2000, 1200), Qt::red));
        const QStringList before = allFiles(project.root());
        RamPreviewWorker worker;
        const Delivery d = ask(worker, name, params(200, 120));
        // Every one of these names gives a null picture, and the reports still end with idle.
        QVERIFY(d.picture.isNull());
        QCOMPARE(d.order.last(), QStringLiteral("idle"));
        worker.waitForDiskWrites();
        // The file list of the whole project root, not just the cache folder, is compared, so a
        // copy written anywhere would be caught.
        QCOMPARE(allFiles(project.root()), before);
    }

    void cacheFilesAreMatchedByExactName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("brackets") << "f[1].jpg";
        QTest::newRow("question mark") << "f?.jpg";
        QTest::newRow("star") << "*.jpg";
    }

    // Each row's name, read as a wildcard pattern, would also match f1.jpg or its cache copy.
    void cacheFilesAreMatchedByExactName()
    {
        QFETCH(QString, name);
        PreviewProject project;
        QVERIFY(project.writeCaptured(QStringLiteral("f1.jpg"), QSize(2000, 1000), Qt::red));
        QVERIFY(project.writeCaptured(name, QSize(2000, 1000), Qt::blue));
        RamPreviewWorker worker;
        QVERIFY(zvtest::colourNear(
            ask(worker, QStringLiteral("f1.jpg"), params(200, 100)).picture.pixel(3, 3), Qt::red));
        worker.waitForDiskWrites();
        // Dating f1's copy after the second source means a pattern-based lookup for the second
        // name would find a copy that looks fresh and serve red.
        QVERIFY(
            PreviewProject::touch(project.cacheFile(QStringLiteral("f1.jpg_@2000x1000.jpg")), 60));
        const Delivery d = ask(worker, name, params(200, 100));
        // Blue shows the second picture was read from its own source, not from f1's copy.
        QVERIFY(zvtest::colourNear(d.picture.pixel(3, 3), Qt::blue));
        worker.waitForDiskWrites();
        // Writing the second picture's copy left the first one's alone.
        QVERIFY(QFile::exists(project.cacheFile(QStringLiteral("f1.jpg_@2000x1000.jpg"))));
        // Both copies exist side by side, so cleaning up the second name's variants removed
        // nothing of f1's.
        QVERIFY(QFile::exists(project.cacheFile(name + QStringLiteral("_@2000x1000.jpg"))));
    }

    void memoryIsCountedAsHeldAndEvictedLeastRecentlyUsedFirst()
    {
        PreviewProject project;
        for (const char *n : {"a.png", "b.png", "c.png"})
            QVERIFY(project.writeCaptured(QString::fromLatin1(n), QSize(100, 100), Qt::gray));
        RamPreviewWorker worker;
        QSignalSpy used(&worker, &RamPreviewWorker::cacheUsedPercentChanged);
        // Budget of 75000 bytes: room for two 30000-byte pictures but not three.
        worker.setCacheMax(75000, false);
        const QImage a = ask(worker, QStringLiteral("a.png"), params(100, 100)).picture;
        // Opaque frames are held in 24 bits, and the budget counts exactly what is held.
        QCOMPARE(a.format(), QImage::Format_RGB888);
        // 100 x 100 x 3 = 30000 bytes.
        QCOMPARE(a.sizeInBytes(), qsizetype(100 * 100 * 3));
        QCOMPARE(worker.cacheTotal(), a.sizeInBytes());
        // 30000 of 75000 is 40 percent.
        QCOMPARE(used.last().at(0).toReal(), 40.0);
        ask(worker, QStringLiteral("b.png"), params(100, 100));
        ask(worker, QStringLiteral("a.png"), params(100, 100)); // a is now the most recent
        ask(worker, QStringLiteral("c.png"), params(100, 100));
        // a was used again after b, so when c pushed the total to 90000 the least recently used
        // entry, b, was the one dropped.
        QCOMPARE(baseKeys(worker), (QStringList{"a.png", "c.png"}));
        // Two 30000-byte entries remain.
        QCOMPARE(worker.cacheTotal(), qsizetype(60000));

        // Pictures with alpha are held in 32 bits and counted so.
        QImage clear(100, 100, QImage::Format_ARGB32);
        clear.fill(QColor(10, 20, 30, 128));
        QVERIFY(clear.save(project.captured(QStringLiteral("alpha.png"))));
        worker.setCacheMax(1000000, false);
        const QImage alpha = ask(worker, QStringLiteral("alpha.png"), params(100, 100)).picture;
        QCOMPARE(alpha.format(), QImage::Format_ARGB32_Premultiplied);
        // The alpha picture adds 100 x 100 x 4 = 40000 bytes to the 60000 already held.
        QCOMPARE(worker.cacheTotal(), qsizetype(60000 + 100 * 100 * 4));
        worker.clearCache(QStringLiteral("alpha.png"));
        // With alpha cleared, the cache again holds a and c at 60000 bytes.
        worker.setCacheMax(75000, false);

        // Lowering the budget drops the oldest first.
        worker.setCacheMax(40000, false);
        // At 40000 only one 30000-byte entry fits; a was used before c, so a goes.
        QCOMPARE(baseKeys(worker), QStringList{"c.png"});
    }

    void pictureLargerThanTheBudgetIsShownButNotKept()
    {
        PreviewProject project;
        QVERIFY(project.writeCaptured(QStringLiteral("a.png"), QSize(100, 100), Qt::gray));
        RamPreviewWorker worker;
        // 1000 bytes is below the 30000 this picture needs once held.
        worker.setCacheMax(1000, false);
        const Delivery d = ask(worker, QStringLiteral("a.png"), params(100, 100));
        QCOMPARE(d.picture.size(), QSize(100, 100));
        QCOMPARE(d.order.last(), QStringLiteral("idle"));
        // The picture is delivered and the request completes, but nothing is put in the memory
        // cache.
        QCOMPARE(worker.cacheCount(), 0);
    }

    void clearingByNameAlsoDropsProcessedPictures()
    {
        PreviewProject project;
        for (const char *n : {"a.png", "b.png", "c.png"})
            QVERIFY(project.writeCaptured(QString::fromLatin1(n), QSize(20, 20), Qt::red));
        RamPreviewWorker worker;
        // Saturation 0 turns red into grey, so red and green channels become equal.
        const QVariantMap grey{{QStringLiteral("saturation"), 0}};
        const QList<int> processed = params(20, 20, 12000, 12000, true);
        ask(worker, QStringLiteral("a.png"), params(20, 20));
        const QImage greyA = ask(worker, QStringLiteral("a.png"), processed, grey).picture;
        QCOMPARE(qRed(greyA.pixel(2, 2)), qGreen(greyA.pixel(2, 2)));
        ask(worker, QStringLiteral("b.png"), processed, grey);
        ask(worker, QStringLiteral("c.png"), params(20, 20));
        // A second geometry of c.png adds a second key with the same base name.
        ask(worker, QStringLiteral("c.png"), params(10, 10));
        // Processed pictures are kept under keys with a filter_ prefix, separate from the plain
        // ones.
        QCOMPARE(baseKeys(worker),
                 (QStringList{"a.png", "c.png", "c.png", "filter_a.png", "filter_b.png"}));
        worker.clearCache(QStringLiteral("a.png"));
        // Clearing a.png removed both filter_ entries, filter_b.png included, while c.png's two
        // plain entries stayed.
        QCOMPARE(baseKeys(worker), (QStringList{"c.png", "c.png"}));
        // Created after the first clear, so its last value comes from the full clear below.
        QSignalSpy used(&worker, &RamPreviewWorker::cacheUsedPercentChanged);
        worker.clearCache(QString());
        QCOMPARE(worker.cacheCount(), 0);
        QCOMPARE(used.last().at(0).toReal(), 0.0);
    }

    void everyRequestEndsWithBothReports()
    {
        PreviewProject project;
        QVERIFY(project.writeCaptured(QStringLiteral("a.png"), QSize(20, 20), Qt::red));
        QVERIFY(PreviewProject::write(project.captured(QStringLiteral("broken.jpg")), QSize(1, 1),
                                      Qt::red));
        QFile broken(project.captured(QStringLiteral("broken.jpg")));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The content starts with a JPEG start marker but is followed by text, so the file is
        // recognised as JPEG and then fails to decode.
        broken.write("\xff\xd8\xff not a picture");
        broken.close();
        RamPreviewWorker worker;
        // A missing file and a broken one both end with the full report sequence and a null
        // picture.
        const Delivery missing = ask(worker, QStringLiteral("missing.png"), params(20, 20));
        QVERIFY(missing.picture.isNull());
        QCOMPARE(missing.order, (QStringList{"caching", "finished", "idle"}));
        const Delivery bad = ask(worker, QStringLiteral("broken.jpg"), params(20, 20));
        QVERIFY(bad.picture.isNull());
        QCOMPARE(bad.order, (QStringList{"caching", "finished", "idle"}));
        // A valid picture afterwards still loads, so the earlier failures left the worker usable.
        const Delivery fine = ask(worker, QStringLiteral("a.png"), params(20, 20));
        QVERIFY(!fine.picture.isNull());
    }

    void geometryIsPartOfTheKey()
    {
        PreviewProject project;
        QVERIFY(project.writeCaptured(QStringLiteral("a.png"), QSize(400, 300), Qt::red));
        RamPreviewWorker worker;
        // The same name asked at three geometries gives three sizes, so a cached entry for one
        // geometry never answers another.
        QCOMPARE(ask(worker, QStringLiteral("a.png"), params(200, 150)).picture.size(),
                 QSize(200, 150));
        QCOMPARE(ask(worker, QStringLiteral("a.png"), params(100, 75)).picture.size(),
                 QSize(100, 75));
        // A 100-wide crop with a 200 x 150 target gives 100 x 150: the crop is not scaled up to
        // fill the target.
        QCOMPARE(ask(worker, QStringLiteral("a.png"), params(200, 150, 100, 150)).picture.size(),
                 QSize(100, 150));
        QCOMPARE(ask(worker, QStringLiteral("a.png"), params(200, 150)).picture.size(),
                 QSize(200, 150));
    }

    void fitAndCrop_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QList<int>>("request");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QSize>("expected");
        QTest::addColumn<QString>("store");
        QTest::addColumn<qreal>("proportion");
        // In the "fit" row, 400 x 300 into 200 x 200 scales by 0.5 to 200 x 150, whose height over
        // width is 0.75.
        QTest::newRow("fit") << QSize(400, 300) << params(200, 200) << 0.0 << QSize(200, 150)
                             << "0.5;1;400;300;200;200" << 0.75;
        QTest::newRow("fit and crop") << QSize(400, 300) << params(400, 300, 200, 300) << 0.0
                                      << QSize(200, 300) << "0.5;0.5;400;300;400;300" << 1.5;
        QTest::newRow("by height, no crop")
            << QSize(400, 300) << params(200, 150, 100, 100, false, 1, false, Ov::ScaleByHeight)
            << 0.0 << QSize(200, 150) << "0.5;0.5;400;300;200;150" << -1.0;
        // With a scale of 0.25 the target size is ignored: 400 x 300 becomes 100 x 75.
        QTest::newRow("scale factor") << QSize(400, 300) << params(1, 1) << 0.25 << QSize(100, 75)
                                      << "0.25;1;400;300;100;75" << 0.75;
    }

    void fitAndCrop()
    {
        QFETCH(QSize, source);
        QFETCH(QList<int>, request);
        QFETCH(qreal, scale);
        QFETCH(QSize, expected);
        QFETCH(QString, store);
        QFETCH(qreal, proportion);
        PreviewProject project;
        QVERIFY(project.writeCaptured(QStringLiteral("a.png"), source, Qt::red));
        RamPreviewWorker worker;
        QSignalSpy proportions(&worker, &RamPreviewWorker::proportionChanged);
        QSignalSpy sizes(&worker, &RamPreviewWorker::imageSizeChanged);
        const Delivery d = ask(worker, QStringLiteral("a.png"), request, {}, scale);
        QCOMPARE(d.picture.size(), expected);
        QCOMPARE(d.picture.text(QStringLiteral("store")), store);
        // A negative expected proportion marks the case where no proportion report may be sent at
        // all.
        if (proportion < 0)
            QCOMPARE(proportions.count(), 0);
        else
            QCOMPARE(proportions.last().at(0).toReal(), proportion);
        // The image size is reported once when an explicit scale is given and not at all
        // otherwise.
        QCOMPARE(sizes.count(), scale > 0 ? 1 : 0);
    }

    void layersComeWithThePicture()
    {
        PreviewProject project;
        QVERIFY(project.writeCaptured(QStringLiteral("a.png"), QSize(20, 20), Qt::red));
        QVERIFY(project.writeCaptured(QStringLiteral("b.png"), QSize(20, 20), Qt::blue));
        RamPreviewWorker worker;
        // The first name gives the main picture and the rest give layers in order; a missing file
        // still takes its place as a null layer, so positions stay aligned.
        const Delivery d =
            ask(worker, QStringList{"a.png", "missing.png", "b.png"}, params(20, 20));
        QVERIFY(zvtest::colourNear(d.picture.pixel(1, 1), Qt::red));
        QCOMPARE(d.layers.size(), 2);
        QVERIFY(d.layers.at(0).isNull());
        QVERIFY(zvtest::colourNear(d.layers.at(1).pixel(1, 1), Qt::blue));
    }

    void diskCacheNames()
    {
        using namespace PreviewGeometry;
        // The cache name is the picture name followed by _@, the source width x height and .jpg.
        QCOMPARE(diskCacheName(QStringLiteral("a.jpg"), QSize(4000, 3000)),
                 QStringLiteral("a.jpg_@4000x3000.jpg"));
        QVERIFY(isDiskCacheVariant(QStringLiteral("a.jpg_@10x20.jpg"), QStringLiteral("a.jpg")));
        // A name carrying two size suffixes is not a variant of a.jpg, so cleanup cannot mistake
        // it for one.
        QVERIFY(
            !isDiskCacheVariant(QStringLiteral("a.jpg_@1x1_@10x20.jpg"), QStringLiteral("a.jpg")));
        QVERIFY(!isDiskCacheVariant(QStringLiteral("b.jpg_@10x20.jpg"), QStringLiteral("a.jpg")));
        // An empty size between _@ and .jpg does not count as a variant.
        QVERIFY(!isDiskCacheVariant(QStringLiteral("a.jpg_@.jpg"), QStringLiteral("a.jpg")));
        // Leading dots alone do not disqualify a name; a slash or an empty name does.
        QVERIFY(isBareName(QStringLiteral("..a.jpg")));
        QVERIFY(!isBareName(QStringLiteral("a/b.jpg")));
        QVERIFY(!isBareName(QString()));
    }
};

ZV_TEST_MAIN(TestRamPreviewWorker)
#include "tst_rampreviewworker.moc"
