#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

namespace brevora::platform {

// One desktop notification: a summary line, a body, and the actions offered with it.
struct Notice
{
    struct Action
    {
        QString key;
        QString label;

        friend bool operator==(const Action &, const Action &) = default;
    };

    QString summary;
    QString body;
    QList<Action> actions;
    // Handed back with an action the person picks (the address of the article to open).
    QString context;

    friend bool operator==(const Notice &, const Notice &) = default;
};

// Shows notices through the desktop's notification server (org.freedesktop.Notifications on the session
// bus) and reports the actions picked on them. Without a server a notice is only logged as not shown.
class DesktopNotifications : public QObject
{
    Q_OBJECT

public:
    explicit DesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus(),
                                  QObject *parent = nullptr);

    // Sends the notice and returns; shown or notShown follows.
    void show(const Notice &notice);

signals:
    void shown(uint id, const QString &summary);
    void notShown(const QString &summary, const QString &reason);
    // The person picked an action of a notice this object showed.
    void actionInvoked(const QString &key, const QString &context);

private slots:
    void onActionInvoked(uint id, const QString &key);
    void onClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    // The context of each notice still open, by the server's id.
    QHash<uint, QString> m_contexts;
};

} // namespace brevora::platform
