// libFuzzer target for the picture readers: any byte string, read as a picture file at one of a
// few wanted sizes, must decode or fail with a reason, never crash, never come back larger
// than its header says or than the program reads, and never be decoded at all when its header
// declares more pixels than the limit. The disk-cache record reader must stop cleanly on any
// bytes, and a record written into a JPEG must read back.
//
// The input is the picture file itself, so seeds are plain picture files; the wanted size is
// picked from the input's length.
#include "imaging/picturelimits.h"
#include "imaging/picturereader.h"
#include "imaging/scaledjpeg.h"
#include "preview/diskcachestamp.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QSize>

#include <cstdint>
#include <cstdlib>

namespace
{

qint64 pixels(QSize s)
{
    return qint64(s.width()) * qint64(s.height());
}

void checkJpeg(const QByteArray &input, QSize wanted)
{
    const QSize declared = ScaledJpeg::headerSize(input);
    if (!ScaledJpeg::isJpeg(input) && declared.isValid())
        std::abort();
    QString error;
    const QImage picture = ScaledJpeg::decode(input, wanted, &error);
    if (picture.isNull()) {
        if (error.isEmpty())
            std::abort();
        return;
    }
    // Decoded means: a header was read, the picture was within the limit, and it came out at
    // the reduced size the header and the wanted size give.
    if (!declared.isValid() || PictureLimits::exceeds(declared))
        std::abort();
    const QSize expected = ScaledJpeg::scaledSize(declared, wanted);
    if (picture.size() != expected || expected.width() > declared.width() ||
        expected.height() > declared.height())
        std::abort();
    if (picture.format() != QImage::Format_RGB32)
        std::abort();
}

void checkPictureFile(const QByteArray &input, QSize wanted)
{
    const PictureFile file = PictureFile::fromData(input);
    QString error;
    const QImage picture = file.read(wanted, &error);
    if (picture.isNull())
        return;
    if (PictureLimits::exceeds(file.size()) || pixels(picture.size()) > PictureLimits::kMaxPixels)
        std::abort();
    if (file.size().isValid() &&
        (picture.width() > file.size().width() || picture.height() > file.size().height()))
        std::abort();
}

void checkStamp(const QByteArray &input)
{
    (void)DiskCacheStamp::read(input);
    const QByteArray stamp = QByteArrayLiteral("123 456");
    const QByteArray stamped = DiskCacheStamp::attach(input, stamp);
    const bool startsLikeJpeg =
        input.size() >= 4 && uchar(input.at(0)) == 0xff && uchar(input.at(1)) == 0xd8;
    // Anything else is left as it is; a JPEG start always takes the record, and it reads back
    // whatever follows.
    if (!startsLikeJpeg && stamped != input)
        std::abort();
    if (startsLikeJpeg && DiskCacheStamp::read(stamped) != stamp)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool guarded = [] {
        // The plug-ins' complaints about damaged streams are expected here by the thousand.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
        PictureLimits::guardImageReaders();
        return true;
    }();
    (void)guarded;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QSize wantedSizes[] = {QSize(), QSize(16, 16), QSize(90, 60), QSize(640, 480)};
    const QSize wanted = wantedSizes[size % 4];
    checkJpeg(input, wanted);
    checkPictureFile(input, wanted);
    checkStamp(input);
    return 0;
}
