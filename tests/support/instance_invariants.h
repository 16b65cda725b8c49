// The invariants of the instance table, checked after a test changed it.
#pragma once
#include <gtest/gtest.h>

#include "instance_table_check.h"

namespace kestra::test {

inline void expect_consistent(const Session& s) { EXPECT_EQ(instance_table_fault(s), ""); }

}  // namespace kestra::test
