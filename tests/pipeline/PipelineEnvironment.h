#pragma once

#include "settings/APIKeyManager.h"
#include "settings/Settings.h"
#include "tests/support/TempXdg.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include <memory>

namespace brevora::test {

inline const QString pipelineTestKey = QStringLiteral("sk-pipeline-5b1e9c3a7d");

// The shared settings, store and keyring of the test process live in temporary folders; the keyring
// holds a key.
class PipelineEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_xdg = std::make_unique<TempXdg>();
        Settings::instance();
        ASSERT_TRUE(QCoro::waitFor(APIKeyManager::instance().saveAPIKey(pipelineTestKey)));
    }
    void TearDown() override { m_xdg.reset(); }

private:
    std::unique_ptr<TempXdg> m_xdg;
};

} // namespace brevora::test
