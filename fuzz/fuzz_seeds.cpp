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
#include "forms/formhdlr.h"
#include "forms/work_file.h"
#include "fuzz_support.h"
#include "help/audit_report.h"
#include "print/printer_language.h"
#include "returns/return_file.h"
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

// A calc assignment as the tests write them: F=TEXT, T.C:F=TEXT or
// T.C@L:F=TEXT.
bool is_assignment(const std::string& literal) {
    const size_t eq = literal.find('=');
    if (eq == std::string::npos || eq == 0 || literal.size() > 60) return false;
    return literal.find_first_not_of("0123456789.:@") >= eq;
}

// Printer streams of each look a print job uses: plain lines, emphasis,
// underline, italic, condensed and wide text, a form feed, a second page.
const std::vector<std::string>& printer_streams() {
    static const std::vector<std::string> streams = {
        "JOHN Q SMITH                 123-45-6789\r\n\r\n   1,234.56\r\n\f",
        "\x1b"
        "E EMPHASIZED\x1b"
        "F\r\n\x1b-1UNDERLINED\x1b-0\r\n\x1b"
        "4ITALIC\x1b"
        "5\r\n\x0f"
        "CONDENSED\x12\r\n\x0eWIDE\r\n\fPAGE 2\r\n",
        "\x1b"
        "C\x42\x1b"
        "0LINES\r\n\x1b"
        "2\r\n\x1bJ\x30\x1b"
        "A\x0c\x1b"
        "2TAB\tSTOP\r\n",
        "\x1b"
        "E\x1b&l0O\x1b(s0p10h12v0s0b3T\x1b&a10R\x1b&a5CPCL "
        "TEXT\r\n\x1b(s3BBOLD\x1b(s0B\x1b&dDUNDER\x1b&d@\r\n\f",
    };
    return streams;
}

// The seeds of the targets the shipped files and the test fixtures do not
// reach as they are: framed where the first byte chooses a mode.
void more_seeds(const std::set<std::string>& literals) {
    seed("help_file_fuzz", "NJSCRN1.H94", std::string(1, '\0') + shipped("NJSCRN1.H94"));
    seed("help_file_fuzz", "NJSCRN2.H94", std::string(1, '\0') + shipped("NJSCRN2.H94"));
    for (int type = 1; type < FORM_TYPES; ++type)
        seed("help_file_fuzz", "RI94.H94-" + std::to_string(type),
             std::string(1, static_cast<char>(type)) + shipped("RI94.H94"));
    seed("message_file_fuzz", "RI94.MSG", shipped("RI94.MSG"));
    for (const char* driver : {"EPSON24.DRV", "EPSON9.DRV", "HP.DRV", "IBM24.DRV", "IBM9.DRV"})
        seed("printer_driver_fuzz", driver, shipped(driver));
    for (char section = 'A'; section <= 'K'; ++section)
        seed("template_section_fuzz", std::string("RI94LTR.") + section,
             shipped(std::string("RI94LTR.") + section));
    seed("link_file_fuzz", "LINK.F94",
         "S XY\r\nN Xylophonia Commonwealth\r\nM 1,97,103,98,96,105,\r\nE 4,20,23,26,29,\r\n");
    for (const uint8_t modes : {0x00, 0x11, 0x22, 0x33, 0x40, 0x5C})
        seed("page_interpreter_fuzz", "NJ1040.P94-" + std::to_string(modes),
             std::string(1, static_cast<char>(modes)) + shipped("NJ1040.P94"));

    // Printer streams for each printer model.
    const std::vector<std::string>& streams = printer_streams();
    for (size_t i = 0; i < streams.size(); ++i)
        for (char model = '1'; model <= '5'; ++model) {
            const std::string name = "stream-" + std::to_string(i) + "-" + model;
            seed("pdf_renderer_fuzz", name, std::string(1, static_cast<char>(model - '1')) + streams[i]);
        }

    seed("environment_settings_fuzz", "clock", std::string(1, '\0') + "1995-04-03 09:05");
    seed("environment_settings_fuzz", "clock-seconds", std::string(1, '\0') + "2000-02-29 23:59:59");
    const char* const ports[] = {
        "|lp -d office -o 'fit-to-page'", "pdf:/tmp/prints", "pdf:/tmp/one.pdf",
        "pdf|lpr -P \"desk two\" -T tax", "/dev/null",       "|sh -c 'cat >x' \\\n more"};
    for (size_t i = 0; i < std::size(ports); ++i)
        seed("environment_settings_fuzz", "port-" + std::to_string(i),
             std::string(1, static_cast<char>(1 + i % PRINTER_PORTS)) + ports[i]);

    // Calc command lines of the tests' assignments, with and without options.
    int lines = 0;
    std::string all;
    for (const std::string& literal : literals) {
        if (!is_assignment(literal)) continue;
        all += (all.empty() ? "" : std::string(1, '\0')) + literal;
        seed("batch_arguments_fuzz", "test-" + std::to_string(lines++), literal);
    }
    seed("batch_arguments_fuzz", "all", all);
    seed("batch_arguments_fuzz", "options",
         std::string("-n\0--client=JOHN SMITH\0--save\0OUT.NJ4\0--json\0--\0", 44) + all);

    // The work file target lays its input over the work file: nothing, a
    // slot's worth of zeros and of bytes at random.
    std::mt19937 random(1994);
    seed("work_file_fuzz", "nothing", "");
    seed("work_file_fuzz", "zeros", std::string(512, '\0'));
    std::string noise;
    for (int i = 0; i < 2048; ++i) noise += static_cast<char>(random());
    seed("work_file_fuzz", "random", noise);

    // Audit reports of a new return and of the stored returns, and those
    // returns' headers in each list.
    Session& s = fuzz::prepared_session();
    const fs::path report = fuzz::scratch_directory() / "KESTRA94" / "NJAUDIT.RPT";
    prepare_work_file(s, true);
    const auto report_bytes = [&report] {
        std::ifstream in(report, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    if (new_return(s, 1) == 1 && write_audit_file(s) == 1)
        seed("audit_report_fuzz", "new-return", report_bytes());
    test::FormEntryKeyRunner runner;
    for (size_t i = 0; i < test::stored_returns().size(); ++i) {
        const std::vector<uint8_t>& file = runner.stored_files()[i];
        const std::string bytes(file.begin(), file.end());
        const std::string& name = test::stored_returns()[i].name;
        seed("companion_return_fuzz", name + ".NJ4", bytes);
        for (const uint8_t mode : {0, 1, 2, 3, 0x82})
            seed("return_header_fuzz", name + "-" + std::to_string(mode),
                 std::string(1, static_cast<char>(mode)) + bytes);
        if (decode_return(s, std::span<const uint8_t>(file)).message == 0 && write_audit_file(s) == 1)
            seed("audit_report_fuzz", name, report_bytes());
    }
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
    more_seeds(literals);
    for (size_t i = 0; i < federal.size(); ++i)
        seed("federal_text_fuzz", "fixture-" + std::to_string(i), federal[i]);
    seed("federal_text_fuzz", "whole-file",
         "# a comment\nname JOHN SMITH\n" + federal[1] + "\nfee 25.00\nend S\n");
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
