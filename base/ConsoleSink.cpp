#include "base/ConsoleSink.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace brevora {

namespace {

std::atomic<ConsoleSink::Stream> logStream{ConsoleSink::Stream::standardOutput};
std::mutex writing;

std::FILE *streamOf(ConsoleSink::Channel channel)
{
    switch (channel) {
    case ConsoleSink::Channel::result:
        return stdout;
    case ConsoleSink::Channel::log:
        return logStream.load() == ConsoleSink::Stream::standardError ? stderr : stdout;
    case ConsoleSink::Channel::error:
        return stderr;
    }
    return stderr;
}

void put(ConsoleSink::Channel channel, const QByteArray &bytes)
{
    std::FILE *stream = streamOf(channel);
    const std::lock_guard lock(writing);
    // Whatever the other stream holds goes first, so that both keep their order on one terminal.
    std::fflush(stream == stdout ? stderr : stdout);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

bool isControl(char16_t character)
{
    if (character == u'\n' || character == u'\t') {
        return false;
    }
    return character < 0x20 || (character >= 0x7f && character <= 0x9f);
}

} // namespace

void ConsoleSink::routeLog(Stream stream)
{
    logStream = stream;
}

void ConsoleSink::write(Channel channel, const QString &text)
{
    put(channel, withoutControlCharacters(text).toUtf8());
}

void ConsoleSink::writeLine(Channel channel, const QString &line)
{
    put(channel, (withoutControlCharacters(line) + u'\n').toUtf8());
}

void ConsoleSink::writeJson(Channel channel, const QByteArray &json)
{
    put(channel, jsonForTerminal(json));
}

QString ConsoleSink::withoutControlCharacters(QString text)
{
    text.removeIf([](QChar character) { return isControl(character.unicode()); });
    return text;
}

QByteArray ConsoleSink::jsonForTerminal(const QByteArray &json)
{
    // In UTF-8, DEL is the byte 0x7f and U+0080..U+009F are 0xc2 followed by 0x80..0x9f; 0xc2 only ever
    // starts a character. JSON's structure is ASCII, so both can only stand inside strings.
    const auto byteAt = [&json](qsizetype index) -> unsigned {
        return index < json.size() ? static_cast<unsigned char>(json[index]) : 0U;
    };
    QByteArray escaped;
    escaped.reserve(json.size());
    for (qsizetype i = 0; i < json.size(); ++i) {
        const unsigned byte = byteAt(i);
        const unsigned next = byteAt(i + 1);
        if (byte == 0x7f) {
            escaped.append("\\u007f");
        } else if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) {
            escaped.append("\\u00").append(QByteArray::number(next, 16));
            ++i;
        } else {
            escaped.append(json[i]);
        }
    }
    return escaped;
}

} // namespace brevora
