#pragma once

#include <QDBusAbstractAdaptor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace brevora::test {

// A notification server on the test's own session bus (org.freedesktop.Notifications), keeping every
// notice it is sent and invoking their actions on request, as a desktop's server does when clicked.
class FakeNotificationServer : public QObject
{
    Q_OBJECT

public:
    struct Received
    {
        uint id;
        QString appName;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    FakeNotificationServer();
    ~FakeNotificationServer() override;
    // False when the name could not be had.
    bool registered() const { return m_registered; }

    const QList<Received> &received() const { return m_received; }
    // The notices with this summary.
    QList<Received> withSummary(const QString &summary) const;
    void invokeAction(uint id, const QString &key);

    uint notify(const QString &appName, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &hints);

signals:
    void actionInvoked(uint id, const QString &key);
    void notificationClosed(uint id, uint reason);

private:
    bool m_registered = false;
    uint m_lastId = 0;
    QList<Received> m_received;
};

class FakeNotificationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit FakeNotificationAdaptor(FakeNotificationServer &server);

public slots:
    QStringList GetCapabilities();
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout);
    void CloseNotification(uint id);
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);

signals:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    FakeNotificationServer &m_server;
};

} // namespace brevora::test
