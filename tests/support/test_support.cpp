#include "test_support.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kestra::test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kestra-test-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
    std::filesystem::remove_all(path_, ec);
}

void write_file(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

std::string message_line(const VideoBuffer& video) {
    std::string out;
    for (int c = 3; c <= 56; ++c) out += static_cast<char>(video.at(24, c).ch);
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

unsigned file_mode(const std::filesystem::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace kestra::test

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>

namespace kestra::test {

namespace {

ProgramResult run_program_from(const std::string& program, const std::vector<std::string>& args,
                               const std::map<std::string, std::string>& env, unsigned time_limit_seconds,
                               const std::string* input,
                               std::optional<std::chrono::microseconds> kill_after) {
    TempDir capture;
    std::string out_path = (capture / "out").string(), err_path = (capture / "err").string();
    std::string in_path = "/dev/null";
    if (input != nullptr) {
        in_path = (capture / "in").string();
        write_file(in_path, *input);
    }
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<std::string> env_strings;
        for (const char* keep : {"PATH", "HOME"})
            if (const char* v = std::getenv(keep)) env_strings.push_back(std::string(keep) + "=" + v);
        for (const auto& [k, v] : env) env_strings.push_back(k + "=" + v);
        std::vector<char*> envp, argv;
        for (auto& e : env_strings) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string prog = program;
        argv.push_back(prog.data());
        std::vector<std::string> arg_copy = args;
        for (auto& a : arg_copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!std::freopen(in_path.c_str(), "r", stdin) || !std::freopen(out_path.c_str(), "w", stdout) ||
            !std::freopen(err_path.c_str(), "w", stderr))
            _exit(126);
        alarm(time_limit_seconds);
        execve(prog.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    ProgramResult r;
    int status = 0;
    if (kill_after) {
        usleep(static_cast<useconds_t>(kill_after->count()));
        kill(pid, SIGKILL);
    }
    waitpid(pid, &status, 0);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = read_file(out_path);
    r.err = read_file(err_path);
    return r;
}

}  // namespace

ProgramResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env, unsigned time_limit_seconds) {
    return run_program_from(program, args, env, time_limit_seconds, nullptr, std::nullopt);
}

ProgramResult run_program_killed(const std::string& program, const std::vector<std::string>& args,
                                 const std::map<std::string, std::string>& env,
                                 std::chrono::microseconds after) {
    return run_program_from(program, args, env, 60, nullptr, after);
}

ProgramResult run_program_with_input(const std::string& program, const std::vector<std::string>& args,
                                     const std::map<std::string, std::string>& env,
                                     const std::string& input) {
    return run_program_from(program, args, env, 60, &input, std::nullopt);
}

std::vector<std::string> dump_screen_text(const std::string& dump, int number) {
    std::vector<std::string> lines;
    std::string marker = "=== screen " + std::to_string(number) + " ===";
    size_t pos = dump.find(marker);
    if (pos == std::string::npos) return lines;
    pos = dump.find('\n', pos);
    for (int i = 0; i < 25 && pos != std::string::npos; ++i) {
        size_t end = dump.find('\n', pos + 1);
        lines.push_back(dump.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1));
        pos = end;
    }
    return lines;
}

}  // namespace kestra::test

namespace kestra::test {

std::string find_tool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / name;
        if (!candidate.parent_path().empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        start = end + 1;
    }
    return "";
}

std::vector<std::string> pdf_pages_text(const std::filesystem::path& pdf) {
    std::vector<std::string> pages;
    const std::string tool = find_tool("pdftotext");
    if (tool.empty()) return pages;
    // Fixed pitch of 10 characters per inch from the first printing column a
    // quarter inch in, so that a text's column is the column it printed in.
    const ProgramResult r = run_program(
        tool,
        {"-layout", "-fixed", "7.2", "-x", "18", "-y", "0", "-W", "594", "-H", "792", pdf.string(), "-"}, {});
    if (r.exit_code != 0) return pages;
    size_t start = 0;
    for (;;) {
        const size_t ff = r.out.find('\f', start);
        if (ff == std::string::npos) break;
        pages.push_back(r.out.substr(start, ff - start));
        start = ff + 1;
    }
    return pages;
}

namespace {

// The number of the attribute name="number" in the tag, 0 when absent.
double tag_number(const std::string& tag, const std::string& name) {
    const size_t at = tag.find(" " + name + "=\"");
    return at == std::string::npos ? 0 : std::atof(tag.c_str() + at + name.size() + 3);
}

}  // namespace

std::vector<PdfPageWords> pdf_word_boxes(const std::filesystem::path& pdf) {
    std::vector<PdfPageWords> pages;
    const std::string tool = find_tool("pdftotext");
    if (tool.empty()) return pages;
    const ProgramResult r = run_program(tool, {"-bbox", pdf.string(), "-"}, {});
    if (r.exit_code != 0) return pages;
    size_t at = 0;
    for (;;) {
        const size_t open = r.out.find('<', at);
        if (open == std::string::npos) break;
        const size_t close = r.out.find('>', open);
        if (close == std::string::npos) break;
        const std::string tag = r.out.substr(open, close + 1 - open);
        at = close + 1;
        if (tag.rfind("<page ", 0) == 0) {
            pages.push_back({tag_number(tag, "width"), tag_number(tag, "height"), {}});
        } else if (tag.rfind("<word ", 0) == 0 && !pages.empty()) {
            const size_t end = r.out.find("</word>", at);
            if (end == std::string::npos) break;
            pages.back().words.push_back({tag_number(tag, "xMin"), tag_number(tag, "yMin"),
                                          tag_number(tag, "xMax"), tag_number(tag, "yMax"),
                                          r.out.substr(at, end - at)});
            at = end + 7;
        }
    }
    return pages;
}

std::vector<std::string> page_lines(const std::string& page) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < page.size()) {
        size_t end = page.find('\n', start);
        if (end == std::string::npos) end = page.size();
        std::string line = page.substr(start, end - start);
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

std::optional<bool> checks_pass_without_root(const std::filesystem::path& top,
                                             const std::function<void()>& checks) {
    if (::geteuid() != 0) {
        checks();
        return !::testing::Test::HasFailure();
    }
    namespace fs = std::filesystem;
    fs::permissions(
        top, fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
        fs::perm_options::add);
    constexpr int NO_USER = 77;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        constexpr uid_t NOBODY = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0) ::_exit(NO_USER);
        checks();
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return false;
    if (WEXITSTATUS(status) == NO_USER) return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

}  // namespace kestra::test
