#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace brevora {

// The toolbar's share menu: "Copy Link", "Open in Browser", "Send by Email".
class ShareLink
{
public:
    // Puts the address on the clipboard as plain text.
    static void copyLink(const QString &address);
    // Opens an http or https address in the default browser; false for anything else.
    static bool openInBrowser(const QString &address);
    // A new mail in the user's mail program with the address as its body.
    static bool sendByEmail(const QString &address);

    // The mailto: address that starts that mail; the article address is encoded as a query value,
    // so it cannot add recipients or headers.
    static QUrl emailUrl(const QString &address);
};

} // namespace brevora
