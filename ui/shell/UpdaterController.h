#pragma once

#include "platform/Updater.h"

#include <QObject>

#include <memory>

namespace brevora {

// The update controller made at start-up: it owns the program's one updater and starts it at once.
class UpdaterController : public QObject
{
    Q_OBJECT

public:
    explicit UpdaterController(std::unique_ptr<platform::Updater> updater, QObject *parent = nullptr);
    ~UpdaterController() override;

    platform::Updater &updater() const { return *m_updater; }

private:
    std::unique_ptr<platform::Updater> m_updater;
};

} // namespace brevora
