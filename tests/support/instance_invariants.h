// The invariants of the instance table, checked after a test changed it.
#pragma once
#include <gtest/gtest.h>

#include "forms/formhdlr.h"
#include "session.h"

namespace kestra::test {

// The instance table holds together: every type's chain visits copies
// 1..count in order and ends at its last copy, every parent exists.
inline void expect_consistent(const Session& s) {
    const Forms& f = s.forms;
    for (int type = 3; type < FORM_TYPES; ++type) {
        const CatalogueEntry& e = f.entry(type);
        int i = e.first_copy;
        for (int copy = 1; copy <= e.instance_count; ++copy) {
            ASSERT_TRUE(f.instances.valid(i) && i > 0) << "type " << type << " copy " << copy;
            EXPECT_EQ(f.instances[i].type, type);
            EXPECT_EQ(f.instances[i].copy, copy);
            if (copy == e.instance_count) {
                EXPECT_EQ(i, e.last_copy);
            }
            i = f.instances[i].next_copy;
        }
    }
    for (int i = 1; i <= f.instances.highest; ++i) {
        const FormInstance& c = f.instances[i];
        EXPECT_NE(c.type, 0);
        if (!is_main_type(c.parent_type)) {
            EXPECT_NE(copy_index(s, c.parent_type, c.parent_copy), 0) << i;
        }
    }
}

}  // namespace kestra::test
