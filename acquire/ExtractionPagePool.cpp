#include "acquire/ExtractionPagePool.h"

#include "acquire/ExtractionPage.h"
#include "acquire/ExtractionProfile.h"
#include "acquire/ReadabilityScript.h"

#include <QCoreApplication>
#include <QWebEngineLoadingInfo>

#include <algorithm>

namespace brevora {

namespace {

ExtractionPagePool *sharedPool = nullptr;

// The engine releases its profiles in a routine of the application's end, before the application deletes
// its children, and every page of a profile must be gone by then. Routines run in the reverse order of
// their addition, so this one, added once a page has read (the engine runs by then), comes first.
void releaseIdlePages()
{
    if (sharedPool != nullptr) {
        sharedPool->close();
    }
}

} // namespace

ExtractionPagePool::ExtractionPagePool(QObject *parent) : QObject(parent) {}

void ExtractionPagePool::prepare()
{
    if (sharedPool == nullptr) {
        sharedPool = new ExtractionPagePool(QCoreApplication::instance());
        connect(sharedPool, &QObject::destroyed, [] { sharedPool = nullptr; });
    }
}

ExtractionPagePool &ExtractionPagePool::shared()
{
    extractionProfile();
    prepare();
    return *sharedPool;
}

void ExtractionPagePool::releaseIdle()
{
    m_idle.clear();
}

void ExtractionPagePool::close()
{
    m_closed = true;
    releaseIdle();
}

std::unique_ptr<ExtractionPage> ExtractionPagePool::take()
{
    const auto ready =
        std::find_if(m_idle.begin(), m_idle.end(), [](const Idle &idle) { return idle.ready; });
    if (ready != m_idle.end()) {
        std::unique_ptr<ExtractionPage> page = std::move(ready->page);
        m_idle.erase(ready);
        page->disconnect(this);
        return page;
    }
    auto page = std::make_unique<ExtractionPage>(&extractionProfile());
    addReadabilityScript(page->scripts());
    return page;
}

void ExtractionPagePool::giveBack(std::unique_ptr<ExtractionPage> page)
{
    // Once the application ends, a page is only deleted: the engine may already be gone.
    if (!page || m_idle.size() >= maxIdle || m_closed || QCoreApplication::closingDown()) {
        return;
    }
    if (!m_releaseAdded) {
        qAddPostRoutine(releaseIdlePages);
        m_releaseAdded = true;
    }
    ExtractionPage *blanking = page.get();
    connect(blanking, &QWebEnginePage::loadingChanged, this,
            [this, blanking](const QWebEngineLoadingInfo &info) {
                if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
                    return;
                }
                const auto idle = idleEntry(blanking);
                if (idle == m_idle.end()) {
                    return;
                }
                if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
                    idle->ready = true;
                } else {
                    drop(blanking);
                }
            });
    connect(blanking, &QWebEnginePage::renderProcessTerminated, this, [this, blanking] { drop(blanking); });
    m_idle.push_back(Idle{std::move(page), false});
    blanking->setUrl(QUrl(QStringLiteral("about:blank")));
}

std::vector<ExtractionPagePool::Idle>::iterator ExtractionPagePool::idleEntry(const ExtractionPage *page)
{
    return std::find_if(m_idle.begin(), m_idle.end(),
                        [page](const Idle &entry) { return entry.page.get() == page; });
}

void ExtractionPagePool::drop(ExtractionPage *page)
{
    const auto idle = idleEntry(page);
    if (idle == m_idle.end()) {
        return;
    }
    // The page may be the sender of the signal that got here.
    idle->page.release()->deleteLater();
    m_idle.erase(idle);
}

std::size_t ExtractionPagePool::readyCount() const
{
    return std::size_t(
        std::count_if(m_idle.begin(), m_idle.end(), [](const Idle &idle) { return idle.ready; }));
}

} // namespace brevora
