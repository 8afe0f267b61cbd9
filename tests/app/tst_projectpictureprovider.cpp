// The project pictures' provider: pictures at the size the item asks for, picture bombs and
// unreadable files answered with the missing-picture placeholder, replaced files read anew, and
// names with URL characters through a real engine.
#include "app/imageproviders.h"
#include "app/projectpictureprovider.h"
#include "imaging/picturelimits.h"
#include "imaging/picturereader.h"
#include "picturefixtures.h"
#include "project/projectlayout.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageResponse>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace
{

// The id the engine hands the provider for an "image://" URL.
QString engineId(const QString &url)
{
    return QUrl(url).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
}

// One request through the provider, as the engine makes it, waited for.
QImage request(ProjectPictureProvider &provider, const QString &id, QSize requestedSize)
{
    std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, requestedSize));
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    if (!finished.wait(20000))
        return {};
    // A picture that cannot be shown is answered with the placeholder, never with an error the
    // documents would print as a warning.
    if (!response->errorString().isEmpty())
        return {};
    std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
    return factory ? factory->image() : QImage();
}

// The documents' missing-picture placeholder, read from the program's resources.
QImage placeholderPicture()
{
    return QImage(QStringLiteral(":/images/empty_96.png"));
}

bool samePixels(const QImage &a, const QImage &b)
{
    return !a.isNull() &&
           a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

bool nearColour(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) <= 12 && qAbs(a.green() - b.green()) <= 12 &&
           qAbs(a.blue() - b.blue()) <= 12;
}

} // namespace

class TestProjectPictureProvider : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void servesThePictureAtTheRequestedSize_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("expected");
        // A thumbnail covers the item's box: the item fits it in without enlarging.
        QTest::newRow("JPEG thumbnail")
            << "a.jpg" << QSize(1920, 1080) << QSize(86, 60) << QSize(106, 60);
        QTest::newRow("PNG thumbnail")
            << "b.png" << QSize(160, 120) << QSize(86, 60) << QSize(86, 64);
        QTest::newRow("nothing asked: stored size")
            << "c.jpg" << QSize(320, 240) << QSize() << QSize(320, 240);
        QTest::newRow("only a width asked")
            << "d.jpg" << QSize(1920, 1080) << QSize(100, 0) << QSize(100, 56);
        QTest::newRow("smaller than asked: never enlarged")
            << "e.png" << QSize(64, 48) << QSize(200, 200) << QSize(64, 48);
    }
    void servesThePictureAtTheRequestedSize()
    {
        QFETCH(QString, file);
        QFETCH(QSize, stored);
        QFETCH(QSize, requested);
        QFETCH(QSize, expected);
        const QColor colour(40, 160, 90);
        QImage picture(stored, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = m_dir.filePath(file);
        QVERIFY(picture.save(path));

        ProjectPictureProvider provider;
        const QImage served =
            request(provider, engineId(ProjectLayout::pictureUrl(path)), requested);
        QCOMPARE(served.size(), expected);
        QVERIFY2(nearColour(served.pixelColor(served.width() / 2, served.height() / 2), colour),
                 qPrintable(served.pixelColor(served.width() / 2, served.height() / 2).name()));
    }

    // A header of a few hundred bytes declaring 30000 x 30000 pixels, as a project's thumbnail:
    // refused from its header (the image plug-ins behind a file URL decoded it, 1.7 GB for the
    // progressive one), and so is anything else that cannot be read.
    void answersWhatItCannotReadWithThePlaceholder_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("id"); // used instead of the file's own when given
        QTest::newRow("JPEG bomb") << "jpeg_bomb_30000.jpg" << QByteArray() << QString();
        QTest::newRow("progressive JPEG bomb")
            << "jpeg_bomb_30000_progressive.jpg" << QByteArray() << QString();
        QTest::newRow("JPEG of 144 megapixels")
            << "jpeg_bomb_12000.jpg" << QByteArray() << QString();
        QTest::newRow("PNG bomb") << "png_bomb_30000.png" << QByteArray() << QString();
        QTest::newRow("damaged JPEG")
            << QString() << QByteArray("\xff\xd8\xff\xe0 not really a picture") << QString();
        QTest::newRow("not a picture") << QString() << QByteArray("frame notes") << QString();
        QTest::newRow("missing file") << QString() << QByteArray() << QString();
        QTest::newRow("path with ..") << QString() << QByteArray() << "tmp/x/../../etc/passwd";
        QTest::newRow("empty id") << QString() << QByteArray() << "";
    }
    void answersWhatItCannotReadWithThePlaceholder()
    {
        QFETCH(QString, fixture);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, id);
        // Under a thumbnail's name, as a project holds it.
        const QString path =
            m_dir.filePath(QStringLiteral("%1_t.jpg").arg(QTest::currentDataTag()));
        QFile::remove(path);
        if (!fixture.isEmpty()) {
            QVERIFY(QFile::copy(zvtest::pictureFixture(fixture), path));
            // The fixture declares more than the program reads; the provider must not find out
            // by decoding it.
            QVERIFY(PictureLimits::exceeds(PictureReader::peekSize(path)));
        } else if (!bytes.isEmpty()) {
            writeBytes(path, bytes);
        }
        if (id.isNull())
            id = engineId(ProjectLayout::pictureUrl(path));

        ProjectPictureProvider provider;
        const QImage served = request(provider, id, QSize(86, 60));
        QVERIFY(samePixels(served, placeholderPicture()));
    }

    // The timeline's thumbnails are not cached (`cache: false`): a frame whose picture file was
    // replaced shows the new picture the next time its delegate loads it, even when the new
    // file carries an older date. The provider keeps no copy of its own.
    void readsAReplacedPictureAnew()
    {
        const QString path = m_dir.filePath(QStringLiteral("replaced_t.png"));
        QImage first(120, 60, QImage::Format_RGB32);
        first.fill(Qt::red);
        QVERIFY(first.save(path));
        ProjectPictureProvider provider;
        const QString id = engineId(ProjectLayout::pictureUrl(path));
        QImage served = request(provider, id, QSize());
        QCOMPARE(served.size(), first.size());
        QCOMPARE(served.pixelColor(10, 10), QColor(Qt::red));

        QImage second(60, 120, QImage::Format_RGB32);
        second.fill(Qt::blue);
        QVERIFY(second.save(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-30),
                              QFileDevice::FileModificationTime));
        f.close();
        served = request(provider, id, QSize());
        QCOMPARE(served.size(), second.size());
        QCOMPARE(served.pixelColor(10, 10), QColor(Qt::blue));
    }

    // Through a real engine, as the documents use it: the engine's own reading of the URL must
    // lead back to the file, whatever its folder is called.
    void imageElementsShowProjectPictures_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("hash") << "take #1";
        QTest::newRow("question mark") << "why?";
        QTest::newRow("percent") << "100% done";
        QTest::newRow("escape look-alike") << "a%23b%2F";
        QTest::newRow("spaces and letters") << "prise de vue \u00e9t\u00e9 \u0444";
        QTest::newRow("query look-alike") << "x&y=1;z+w";
    }
    void imageElementsShowProjectPictures()
    {
        QFETCH(QString, folder);
        const QString dir = m_dir.filePath(folder);
        QVERIFY(QDir().mkpath(dir));
        const QString path = dir + QStringLiteral("/f0_t.png");
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(path));
        const QString url = ProjectLayout::pictureUrl(path);
        QVERIFY(url.startsWith(QStringLiteral("image://projectpictures/")));

        QQmlEngine engine;
        ImageProviders::install(&engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\n"
                          "Image { cache: false; sourceSize { width: 50; height: 50 } }",
                          QUrl(QStringLiteral("qrc:/ProviderTest.qml")));
        std::unique_ptr<QObject> image(component.create());
        QVERIFY2(image, qPrintable(component.errorString()));
        image->setProperty("source", QUrl(url));
        QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 1, 20000); // Image.Ready
        // The picture itself, covering the asked box: not the placeholder (96 x 64).
        QCOMPARE(QSize(image->property("implicitWidth").toInt(),
                       image->property("implicitHeight").toInt()),
                 QSize(100, 50));
    }
};

ZV_TEST_MAIN(TestProjectPictureProvider)
#include "tst_projectpictureprovider.moc"
