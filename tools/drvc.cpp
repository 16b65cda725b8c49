// kestra-drvc: compiles a printer driver source into the driver file the
// program reads. data/drivers/README.md describes the source format.
//   kestra-drvc -o OUT.DRV SOURCE
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

namespace {

constexpr size_t EDITABLE_MAX = 5;  // codes A..K: the bytes the code table holds

const std::map<std::string, int, std::less<>> BYTE_NAMES = {
    {"ESC", 27}, {"SI", 15}, {"SO", 14}, {"DC2", 18}, {"DC4", 20},
    {"BS", 8},   {"FF", 12}, {"HT", 9},  {"VT", 11},
};

struct Failure {
    std::string text;
};

// A byte the driver file can hold: not NUL (it ends a code), not a line
// break, not the quote that closes the value, not the text-mode end mark.
void check_byte(int b) {
    if (b <= 0 || b > 255) throw Failure{"byte " + std::to_string(b) + " out of range 1-255"};
    if (b == 10 || b == 13 || b == '"' || b == 26)
        throw Failure{"byte " + std::to_string(b) + " cannot stand in a driver file"};
}

std::string compile_codes(std::string_view rest, bool editable) {
    std::string bytes;
    size_t i = 0;
    while (i < rest.size()) {
        const char c = rest[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            const size_t end = rest.find('"', i + 1);
            if (end == std::string_view::npos) throw Failure{"missing closing quote"};
            for (const char t : rest.substr(i + 1, end - i - 1)) {
                check_byte(static_cast<unsigned char>(t));
                bytes += t;
            }
            i = end + 1;
        } else {
            size_t end = i;
            while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
            const std::string word(rest.substr(i, end - i));
            i = end;
            if (auto it = BYTE_NAMES.find(word); it != BYTE_NAMES.end()) {
                bytes += static_cast<char>(it->second);
                continue;
            }
            if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos || word.size() > 3)
                throw Failure{"unknown byte \"" + word + "\""};
            const int b = std::stoi(word);
            check_byte(b);
            bytes += static_cast<char>(b);
        }
    }
    if (bytes.empty()) throw Failure{"a code needs at least one byte"};
    if (editable && bytes.size() > EDITABLE_MAX)
        throw Failure{"codes A to K hold at most 5 bytes on a printer whose codes can be edited"};
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out_path, source;
    bool editable = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "-o" && i + 1 < argc) out_path = argv[++i];
        else if (a == "--fixed") editable = false;
        else source = std::string(a);
    }
    if (out_path.empty() || source.empty()) {
        std::cerr << "usage: kestra-drvc [--fixed] -o OUT.DRV SOURCE\n";
        return 2;
    }
    std::ifstream in(source);
    if (!in) {
        std::cerr << source << ": cannot be read\n";
        return 1;
    }
    std::ostringstream out;
    std::map<char, int> seen;
    std::string line;
    int number = 0;
    try {
        while (std::getline(in, line)) {
            ++number;
            const size_t start = line.find_first_not_of(" \t");
            if (start == std::string::npos || line[start] == '#') continue;
            const char letter = line[start];
            if (letter < 'A' || letter > 'O' ||
                (start + 1 < line.size() && line[start + 1] != ' ' && line[start + 1] != '\t'))
                throw Failure{"a code line starts with one letter A to O"};
            if (seen.count(letter)) throw Failure{std::string("code ") + letter + " given twice"};
            seen[letter] = number;
            const bool limited = editable && letter <= 'K';
            out << letter << "=\"" << compile_codes(std::string_view(line).substr(start + 1), limited)
                << "\"\r\n";
        }
    } catch (const Failure& f) {
        std::cerr << source << ":" << number << ": " << f.text << "\n";
        return 1;
    }
    std::ofstream o(out_path, std::ios::binary | std::ios::trunc);
    o << "; Kestra printer driver, compiled from " << std::filesystem::path(source).filename().string()
      << "\r\n"
      << out.str();
    if (!o) {
        std::cerr << out_path << ": cannot be written\n";
        return 1;
    }
    return 0;
}
