#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QString>

#include <memory>

namespace brevora::platform {

// A key combination that reaches the program while any application is in front. Pressing it emits
// activated; the program's windows are not raised by it.
class GlobalHotKey : public QObject
{
    Q_OBJECT

public:
    // Registers the combination with what the session offers: an X11 key grab, or the desktop
    // portal's global shortcuts on Wayland. Where neither is possible the returned key stays
    // unregistered and a log line says why (for the portal, once it has answered).
    static std::unique_ptr<GlobalHotKey> create(QKeyCombination combination, const QString &description,
                                                QObject *parent = nullptr);

    ~GlobalHotKey() override;

    bool isRegistered() const { return m_registered; }

signals:
    void activated();
    void registeredChanged(bool registered);

protected:
    explicit GlobalHotKey(QObject *parent) : QObject(parent) {}
    void setRegistered(bool registered);

private:
    bool m_registered = false;
};

} // namespace brevora::platform
