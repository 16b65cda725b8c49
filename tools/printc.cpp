// kestra-printc: compiles a print layout source (UTF-8 text, the pages of one
// print file in its sections) into the ".P94" print file the page interpreter
// reads, checking every field against the form screens; and shows a compiled
// print file as a command listing (--dump) or as the pages of one section
// with each value drawn as a placeholder (--preview). data/print/README.md
// describes the source format.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "print/amount_width.h"
#include "print_items.h"
#include "source_text.h"
#include "text/word_table.h"

namespace {

using kestra::cp437_byte;
using kestra::cp437_text_to_utf8;
using kestra::tools::Diagnostics;
using kestra::tools::find_print_item;
using kestra::tools::next_code_point;
using kestra::tools::to_int;
using kestra::tools::Token;
using kestra::tools::tokenize;
using kestra::tools::Where;

// Command bytes of the page interpreter.
constexpr uint8_t CMD_END_OF_LINE = 221;
constexpr uint8_t CMD_COLUMN = 223;
constexpr uint8_t CMD_HAS_DATA = 224;
constexpr uint8_t CMD_FIELD = 225;
constexpr uint8_t CMD_CHECK = 226;
constexpr uint8_t CMD_ITEM = 227;
constexpr uint8_t CMD_PAGE = 228;
constexpr uint8_t CMD_UNDERLINE_ON = 238;
constexpr uint8_t CMD_UNDERLINE_OFF = 239;
constexpr uint8_t CMD_END_OF_PAGE = 240;
constexpr uint8_t CMD_RESET = 241;
constexpr uint8_t CMD_REPEAT = 242;
constexpr uint8_t CMD_MERGE = 244;
constexpr uint8_t CMD_PAGE_PRINTER_K = 245;
constexpr uint8_t CMD_BLANK_FIELD = 246;
constexpr uint8_t CMD_BLANK_ITEM = 248;
constexpr uint8_t CMD_FRACTION2 = 252;
constexpr uint8_t CMD_FRACTION4 = 253;
constexpr uint8_t FIRST_COMMAND = 220;
constexpr uint8_t WORD_ESCAPE = kestra::WORD_ESCAPE;
constexpr uint8_t SKIPPED_IN_DIRECT = 26;
constexpr char NAME_END = '*';

constexpr int PAGE_ROWS = 66;  // 11 inches at 6 lines per inch
constexpr int LINE_COLUMNS = 80;
constexpr int FORM_TYPES = 14;
constexpr int HEADER_OFFSETS = 15;
constexpr int PADDING_AS_REPEAT = 4;  // from this many spaces a repeat is shorter

// The control codes a print file sends by letter, and their commands.
constexpr std::string_view CODE_LETTERS = "LMIJEFGAB";
constexpr uint8_t FIRST_CODE_COMMAND = 229;

constexpr std::string_view KIND_LETTERS = "ABYIN$%Z@X";

// ---- the form screens ---------------------------------------------------

struct FieldInfo {
    char kind = 'A';
    int length = 0;
};

using FormFields = std::array<std::vector<FieldInfo>, FORM_TYPES + 1>;

// The fields of every form type, read from the compiled form screen file.
std::optional<FormFields> read_form_screens(const std::string& path, Diagnostics& diag) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        diag.error({path, 0}, "cannot be read");
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto at = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    if (bytes.size() < HEADER_OFFSETS * 4) {
        diag.error({path, 0}, "too short for a form screen file");
        return std::nullopt;
    }
    FormFields forms;
    for (int type = 1; type <= FORM_TYPES; ++type) {
        size_t p = 0;
        for (int b = 3; b >= 0; --b) p = (p << 8) | at(static_cast<size_t>((type - 1) * 4 + b));
        if (p == 0) continue;
        // Records: page marks, text items ended by 255, fields (row, column,
        // kind, length, then the support type and tag up to 255), and "~".
        while (p < bytes.size() && at(p) != '~') {
            if (at(p) == '-') {
                p += 2;
                continue;
            }
            if (p + 3 >= bytes.size()) break;
            uint8_t kind = at(p + 2) & 0x0F;
            bool field = kind < KIND_LETTERS.size();
            if (field)
                forms[static_cast<size_t>(type)].push_back(
                    {KIND_LETTERS[kind], static_cast<int>(at(p + 3) & 0x7F)});
            p += field ? 4 : 3;
            while (p < bytes.size() && at(p) != 0xFF) ++p;
            ++p;
        }
    }
    return forms;
}

// The widest text a field's value takes when printed by its kind.
int value_width(const FieldInfo& f) {
    switch (f.kind) {
        case 'B': return 1;
        case 'Y': return 3;
        case '$':
        case 'Z': return kestra::printed_amount_width(f.length);
        default: return f.length;
    }
}

bool is_text_kind(char kind) { return kind == 'A' || kind == 'B' || kind == 'Y'; }

// ---- the source ---------------------------------------------------------

enum class Op { Text, Field, Check, Item, Code, HasData, Merge, Byte };

struct Stmt {
    Where at;
    Op op = Op::Text;
    bool positioned = false;
    int row = 0;
    int col = 0;
    std::string text;  // Text: the source text; Item, Merge: the name
    int field = 0;
    uint8_t command = 0;  // the command byte of fields, items, codes and bytes
    uint8_t check = 0;
    bool underline = false;
    char only = 0;  // the one section mode the statement belongs to, 0 all
};

struct Page {
    Where at;
    int number = 0;
    std::vector<Stmt> stmts;
};

// A page, or a statement between pages.
struct Block {
    std::optional<Page> page;
    Stmt loose;
};

struct Section {
    Where at;
    char mode = '1';
    std::vector<Block> blocks;
    // "values of S": the pages of section S without their texts;
    // "copy S from FILE": the pages of section S of another source.
    char from = 0;
    bool values_only = false;
    std::string from_file;
    std::string laser;  // prefix of the laser form file of each page
};

struct Source {
    Where at;
    int form = 0;
    std::vector<Section> sections;
};

// A control code may also stand after the last column, where it ends a
// line's emphasis.
std::optional<std::pair<int, int>> position(const std::string& s, const Where& at, Diagnostics& diag,
                                            int last_column = LINE_COLUMNS) {
    size_t comma = s.find(',');
    auto row = comma == std::string::npos ? std::nullopt : to_int(std::string_view(s).substr(0, comma));
    auto col = comma == std::string::npos ? std::nullopt : to_int(std::string_view(s).substr(comma + 1));
    if (!row || !col) {
        diag.error(at, "position \"" + s + "\" is not LINE,COLUMN");
        return std::nullopt;
    }
    if (*row < 1 || *row > PAGE_ROWS) {
        diag.error(at, "line " + std::to_string(*row) + " outside 1-" + std::to_string(PAGE_ROWS));
        return std::nullopt;
    }
    if (*col < 1 || *col > last_column) {
        diag.error(at, "column " + std::to_string(*col) + " outside 1-" + std::to_string(last_column));
        return std::nullopt;
    }
    return std::make_pair(*row, *col);
}

bool valid_mode(const std::string& s) { return s == "1" || s == "2" || s == "4"; }

// A name that ends at "*": printable, without blanks or "*".
bool valid_name(const std::string& s, size_t longest) {
    return !s.empty() && s.size() <= longest &&
           std::all_of(s.begin(), s.end(), [](char c) { return c > ' ' && c < 127 && c != NAME_END; });
}

class SourceParser {
  public:
    explicit SourceParser(Diagnostics& diag) : diag_(diag) {}

    std::optional<Source> parse_file(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            diag_.error({path, 0}, "cannot be read");
            return std::nullopt;
        }
        Source source;
        source.at = {path, 1};
        std::string line;
        int number = 0;
        page_open_ = false;
        while (std::getline(in, line)) {
            Where at{path, ++number};
            auto tokens = tokenize(line, at, diag_);
            if (!tokens || tokens->empty()) continue;
            statement(*tokens, at, source);
        }
        if (page_open_) diag_.error(open_page_at_, "page not closed by \"end\"");
        if (source.form == 0) diag_.error(source.at, "no \"form N\" statement");
        return source;
    }

  private:
    void statement(std::vector<Token> t, const Where& at, Source& source) {
        char only = 0;
        if (!t[0].quoted && t[0].text == "only") {
            if (t.size() < 3 || !valid_mode(t[1].text)) {
                diag_.error(at, "only is written: only MODE STATEMENT (MODE 1, 2 or 4)");
                return;
            }
            only = t[1].text[0];
            t.erase(t.begin(), t.begin() + 2);
        }
        const std::string word = t[0].quoted ? std::string() : t[0].text;
        if (only != 0 && (word == "form" || word == "section" || word == "page" || word == "end")) {
            diag_.error(at, "only stands before a statement of a page or between pages, not before " + word);
            return;
        }
        if (word == "form") {
            form(t, at, source);
        } else if (word == "section") {
            section(t, at, source);
        } else if (word == "page") {
            page(t, at, source);
        } else if (word == "end") {
            end_page(t, at, source);
        } else {
            auto stmt = placement(word, t, at);
            if (!stmt) return;
            stmt->only = only;
            place(std::move(*stmt), source);
        }
    }

    void form(const std::vector<Token>& t, const Where& at, Source& source) {
        auto type = t.size() == 2 ? to_int(t[1].text) : std::nullopt;
        if (!type || *type < 1 || *type > FORM_TYPES) diag_.error(at, "form type must be 1-14");
        else if (source.form != 0 || !source.sections.empty())
            diag_.error(at, "\"form\" must come once, before the sections");
        else source.form = *type;
    }

    void section(const std::vector<Token>& t, const Where& at, Source& source) {
        if (source.form == 0) {
            diag_.error(at, "section before \"form N\"");
            return;
        }
        if (page_open_) {
            diag_.error(at, "section inside a page (close the page with \"end\")");
            return;
        }
        Section s;
        s.at = at;
        bool ok = t.size() >= 2 && valid_mode(t[1].text);
        if (ok) s.mode = t[1].text[0];
        size_t i = 2;
        if (ok && t.size() >= 5 && t[2].text == "values" && t[3].text == "of" && valid_mode(t[4].text)) {
            s.from = t[4].text[0];
            s.values_only = true;
            i = 5;
        } else if (ok && t.size() >= 6 && t[2].text == "copy" && valid_mode(t[3].text) &&
                   t[4].text == "from" && t[5].quoted) {
            s.from = t[3].text[0];
            s.from_file = t[5].text;
            i = 6;
        }
        if (ok && i + 2 == t.size() && t[i].text == "laser" && valid_name(t[i + 1].text, 7)) {
            s.laser = t[i + 1].text;
            i += 2;
        }
        if (!ok || i != t.size()) {
            diag_.error(at,
                        "section is written: section MODE [values of MODE | copy MODE from \"FILE\"] "
                        "[laser PREFIX] (MODE 1, 2 or 4; PREFIX at most 7 characters)");
            return;
        }
        for (const Section& other : source.sections)
            if (other.mode == s.mode)
                diag_.error(at, std::string("section ") + s.mode + " comes again (first at line " +
                                    std::to_string(other.at.line) + ")");
        source.sections.push_back(std::move(s));
    }

    void page(const std::vector<Token>& t, const Where& at, Source& source) {
        auto n = t.size() == 2 ? to_int(t[1].text) : std::nullopt;
        if (!n || *n < 0 || *n > 255) {
            diag_.error(at, "page number must be 0-255");
            return;
        }
        if (source.sections.empty() || source.sections.back().from != 0) {
            diag_.error(at, "page outside a section written here");
            return;
        }
        if (page_open_) {
            diag_.error(at, "page inside a page (close it with \"end\")");
            return;
        }
        Section& s = source.sections.back();
        for (const Block& b : s.blocks)
            if (b.page && b.page->number == *n)
                diag_.error(at, "page " + std::to_string(*n) + " comes again in section " + s.mode +
                                    " (first at line " + std::to_string(b.page->at.line) + ")");
        s.blocks.push_back(Block{Page{at, *n, {}}, {}});
        page_open_ = true;
        open_page_at_ = at;
    }

    void end_page(const std::vector<Token>& t, const Where& at, Source&) {
        if (t.size() != 1) {
            diag_.error(at, "end is written alone");
        } else if (!page_open_) {
            diag_.error(at, "end without a page");
        } else {
            page_open_ = false;
        }
    }

    void place(Stmt stmt, Source& source) {
        if (source.sections.empty() || source.sections.back().from != 0) {
            diag_.error(stmt.at, "statement outside a section written here");
            return;
        }
        Section& s = source.sections.back();
        if (page_open_) {
            s.blocks.back().page->stmts.push_back(std::move(stmt));
        } else if (stmt.positioned) {
            diag_.error(stmt.at, "a placed statement belongs inside a page");
        } else if (stmt.op == Op::HasData || stmt.op == Op::Merge) {
            diag_.error(stmt.at, "\"data\" and \"merge\" belong inside a page");
        } else {
            s.blocks.push_back(Block{std::nullopt, std::move(stmt)});
        }
    }

    // "at LINE,COLUMN" from t[i]; absent: unplaced. False on an error.
    bool placed_at(const std::vector<Token>& t, size_t& i, Stmt& s) {
        if (i < t.size() && !t[i].quoted && t[i].text == "at") {
            int last = s.op == Op::Code ? LINE_COLUMNS + 1 : LINE_COLUMNS;
            auto pos = i + 1 < t.size() ? position(t[i + 1].text, s.at, diag_, last) : std::nullopt;
            if (!pos) {
                if (i + 1 >= t.size()) diag_.error(s.at, "\"at\" needs LINE,COLUMN");
                return false;
            }
            s.positioned = true;
            s.row = pos->first;
            s.col = pos->second;
            i += 2;
        }
        return true;
    }

    bool underline_word(const std::vector<Token>& t, size_t& i, Stmt& s) {
        if (i < t.size() && !t[i].quoted && t[i].text == "underline") {
            s.underline = true;
            ++i;
        }
        return true;
    }

    std::optional<Stmt> placement(const std::string& word, const std::vector<Token>& t, const Where& at) {
        Stmt s;
        s.at = at;
        size_t i = 1;
        auto usage = [&](const char* form) -> std::optional<Stmt> {
            diag_.error(at, std::string(word) + " is written: " + form);
            return std::nullopt;
        };
        if (word == "text") {
            // text LINE,COLUMN [underline] "TEXT"
            auto pos = t.size() > 1 ? position(t[1].text, at, diag_) : std::nullopt;
            if (!pos) return t.size() > 1 ? std::nullopt : usage("text LINE,COLUMN [underline] \"TEXT\"");
            s.positioned = true;
            s.row = pos->first;
            s.col = pos->second;
            i = 2;
            underline_word(t, i, s);
            if (i + 1 != t.size() || !t[i].quoted) return usage("text LINE,COLUMN [underline] \"TEXT\"");
            s.op = Op::Text;
            s.text = t[i].text;
            return s;
        }
        if (word == "field") {
            // field N [at LINE,COLUMN] [fraction2 | fraction4 | blank] [underline]
            auto n = t.size() > 1 ? to_int(t[1].text) : std::nullopt;
            if (!n || *n < 0 || *n > 255)
                return usage("field N [at LINE,COLUMN] [fraction2|fraction4|blank] [underline] (N 0-255)");
            s.op = Op::Field;
            s.field = *n;
            s.command = CMD_FIELD;
            i = 2;
            if (!placed_at(t, i, s)) return std::nullopt;
            static const std::map<std::string, uint8_t> variants = {
                {"fraction2", CMD_FRACTION2}, {"fraction4", CMD_FRACTION4}, {"blank", CMD_BLANK_FIELD}};
            if (i < t.size() && variants.count(t[i].text)) s.command = variants.at(t[i++].text);
            underline_word(t, i, s);
            if (i != t.size())
                return usage("field N [at LINE,COLUMN] [fraction2|fraction4|blank] [underline] (N 0-255)");
            return s;
        }
        if (word == "check") {
            // check N at LINE,COLUMN "C"
            auto n = t.size() > 1 ? to_int(t[1].text) : std::nullopt;
            if (!n || *n < 0 || *n > 255) return usage("check N at LINE,COLUMN \"C\" (N 0-255)");
            s.op = Op::Check;
            s.field = *n;
            s.command = CMD_CHECK;
            i = 2;
            if (!placed_at(t, i, s)) return std::nullopt;
            if (!s.positioned || i + 1 != t.size() || !t[i].quoted)
                return usage("check N at LINE,COLUMN \"C\" (N 0-255)");
            size_t k = 0;
            auto cp = t[i].text.empty() ? std::nullopt : next_code_point(t[i].text, k);
            auto b = cp ? cp437_byte(*cp) : std::nullopt;
            if (!b || k != t[i].text.size()) {
                diag_.error(at, "a check box compares one character of the PC character set");
                return std::nullopt;
            }
            s.check = *b;
            return s;
        }
        if (word == "item") {
            // item NAME [at LINE,COLUMN] [blank] [underline]
            if (t.size() < 2 || t[1].quoted) return usage("item NAME [at LINE,COLUMN] [blank] [underline]");
            s.op = Op::Item;
            s.text = t[1].text;
            s.command = CMD_ITEM;
            i = 2;
            if (!find_print_item(s.text)) {
                diag_.error(at, "no named item \"" + s.text + "\"");
                return std::nullopt;
            }
            if (!placed_at(t, i, s)) return std::nullopt;
            if (i < t.size() && t[i].text == "blank") {
                s.command = CMD_BLANK_ITEM;
                ++i;
            }
            underline_word(t, i, s);
            if (i != t.size()) return usage("item NAME [at LINE,COLUMN] [blank] [underline]");
            return s;
        }
        if (word == "code") {
            // code LETTER | reset | K [at LINE,COLUMN]
            std::string what = t.size() > 1 ? t[1].text : "";
            if (what.size() == 1 && CODE_LETTERS.find(what[0]) != std::string_view::npos)
                s.command = static_cast<uint8_t>(FIRST_CODE_COMMAND + CODE_LETTERS.find(what[0]));
            else if (what == "reset") s.command = CMD_RESET;
            else if (what == "K") s.command = CMD_PAGE_PRINTER_K;
            else return usage("code L|M|I|J|E|F|G|A|B|K|reset [at LINE,COLUMN]");
            s.op = Op::Code;
            i = 2;
            if (!placed_at(t, i, s)) return std::nullopt;
            if (i != t.size()) return usage("code L|M|I|J|E|F|G|A|B|K|reset [at LINE,COLUMN]");
            return s;
        }
        if (word == "byte") {
            auto n = t.size() == 2 ? to_int(t[1].text) : std::nullopt;
            if (!n || (*n != 222 && *n != 254)) return usage("byte 222 | byte 254");
            s.op = Op::Byte;
            s.command = static_cast<uint8_t>(*n);
            return s;
        }
        if (word == "data") {
            if (t.size() != 1) return usage("data");
            s.op = Op::HasData;
            s.command = CMD_HAS_DATA;
            return s;
        }
        if (word == "merge") {
            if (t.size() != 2 || !valid_name(t[1].text, 8))
                return usage("merge NAME (the laser form file NAME.HP, NAME at most 8 characters)");
            s.op = Op::Merge;
            s.text = t[1].text;
            s.command = CMD_MERGE;
            return s;
        }
        diag_.error(at, "unknown statement \"" + t[0].text + "\"");
        return std::nullopt;
    }

    Diagnostics& diag_;
    bool page_open_ = false;
    Where open_page_at_;
};

// ---- texts --------------------------------------------------------------

struct EncodedText {
    std::string bytes;
    int width = 0;
};

// The words of the word table as stored bytes, with what a use of each costs.
struct Word {
    uint8_t code;
    std::string_view text;
    int cost;
};

std::vector<Word> table_words() {
    std::vector<Word> words;
    for (int code = 1; code <= 255; ++code) {
        bool single = code >= kestra::WORD_FIRST && code <= kestra::WORD_LAST;
        bool escaped = code < 46;
        if (single || escaped) {
            auto text = kestra::expand_word_code(static_cast<uint8_t>(code));
            words.push_back({static_cast<uint8_t>(code), text, single ? 1 : 2});
        }
    }
    return words;
}

class TextEncoder {
  public:
    TextEncoder(const Where& at, bool direct, Diagnostics& diag) : at_(at), direct_(direct), diag_(diag) {}

    std::optional<EncodedText> encode(std::string_view src) {
        size_t i = 0;
        while (i < src.size()) {
            if (src[i] == '\\') {
                char e = i + 1 < src.size() ? src[i + 1] : '\0';
                if (e != '"' && e != '\\' && e != '{' && e != '}')
                    return fail("unknown escape \\" + std::string(1, e) + " (\\\" \\\\ \\{ \\} are known)");
                if (!character(static_cast<uint8_t>(e))) return std::nullopt;
                i += 2;
                continue;
            }
            if (src[i] == '{') {
                size_t close = src.find('}', i);
                if (close == std::string_view::npos)
                    return fail("\"{\" without \"}\" (write \\{ for the character)");
                if (!directive(src.substr(i + 1, close - i - 1))) return std::nullopt;
                i = close + 1;
                continue;
            }
            auto cp = next_code_point(src, i);
            if (!cp) return fail("text is not valid UTF-8");
            auto b = cp437_byte(*cp);
            if (!b) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(*cp));
                return fail(std::string("character ") + buf + " is not in the PC character set");
            }
            if (!character(*b)) return std::nullopt;
        }
        flush();
        return out_;
    }

  private:
    std::nullopt_t fail(const std::string& message) {
        diag_.error(at_, message);
        return std::nullopt;
    }
    bool refuse(const std::string& message) {
        diag_.error(at_, message);
        return false;
    }

    bool character(uint8_t b) {
        if (direct_ && b == SKIPPED_IN_DIRECT)
            return refuse("character byte 26 is dropped in a graphic section");
        // Bytes 127-174 read as words; a repeat of one prints the character.
        if (b >= kestra::WORD_FIRST && b <= kestra::WORD_LAST) {
            repeat(b, 1);
            return true;
        }
        pending_ += static_cast<char>(b);
        ++out_.width;
        return true;
    }

    void repeat(uint8_t b, int count) {
        flush();
        out_.bytes += static_cast<char>(CMD_REPEAT);
        out_.bytes += static_cast<char>(b);
        out_.bytes += static_cast<char>(count - 1);
        out_.width += count;
    }

    bool directive(std::string_view d) {
        if (d.starts_with("w:")) {
            auto code = to_int(d.substr(2));
            if (!code) return refuse("word code \"" + std::string(d.substr(2)) + "\" is not a number");
            if (*code >= kestra::WORD_FIRST && *code <= kestra::WORD_LAST) {
                flush();
                out_.bytes += static_cast<char>(*code);
            } else if (*code >= 1 && *code <= 45) {
                flush();
                out_.bytes += static_cast<char>(WORD_ESCAPE);
                out_.bytes += static_cast<char>(*code);
            } else {
                return refuse("no word has code " + std::to_string(*code));
            }
            out_.width += static_cast<int>(kestra::expand_word_code(static_cast<uint8_t>(*code)).size());
            return true;
        }
        if (d.starts_with("c:")) {
            auto code = to_int(d.substr(2));
            if (!code || *code < 1 || *code > 255)
                return refuse("character code \"" + std::string(d.substr(2)) + "\" is not 1-255");
            return character(static_cast<uint8_t>(*code));
        }
        if (d.starts_with("run:")) {
            std::string_view rest = d.substr(4);
            size_t colon = rest.find(':');
            auto count = colon == std::string_view::npos ? std::nullopt : to_int(rest.substr(0, colon));
            if (!count) return refuse("run is written {run:COUNT:CHARACTER}");
            if (*count < 1 || *count > LINE_COLUMNS)
                return refuse("run count " + std::to_string(*count) + " outside 1-80");
            std::string_view ch = rest.substr(colon + 1);
            size_t i = 0;
            auto cp = ch.empty() ? std::nullopt : next_code_point(ch, i);
            if (!cp || i != ch.size()) return refuse("run needs exactly one character");
            auto b = cp437_byte(*cp);
            if (!b) return refuse("the run character is not in the PC character set");
            // The blank-page test reads a repeated byte of 220 or more as a command.
            if (*b >= FIRST_COMMAND) return refuse("a run character must have a byte below 220");
            if (direct_ && *b == SKIPPED_IN_DIRECT)
                return refuse("character byte 26 is dropped in a graphic section");
            repeat(*b, *count);
            return true;
        }
        return refuse("unknown directive {" + std::string(d) + "}");
    }

    // Writes the plain characters gathered so far, each frequent word as its
    // code where that is shorter.
    void flush() {
        static const std::vector<Word> words = table_words();
        size_t i = 0;
        while (i < pending_.size()) {
            const Word* best = nullptr;
            for (const Word& w : words) {
                int saving = static_cast<int>(w.text.size()) - w.cost;
                if (saving > 0 && std::string_view(pending_).substr(i).starts_with(w.text) &&
                    (!best || saving > static_cast<int>(best->text.size()) - best->cost))
                    best = &w;
            }
            if (best) {
                if (best->cost == 2) out_.bytes += static_cast<char>(WORD_ESCAPE);
                out_.bytes += static_cast<char>(best->code);
                i += best->text.size();
                continue;
            }
            auto b = static_cast<uint8_t>(pending_[i]);
            bool slash_alone =
                b == '/' && !out_.bytes.empty() && i + 1 < pending_.size() && pending_[i + 1] != '/';
            // A "/" is a slash only when a byte other than "/" follows it;
            // at a text's ends it is written through the escape, and so is
            // every byte that would read as the escape or a command.
            if ((b == '/' && !slash_alone) || b >= WORD_ESCAPE) out_.bytes += static_cast<char>(WORD_ESCAPE);
            out_.bytes += static_cast<char>(b);
            ++i;
        }
        pending_.clear();
    }

    Where at_;
    bool direct_;
    Diagnostics& diag_;
    std::string pending_;
    EncodedText out_;
};

// ---- compiling ------------------------------------------------------------

class Compiler {
  public:
    Compiler(const FormFields& forms, Diagnostics& diag) : forms_(forms), diag_(diag) {}

    std::optional<std::string> compile(const std::string& path) {
        SourceParser parser(diag_);
        auto source = parser.parse_file(path);
        if (!source || diag_.failed()) return std::nullopt;
        if (source->sections.empty()) diag_.error(source->at, "no sections");
        std::string out;
        for (const Section& s : source->sections) {
            auto blocks = section_blocks(*source, s, path);
            if (!blocks) continue;
            emit_section(source->form, s, *blocks, out);
        }
        if (diag_.failed()) return std::nullopt;
        return out;
    }

  private:
    struct Resolved {
        std::vector<Block> blocks;
        bool values_only = false;
    };

    // The pages a section prints: its own, or those of the section it takes.
    std::optional<Resolved> section_blocks(const Source& source, const Section& s, const std::string& path) {
        if (s.from == 0) return Resolved{s.blocks, false};
        const Source* from = &source;
        if (!s.from_file.empty()) {
            auto file = (std::filesystem::path(path).parent_path() / s.from_file).string();
            SourceParser parser(diag_);
            auto other = parser.parse_file(file);
            if (!other) return std::nullopt;
            if (other->form != source.form) {
                diag_.error(s.at, "\"" + s.from_file + "\" lays out form " + std::to_string(other->form) +
                                      ", not form " + std::to_string(source.form));
                return std::nullopt;
            }
            copies_.push_back(std::make_unique<Source>(std::move(*other)));
            from = copies_.back().get();
        }
        for (const Section& f : from->sections) {
            if (f.mode != s.from) continue;
            if (f.from != 0) {
                diag_.error(s.at, std::string("section ") + s.from + " takes its pages from another section");
                return std::nullopt;
            }
            return Resolved{f.blocks, s.values_only};
        }
        diag_.error(s.at, std::string("no section ") + s.from + " to take the pages from");
        return std::nullopt;
    }

    // Whether a statement prints in this section.
    static bool belongs(const Stmt& st, char mode, bool values_only) {
        if (st.only != 0) return st.only == mode;
        return !(values_only && st.op == Op::Text);
    }

    // The field a statement names, checked against the screen of the form
    // type current where it stands.
    std::optional<FieldInfo> field(const Stmt& st, int type) {
        const auto& fields = forms_[static_cast<size_t>(type)];
        if (st.field >= static_cast<int>(fields.size())) {
            diag_.error(st.at, "form " + std::to_string(type) + " has no field " + std::to_string(st.field) +
                                   " (its screen has " + std::to_string(fields.size()) + ")");
            return std::nullopt;
        }
        FieldInfo f = fields[static_cast<size_t>(st.field)];
        if (f.length == 0 && !(f.kind == 'B' || f.kind == 'Y')) {
            diag_.error(st.at, "field " + std::to_string(st.field) + " of form " + std::to_string(type) +
                                   " has length 0 and prints nothing");
            return std::nullopt;
        }
        bool fraction = st.command == CMD_FRACTION2 || st.command == CMD_FRACTION4;
        if (fraction && is_text_kind(f.kind)) {
            diag_.error(st.at, "field " + std::to_string(st.field) + " is of kind " + f.kind +
                                   " and has no value to print as a fraction");
            return std::nullopt;
        }
        if (st.op == Op::Check && !is_text_kind(f.kind)) {
            diag_.error(st.at, "field " + std::to_string(st.field) + " is of kind " + f.kind +
                                   "; a check box compares the character of an A, B or Y field");
            return std::nullopt;
        }
        return f;
    }

    void emit_section(int form, const Section& s, const Resolved& r, std::string& out) {
        const bool direct = s.mode == '4';
        out += "//";
        out += s.mode;
        int type = form;
        for (const Block& b : r.blocks) {
            if (!b.page) {
                if (belongs(b.loose, s.mode, r.values_only)) emit(b.loose, type, direct, out);
                continue;
            }
            const Page& p = *b.page;
            out += static_cast<char>(CMD_PAGE);
            out += static_cast<char>(p.number);
            if (!s.laser.empty()) {
                out += static_cast<char>(CMD_MERGE);
                out += s.laser + std::to_string(p.number);
                out += NAME_END;
                if (s.laser.size() + std::to_string(p.number).size() > 8)
                    diag_.error(s.at, "laser form name " + s.laser + std::to_string(p.number) +
                                          " is longer than 8 characters");
            }
            std::map<int, std::vector<const Stmt*>> rows;
            for (const Stmt& st : p.stmts) {
                if (!belongs(st, s.mode, r.values_only)) continue;
                if (st.positioned) rows[st.row].push_back(&st);
                else emit(st, type, direct, out);
            }
            int last = rows.empty() ? 0 : rows.rbegin()->first;
            for (int row = 1; row <= last; ++row) {
                auto it = rows.find(row);
                if (it != rows.end()) emit_line(it->second, type, direct, out);
                if (row < last) out += static_cast<char>(CMD_END_OF_LINE);
            }
            out += static_cast<char>(CMD_END_OF_PAGE);
        }
    }

    // One printed line: its statements from left to right, each moved to its
    // column unless the text before it ends there.
    void emit_line(std::vector<const Stmt*> line, int& type, bool direct, std::string& out) {
        std::stable_sort(line.begin(), line.end(),
                         [](const Stmt* a, const Stmt* b) { return a->col < b->col; });
        int known = 1;  // the column the next character goes to, 0 when unknown
        const Stmt* before = nullptr;
        int end_before = 0;
        for (const Stmt* st : line) {
            int w = 0;
            auto bytes = encode(*st, type, direct, w);
            if (!bytes) continue;
            if (before && st->col <= end_before && w > 0)
                diag_.error(st->at, "overlaps what line " + std::to_string(before->at.line) +
                                        " places up to column " + std::to_string(end_before));
            if (st->col + w - 1 > LINE_COLUMNS)
                diag_.error(st->at, "runs past column 80 (takes " + std::to_string(w) + " columns)");
            if (st->col != known) {
                int gap = st->col - known;
                if (direct && known > 0 && gap > 0 && gap < PADDING_AS_REPEAT) {
                    out += std::string(static_cast<size_t>(gap), ' ');
                } else if (direct && known > 0 && gap > 0) {
                    out += static_cast<char>(CMD_REPEAT);
                    out += ' ';
                    out += static_cast<char>(gap - 1);
                } else {
                    out += static_cast<char>(CMD_COLUMN);
                    out += static_cast<char>(st->col);
                }
            }
            out += *bytes;
            if (w > 0) {
                before = st;
                end_before = st->col + w - 1;
            }
            known = st->op == Op::Text || st->op == Op::Code ? st->col + w : 0;
        }
    }

    void emit(const Stmt& st, int& type, bool direct, std::string& out) {
        int width = 0;
        if (auto bytes = encode(st, type, direct, width)) out += *bytes;
    }

    // The bytes of one statement and the columns it takes; an item that
    // makes another form type current leaves that type in type.
    std::optional<std::string> encode(const Stmt& st, int& type, bool direct, int& width) {
        std::string out;
        switch (st.op) {
            case Op::Text: {
                TextEncoder enc(st.at, direct, diag_);
                auto e = enc.encode(st.text);
                if (!e) return std::nullopt;
                out = e->bytes;
                width = e->width;
                break;
            }
            case Op::Field:
            case Op::Check: {
                auto f = field(st, type);
                if (!f) return std::nullopt;
                bool fraction = st.command == CMD_FRACTION2 || st.command == CMD_FRACTION4;
                width = st.op == Op::Check ? 1 : fraction ? 6 : value_width(*f);
                out += static_cast<char>(st.command);
                out += static_cast<char>(st.field);
                if (st.op == Op::Check) {
                    out += '\0';
                    out += static_cast<char>(st.check);
                }
                break;
            }
            case Op::Item:
            case Op::Merge:
                out += static_cast<char>(st.command);
                out += st.text;
                out += NAME_END;
                if (st.op == Op::Item) {
                    const auto item = find_print_item(st.text);
                    width = item->width;
                    if (item->switches_to != 0) type = item->switches_to;
                }
                break;
            default: out += static_cast<char>(st.command); break;
        }
        if (st.underline)
            out = static_cast<char>(CMD_UNDERLINE_ON) + out + static_cast<char>(CMD_UNDERLINE_OFF);
        return out;
    }

    const FormFields& forms_;
    Diagnostics& diag_;
    std::vector<std::unique_ptr<Source>> copies_;
};

// ---- reading a compiled file back -----------------------------------------

// Walks a compiled print file the way the page interpreter reads it and
// hands each element to a visitor; a file that ends inside a command ends
// the walk with a note.
struct Visitor {
    virtual ~Visitor() = default;
    virtual void section(char mode) = 0;
    virtual void text(std::string_view bytes) = 0;  // characters as printed
    virtual void command(uint8_t cmd, std::string_view args) = 0;
    virtual void truncated(uint8_t cmd) = 0;
};

void walk(std::string_view file, Visitor& v) {
    size_t i = 0;
    auto next = [&](uint8_t& b) {
        if (i >= file.size()) return false;
        b = static_cast<uint8_t>(file[i++]);
        return true;
    };
    uint8_t b = 0;
    while (next(b)) {
        if (b == '/') {
            uint8_t b2 = 0;
            if (!next(b2)) return v.truncated(b);
            if (b2 == '/') {
                uint8_t m = 0;
                if (!next(m)) return v.truncated(b);
                v.section(static_cast<char>(m));
                continue;
            }
            v.text("/");
            b = b2;
        }
        if (b >= kestra::WORD_FIRST && b <= WORD_ESCAPE) {
            uint8_t code = b;
            if (b == WORD_ESCAPE && !next(code)) return v.truncated(b);
            v.text(kestra::expand_word_code(code));
            continue;
        }
        if (b < FIRST_COMMAND) {
            v.text(std::string_view(file.data() + i - 1, 1));
            continue;
        }
        size_t args = b == CMD_COLUMN || b == CMD_FIELD || b == CMD_PAGE || b == 243 ||
                              b == CMD_BLANK_FIELD || b == 247 || b == CMD_FRACTION2 || b == CMD_FRACTION4
                          ? 1
                      : b == CMD_REPEAT                        ? 2
                      : b == CMD_CHECK || b == 250 || b == 251 ? 3
                                                               : 0;
        bool named = b == CMD_ITEM || b == CMD_MERGE || b == CMD_BLANK_ITEM || b == 249;
        size_t start = i;
        if (named) {
            while (i < file.size() && file[i] != NAME_END) ++i;
            if (i >= file.size()) return v.truncated(b);
            v.command(b, file.substr(start, i - start));
            ++i;
            continue;
        }
        if (file.size() - i < args) return v.truncated(b);
        i += args;
        v.command(b, file.substr(start, args));
    }
}

std::string command_name(uint8_t cmd) {
    static const std::map<uint8_t, std::string> names = {
        {220, "cr"},
        {221, "eol"},
        {222, "byte 222"},
        {224, "data"},
        {CMD_RESET, "reset"},
        {CMD_PAGE_PRINTER_K, "code K"},
        {CMD_UNDERLINE_ON, "underline-on"},
        {CMD_UNDERLINE_OFF, "underline-off"},
        {254, "byte 254"},
        {255, "nothing"},
    };
    if (cmd >= FIRST_CODE_COMMAND && cmd < FIRST_CODE_COMMAND + CODE_LETTERS.size())
        return std::string("code ") + CODE_LETTERS[cmd - FIRST_CODE_COMMAND];
    auto it = names.find(cmd);
    return it != names.end() ? it->second : "command " + std::to_string(cmd);
}

// One command per element, lines broken where the printed lines break.
class Dumper : public Visitor {
  public:
    void section(char mode) override { line("section " + std::string(1, mode)); }
    void text(std::string_view bytes) override { text_ += cp437_text_to_utf8(bytes); }
    void command(uint8_t cmd, std::string_view args) override {
        auto arg = [&](size_t k) { return std::to_string(static_cast<uint8_t>(args[k])); };
        flush_text();
        switch (cmd) {
            case CMD_PAGE: line("page " + arg(0)); return;
            case CMD_END_OF_PAGE: line("end"); return;
            case CMD_END_OF_LINE:
                parts_.push_back("eol");
                line("");
                return;
            case CMD_COLUMN: parts_.push_back("@" + arg(0)); return;
            case CMD_FIELD:
            case 243:
            case 247: parts_.push_back("field " + arg(0)); return;
            case CMD_BLANK_FIELD: parts_.push_back("field " + arg(0) + " blank"); return;
            case CMD_FRACTION2:
            case CMD_FRACTION4:
                parts_.push_back("field " + arg(0) + (cmd == CMD_FRACTION2 ? " fraction2" : " fraction4"));
                return;
            case CMD_CHECK:
            case 251:
                parts_.push_back("check " + arg(0) + " \"" + cp437_text_to_utf8(args.substr(2, 1)) + "\"");
                return;
            case 250: parts_.push_back("nothing " + arg(0)); return;
            case CMD_REPEAT:
                parts_.push_back("repeat \"" + cp437_text_to_utf8(args.substr(0, 1)) + "\" " +
                                 std::to_string(static_cast<uint8_t>(args[1]) + 1));
                return;
            case CMD_ITEM:
            case 249: parts_.push_back("item " + std::string(args)); return;
            case CMD_BLANK_ITEM: parts_.push_back("item " + std::string(args) + " blank"); return;
            case CMD_MERGE: parts_.push_back("merge " + std::string(args)); return;
            default: parts_.push_back(command_name(cmd));
        }
    }
    void truncated(uint8_t cmd) override {
        flush_text();
        line("(the file ends inside " + command_name(cmd) + ")");
    }
    std::string finish() {
        flush_text();
        line("");
        return out_;
    }

  private:
    void flush_text() {
        if (text_.empty()) return;
        parts_.push_back("\"" + text_ + "\"");
        text_.clear();
    }
    void line(const std::string& own) {
        flush_text();
        if (!parts_.empty()) {
            std::string l;
            for (const auto& p : parts_) l += (l.empty() ? "" : " ") + p;
            out_ += "  " + l + "\n";
            parts_.clear();
        }
        if (!own.empty()) out_ += own + "\n";
    }
    std::vector<std::string> parts_;
    std::string text_;
    std::string out_;
};

// The pages of one buffered section as they would print, each value drawn
// as its field number or item name filled out with "#" to its width.
class Previewer : public Visitor {
  public:
    Previewer(char mode, int form, const FormFields& forms) : mode_(mode), type_(form), forms_(forms) {}
    void section(char mode) override { current_ = mode; }
    void text(std::string_view bytes) override {
        if (current_ == mode_) put(cp437_text_to_utf8(bytes), static_cast<int>(bytes.size()));
    }
    void command(uint8_t cmd, std::string_view args) override {
        if (current_ != mode_) return;
        auto arg = [&](size_t k) { return static_cast<uint8_t>(args[k]); };
        switch (cmd) {
            case CMD_PAGE:
                out_ += "---- page " + std::to_string(arg(0)) + " ----\n";
                line_.assign(LINE_COLUMNS, " ");
                column_ = 0;
                return;
            case CMD_END_OF_LINE:
            case CMD_END_OF_PAGE: send_line(); return;
            case 220: column_ = 0; return;
            case CMD_COLUMN: column_ = arg(0) - 1; return;
            case CMD_FIELD:
            case 243:
            case 247:
            case CMD_FRACTION2:
            case CMD_FRACTION4: {
                const auto& fields = forms_[static_cast<size_t>(type_)];
                int w = cmd == CMD_FIELD || cmd == 243 || cmd == 247
                            ? (arg(0) < fields.size() ? value_width(fields[arg(0)]) : 1)
                            : 6;
                placeholder(std::to_string(arg(0)), w);
                return;
            }
            case CMD_CHECK:
            case 251: put("X", 1); return;
            case CMD_REPEAT:
                for (int k = 0; k <= arg(1); ++k) put(kestra::cp437_to_utf8(static_cast<uint8_t>(arg(0))), 1);
                return;
            case CMD_ITEM:
            case 249: {
                auto item = find_print_item(args);
                if (item && item->switches_to) type_ = item->switches_to;
                placeholder(std::string(args), item ? item->width : 8);
                return;
            }
            default: return;
        }
    }
    void truncated(uint8_t cmd) override { out_ += "(the file ends inside " + command_name(cmd) + ")\n"; }
    std::string finish() { return out_; }

  private:
    void placeholder(const std::string& name, int width) {
        std::string s = name.substr(0, static_cast<size_t>(width));
        while (static_cast<int>(s.size()) < width) s += '#';
        put(s, width);
    }
    // Puts characters (UTF-8, one column each) at the column.
    void put(const std::string& s, int columns) {
        size_t i = 0;
        for (int k = 0; k < columns && i < s.size(); ++k) {
            size_t start = i;
            next_code_point(s, i);
            if (column_ >= 0 && column_ < LINE_COLUMNS)
                line_[static_cast<size_t>(column_)] = s.substr(start, i - start);
            ++column_;
        }
    }
    void send_line() {
        std::string l;
        for (const auto& c : line_) l += c;
        while (!l.empty() && l.back() == ' ') l.pop_back();
        out_ += l + "\n";
        line_.assign(LINE_COLUMNS, " ");
        column_ = 0;
    }
    char mode_;
    char current_ = 0;
    int type_;
    const FormFields& forms_;
    std::vector<std::string> line_ = std::vector<std::string>(LINE_COLUMNS, " ");
    int column_ = 0;
    std::string out_;
};

// ---- the command line ------------------------------------------------------

bool write_output(const std::string& path, const std::string& bytes) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::cerr << path << ": cannot be written\n";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::cerr << path << ": cannot be written: " << ec.message() << '\n';
        return false;
    }
    return true;
}

std::optional<std::string> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << path << ": cannot be read\n";
        return std::nullopt;
    }
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int usage() {
    std::cerr << "usage: kestra-printc --screens RI94.S94 -o OUT.P94 SOURCE\n"
                 "       kestra-printc --dump FILE.P94\n"
                 "       kestra-printc --preview MODE --screens RI94.S94 --form N FILE.P94\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string screens;
    std::string output;
    std::string input;
    bool dump = false;
    char preview = 0;
    int form = 0;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--screens" && i + 1 < argc) {
            screens = argv[++i];
        } else if (a == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else if (a == "--dump") {
            dump = true;
        } else if (a == "--preview" && i + 1 < argc &&
                   (argv[i + 1] == std::string("1") || argv[i + 1] == std::string("2"))) {
            preview = argv[++i][0];
        } else if (a == "--form" && i + 1 < argc) {
            form = to_int(argv[++i]).value_or(0);
        } else if (a.starts_with("-") || !input.empty()) {
            return usage();
        } else {
            input = a;
        }
    }
    if (input.empty()) return usage();
    Diagnostics diag;
    if (dump) {
        auto bytes = read_bytes(input);
        if (!bytes) return 1;
        Dumper d;
        walk(*bytes, d);
        std::cout << d.finish();
        return 0;
    }
    if (screens.empty()) return usage();
    auto forms = read_form_screens(screens, diag);
    if (!forms) return 1;
    if (preview != 0) {
        auto bytes = read_bytes(input);
        if (!bytes || form < 1 || form > FORM_TYPES) return bytes ? usage() : 1;
        Previewer p(preview, form, *forms);
        walk(*bytes, p);
        std::cout << p.finish();
        return 0;
    }
    if (output.empty()) return usage();
    Compiler compiler(*forms, diag);
    auto bytes = compiler.compile(input);
    if (!bytes) return 1;
    return write_output(output, *bytes) ? 0 : 1;
}
