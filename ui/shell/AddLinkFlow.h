#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

namespace brevora {

class AppData;
class ArticleCache;

// Turns the link on the clipboard into a stored, selected article. Started by the menu command, the
// toolbar button and the global hot key; it never brings a window forward.
class AddLinkFlow : public QObject
{
    Q_OBJECT

public:
    AddLinkFlow(AppData &appData, ArticleCache &store, QObject *parent = nullptr);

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
    ArticleCache &m_store;
};

} // namespace brevora
