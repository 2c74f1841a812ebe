#include "ui/shell/UpdaterController.h"

namespace brevora {

namespace {
UpdaterController *sharedController = nullptr;
}

UpdaterController::UpdaterController(std::unique_ptr<platform::Updater> updater, QObject *parent)
    : QObject(parent), m_updater(std::move(updater))
{
    m_updater->start();
    sharedController = this;
}

UpdaterController::~UpdaterController()
{
    if (sharedController == this) {
        sharedController = nullptr;
    }
}

UpdaterController *UpdaterController::shared()
{
    return sharedController;
}

} // namespace brevora
