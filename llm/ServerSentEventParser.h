#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

namespace brevora {

// One dispatched server-sent event; data lines are joined with "\n".
struct ServerSentEvent
{
    QByteArray type; // the "event:" field, empty when none was given
    QByteArray data;
    QByteArray lastEventId;

    friend bool operator==(const ServerSentEvent &, const ServerSentEvent &) = default;
};

// Incremental text/event-stream parser: bytes may arrive in any split (inside a line, between CR
// and LF). Lines end with LF, CR or CRLF; comment lines and unknown fields are ignored; a blank line
// dispatches the event gathered so far. An event that is not finished when the stream ends is dropped.
class ServerSentEventParser
{
public:
    using EventHandler = std::function<void(const ServerSentEvent &)>;

    static constexpr qsizetype defaultMaxEventSize = qsizetype{16} * 1024 * 1024;

    explicit ServerSentEventParser(EventHandler onEvent, qsizetype maxEventSize = defaultMaxEventSize);

    // Parses the next bytes and dispatches every event they complete. Returns false, and ignores all
    // further input, once a line or an event grows past the size limit.
    bool feed(QByteArrayView bytes);
    bool overflowed() const { return m_overflowed; }
    qsizetype maxEventSize() const { return m_maxEventSize; }

private:
    void processLine(QByteArrayView line);
    void dispatch();
    bool withinLimit(qsizetype pendingLineSize);

    EventHandler m_onEvent;
    qsizetype m_maxEventSize;
    QByteArray m_partialLine;
    QByteArray m_type;
    QByteArray m_data;
    QByteArray m_lastEventId;
    bool m_skipLineFeed = false; // the previous input ended in CR; a leading LF belongs to it
    bool m_atStart = true;       // a byte order mark is allowed only here
    bool m_overflowed = false;
};

} // namespace brevora
