#pragma once

#include "base/Result.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantList>

namespace brevora::platform {

// The program's one instance on the session bus: it owns the application id as a bus name and answers
// the desktop's standard application interface (org.freedesktop.Application) at the id's object path, so
// a second start, "Open with" and D-Bus activation all reach the running program.
class ApplicationService : public QObject
{
    Q_OBJECT

public:
    enum class Role
    {
        primary,   // this process owns the name and answers the calls
        secondary, // another process owns the name: hand over to it
        alone,     // no session bus: run without one
    };

    explicit ApplicationService(QDBusConnection bus = QDBusConnection::sessionBus(),
                                QObject *parent = nullptr);
    ~ApplicationService() override;

    static QString objectPath();

    // Serves the interface and asks for the name; a process that got it keeps it until it ends.
    Role claim();
    // Hands the start over to the process that owns the name: the links to open, or else raising its
    // window. Fails when that process does not answer (it may be ending).
    Status<> handOver(const QStringList &links) const;

signals:
    void activateRequested();
    void openRequested(const QStringList &uris);
    void actionRequested(const QString &name, const QVariantList &parameters);

private:
    QDBusConnection m_bus;
    bool m_registered = false;
};

} // namespace brevora::platform
