// Printer ports over host files, devices and programs.
#include "platform/printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/dos.h"

namespace kestra {

namespace {

constexpr size_t PORT_BLOCK = 4096;  // at most what a pipe takes in one write without waiting
// A destination that takes no bytes for this long is not ready: a spooler
// that stopped reading must not hold the program for ever.
constexpr int PORT_WRITE_TIMEOUT_MS = 30000;

std::vector<std::string> split_words(std::string_view text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
        if (j > i) words.emplace_back(text.substr(i, j - i));
        i = j;
    }
    return words;
}

// Starts the program with a pipe on its standard input; the write end, or -1.
int start_program(const PortDestination& d, int& pid) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(d.path.c_str()));
    for (const std::string& a : d.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int data[2], report[2];
    if (::pipe2(data, O_CLOEXEC) != 0) return -1;
    if (::pipe2(report, O_CLOEXEC) != 0) {
        ::close(data[0]);
        ::close(data[1]);
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(data[0], 0);
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGTSTP}) ::sigaction(sig, &dfl, nullptr);
        ::execvp(argv[0], argv.data());
        int err = errno;
        ssize_t w = ::write(report[1], &err, sizeof err);
        (void)w;
        ::_exit(127);
    }
    ::close(data[0]);
    ::close(report[1]);
    if (child < 0) {
        ::close(data[1]);
        ::close(report[0]);
        return -1;
    }
    int err = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &err, sizeof err);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got != 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        ::close(data[1]);
        return -1;
    }
    pid = child;
    return data[1];
}

}  // namespace

PortDestination parse_port_destination(std::string_view text, int port) {
    PortDestination d;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty() && port == 1) {
        d.kind = PortKind::PdfDosDirectory;
        d.path = "C:\\KESTRA94\\PRINTS";
    } else if (text.empty()) {
        d.kind = PortKind::DosFile;
        d.path = "C:\\KESTRA94\\LPT" + std::to_string(port) + ".PRN";
    } else if (text.starts_with("pdf:")) {
        d.path = std::string(text.substr(4));
        const std::string_view tail =
            d.path.size() >= 4 ? std::string_view(d.path).substr(d.path.size() - 4) : "";
        d.kind = tail == ".pdf" || tail == ".PDF" ? PortKind::PdfFile : PortKind::PdfDirectory;
    } else if (text.starts_with("pdf|")) {
        std::vector<std::string> words = split_words(text.substr(4));
        d.kind = PortKind::PdfProgram;
        if (!words.empty()) {
            d.path = words.front();
            d.args.assign(words.begin() + 1, words.end());
        }
    } else if (text.front() == '|') {
        std::vector<std::string> words = split_words(text.substr(1));
        d.kind = PortKind::Program;
        if (!words.empty()) {
            d.path = words.front();
            d.args.assign(words.begin() + 1, words.end());
        }
    } else {
        d.kind = PortKind::File;
        d.path = std::string(text);
    }
    return d;
}

PortDestination port_destination(int port) {
    const std::string name = "KESTRA_LPT" + std::to_string(port);
    const char* v = std::getenv(name.c_str());
    return parse_port_destination(v ? std::string_view(v) : std::string_view{}, port);
}

bool pdf_destination_file(const PortDestination& d, std::string_view name, Dos& dos, std::string& file) {
    file.clear();
    std::error_code ec;
    switch (d.kind) {
        case PortKind::PdfDosDirectory: {
            if (!dos.is_directory(d.path) && !dos.make_directory(d.path)) return false;
            const auto host = dos.host_path(d.path);
            if (!host || ::access(host->c_str(), W_OK | X_OK) != 0) return false;
            file = d.path + "\\" + std::string(name) + ".PDF";
            return true;
        }
        case PortKind::PdfDirectory: {
            if (d.path.empty()) return false;
            const std::filesystem::path dir(d.path);
            if (!std::filesystem::is_directory(dir, ec)) std::filesystem::create_directories(dir, ec);
            if (!std::filesystem::is_directory(dir, ec) || ::access(dir.c_str(), W_OK | X_OK) != 0)
                return false;
            file = (dir / (std::string(name) + ".PDF")).string();
            return true;
        }
        case PortKind::PdfFile: {
            const std::filesystem::path path(d.path);
            const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
            if (!std::filesystem::is_directory(dir, ec) || ::access(dir.c_str(), W_OK | X_OK) != 0)
                return false;
            file = d.path;
            return true;
        }
        case PortKind::PdfProgram: return !d.path.empty();
        default: return false;
    }
}

PrinterPort::~PrinterPort() { close(); }

bool PrinterPort::open(const PortDestination& d, Dos& dos) {
    close();
    failed_ = false;
    pending_.clear();
    switch (d.kind) {
        case PortKind::DosFile: {
            const auto host = dos.host_path(d.path);
            if (host) fd_ = ::open(host->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            break;
        }
        case PortKind::File:
            fd_ = ::open(d.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            break;
        case PortKind::Program:
        case PortKind::PdfProgram:
            if (!d.path.empty()) fd_ = start_program(d, pid_);
            break;
        case PortKind::PdfDirectory:
        case PortKind::PdfFile:
        case PortKind::PdfDosDirectory: break;  // files written whole, see replace_host_file
    }
    return fd_ >= 0;
}

bool PrinterPort::write_all(const uint8_t* p, size_t n) {
    // A program that ends early must not end us: its pipe only reports it.
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &old);
    bool ok = true;
    while (n > 0) {
        struct pollfd writable {
            fd_, POLLOUT, 0
        };
        const int ready = ::poll(&writable, 1, PORT_WRITE_TIMEOUT_MS);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (writable.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            ok = false;
            break;
        }
        const ssize_t w = ::write(fd_, p, std::min(n, PORT_BLOCK));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            ok = false;
            break;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    ::sigaction(SIGPIPE, &old, nullptr);
    return ok;
}

void PrinterPort::put(uint8_t b) {
    if (fd_ < 0 || failed_) return;
    pending_.push_back(b);
    if (pending_.size() >= PORT_BLOCK) flush();
}

bool PrinterPort::flush() {
    if (fd_ < 0) return false;
    if (!failed_ && !pending_.empty() && !write_all(pending_.data(), pending_.size())) failed_ = true;
    pending_.clear();
    return !failed_;
}

bool PrinterPort::close() {
    if (fd_ < 0) return !failed_;
    flush();
    ::close(fd_);
    fd_ = -1;
    if (pid_ > 0) {
        int status = 0;
        pid_t w;
        do {
            w = ::waitpid(pid_, &status, 0);
        } while (w < 0 && errno == EINTR);
        pid_ = -1;
    }
    return !failed_;
}

}  // namespace kestra
