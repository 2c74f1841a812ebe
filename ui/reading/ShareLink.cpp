/*
 * Static share actions on an article address: clipboard, browser and mail, where the last two
 * report whether the desktop opened the address.
 */
#include "ui/reading/ShareLink.h"

#include "ui/reading/OpenableLink.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

namespace brevora {

void ShareLink::copyLink(const QString &address)
{
    QGuiApplication::clipboard()->setText(address, QClipboard::Clipboard);
}

bool ShareLink::openInBrowser(const QString &address)
{
    const auto url = openableLink(address);
    // With no openable link this returns false without asking the desktop.
    return url && QDesktopServices::openUrl(*url);
}

bool ShareLink::sendByEmail(const QString &address)
{
    return QDesktopServices::openUrl(emailUrl(address));
}

QUrl ShareLink::emailUrl(const QString &address)
{
    // Percent-encoding escapes '?', '=' and '&', so "a?to=b" becomes body=a%3Fto%3Db and adds no
    // field.
    return QUrl::fromEncoded(QByteArrayLiteral("mailto:?body=") + QUrl::toPercentEncoding(address),
                             QUrl::StrictMode);
}

} // namespace brevora
