// Checks that an action raises DebuggerException with exactly the given message.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "debugger/DebuggerException.h"

namespace liftoff {

inline void ExpectDebuggerError(const std::function<void()>& action, const std::string& message) {
    try {
        action();
        ADD_FAILURE() << "no error, expected " << message;
    } catch (const DebuggerException& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

}  // namespace liftoff
