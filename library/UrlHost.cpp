#include "library/UrlHost.h"

#include <QUrl>

namespace brevora {

namespace {

bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Characters every part after the host may hold as they are: the unreserved ones, the delimiters that
// need no escaping there, and '%' (checked to start an escape).
bool isPlainAfterHost(char c)
{
    if (isLower(c) || isDigit(c) || (c >= 'A' && c <= 'Z')) {
        return true;
    }
    switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case ':':
    case '@':
    case '/':
    case '?':
    case '%':
        return true;
    default:
        return false;
    }
}

// A host name QUrl keeps exactly as written: dot-separated labels of lowercase letters, digits and inner
// hyphens, none of them an encoded international name, the last one starting with a letter so the host
// can never read as an IPv4 address.
bool isPlainHostName(QByteArrayView host)
{
    if (host.isEmpty() || host.size() > 253) {
        return false;
    }
    qsizetype labelStart = 0;
    for (qsizetype i = 0; i <= host.size(); ++i) {
        if (i < host.size() && host.at(i) != '.') {
            const char c = host.at(i);
            if (!isLower(c) && !isDigit(c) && c != '-') {
                return false;
            }
            continue;
        }
        const QByteArrayView label = host.sliced(labelStart, i - labelStart);
        if (label.isEmpty() || label.size() > 63 || label.front() == '-' || label.back() == '-' ||
            (label.size() >= 4 && label.at(2) == '-' && label.at(3) == '-')) {
            return false;
        }
        if (i == host.size() && !isLower(label.front())) {
            return false;
        }
        labelStart = i + 1;
    }
    return true;
}

bool isPlainAfterHostPart(QByteArrayView rest)
{
    bool inFragment = false;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const char c = rest.at(i);
        if (c == '#') {
            if (inFragment) {
                return false;
            }
            inFragment = true;
            continue;
        }
        if (!isPlainAfterHost(c)) {
            return false;
        }
        if (c == '%' &&
            (i + 2 >= rest.size() || !isHexDigit(rest.at(i + 1)) || !isHexDigit(rest.at(i + 2)))) {
            return false;
        }
    }
    return true;
}

} // namespace

QString urlHost(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() ? parsed.host() : QString();
}

std::optional<QByteArrayView> plainUrlHost(QByteArrayView url)
{
    qsizetype at = 0;
    if (url.isEmpty() || !isLower(url.front())) {
        return std::nullopt;
    }
    while (at < url.size() && (isLower(url.at(at)) || isDigit(url.at(at)) || url.at(at) == '+' ||
                               url.at(at) == '-' || url.at(at) == '.')) {
        ++at;
    }
    if (!url.sliced(at).startsWith("://")) {
        return std::nullopt;
    }
    const qsizetype hostStart = at + 3;
    qsizetype hostEnd = hostStart;
    while (hostEnd < url.size() && url.at(hostEnd) != '/' && url.at(hostEnd) != '?' &&
           url.at(hostEnd) != '#') {
        ++hostEnd;
    }
    const QByteArrayView host = url.sliced(hostStart, hostEnd - hostStart);
    if (!isPlainHostName(host) || !isPlainAfterHostPart(url.sliced(hostEnd))) {
        return std::nullopt;
    }
    return host;
}

} // namespace brevora
