/*
 * Parses text/event-stream bytes incrementally. feed splits the input into lines, keeping an
 * unterminated tail in m_partialLine until its end arrives. processLine reads each line's field,
 * and dispatch builds and hands out an event at a blank line. The size limit is checked before
 * each line is processed; once it is exceeded, m_overflowed stops all further parsing.
 * m_skipLineFeed carries a trailing CR over to the next call, so a CRLF split across two calls
 * ends only one line.
 */
#include "llm/ServerSentEventParser.h"

#include <cstring>
#include <utility>

namespace brevora {

namespace {

// The first CR or LF in [from, end), or end.
const char *findLineEnd(const char *from, const char *end)
{
    const auto size = static_cast<size_t>(end - from);
    const auto *lineFeed = static_cast<const char *>(std::memchr(from, '\n', size));
    const char *limit = lineFeed != nullptr ? lineFeed : end;
    const auto *carriageReturn =
        static_cast<const char *>(std::memchr(from, '\r', static_cast<size_t>(limit - from)));
    return carriageReturn != nullptr ? carriageReturn : limit;
}

constexpr QByteArrayView byteOrderMark("\xEF\xBB\xBF");

} // namespace

ServerSentEventParser::ServerSentEventParser(EventHandler onEvent, qsizetype maxEventSize)
    : m_onEvent(std::move(onEvent)), m_maxEventSize(maxEventSize)
{}

bool ServerSentEventParser::feed(QByteArrayView bytes)
{
    if (m_overflowed) {
        return false;
    }
    const char *position = bytes.data();
    const char *const end = position + bytes.size();
    // At most one LF is swallowed, and an empty input keeps the flag for the next call.
    if (m_skipLineFeed && position != end) {
        m_skipLineFeed = false;
        if (*position == '\n') {
            ++position;
        }
    }
    while (position != end) {
        const char *lineEnd = findLineEnd(position, end);
        if (lineEnd == end) {
            m_partialLine.append(position, end - position);
            // A partial line is counted against the limit before its end arrives, so an endless
            // line fails early.
            return withinLimit(m_partialLine.size());
        }
        if (!withinLimit(m_partialLine.size() + (lineEnd - position))) {
            return false;
        }
        if (m_partialLine.isEmpty()) {
            // When the whole line lies in this input, it is parsed in place without copying.
            processLine(QByteArrayView(position, lineEnd - position));
        } else {
            m_partialLine.append(position, lineEnd - position);
            processLine(m_partialLine);
            m_partialLine.clear();
        }
        // A CR directly followed by LF ends one line. A CR at the end of the input defers that
        // decision to the next call.
        if (*lineEnd == '\r') {
            if (lineEnd + 1 == end) {
                m_skipLineFeed = true;
            } else if (lineEnd[1] == '\n') {
                ++lineEnd;
            }
        }
        position = lineEnd + 1;
    }
    return true;
}

// A line counts in full (field name included) together with the data gathered before it, so the
// outcome does not depend on where the input was split.
bool ServerSentEventParser::withinLimit(qsizetype pendingLineSize)
{
    // Example: with a limit of 10, gathered data "abcd\n" (5 bytes) plus a pending line "data:xyz"
    // (8 bytes) gives 13, which overflows.
    if (m_data.size() + pendingLineSize > m_maxEventSize) {
        m_overflowed = true;
        m_partialLine.clear();
        m_data.clear();
    }
    return !m_overflowed;
}

void ServerSentEventParser::processLine(QByteArrayView line)
{
    if (m_atStart) {
        m_atStart = false;
        // The byte order mark is stripped from the first line only.
        if (line.startsWith(byteOrderMark)) {
            line = line.sliced(byteOrderMark.size());
        }
    }
    if (line.isEmpty()) {
        dispatch();
        return;
    }
    if (line.front() == ':') {
        return; // comment, often a keep-alive
    }
    const qsizetype colon = line.indexOf(':');
    const QByteArrayView field = colon < 0 ? line : line.first(colon);
    // A line without a colon is a field name with an empty value, so a bare "data" line adds just
    // a line feed.
    QByteArrayView value = colon < 0 ? QByteArrayView() : line.sliced(colon + 1);
    if (value.startsWith(' ')) {
        value = value.sliced(1);
    }
    if (field == "data") {
        m_data.append(value);
        m_data.append('\n');
    } else if (field == "event") {
        m_type = value.toByteArray();
    } else if (field == "id") {
        // An id containing NUL is ignored, and the previous id is kept.
        if (!value.contains('\0')) {
            m_lastEventId = value.toByteArray();
        }
    }
}

void ServerSentEventParser::dispatch()
{
    // A blank line with no data gathered dispatches nothing and discards the event type.
    if (m_data.isEmpty()) {
        m_type.clear();
        return;
    }
    m_data.chop(1); // the line feed after the last data line
    // Type and data are reset for the next event, but the last event id carries over to later
    // events.
    ServerSentEvent event{std::exchange(m_type, {}), std::exchange(m_data, {}), m_lastEventId};
    m_onEvent(event);
}

} // namespace brevora
