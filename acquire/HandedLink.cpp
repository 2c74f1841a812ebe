/*
 * Turns an argument handed in from outside into a web address for the add-link flow, or gives a
 * reason for refusing it. parse first reads the argument as a brevora: URL. Anything else goes to
 * the same acceptance check as a clipboard link. A brevora: link must name add and carry exactly
 * one url value, and that value must pass the same check. refusalText gives each refusal a
 * translatable sentence.
 */
#include "acquire/HandedLink.h"

#include "acquire/LinkService.h"

#include <QCoreApplication>
#include <QUrl>
#include <QUrlQuery>

namespace brevora {

namespace {

const QString ownScheme = QStringLiteral("brevora");
const QString addCommand = QStringLiteral("add");
const QString addressKey = QStringLiteral("url");

// brevora:add and brevora://add both name the command; browsers write either.
QString commandOf(const QUrl &url)
{
    return url.host().isEmpty() ? url.path() : url.host() + url.path();
}

} // namespace

Result<QString, HandedLinkRefusal> HandedLink::parse(const QString &argument)
{
    const QUrl url(argument, QUrl::StrictMode);
    // The scheme compares without regard to case, so BREVORA:add counts too; an ordinary https
    // address fails this test and is checked as a plain link.
    if (!url.isValid() || url.scheme().compare(ownScheme, Qt::CaseInsensitive) != 0) {
        if (const std::optional<QString> link = LinkService::acceptedLink(argument)) {
            return *link;
        }
        return HandedLinkRefusal::notWebAddress;
    }
    if (commandOf(url) != addCommand) {
        return HandedLinkRefusal::unknownCommand;
    }
    const QStringList addresses = QUrlQuery(url).allQueryItemValues(addressKey, QUrl::FullyDecoded);
    // Two url= values are refused rather than picking one.
    if (addresses.size() != 1 || addresses.constFirst().isEmpty()) {
        return HandedLinkRefusal::missingAddress;
    }
    if (const std::optional<QString> link = LinkService::acceptedLink(addresses.constFirst())) {
        return *link;
    }
    return HandedLinkRefusal::notWebAddressIn;
}

QString HandedLink::refusalText(HandedLinkRefusal refusal)
{
    switch (refusal) {
    case HandedLinkRefusal::notWebAddress:
        return QCoreApplication::translate("HandedLink", "Only web addresses (http or https) can be added.");
    case HandedLinkRefusal::unknownCommand:
        return QCoreApplication::translate("HandedLink",
                                           "The brevora: link asks for something other than add.");
    case HandedLinkRefusal::missingAddress:
        return QCoreApplication::translate("HandedLink",
                                           "The brevora: link carries no single address to add.");
    case HandedLinkRefusal::notWebAddressIn:
        return QCoreApplication::translate("HandedLink",
                                           "The brevora: link carries an address that is not a web address "
                                           "(http or https).");
    }
    // Reached only for a value outside the listed refusals, which gets an empty sentence.
    return {};
}

} // namespace brevora
