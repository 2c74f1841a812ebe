/*
 * Takes ownership of a non-null updater and starts it during construction; the controller destroys
 * it.
 */
#include "ui/shell/UpdaterController.h"

namespace brevora {

UpdaterController::UpdaterController(std::unique_ptr<platform::Updater> updater, QObject *parent)
    : QObject(parent), m_updater(std::move(updater))
{
    m_updater->start();
}

UpdaterController::~UpdaterController() = default;

} // namespace brevora
