#pragma once

#include <QObject>
#include <QString>

#include <mutex>
#include <optional>

namespace brevora {
class Settings;
}

namespace brevora::platform {

// The folder the user chose to keep in step across machines (preference "syncFolder"). An application's
// container in it is <syncFolder>/<identifier>, available while the sync folder exists. Changing the
// preference posts identityChanged on the thread that changed it.
class SyncContainer : public QObject
{
    Q_OBJECT

public:
    // Follows the given preferences (main thread), which must outlive this object.
    explicit SyncContainer(Settings &settings, QObject *parent = nullptr);

    // The container for identifier, created inside an existing sync folder; none without one. Any thread.
    std::optional<QString> containerPath(const QString &identifier) const;

signals:
    void identityChanged();

private:
    void follow(const QString &syncFolder);

    mutable std::mutex m_mutex;
    QString m_syncFolder;
};

} // namespace brevora::platform
