#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace brevora {

// Where a link leads: the address after all redirects, and the HTTP status and Content-Type (empty when
// it names none) the server answers there.
struct LinkTarget
{
    QString address;
    int status = 0;
    QByteArray contentType;

    bool succeeded() const { return status >= 200 && status < 300; }
};

// The rules for new links: which text is a link, and the address a link finally resolves to. Both answer
// none rather than an error.
class LinkService
{
public:
    static constexpr std::chrono::milliseconds requestTimeout{60000};

    LinkService() = delete;

    // The address the link resolves to after all redirects, found with a HEAD request; none when
    // the link is no URL or no response came. An error status still gives its address. Neither the
    // request nor the answer carries a user name or password.
    static QCoro::Task<std::optional<QString>> getFinalURL(QString link);
    // The same request, answering the Content-Type of the final address too.
    static QCoro::Task<std::optional<LinkTarget>> resolveLink(QString link);

    // The address without the user name and password it may hold ("https://user:pass@host/" gives
    // "https://host/"); any other text as it is.
    static QString withoutUserInfo(const QString &address);

    // The text as an absolute http or https address, taken as it is; none for any other text.
    static std::optional<QString> acceptedLink(const QString &text);

    static const QStringList &acceptedSchemes();
};

} // namespace brevora
