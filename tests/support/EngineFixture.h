// A fresh engine on a manual clock for each test, with frames stepped explicitly.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "host/runtime/Application.h"
#include "host/runtime/Engine.h"
#include "host/runtime/Time.h"
#include "support/LogCapture.h"

namespace liftoff::testing {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        host::Application::ResetForTests();
        host::Engine::Reset(clock);
    }
    void TearDown() override {
        host::Engine::Reset();
        host::Application::ResetForTests();
    }
    /// Runs one frame after moving the clock by `seconds`.
    void Frame(double seconds = 1.0 / 64) {
        clock->Advance(seconds);
        host::Engine::Step();
    }
    /// Runs `n` frames of `seconds` each.
    void Frames(int n, double seconds = 1.0 / 64) {
        for (int i = 0; i < n; ++i) Frame(seconds);
    }

    std::shared_ptr<host::ManualClock> clock = std::make_shared<host::ManualClock>();
    LogCapture log;
};

}  // namespace liftoff::testing
