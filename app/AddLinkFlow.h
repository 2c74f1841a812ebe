#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

namespace brevora {

class AppData;

// Turns the link on the clipboard into a stored, selected article. Started by the menu command, the
// toolbar button and the global hot key; it never brings a window forward.
class AddLinkFlow : public QObject
{
    Q_OBJECT

public:
    // What is done with the final address: store a placeholder article under it and select it.
    using AddArticle = std::function<void(const QString &finalAddress)>;

    AddLinkFlow(AppData &appData, AddArticle addArticle, QObject *parent = nullptr);

    // Starts one flow and returns at once; flows started one after another run independently.
    void trigger();

    QCoro::Task<> addLinkFromPasteboard();
    // Raises the "Nothing to add" alert.
    void showNoLinkAlert();

signals:
    // One flow ended, with an article added or with the alert.
    void finished();

private:
    AppData &m_appData;
    AddArticle m_addArticle;
};

} // namespace brevora
