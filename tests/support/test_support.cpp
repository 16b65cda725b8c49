#include "test_support.h"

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

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace kestra::test

#include <sys/wait.h>
#include <cstdio>

namespace kestra::test {

ProgramResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env, unsigned time_limit_seconds) {
    TempDir capture;
    std::string out_path = (capture / "out").string(), err_path = (capture / "err").string();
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
        if (!std::freopen("/dev/null", "r", stdin) || !std::freopen(out_path.c_str(), "w", stdout) ||
            !std::freopen(err_path.c_str(), "w", stderr))
            _exit(126);
        alarm(time_limit_seconds);
        execve(prog.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    ProgramResult r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = read_file(out_path);
    r.err = read_file(err_path);
    return r;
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
