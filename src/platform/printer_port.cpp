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

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The program and its arguments from the words of the setting.
void take_command(PortDestination& d, std::string_view text) {
    const auto words = split_command_words(text);
    if (!words) {
        d.problem = "the print command has a quote that is not closed";
    } else if (words->empty()) {
        d.problem = "no print program is named";
    } else {
        d.path = words->front();
        d.args.assign(words->begin() + 1, words->end());
    }
}

std::string_view base_name(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool has_option(const std::vector<std::string>& args, std::string_view option) {
    return std::any_of(args.begin(), args.end(), [&](const std::string& a) { return a.starts_with(option); });
}

// An lp without a destination of its own goes where LPDEST, then PRINTER,
// names, as the spooler's own default would.
void choose_default_printer(PortDestination& d) {
    if (base_name(d.path) != "lp" || has_option(d.args, "-d")) return;
    for (const char* name : {"LPDEST", "PRINTER"}) {
        const char* v = std::getenv(name);
        if (v != nullptr && *v != '\0') {
            d.args.insert(d.args.begin(), {"-d", v});
            return;
        }
    }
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
        d.kind = PortKind::PdfProgram;
        take_command(d, text.substr(4));
    } else if (text.front() == '|') {
        d.kind = PortKind::Program;
        take_command(d, text.substr(1));
    } else {
        d.kind = PortKind::File;
        d.path = std::string(text);
    }
    return d;
}

PortDestination port_destination(int port) {
    const std::string name = "KESTRA_LPT" + std::to_string(port);
    const char* v = std::getenv(name.c_str());
    PortDestination d = parse_port_destination(v ? std::string_view(v) : std::string_view{}, port);
    if (d.kind == PortKind::Program || d.kind == PortKind::PdfProgram) choose_default_printer(d);
    return d;
}

std::optional<std::vector<std::string>> split_command_words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (is_blank(c)) {
            if (in_word) words.push_back(std::move(word));
            word.clear();
            in_word = false;
            continue;
        }
        in_word = true;
        if (c == '\\') {
            // A backslash before a line end joins the lines; a last one stands.
            if (i + 1 >= text.size()) word += c;
            else if (text[++i] != '\n') word += text[i];
        } else if (c == '\'') {
            const size_t close = text.find('\'', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            word.append(text.substr(i + 1, close - i - 1));
            i = close;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i >= text.size()) return std::nullopt;
                if (text[i] == '"') break;
                if (text[i] == '\\' && i + 1 < text.size() &&
                    std::string_view("$`\"\\\n").find(text[i + 1]) != std::string_view::npos) {
                    if (text[++i] != '\n') word += text[i];
                } else {
                    word += text[i];
                }
            }
        } else {
            word += c;
        }
    }
    if (in_word) words.push_back(std::move(word));
    return words;
}

void title_spooler_job(PortDestination& d, std::string_view title) {
    if (title.empty() || (d.kind != PortKind::Program && d.kind != PortKind::PdfProgram)) return;
    const std::string_view program = base_name(d.path);
    if (program == "lp" && !has_option(d.args, "-t"))
        d.args.insert(d.args.begin(), {"-t", std::string(title)});
    else if (program == "lpr" && !has_option(d.args, "-T") && !has_option(d.args, "-J") &&
             !has_option(d.args, "-C"))
        d.args.insert(d.args.begin(), {"-T", std::string(title)});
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

bool PrinterPort::open(const PortDestination& d, Dos& dos, Terminal* signals) {
    close();
    failed_ = false;
    failure_.clear();
    pending_.clear();
    signals_ = signals;
    not_ready_ms_ = d.not_ready_ms;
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
            if (!d.problem.empty()) failure_ = d.problem;
            else if (!program_.start(d.path, d.args)) failure_ = program_.failure();
            break;
        case PortKind::PdfDirectory:
        case PortKind::PdfFile:
        case PortKind::PdfDosDirectory: break;  // files written whole, see replace_host_file
    }
    return is_open();
}

bool PrinterPort::write_all(const uint8_t* p, size_t n) {
    if (program_.started()) {
        const bool taken = program_.write(p, n, not_ready_ms_, signals_);
        if (!taken) failure_ = program_.failure();
        return taken;
    }
    // A device or FIFO whose reader went away must not end us: the write
    // only reports it.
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
        const int ready = ::poll(&writable, 1, not_ready_ms_);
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
    const char c = static_cast<char>(b);
    put(std::string_view(&c, 1));
}

void PrinterPort::put(std::string_view bytes) {
    if (!is_open() || failed_) return;
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    if (pending_.size() >= PORT_BLOCK) flush();
}

bool PrinterPort::flush() {
    if (!is_open()) return false;
    if (!failed_ && !pending_.empty() && !write_all(pending_.data(), pending_.size())) failed_ = true;
    pending_.clear();
    return !failed_;
}

bool PrinterPort::close() {
    if (!is_open()) return !failed_;
    flush();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (program_.started()) {
        const bool whole = program_.finish(not_ready_ms_, signals_);
        if (!failed_ && !whole) {
            failed_ = true;
            failure_ = program_.failure();
        }
    }
    return !failed_;
}

}  // namespace kestra
