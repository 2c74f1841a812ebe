#pragma once

#include "pipeline/CoreServices.h"
#include "settings/APIKeyManager.h"
#include "tests/support/TempXdg.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include <memory>

namespace brevora::test {

inline const QString pipelineTestKey = QStringLiteral("sk-pipeline-5b1e9c3a7d");

// The settings, store and keyring of the test process, as a program's entry makes them, over temporary
// folders; the keyring holds a key. The tests reach them through core().
class PipelineEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_xdg = std::make_unique<TempXdg>();
        m_core = std::make_unique<CoreServices>();
        ASSERT_TRUE(QCoro::waitFor(m_core->keys().saveAPIKey(pipelineTestKey)));
        current() = m_core.get();
    }
    void TearDown() override
    {
        current() = nullptr;
        m_core.reset();
        m_xdg.reset();
    }

    // The parts while the environment is set up.
    static CoreServices &core() { return *current(); }

private:
    static CoreServices *&current()
    {
        static CoreServices *parts = nullptr;
        return parts;
    }

    std::unique_ptr<TempXdg> m_xdg;
    std::unique_ptr<CoreServices> m_core;
};

} // namespace brevora::test
