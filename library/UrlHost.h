#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace brevora {

// The host of an address as QUrl reads it in strict mode; empty when the address is not valid or has no
// host. This is the host an article is filed under.
QString urlHost(const QString &url);

// The host of an address in the plain form nearly every stored address has (a lowercase ASCII scheme, a
// lowercase ASCII host name, no user, no port, nothing that needs escaping), read straight from its UTF-8
// bytes. None when the address is not in that form: its host is then what urlHost gives.
std::optional<QByteArrayView> plainUrlHost(QByteArrayView url);

} // namespace brevora
