#include "settings/APIKeyManager.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using brevora::APIKeyManager;
using brevora::APIKeyNotifier;
using brevora::APIKeyStore;

// The shared instances live for the whole process, so one test walks the key's whole life in order.
TEST(APIKeyManager, StartsEmptySavesToTheKeyringAndFollowsSaves)
{
    auto &manager = APIKeyManager::instance();
    QCoro::waitFor(manager.whenLoaded());
    EXPECT_TRUE(manager.apiKey().isEmpty());
    EXPECT_EQ(QCoro::waitFor(APIKeyStore::instance().currentKey()), QString());

    QSignalSpy notifications(&APIKeyNotifier::instance(), &APIKeyNotifier::apiKeyUpdatedNotification);
    EXPECT_TRUE(QCoro::waitFor(manager.saveAPIKey(QStringLiteral("sk-test-0123456789"))));
    EXPECT_TRUE(QCoro::waitFor(manager.saveAPIKey(QStringLiteral("sk-test-0123456789"))));
    EXPECT_EQ(notifications.size(), 2);
    EXPECT_EQ(manager.apiKey(), QStringLiteral("sk-test-0123456789"));
    EXPECT_EQ(APIKeyStore::instance().openAIAPIKey(), QStringLiteral("sk-test-0123456789"));
    EXPECT_EQ(manager.maskedAPIKey(), QStringLiteral("sk-t**********6789"));
}
