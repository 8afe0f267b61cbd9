// The helper protocol's framing over a real socket pair: messages of every size arrive whole
// and in order however the bytes are split, and what is not a frame of ours (an unknown kind, a
// length past the bound, a payload that is not a CBOR map) is refused rather than trusted; the
// other end closing is told apart from silence; a stop check ends a wait.
#include "capture/cameramessages.h"
#include "capture/cameraprotocol.h"
#include "testsupport.h"

#include <QtTest>

#include <thread>

#include <sys/socket.h>
#include <unistd.h>

using namespace CameraProtocol;

namespace
{

struct Pair {
    int fd[2] = {-1, -1};
    Pair() { ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd); }
    ~Pair()
    {
        for (int f : fd)
            if (f >= 0)
                ::close(f);
    }
    void closeWriter()
    {
        ::close(fd[1]);
        fd[1] = -1;
    }
    bool write(const QByteArray &bytes) const
    {
        return ::send(fd[1], bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
};

QByteArray header(quint32 length, quint32 kind)
{
    QByteArray h(8, '\0');
    for (int i = 0; i < 4; ++i) {
        h[i] = char(length >> (8 * i));
        h[4 + i] = char(kind >> (8 * i));
    }
    return h;
}

} // namespace

class TestCameraProtocol : public QObject
{
    Q_OBJECT

private slots:
    void messagesArriveWholeAndInOrder_data()
    {
        QTest::addColumn<int>("pictureBytes");
        QTest::addColumn<int>("piece");
        QTest::newRow("empty, in one write") << 0 << 0;
        QTest::newRow("live picture, in one write") << 400 * 1024 << 0;
        QTest::newRow("live picture, byte by byte at the start") << 300 * 1024 << 1;
        QTest::newRow("large file, in odd pieces") << 9 * 1024 * 1024 + 7 << 65521;
    }
    void messagesArriveWholeAndInOrder()
    {
        QFETCH(int, pictureBytes);
        QFETCH(int, piece);
        Pair pair;
        QByteArray picture(pictureBytes, '\0');
        for (int i = 0; i < picture.size(); ++i)
            picture[i] = char(i * 7 + i / 253);
        const Message first{
            Kind::Reply, QCborMap{{QStringLiteral("ok"), true}, {QStringLiteral("jpeg"), picture}}};
        const Message second{Kind::Progress, QCborMap{{QStringLiteral("bytes"), 42}}};
        const QByteArray bytes = encode(first) + encode(second);
        // Written from another thread, so the pair's buffer never has to hold it all.
        std::thread writer([&] {
            if (piece <= 0) {
                pair.write(bytes);
                return;
            }
            qsizetype at = 0;
            // Byte-sized pieces only for the first kilobyte, then larger ones.
            while (at < bytes.size()) {
                const qsizetype n =
                    std::min<qsizetype>(at < 1024 ? piece : 65536, bytes.size() - at);
                pair.write(bytes.mid(at, n));
                at += n;
            }
        });
        Channel reader(pair.fd[0]);
        Message got;
        QCOMPARE(reader.receive(&got, 20000), ReadResult::Ok);
        QCOMPARE(got.kind, Kind::Reply);
        QVERIFY(got.body.value(QStringLiteral("ok")).toBool());
        QCOMPARE(got.body.value(QStringLiteral("jpeg")).toByteArray(), picture);
        QCOMPARE(reader.receive(&got, 20000), ReadResult::Ok);
        QCOMPARE(got.kind, Kind::Progress);
        QCOMPARE(got.body.value(QStringLiteral("bytes")).toInteger(), 42);
        writer.join();
    }

    void framesNotOursAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("unknown kind") << header(1, 77) + QByteArray(1, char(0xA0));
        QTest::newRow("kind out of range") << header(1, 0x10001) + QByteArray(1, char(0xA0));
        QTest::newRow("length past the bound")
            << header(quint32(kMaxPayload + 1), quint32(Kind::Reply));
        QTest::newRow("payload not CBOR")
            << header(3, quint32(Kind::Reply)) + QByteArray("\xFF\xFF\xFF");
        QTest::newRow("payload not a map")
            << header(1, quint32(Kind::Reply)) + QByteArray(1, char(0x01)); // the integer 1
    }
    void framesNotOursAreRefused()
    {
        QFETCH(QByteArray, bytes);
        Pair pair;
        QVERIFY(pair.write(bytes));
        Channel reader(pair.fd[0]);
        Message got;
        QCOMPARE(reader.receive(&got, 5000), ReadResult::Malformed);
    }

    void closedIsToldFromSilence()
    {
        Pair pair;
        Channel reader(pair.fd[0]);
        Message got;
        QCOMPARE(reader.receive(&got, 50), ReadResult::TimedOut);
        // Half a frame, then the other end goes: closed, not a message.
        QVERIFY(pair.write(encode({Kind::Reply, QCborMap{{QStringLiteral("ok"), true}}}).left(9)));
        pair.closeWriter();
        QCOMPARE(reader.receive(&got, 5000), ReadResult::Closed);
    }

    void stopCheckEndsTheWait()
    {
        Pair pair;
        Channel reader(pair.fd[0]);
        Message got;
        int asked = 0;
        QCOMPARE(reader.receive(&got, -1, [&] { return ++asked >= 3; }), ReadResult::Cancelled);
        QCOMPARE(asked, 3);
    }

    // What the helper says is taken only with the right types and sane sizes.
    void repliesAreReadWithCare()
    {
        TetheredCamera::Setting setting;
        QVERIFY(!CameraMessages::toSetting(QCborValue(5), &setting));
        QVERIFY(!CameraMessages::toSetting(
            QCborMap{{QStringLiteral("key"), QStringLiteral("not-a-setting")}}, &setting));
        QVERIFY(CameraMessages::toSetting(
            QCborMap{{QStringLiteral("key"), QStringLiteral("iso")},
                     {QStringLiteral("label"), QString(100000, QLatin1Char('x'))},
                     {QStringLiteral("value"), QStringLiteral("<b>400</b>")},
                     {QStringLiteral("choices"), QCborArray{QStringLiteral("100"), 7}}},
            &setting));
        QCOMPARE(setting.label.size(), 256);
        QCOMPARE(setting.value, QStringLiteral("<b>400</b>"));
        QCOMPARE(setting.choices, QStringList{QStringLiteral("100")});
        TetheredCamera::ShotFile file;
        QVERIFY(!CameraMessages::toFile(QCborMap{{QStringLiteral("name"), QStringLiteral("a.JPG")},
                                                 {QStringLiteral("data"), QStringLiteral("text")}},
                                        &file));
        const TetheredCamera::Error error = CameraMessages::toError(
            QCborMap{{QStringLiteral("fault"), 9999}, {QStringLiteral("message"), 12}});
        QCOMPARE(error.fault, TetheredCamera::Fault::Failed);
        QVERIFY(error.message.isEmpty());
    }
};

ZV_TEST_MAIN_CORE(TestCameraProtocol)
#include "tst_cameraprotocol.moc"
