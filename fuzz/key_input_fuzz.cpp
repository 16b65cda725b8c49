// Any bytes from a terminal through the key decoder, and any text as a key script.
#include <string_view>

#include "platform/key_decoder.h"
#include "platform/scripted_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestra;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    KeyDecoder decoder;
    decoder.feed(bytes);
    decoder.no_more_input();
    while (decoder.next()) {}
    try {
        ScriptedKeys keys(bytes);
        while (keys.next_key(1)) {}
    } catch (const ScriptError&) {
    } catch (const ScriptEnded&) {}
    return 0;
}
