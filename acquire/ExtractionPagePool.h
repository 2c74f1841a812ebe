#pragma once

#include <QObject>

#include <memory>
#include <vector>

namespace brevora {

class ExtractionPage;

// Off-screen pages kept between reads. A page that has read an article keeps its renderer process and the
// readability script it has compiled, which a new page has to start and compile again. A page comes back
// only from a read that ended normally; it then leaves its document for a blank one, so that nothing of the
// site it read (timers, scripts, a pending navigation) runs on or reaches the next read, and it is handed out
// again once the blank document has loaded. Main thread only.
class ExtractionPagePool : public QObject
{
    Q_OBJECT

public:
    // Pages kept idle at most: one per read that may run at once.
    static constexpr std::size_t maxIdle = 2;

    static ExtractionPagePool &shared();
    // Made before the extraction profile, as a child of the application, so that its pages are gone before
    // the profile they belong to.
    static void prepare();

    // A page ready to load an address, with the readability script in it: an idle one when there is one.
    std::unique_ptr<ExtractionPage> take();
    // Takes back the page of a read that ended normally.
    void giveBack(std::unique_ptr<ExtractionPage> page);

    std::size_t readyCount() const;
    // Deletes the idle pages.
    void releaseIdle();
    // Deletes the idle pages and keeps none from now on: the application ends.
    void close();

private:
    explicit ExtractionPagePool(QObject *parent);

    struct Idle
    {
        std::unique_ptr<ExtractionPage> page;
        bool ready = false;
    };

    std::vector<Idle>::iterator idleEntry(const ExtractionPage *page);
    void drop(ExtractionPage *page);

    std::vector<Idle> m_idle;
    bool m_releaseAdded = false;
    bool m_closed = false;
};

} // namespace brevora
