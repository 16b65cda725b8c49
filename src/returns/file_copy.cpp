#include "returns/file_copy.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "platform/dos.h"

namespace kestra {

void keep_file_time(Dos& dos, std::string_view source, std::string_view target) {
    const auto host_source = dos.host_path(source);
    const auto host_target = dos.host_path(target);
    if (!host_source || !host_target) return;
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(*host_source, ec);
    if (!ec) std::filesystem::last_write_time(*host_target, written, ec);
}

std::string copy_work_name(std::string_view target) {
    const size_t slash = target.find_last_of("\\:");
    const size_t dot = target.find('.', slash == std::string_view::npos ? 0 : slash + 1);
    return std::string(target.substr(0, dot)) + ".$$C";
}

CopyResult copy_file(Dos& dos, std::string_view source, std::string_view target) {
    std::unique_ptr<DosFile> in = dos.open(source, OpenMode::Read);
    if (!in) return CopyResult::SourceFailed;
    const std::string work = copy_work_name(target);
    std::unique_ptr<DosFile> out = dos.open(work, OpenMode::Temporary);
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
    ok = ok && dos.replace(work, target);
    if (!ok) {
        dos.remove(work);
        return CopyResult::WriteFailed;
    }
    return CopyResult::Copied;
}

}  // namespace kestra
