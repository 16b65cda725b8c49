// What the fuzz targets share: a session on a temporary drive C: with the
// shipped definition files on B:, made once per fuzzing process.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "forms/catalogue.h"
#include "forms/field_binding.h"
#include "forms/residency.h"
#include "session.h"

namespace kestra::fuzz {

inline std::filesystem::path scratch_directory() {
    static const std::filesystem::path dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kestra-fuzz-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) std::abort();
        std::filesystem::create_directories(std::filesystem::path(tmpl) / "KESTRA94");
        return std::filesystem::path(tmpl);
    }();
    return dir;
}

// Writes the input as a file of the program directory (C:\KESTRA94\name).
inline void write_input(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream out(scratch_directory() / "KESTRA94" / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The input as a source of bytes, read once from its start.
inline std::function<size_t(uint8_t*, size_t)> input_source(const uint8_t* data, size_t size) {
    return [data, size, pos = size_t{0}](uint8_t* buf, size_t n) mutable {
        const size_t take = std::min(n, size - pos);
        if (take > 0) std::memcpy(buf, data + pos, take);
        pos += take;
        return take;
    };
}

// A session whose drives, catalogue and screen cache are ready.
inline Session& prepared_session() {
    static Session* s = [] {
        auto* session = new Session;
        session->machine.dos.map_drive('C', scratch_directory());
        session->machine.dos.map_drive('B', KESTRA_DATA_DIR);
        session->machine.dos.set_read_only('B');
        session->machine.dos.change_directory("C:\\KESTRA94");
        session->options.temp_path = "C:\\KESTRA94";
        session->shell.work_file_path = "C:\\KESTRA94\\TEMP!.S94";
        if (!load_catalogue(*session).empty() || !reserve_form_data_region(*session)) std::abort();
        return session;
    }();
    return *s;
}

}  // namespace kestra::fuzz
