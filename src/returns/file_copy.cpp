#include "returns/file_copy.h"

#include <array>

#include "platform/dos.h"

namespace kestra {

CopyResult copy_file(Dos& dos, std::string_view source, std::string_view target) {
    std::unique_ptr<DosFile> in = dos.open(source, OpenMode::Read);
    if (!in) return CopyResult::SourceFailed;
    std::unique_ptr<DosFile> out = dos.open(target, OpenMode::Write);
    if (!out) return CopyResult::TargetFailed;
    std::array<uint8_t, 8192> buf{};
    bool ok = true;
    for (;;) {
        const size_t n = in->read(buf.data(), buf.size());
        if (n == 0) break;
        if (out->write(buf.data(), n) != n) {
            ok = false;
            break;
        }
    }
    ok = !in->error() && ok && out->sync();
    ok = out->close() && ok;
    if (!ok) {
        dos.remove(target);
        return CopyResult::WriteFailed;
    }
    return CopyResult::Copied;
}

}  // namespace kestra
