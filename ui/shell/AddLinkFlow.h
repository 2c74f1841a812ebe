#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace brevora {

class AppData;
class ArticleCache;

// Turns a link into a stored, selected article: the link on the clipboard (the menu command, the toolbar
// button and the global hot key) or one handed to the program from outside (a second start, the session
// bus, a brevora: link). Both take the same checks and the same final-address step; it never brings a
// window forward.
class AddLinkFlow : public QObject
{
    Q_OBJECT

public:
    AddLinkFlow(AppData &appData, ArticleCache &store, QObject *parent = nullptr);

    // Starts one flow with the clipboard's link and returns at once; flows started one after another run
    // independently.
    void trigger();
    // Starts one flow with a link handed from outside, already accepted as a web address.
    void addHandedLink(const QString &link);

    QCoro::Task<> addLinkFromPasteboard();
    QCoro::Task<> addLink(std::optional<QString> link, bool fromClipboard);
    // Raises the "Nothing to add" alert.
    void showNoLinkAlert();
    // Raises the alert for a link that could not be added, saying why.
    void showNotAddedAlert(const QString &why);

signals:
    // The article is stored under its final address and selected; its summary is made next.
    void articleAdded(const QString &url);
    // The clipboard held no link.
    void nothingToAdd();
    // A link was given but no final address was found for it.
    void linkUnreachable(const QString &link);
    // One flow ended, with an article added or with the alert.
    void finished();

private:
    AppData &m_appData;
    ArticleCache &m_store;
};

} // namespace brevora
