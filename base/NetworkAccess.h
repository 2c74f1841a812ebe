#pragma once

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace brevora::platform {

using NetworkAccessFactory = std::function<std::unique_ptr<QNetworkAccessManager>()>;

// The access manager for the calling thread; every outgoing request of the program goes through it.
QNetworkAccessManager &networkAccessManager();

// Replaces how access managers are made (tests map fixed outside hosts to a local server).
// The calling thread's current manager is dropped so the next request uses the new factory.
void setNetworkAccessFactory(NetworkAccessFactory factory);

} // namespace brevora::platform
