// A session on a headless machine whose program directory C:\KESTRA94 is
// current, with B: a second temporary directory, for the help viewer and the
// audit report; help streams written out byte by byte.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "help/help_file.h"
#include "help/help_text.h"
#include "platform/scripted_keys.h"
#include "session.h"
#include "test_support.h"

namespace kestra::test {

inline std::string topic_mark(int t) { return std::string{'^', static_cast<char>(t)}; }
inline std::string help_line(const std::string& text) { return text + '\xFF'; }

// n lines "line 1" .. "line n".
inline std::string numbered_lines(int n, int from = 1) {
    std::string out;
    for (int i = from; i < from + n; ++i) out += help_line("line " + std::to_string(i));
    return out;
}

// A form help file: the 60-byte header with the streams of the given types.
inline std::string form_help_file(const std::vector<std::pair<int, std::string>>& streams) {
    std::string header(60, '\0');
    std::string body;
    for (const auto& [type, bytes] : streams) {
        const auto offset = static_cast<uint32_t>(60 + body.size());
        for (int b = 0; b < 4; ++b)
            header[static_cast<size_t>((type - 1) * 4 + b)] = static_cast<char>(offset >> (8 * b));
        body += bytes;
    }
    return header + body;
}

struct HelpFixture : ::testing::Test {
    TempDir c;
    TempDir b;
    Session s;

    HelpFixture() {
        s.machine.dos.map_drive('C', c.path());
        s.machine.dos.map_drive('B', b.path());
        std::filesystem::create_directories(c / "KESTRA94");
        s.machine.dos.change_directory("C:\\KESTRA94");
    }

    void program_file(const std::string& name, const std::string& bytes) {
        write_file(c / "KESTRA94" / name, bytes);
    }
    void keys(const std::string& script) { s.machine.set_keys(std::make_unique<ScriptedKeys>(script)); }
    int bells() { return dynamic_cast<HeadlessTerminal&>(s.machine.terminal()).bells; }
    std::string row_text(int row, int col, int len) const {
        std::string out;
        for (int k = 0; k < len; ++k) out += static_cast<char>(s.machine.video.at(row, col + k).ch);
        return out;
    }
    // The window's text on a row, trailing blanks removed.
    std::string window_row(int row) const {
        std::string t = row_text(row, 24, 56);
        return t.substr(0, t.find_last_not_of(' ') + 1);
    }
};

}  // namespace kestra::test
