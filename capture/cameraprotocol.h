#pragma once
#include <QByteArray>
#include <QCborMap>
#include <QString>

#include <functional>

// The messages between the program and a camera helper process, over one end of a socket pair
// each. The helper runs a camera library the program cannot trust to stay well (a damaged or
// hostile device can make it abort, overrun or hang), so the program reads nothing from it but
// these messages, each checked before use: a frame is a header (payload length, kind) and a CBOR
// map, at most kMaxPayload bytes. Nothing here knows cameras: requests and replies name their
// fields, so other devices can speak the same protocol.
//
// Threads: a Channel is used by one thread at a time, except that send() may be called from two
// threads when each call is serialised by the caller.
namespace CameraProtocol
{

enum class Kind : quint16 {
    // program -> helper
    Detect = 1,  // {} -> {cameras: [{model, port}]}
    Open,        // {port, timeoutMs, maxFileBytes, stallMs} -> {model, port}
    Close,       // {} -> {}
    Preview,     // {} -> {jpeg}
    StopPreview, // {} -> {}
    Capture,     // {timeoutMs} -> {files: [{name, folder, data}], warnings: [text]}
    Settings,    // {} -> {settings: [{key, label, value, choices, readOnly}]}
    SetSetting,  // {key, value} -> {setting}
    Quit,        // {} -> the helper ends
    // helper -> program
    Reply = 100, // {ok, and the request's fields; else fault, message, gpCode, restart}
    Progress,    // {bytes}: the helper is alive and working on the request
};

// The largest payload: a picture of the largest size a download may have, and some room.
constexpr qint64 kMaxFileBytes = 512ll * 1024 * 1024;
constexpr qint64 kMaxPayload = kMaxFileBytes + 1024 * 1024;

struct Message {
    Kind kind = Kind::Reply;
    QCborMap body;
};

// The bytes of one frame.
QByteArray encode(const Message &message);

enum class ReadResult {
    Ok,
    TimedOut,  // nothing whole arrived in time
    Cancelled, // the caller's check said stop
    Closed,    // the other end has gone
    Malformed, // a frame that is not one of ours: the other end cannot be trusted any more
};

class Channel
{
public:
    explicit Channel(int fd = -1) : m_fd(fd) {}
    int fd() const { return m_fd; }
    void setFd(int fd)
    {
        m_fd = fd;
        m_buffer.clear();
    }

    // Writes the whole frame; false when the other end has gone.
    bool send(const Message &message);
    // Waits up to `timeoutMs` (-1: for ever) for the next whole message. `cancelled`, when
    // given, is asked at least every 100 ms.
    ReadResult receive(Message *message, int timeoutMs,
                       const std::function<bool()> &cancelled = {});

private:
    // Takes one whole frame from the buffer; Ok, TimedOut (not whole yet) or Malformed.
    ReadResult take(Message *message);

    int m_fd = -1;
    QByteArray m_buffer;
};

} // namespace CameraProtocol
