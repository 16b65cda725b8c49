// A test fixture for runs of the batch tool: a home of its own and the
// clock fixed, so that saved returns and their printed dates repeat.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "test_support.h"

#ifdef KESTRA_BATCH

namespace kestra::test {

struct BatchHomeTest : ::testing::Test {
    TempDir home;
    std::map<std::string, std::string> env{{"KESTRA_HOME", home.path().string()},
                                           {"KESTRA_CLOCK", "1995-04-10 10:30"}};
    ProgramResult batch(const std::vector<std::string>& args, unsigned time_limit_seconds = 60) {
        return run_program(KESTRA_BATCH, args, env, time_limit_seconds);
    }
};

}  // namespace kestra::test

#endif
