// Writes the seed corpus of every fuzz target into OUT/<target>/: the
// shipped definition files, the fixtures the tests build (form screens, a
// catalogue, federal files, stored returns up to the size of a large
// return, the TXF files of the tests) and the key scripts and typed numbers
// of the tests.
//   kestra-fuzz-seeds OUT SOURCE_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "batch/federal_text.h"
#include "form_entry_keys.h"
#include "form_fixture.h"
#include "shell/options_file.h"
#include "text/conversions.h"

namespace fs = std::filesystem;
using namespace kestra;

namespace {

fs::path out_root;

void seed(const std::string& target, const std::string& name, const std::string& bytes) {
    const fs::path dir = out_root / target;
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << bytes;
}

std::string shipped(const std::string& name) {
    std::ifstream in(fs::path(KESTRA_DATA_DIR) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t screen_offset(const std::string& file, int type) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = (v << 8) | static_cast<uint8_t>(file[static_cast<size_t>((type - 1) * 4 + k)]);
    return v;
}

// The screen file target reads its first byte as the slot and the rest as
// that slot's screen: a menu file whole, or one form type's screen.
void screen_seeds(const std::string& prefix, const std::string& forms) {
    if (forms.size() < 60) return;
    for (int type = 1; type < SCREEN_SLOTS; ++type) {
        const uint32_t offset = screen_offset(forms, type);
        if (offset == 0 || offset >= forms.size()) continue;
        seed("screen_file_fuzz", prefix + std::to_string(type),
             std::string(1, static_cast<char>(type)) + forms.substr(offset));
    }
}

// The string literals of the test sources.
std::set<std::string> test_literals(const fs::path& tests) {
    std::set<std::string> literals;
    for (const auto& entry : fs::recursive_directory_iterator(tests)) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (size_t pos = text.find('"'); pos != std::string::npos; pos = text.find('"', pos + 1)) {
            std::string literal;
            size_t end = pos + 1;
            for (; end < text.size() && text[end] != '"' && text[end] != '\n'; ++end) {
                if (text[end] == '\\' && end + 1 < text.size()) {
                    ++end;
                    literal += text[end] == 'n' ? '\n' : text[end] == 'r' ? '\r' : text[end];
                } else {
                    literal += text[end];
                }
            }
            if (end >= text.size() || text[end] != '"') break;
            pos = end;
            literals.insert(literal);
        }
    }
    return literals;
}

// A literal that reads as a key script with a named key in it.
bool is_key_script(const std::string& literal) {
    if (literal.find('{') == std::string::npos || literal.find('}') == std::string::npos) return false;
    try {
        return !ScriptedKeys(literal).empty();
    } catch (const ScriptError&) {
        return false;
    }
}

// A literal (or the text after the '=' of an assignment) that some number
// field takes as typed.
std::string typed_number_in(const std::string& literal) {
    const size_t eq = literal.find('=');
    const std::string text = literal.substr(eq == std::string::npos ? 0 : eq + 1);
    if (text.empty() || text.size() > 20) return "";
    for (const char kind : std::string_view("$%Z@XNI"))
        if (is_typed_number(text, kind)) return text;
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestra-fuzz-seeds OUT SOURCE_DIR\n");
        return 2;
    }
    out_root = argv[1];
    const fs::path source = argv[2];

    for (const char* menu : {"NJSCRN1.S94", "NJSCRN2.S94", "NJSCRN3.S94", "NJSCRN4.S94"})
        seed("screen_file_fuzz", menu, std::string(1, '\0') + shipped(menu));
    screen_seeds("RI94.S94-", shipped("RI94.S94"));
    screen_seeds("fixture-", test::form_screen_file());

    seed("catalogue_fuzz", "NJFORMS.S94", shipped("NJFORMS.S94"));
    seed("catalogue_fuzz", "fixture", test::catalogue_text());
    seed("code_lists_fuzz", "RI94.KEY", shipped("RI94.KEY"));

    test::FormEntryKeyRunner runner;
    for (size_t i = 0; i < test::stored_returns().size(); ++i) {
        const std::vector<uint8_t>& file = runner.stored_files()[i];
        seed("return_file_fuzz", test::stored_returns()[i].name + ".NJ4",
             std::string(file.begin(), file.end()));
    }
    {
        const fs::path home = out_root / ".options-home";
        fs::create_directories(home / "KESTRA94");
        {
            Session s;
            s.machine.dos.map_drive('C', home);
            set_default_options(s);
            seed("options_fuzz", "RI94.OPT", format_options(s.options));
        }
        fs::remove_all(home);
    }

    const std::vector<std::string> federal = {
        "1 0 A JOHN\n1 9 A MARY\n",
        "1 107 $ 123.45\n\n43 0 B 1\n43 21 $ 123.45\n",
        "1 23 B 3\n1 11 A 987-65-4321\n1 5 A 01/01/30\n1 14 A 06/30/60\n",
        "1 23 B 2\n1 5 A 01/01/60\n1 159 B X\n1 160 B X\n",
        "43 0 B 3\n43 42 A NJ\n43 44 $ 1000.00\n43 45 $ 10.00\n",
        "1 124 $ 800.00\n\n44 0 B 1\n44 10 $ 800.00\n44 27 B X\n",
        "1 5 A 01/01/30\n1 124 $ 400.00\n\n34 0 B 1\n34 14 $ 400.00\n"};
    for (size_t i = 0; i < federal.size(); ++i) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!write_federal_text(federal[i], bytes, error)) {
            std::fprintf(stderr, "federal seed %zu: %s\n", i, error.c_str());
            return 1;
        }
        // The first byte's low bit also chooses the return it goes into.
        std::string file(bytes.begin(), bytes.end());
        seed("federal_file_fuzz", "fixture-" + std::to_string(i), file);
        file[0] = static_cast<char>(file[0] ^ 1);
        seed("federal_file_fuzz", "fixture-other-return-" + std::to_string(i), file);
    }

    // The test files of the TXF import, each into both returns (the length
    // chooses: a blank last line changes nothing the reader takes).
    for (const auto& entry : fs::directory_iterator(source / "tests" / "import" / "txf")) {
        if (entry.path().extension() != ".TXF") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        seed("txf_file_fuzz", entry.path().filename().string(), file);
        seed("txf_file_fuzz", "other-return-" + entry.path().filename().string(), file + "\n");
    }

    const std::set<std::string> literals = test_literals(source / "tests");
    int n = 0, numbers = 0;
    for (const std::string& literal : literals) {
        if (const std::string number = typed_number_in(literal); !number.empty())
            seed("typed_number_fuzz", "test-" + std::to_string(numbers++), number);
        if (!is_key_script(literal)) continue;
        seed("key_input_fuzz", "test-" + std::to_string(n), literal);
        const std::vector<uint8_t> actions = test::actions_for_script(static_cast<uint8_t>(n), literal);
        seed("form_entry_keys_fuzz", "test-" + std::to_string(n),
             std::string(actions.begin(), actions.end()));
        ++n;
    }
    seed("key_input_fuzz", "terminal", "\x1b[A\x1b[B\x1bOP\x1b[15~\x1b[1;5D\x1bq\x7f\t\x1b[Z");
    std::mt19937 random(1994);
    for (int start = 0; start < 10; ++start) {
        std::string bytes(1, static_cast<char>(start));
        for (int i = 0; i < 400; ++i) bytes += static_cast<char>(random());
        seed("form_entry_keys_fuzz", "random-" + std::to_string(start), bytes);
    }
    // The nested-form key fuzzer: a new or many-form return, or a return
    // file carried in the input (start 3, two bytes of length), then keys.
    for (int start = 0; start < 3; ++start) {
        std::string bytes(1, static_cast<char>(start));
        for (int i = 0; i < 200; ++i) bytes += static_cast<char>(random());
        seed("form_entry_fuzz", "start-" + std::to_string(start), bytes);
    }
    for (size_t i = 0; i < test::stored_returns().size(); ++i) {
        const std::vector<uint8_t>& file = runner.stored_files()[i];
        std::string bytes = {'\3', static_cast<char>(file.size() & 0xFF),
                             static_cast<char>(file.size() >> 8)};
        bytes.append(file.begin(), file.end());
        for (int k = 0; k < 200; ++k) bytes += static_cast<char>(random());
        seed("form_entry_fuzz", test::stored_returns()[i].name + ".NJ4", bytes);
    }
    std::printf("seeds written to %s (%d key scripts and %d typed numbers of the tests)\n", out_root.c_str(),
                n, numbers);
    return 0;
}
