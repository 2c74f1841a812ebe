#pragma once

#include <QObject>
#include <QString>

namespace brevora {

enum class AlertType
{
    noLinkAlert,
    two,
    linkNotAddedAlert
};

// An alert for the main window; id is its identity while it is shown.
struct AlertInfo
{
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)

public:
    AlertType id = AlertType::noLinkAlert;
    QString title;
    QString message;

    friend bool operator==(const AlertInfo &, const AlertInfo &) = default;
};

} // namespace brevora
