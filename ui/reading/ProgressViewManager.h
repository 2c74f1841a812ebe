#pragma once

#include <QObject>

namespace brevora {

// The application-wide busy counter: how many loads are under way. The count lives on the thread that
// made the counter, the main thread; raiseBusy and lowerBusy may be called from any thread and post their
// change there, in call order.
class ProgressViewManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int loadingCount READ loadingCount WRITE setLoadingCount NOTIFY loadingCountChanged)

public:
    explicit ProgressViewManager(QObject *parent = nullptr);

    int loadingCount() const { return m_loadingCount; }
    // Main thread only; the stop item sets 0 without cancelling anything.
    void setLoadingCount(int count);

    Q_INVOKABLE void raiseBusy();
    // Never takes the count below 0.
    Q_INVOKABLE void lowerBusy();

signals:
    void loadingCountChanged();

private:
    int m_loadingCount = 0;
};

} // namespace brevora
