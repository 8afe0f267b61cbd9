/*
 * Frames messages for the program and helper socket: an 8-byte little-endian header holding the
 * payload length and kind, then the body as a CBOR map. send() writes a whole frame through
 * partial writes. receive() gathers bytes into m_buffer and hands them to take(), which yields one
 * frame at a time and leaves any further bytes buffered for the next call.
 */
#include "capture/cameraprotocol.h"

#include <QCborValue>
#include <QDeadlineTimer>

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace CameraProtocol
{

namespace
{

constexpr int kHeaderBytes = 8; // payload length (u32), kind (u16), reserved (u16)

// Little-endian byte order. Writing the kind with it also zeroes the reserved field, since the
// kind fits in 16 bits.
void put32(char *p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char(v >> (8 * i));
}

quint32 get32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

// Request kinds form one contiguous range from Detect to Quit; Reply and Progress are checked one
// by one.
bool knownKind(quint16 kind)
{
    return (kind >= quint16(Kind::Detect) && kind <= quint16(Kind::Quit)) ||
           kind == quint16(Kind::Reply) || kind == quint16(Kind::Progress);
}

} // namespace

QByteArray encode(const Message &message)
{
    const QByteArray payload = message.body.toCborValue().toCbor();
    QByteArray frame(kHeaderBytes, '\0');
    put32(frame.data(), quint32(payload.size()));
    put32(frame.data() + 4, quint32(message.kind));
    frame.append(payload);
    return frame;
}

// MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. A full socket buffer is waited on in 100
// ms polls, and any other failure, or a zero-byte write, returns false.
bool Channel::send(const Message &message)
{
    const QByteArray frame = encode(message);
    qsizetype sent = 0;
    while (sent < frame.size()) {
        const ssize_t n =
            ::send(m_fd, frame.constData() + sent, size_t(frame.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{m_fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// TimedOut here only means that no whole frame is buffered yet. The header is judged as soon as it
// arrives, so an oversized length or an unknown kind is refused before its payload is read.
ReadResult Channel::take(Message *message)
{
    if (m_buffer.size() < kHeaderBytes)
        return ReadResult::TimedOut;
    const quint32 length = get32(m_buffer.constData());
    const quint32 kind = get32(m_buffer.constData() + 4);
    if (qint64(length) > kMaxPayload || kind > 0xFFFF || !knownKind(quint16(kind)))
        return ReadResult::Malformed;
    if (m_buffer.size() < kHeaderBytes + qsizetype(length))
        return ReadResult::TimedOut;
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(
        QByteArrayView(m_buffer.constData() + kHeaderBytes, qsizetype(length)).toByteArray(),
        &error);
    // The frame is removed before its body is judged, so a bad body is consumed and never read
    // again.
    m_buffer.remove(0, kHeaderBytes + qsizetype(length));
    if (error.error != QCborError::NoError || !value.isMap())
        return ReadResult::Malformed;
    message->kind = Kind(kind);
    message->body = value.toMap();
    return ReadResult::Ok;
}

// A negative timeout waits forever. With `cancelled` set, the wait is cut into slices of at most
// 100 ms so that cancellation is seen promptly.
ReadResult Channel::receive(Message *message, int timeoutMs, const std::function<bool()> &cancelled)
{
    const QDeadlineTimer deadline =
        timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    for (;;) {
        const ReadResult ready = take(message);
        if (ready != ReadResult::TimedOut)
            return ready;
        if (cancelled && cancelled())
            return ReadResult::Cancelled;
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return ReadResult::TimedOut;
        pollfd p{m_fd, POLLIN, 0};
        const int wait = cancelled ? int(left < 0 ? 100 : std::min<qint64>(left, 100))
                                   : int(left < 0 ? -1 : left);
        const int r = ::poll(&p, 1, wait);
        if (r < 0 && errno != EINTR)
            return ReadResult::Closed;
        if (r <= 0)
            continue;
        // Reads what has come, in pieces, so a large picture never needs a second copy.
        const qsizetype before = m_buffer.size();
        constexpr qsizetype kPiece = 1024 * 1024;
        // Room for the whole frame once its header has come (bounded: a larger one is refused).
        if (before >= kHeaderBytes) {
            const qint64 whole = kHeaderBytes + qint64(get32(m_buffer.constData()));
            if (whole <= kHeaderBytes + kMaxPayload && m_buffer.capacity() < whole + kPiece)
                m_buffer.reserve(qsizetype(whole + kPiece));
        }
        m_buffer.resize(before + kPiece);
        const ssize_t n = ::recv(m_fd, m_buffer.data() + before, size_t(kPiece), 0);
        // Shrinks back to the bytes actually read; a failed read adds none.
        m_buffer.resize(before + std::max<ssize_t>(0, n));
        if (n == 0)
            return ReadResult::Closed;
        // EINTR and EAGAIN only retry the loop, and every other read error counts as a closed
        // socket.
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return ReadResult::Closed;
    }
}

} // namespace CameraProtocol
