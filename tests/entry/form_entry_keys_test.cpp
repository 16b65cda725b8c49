// Random key streams into the real form entry on new and stored returns:
// a fixed set of seeded streams in every run, more with
// KESTRA_KEY_SCRIPTS=<count> (the key fuzzer does the same without end).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "form_entry_keys.h"

namespace kestra {
namespace {

size_t scripts_to_run() {
    const char* count = std::getenv("KESTRA_KEY_SCRIPTS");
    return count != nullptr && std::atol(count) > 0 ? static_cast<size_t>(std::atol(count)) : 60;
}

TEST(FormEntryKeys, RandomKeyStreamsKeepTheReturnWhole) {
    test::FormEntryKeyRunner runner;
    std::mt19937 random(1994);
    const size_t scripts = scripts_to_run();
    size_t keys = 0;
    for (size_t n = 0; n < scripts; ++n) {
        std::vector<uint8_t> input(8 + random() % 300);
        for (uint8_t& b : input) b = static_cast<uint8_t>(random());
        input[0] = static_cast<uint8_t>(n);  // every start in turn
        const auto outcome = runner.run(input);
        keys += outcome.keys_read;
        ASSERT_EQ(outcome.fault, "") << "script " << n << ": " << outcome.script;
    }
    RecordProperty("key_scripts", static_cast<int>(scripts));
    RecordProperty("keys_read", static_cast<int>(keys));
    std::printf("%zu key scripts, %zu keys read\n", scripts, keys);
}

// Alt-Q from a form nested below a copy list and the forms list of a
// return with many forms once left form entry spinning without reading a
// key: the whole script is read, and the return holds.
TEST(FormEntryKeys, LeaveRequestFromNestedFormsReadsEveryKey) {
    test::FormEntryKeyRunner runner;
    const std::string script =
        "12{Enter}{Down}{Enter}{Tab}{Enter}{Tab}X +{F10}{F8}{Down}{Down}{Down}{Down}{Down}{Enter}{Esc}"
        "{Tab}{Tab}{Tab}{Tab}{Tab}{Down}{Enter}{F8}{Down}{Down}{Enter}{Alt-Q}";
    const std::vector<uint8_t> actions = test::actions_for_script(2, script);  // MANY.NJ4
    const auto outcome = runner.run(actions);
    EXPECT_EQ(outcome.fault, "") << outcome.script;
    EXPECT_EQ(outcome.keys_read, (actions.size() - 1) / 2);  // two bytes a key
}

}  // namespace
}  // namespace kestra
