/*
 * Tests ProgressViewManager's loading counter. raiseBusy and lowerBusy print a "loading: ++++" or
 * "loading: ----" line at once, but they change loadingCount only through a posted event, so each
 * check calls deliverPosted to let the event loop apply the pending changes. setLoadingCount(0)
 * resets the count, and a later lowerBusy leaves it at zero. Calls made from a worker thread
 * change the count on the main thread.
 */
#include "tests/pipeline/OutputCapture.h"
#include "ui/reading/ProgressViewManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <memory>

using namespace brevora;
using namespace brevora::test;

namespace {

// Handles the events pending for the calling thread, including the count changes queued by
// raiseBusy and lowerBusy.
void deliverPosted()
{
    QCoreApplication::processEvents();
}

class BusyCounter : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so every test starts with a fresh manager.
    ProgressViewManager busy;
};

} // namespace

TEST_F(BusyCounter, EachLoadCountsOnceAndTheLinesComeBeforeThePostedChange)
{
    StdoutCapture output;
    busy.raiseBusy();
    busy.raiseBusy();
    EXPECT_EQ(busy.loadingCount(), 0); // posted, not yet applied
    deliverPosted();
    EXPECT_EQ(busy.loadingCount(), 2);

    busy.lowerBusy();
    EXPECT_EQ(busy.loadingCount(), 2);
    // The line is already printed while the count still reads 2.
    EXPECT_TRUE(output.text().endsWith(QStringLiteral("loading: ----\n")));
    deliverPosted();
    EXPECT_EQ(busy.loadingCount(), 1); // the spinner stays until the second load ends
    busy.lowerBusy();
    deliverPosted();
    EXPECT_EQ(busy.loadingCount(), 0);
    EXPECT_EQ(output.text(), QStringLiteral("loading: ++++\nloading: ++++\nloading: ----\nloading: ----\n"));
}

TEST_F(BusyCounter, StopSetsZeroAndALoadEndingAfterwardsKeepsItThere)
{
    busy.raiseBusy();
    deliverPosted();
    // Created after the raise has been applied, so only the changes that follow are counted.
    QSignalSpy changes(&busy, &ProgressViewManager::loadingCountChanged);
    busy.setLoadingCount(0);
    // Capture starts after the reset, so the expected text holds only the line from lowerBusy.
    StdoutCapture output;
    busy.lowerBusy();
    deliverPosted();
    EXPECT_EQ(busy.loadingCount(), 0);
    // The single change is the reset from 1 to 0; the lowerBusy that follows emits nothing.
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(output.text(), QStringLiteral("loading: ----\n"));
}

TEST_F(BusyCounter, CallsFromOtherThreadsChangeTheCountOnTheMainThread)
{
    QThread::currentThread()->setObjectName(QStringLiteral("main"));
    QThread *changedOn = nullptr;
    // A direct connection runs the lambda on the thread that emits, which records where the count
    // actually changed.
    QObject::connect(
        &busy, &ProgressViewManager::loadingCountChanged, &busy,
        [&] { changedOn = QThread::currentThread(); }, Qt::DirectConnection);
    std::unique_ptr<QThread> worker(QThread::create([this] {
        busy.raiseBusy();
        busy.raiseBusy();
        busy.lowerBusy();
    }));
    worker->start();
    // The worker is joined before delivery: two raises and one lower leave a net count of 1.
    worker->wait();
    deliverPosted();
    EXPECT_EQ(busy.loadingCount(), 1);
    EXPECT_EQ(changedOn, QCoreApplication::instance()->thread());
    // Disconnecting here stops any later emission from writing through the reference to the local
    // changedOn.
    QObject::disconnect(&busy, &ProgressViewManager::loadingCountChanged, &busy, nullptr);
}
