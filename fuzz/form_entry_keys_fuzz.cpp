// Any bytes as a start and a stream of preparer actions into form entry;
// a broken instance table, a save that cannot be read back or a loop that
// reads no key ends the run with its key script.
#include <cstdio>
#include <cstdlib>

#include "form_entry_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kestra::test::FormEntryKeyRunner runner;
    const auto outcome = runner.run({data, size});
    if (!outcome.fault.empty()) {
        std::fprintf(stderr, "%s\n%s\n", outcome.fault.c_str(), outcome.script.c_str());
        std::abort();
    }
    return 0;
}
