// kestra-screenc: compiles screen sources (UTF-8 text, one or more pages per
// file) into the screen files the program reads: a menu file (--menu, one
// screen from offset 0) or the form screen file (--forms, the 60-byte offset
// header, then the screens of form types 1 to 14). data/screens/README.md
// describes the source format.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "screen/screen_file.h"
#include "source_text.h"

namespace {

using kestra::cp437_byte;
using kestra::tools::Diagnostics;
using kestra::tools::next_code_point;
using kestra::tools::to_int;
using kestra::tools::Token;
using kestra::tools::tokenize;
using kestra::tools::Where;

// A text or field record starts with its row, which position() keeps in 1-25, so its first byte
// cannot be mistaken for REC_PAGE (45) or REC_END (126). A row range reaching 45 would break that.
constexpr uint8_t REC_PAGE = 0x2D;
constexpr uint8_t REC_END = 0x7E;
// Closes each text and field record. Byte 255 has no escaped form, so it is kept out of what comes
// before it: character() and the run directive refuse it, tags are printable ASCII, and a
// supporting form type stops at 254.
constexpr uint8_t REC_STOP = 0xFF;
// Opens a three-byte group of this byte, the count and the character byte: {run:20:-} is stored as
// F2 14 2D and counts as 20 columns.
constexpr uint8_t BYTE_RUN = 0xF2;
constexpr uint8_t BYTE_ESCAPE = 0xAF;
// Low four bits of a text's kind byte; the class sits in the bits above. A field's kind is its
// place in KIND_LETTERS, 0-9, so 10 and 11 stay distinct from it.
constexpr uint8_t KIND_TEXT = 10;
constexpr uint8_t KIND_MENU = 11;
constexpr int FORM_TYPES = 14;
// One slot more than there are form types: compile_forms fills slots for types 1-14 only, so the
// last one, bytes 56-59, stays zero.
constexpr int HEADER_OFFSETS = 15;
// Menu page p sets boundary entries p and p + 1, below the first form base.
constexpr int MENU_PAGE_LIMIT = kestra::FIRST_FORM_PAGE_BASE - 2;

// One text item or field of a page, encoded as far as its own bytes go.
struct Item {
    Where at;
    bool is_field = false;
    uint8_t row = 0;
    uint8_t col = 0;
    uint8_t kind = 0;   // the kind byte as stored
    std::string bytes;  // text items: the stored text
    bool is_box = false;
    // Checked, not stored: compile_screen compares it with its running count, and in the output a
    // field's number follows from its place among the records.
    int index = 0;       // fields: the index written in the source
    uint8_t length = 0;  // fields: the length byte as stored
    bool has_support = false;
    // Written when has_support is set, and also as 0 in front of a tag that has no support given.
    uint8_t support = 0;
    std::string tag;
};

// Items keep their source order through to the output. That order decides which text is the first
// of its page and how the fields are numbered.
struct Page {
    Where at;
    int number = 0;
    std::vector<Item> items;
};

struct SourceScreen {
    Where at;
    int form_type = 0;  // --forms: the form type of the file
    std::vector<Page> pages;
};

// "ROW,COL" with the row in 1..25 and the column in 1..80.
std::optional<std::pair<int, int>> position(const std::string& s, const Where& at, Diagnostics& diag) {
    size_t comma = s.find(',');
    // Without a comma both values stay empty, so a missing comma and a bad number end in the same
    // message. "5,12" gives row 5, column 12.
    auto row = comma == std::string::npos ? std::nullopt : to_int(std::string_view(s).substr(0, comma));
    auto col = comma == std::string::npos ? std::nullopt : to_int(std::string_view(s).substr(comma + 1));
    if (!row || !col) {
        diag.error(at, "position \"" + s + "\" is not ROW,COL");
        return std::nullopt;
    }
    if (*row < 1 || *row > 25) {
        diag.error(at, "row " + std::to_string(*row) + " outside 1-25");
        return std::nullopt;
    }
    if (*col < 1 || *col > 80) {
        diag.error(at, "column " + std::to_string(*col) + " outside 1-80");
        return std::nullopt;
    }
    return std::make_pair(*row, *col);
}

// ---- texts --------------------------------------------------------------

struct EncodedText {
    std::string bytes;
    int width = 0;  // screen columns, word codes not counted
};

// Turns one quoted source text into stored bytes. Plain characters, backslash escapes and {c:N}
// all pass through character(), which holds the byte rules; words and runs append their bytes
// themselves. The first error ends the encoding, so a returned EncodedText is always complete.
class TextEncoder {
  public:
    TextEncoder(const Where& at, Diagnostics& diag) : at_(at), diag_(diag) {}

    std::optional<EncodedText> encode(std::string_view src) {
        EncodedText out;
        size_t i = 0;
        while (i < src.size()) {
            if (src[i] == '\\') {
                // A backslash at the very end of the text gives '\0', which is none of the four
                // known escapes, so it is reported instead of reading past the end.
                char e = i + 1 < src.size() ? src[i + 1] : '\0';
                if (e != '"' && e != '\\' && e != '{' && e != '}') {
                    diag_.error(at_,
                                "unknown escape \\" + std::string(1, e) + " (\\\" \\\\ \\{ \\} are known)");
                    return std::nullopt;
                }
                if (!character(static_cast<unsigned char>(e), out)) return std::nullopt;
                i += 2;
                continue;
            }
            if (src[i] == '{') {
                // The first "}" ends the directive, and backslash escapes are not looked at inside
                // it.
                size_t close = src.find('}', i);
                if (close == std::string_view::npos) {
                    diag_.error(at_, "\"{\" without \"}\" (write \\{ for the character)");
                    return std::nullopt;
                }
                if (!directive(src.substr(i + 1, close - i - 1), out)) return std::nullopt;
                i = close + 1;
                continue;
            }
            // next_code_point moves i past the character it reads, which is why this path has no
            // increment of its own.
            auto cp = next_code_point(src, i);
            if (!cp) {
                diag_.error(at_, "text is not valid UTF-8");
                return std::nullopt;
            }
            auto b = byte_of(*cp);
            if (!b || !character(*b, out)) return std::nullopt;
        }
        return out;
    }

    // The CP437 byte of one code point, or an error.
    std::optional<uint8_t> byte_of(char32_t cp) {
        auto b = cp437_byte(cp);
        if (!b) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
            diag_.error(at_, std::string("character ") + buf + " is not in the PC character set");
        }
        return b;
    }

  private:
    // A shown character: bytes 175 and 242 go behind the escape byte so that
    // they are not read as an escape or a run; 127-174 would read as words.
    bool character(uint8_t b, EncodedText& out) {
        if (b == 0 || b == REC_STOP) {
            diag_.error(at_, "byte " + std::to_string(b) + " cannot appear in a text");
            return false;
        }
        if (b >= 127 && b <= 174) {
            diag_.error(at_, "character byte " + std::to_string(b) +
                                 " reads as a word code and cannot be shown (write {w:N} for a word)");
            return false;
        }
        if (b == BYTE_ESCAPE || b == BYTE_RUN) out.bytes += static_cast<char>(BYTE_ESCAPE);
        out.bytes += static_cast<char>(b);
        // Counts the character, not its bytes: character 175 is stored as AF AF but takes one
        // column.
        ++out.width;
        return true;
    }

    bool directive(std::string_view d, EncodedText& out) {
        auto fail = [&](const std::string& m) {
            diag_.error(at_, m);
            return false;
        };
        if (d.starts_with("w:")) {
            auto code = to_int(d.substr(2));
            if (!code) return fail("word code \"" + std::string(d.substr(2)) + "\" is not a number");
            // Codes 127-174 are stored bare, because character() refuses those bytes as shown
            // characters. Codes 1-45 would read as plain characters, so they go behind the escape
            // byte: {w:5} becomes AF 05. They cannot clash with escaped characters, which are only
            // 175 and 242.
            if (*code >= 127 && *code <= 174) {
                out.bytes += static_cast<char>(*code);
            } else if (*code >= 1 && *code <= 45) {
                out.bytes += static_cast<char>(BYTE_ESCAPE);
                out.bytes += static_cast<char>(*code);
            } else {
                return fail("no word has code " + std::to_string(*code));
            }
            return true;
        }
        if (d.starts_with("c:")) {
            auto code = to_int(d.substr(2));
            if (!code || *code < 0 || *code > 255)
                return fail("character code \"" + std::string(d.substr(2)) + "\" is not 0-255");
            // Going through character() applies the same rules as typed text: {c:242} is stored as
            // AF F2, while {c:130} is refused although it lies in 0-255.
            return character(static_cast<uint8_t>(*code), out);
        }
        if (d.starts_with("run:")) {
            std::string_view rest = d.substr(4);
            size_t colon = rest.find(':');
            auto count = colon == std::string_view::npos ? std::nullopt : to_int(rest.substr(0, colon));
            if (!count) return fail("run is written {run:COUNT:CHARACTER}");
            // The count is stored as one byte, and the upper limit of 254 keeps it from equalling
            // REC_STOP.
            if (*count < 1 || *count > 254)
                return fail("run count " + std::to_string(*count) + " outside 1-254");
            std::string_view ch = rest.substr(colon + 1);
            size_t i = 0;
            auto cp = ch.empty() ? std::nullopt : next_code_point(ch, i);
            // i must have reached the end of ch, so a second character is an error, while one
            // character of several UTF-8 bytes still counts as one.
            if (!cp || i != ch.size()) return fail("run needs exactly one character");
            auto b = byte_of(*cp);
            if (!b) return false;
            // Needed here because a run takes its byte straight from byte_of and skips the checks
            // in character().
            if (*b == REC_STOP) return fail("byte 255 cannot be a run character");
            out.bytes += static_cast<char>(BYTE_RUN);
            out.bytes += static_cast<char>(*count);
            out.bytes += static_cast<char>(*b);
            out.width += *count;
            return true;
        }
        return fail("unknown directive {" + std::string(d) + "}");
    }

    Where at_;
    Diagnostics& diag_;
};

// ---- statements ---------------------------------------------------------

constexpr std::string_view KIND_LETTERS = "ABYIN$%Z@X";

// The result is shifted into the bits above the text kind: a title item is (1 << 4) | 11 = 27.
std::optional<uint8_t> text_class(const std::string& word) {
    if (word == "normal") return 0;
    if (word == "title") return 1;
    if (word == "menu") return 2;
    if (word == "key") return 3;
    return std::nullopt;
}

// Reads one source file per parse_file call and keeps nothing between files except the shared
// Diagnostics. A faulty statement is reported and dropped while parsing goes on, so a returned
// screen may be incomplete; callers must look at diag.failed() before they use it.
class SourceParser {
  public:
    SourceParser(bool forms, Diagnostics& diag) : forms_(forms), diag_(diag) {}

    std::optional<SourceScreen> parse_file(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            diag_.error({path, 0}, "cannot be read");
            return std::nullopt;
        }
        SourceScreen screen;
        screen.at = {path, 1};
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            Where at{path, ++number};
            auto tokens = tokenize(line, at, diag_);
            // A line that cannot be split into tokens is skipped like a blank one and reading
            // continues, so one run can report errors from several lines.
            if (!tokens || tokens->empty()) continue;
            statement(*tokens, at, screen);
        }
        if (forms_ && screen.form_type == 0) diag_.error(screen.at, "no \"form N\" statement");
        return screen;
    }

  private:
    void statement(const std::vector<Token>& t, const Where& at, SourceScreen& screen) {
        // A quoted first token is turned into an empty word, so "page" in quotes matches no
        // statement and ends as unknown. The const reference keeps the temporary string alive for
        // the whole function.
        const std::string& word = t[0].quoted ? std::string() : t[0].text;
        if (word == "form") {
            form(t, at, screen);
        } else if (word == "page") {
            page(t, at, screen);
        } else if (word == "box" || word == "text" || word == "item" || word == "field") {
            if (screen.pages.empty()) {
                diag_.error(at, "\"" + word + "\" before the first page");
                return;
            }
            // Items join the page opened last. The reference is used within this statement only,
            // since a later push_back on pages may move them.
            Page& p = screen.pages.back();
            std::optional<Item> item = word == "box"     ? box(t, at, p)
                                       : word == "field" ? field(t, at)
                                                         : text(t, at, word == "item", p);
            if (item) p.items.push_back(std::move(*item));
        } else {
            diag_.error(at, "unknown statement \"" + t[0].text + "\"");
        }
    }

    void form(const std::vector<Token>& t, const Where& at, SourceScreen& screen) {
        if (!forms_) {
            diag_.error(at, "\"form\" belongs to form screen sources (--forms)");
            return;
        }
        auto type = t.size() == 2 ? to_int(t[1].text) : std::nullopt;
        if (!type || *type < 1 || *type > FORM_TYPES) {
            diag_.error(at, "form type must be 1-14");
        } else if (screen.form_type != 0 || !screen.pages.empty()) {
            diag_.error(at, "\"form\" must come once, before the pages");
        } else {
            // A nonzero form_type also serves as the mark that the statement was seen, which works
            // because 0 is outside the accepted range.
            screen.form_type = *type;
            screen.at = at;
        }
    }

    void page(const std::vector<Token>& t, const Where& at, SourceScreen& screen) {
        auto n = t.size() == 2 ? to_int(t[1].text) : std::nullopt;
        // The page number is stored as one byte, hence 255 for forms. Page 0 passes here in both
        // modes, but compile_screen then requires form pages to start at 1.
        int limit = forms_ ? 255 : MENU_PAGE_LIMIT;
        if (!n || *n < 0 || *n > limit) {
            diag_.error(at, "page number must be 0-" + std::to_string(limit));
            return;
        }
        if (forms_ && screen.form_type == 0) {
            diag_.error(at, "page before \"form N\"");
            return;
        }
        screen.pages.push_back(Page{at, *n, {}});
    }

    // A box counts too, since it is not a field; that is how a second box on the same page is
    // refused. Fields placed before the box do not matter.
    static bool has_text_item(const Page& p) {
        return std::any_of(p.items.begin(), p.items.end(), [](const Item& i) { return !i.is_field; });
    }

    std::optional<Item> box(const std::vector<Token>& t, const Where& at, const Page& p) {
        if (t.size() != 4 || t[2].text != "to") {
            diag_.error(at, "box is written: box TOP,LEFT to BOTTOM,RIGHT");
            return std::nullopt;
        }
        if (has_text_item(p)) {
            diag_.error(at, "a box must be the first text item of its page");
            return std::nullopt;
        }
        auto tl = position(t[1].text, at, diag_);
        auto br = position(t[3].text, at, diag_);
        if (!tl || !br) return std::nullopt;
        // Both comparisons are strict, so a box spans at least two rows and two columns: 5,10 to
        // 5,40 is refused.
        if (br->first <= tl->first || br->second <= tl->second) {
            diag_.error(at, "box corners must run from top left to bottom right");
            return std::nullopt;
        }
        // Positions were checked to lie on the screen, so each takes two digits.
        auto two_digits = [](int v) {
            return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
        };
        // A box is stored as a text of fixed form: 3,5 to 20,76 gives "@ 03 05 20 76", always 13
        // bytes. It does not go through TextEncoder.
        const std::string directive = "@ " + two_digits(tl->first) + " " + two_digits(tl->second) + " " +
                                      two_digits(br->first) + " " + two_digits(br->second);
        Item item;
        item.at = at;
        item.row = static_cast<uint8_t>(tl->first);
        item.col = static_cast<uint8_t>(tl->second);
        item.kind = KIND_TEXT;
        item.bytes = directive;
        item.is_box = true;
        return item;
    }

    std::optional<Item> text(const std::vector<Token>& t, const Where& at, bool menu, const Page& p) {
        const char* name = menu ? "item" : "text";
        size_t i = 1;
        auto pos = t.size() > i ? position(t[i++].text, at, diag_) : std::nullopt;
        // position() has already reported a malformed value, so only the case of no token at all
        // needs a message here.
        if (!pos) {
            if (t.size() <= 1) diag_.error(at, std::string(name) + " needs ROW,COL");
            return std::nullopt;
        }
        uint8_t cls = 0;
        // Quoting tells the two apart: an unquoted token here is the class, a quoted one is the
        // text itself. Without a class the text is normal, 0.
        if (i < t.size() && !t[i].quoted) {
            auto c = text_class(t[i].text);
            if (!c) {
                diag_.error(at, "unknown class \"" + t[i].text + "\" (normal, title, menu, key)");
                return std::nullopt;
            }
            cls = *c;
            ++i;
        }
        if (i + 1 != t.size() || !t[i].quoted) {
            diag_.error(at, std::string(name) + " is written: " + name + " ROW,COL [CLASS] \"TEXT\"");
            return std::nullopt;
        }
        TextEncoder enc(at, diag_);
        auto e = enc.encode(t[i].text);
        if (!e) return std::nullopt;
        // This looks at the encoded bytes, so {c:64} at the start is refused just like a typed
        // "@", while {run:3:@} passes because its first byte is BYTE_RUN.
        if (!has_text_item(p) && !e->bytes.empty() && e->bytes[0] == '@') {
            diag_.error(at, "the first text item of a page cannot begin with \"@\" (it reads as a box)");
            return std::nullopt;
        }
        int col = pos->second;
        if (menu) {
            // An empty text gives 0 and fails the test below. So does a text that starts with a
            // word code or a run, since the choice has to be the first stored byte.
            auto first = e->bytes.empty() ? 0 : static_cast<unsigned char>(e->bytes[0]);
            if (!((first >= '0' && first <= '9') || (first >= 'A' && first <= 'Z'))) {
                diag_.error(at, "a menu item must begin with its choice: a digit or a capital letter");
                return std::nullopt;
            }
            // col + width is the column just after the item. Width 10 at column 70 fills 70-79 and
            // leaves 80 free; at column 71 the sum is 81 and it is refused.
            if (col < 2 || col + e->width > 80) {
                diag_.error(at, "a menu item needs a free column before and after it (columns 2-79)");
                return std::nullopt;
            }
        } else if (col + e->width - 1 > 80) {
            diag_.error(at, "text runs past column 80");
            return std::nullopt;
        }
        Item item;
        item.at = at;
        item.row = static_cast<uint8_t>(pos->first);
        item.col = static_cast<uint8_t>(col);
        item.kind = static_cast<uint8_t>((cls << 4) | (menu ? KIND_MENU : KIND_TEXT));
        item.bytes = std::move(e->bytes);
        return item;
    }

    // field N at ROW,COL kind K len L [protected] [emphasised] [support T] [tag TAG]
    std::optional<Item> field(const std::vector<Token>& t, const Where& at) {
        auto usage = [&]() {
            diag_.error(at,
                        "field is written: field N at ROW,COL kind K len L [protected] [emphasised] [support "
                        "T] [tag TAG]");
            return std::nullopt;
        };
        // The fixed part is eight tokens, 0 to 7, so the options start at token 8.
        if (t.size() < 8 || t[2].text != "at" || t[4].text != "kind" || t[6].text != "len") return usage();
        auto index = to_int(t[1].text);
        if (!index || *index < 0) {
            diag_.error(at, "field index \"" + t[1].text + "\" is not a number");
            return std::nullopt;
        }
        auto pos = position(t[3].text, at, diag_);
        if (!pos) return std::nullopt;
        size_t kind = t[5].text.size() == 1 ? KIND_LETTERS.find(t[5].text[0]) : std::string_view::npos;
        if (kind == std::string_view::npos) {
            diag_.error(at, "field kind \"" + t[5].text + "\" is not one of A B Y I N $ % Z @ X");
            return std::nullopt;
        }
        auto len = to_int(t[7].text);
        if (!len || *len < 0 || *len > 127) {
            diag_.error(at, "field length \"" + t[7].text + "\" outside 0-127");
            return std::nullopt;
        }
        // The last column used is col + len - 1: length 11 at column 70 ends on 80 and fits. As
        // columns start at 1, no length above 80 gets past this. Length 0 takes no column and is
        // exempt.
        if (*len > 0 && pos->second + *len - 1 > 80) {
            diag_.error(at, "field runs past column 80");
            return std::nullopt;
        }
        Item item;
        item.at = at;
        item.is_field = true;
        item.index = *index;
        item.row = static_cast<uint8_t>(pos->first);
        item.col = static_cast<uint8_t>(pos->second);
        item.kind = static_cast<uint8_t>(kind);
        item.length = static_cast<uint8_t>(*len);
        // Options may come in any order. "support" and "tag" also take the next token; if that is
        // missing, neither branch matches and the usage message follows.
        for (size_t i = 8; i < t.size(); ++i) {
            const std::string& w = t[i].text;
            if (w == "protected") {
                // The length is below 128, so the top bit is free for this flag: length 10
                // protected is stored as 0x8A.
                item.length |= 0x80;
            } else if (w == "emphasised") {
                // The kind itself is 0-9, so this bit is free: an emphasised B field is stored as
                // 0x11.
                item.kind |= 0x10;
            } else if (w == "support" && i + 1 < t.size()) {
                auto s = to_int(t[++i].text);
                if (!s || *s < 0 || *s > 254) {
                    diag_.error(at, "supporting form type outside 0-254");
                    return std::nullopt;
                }
                item.has_support = true;
                item.support = static_cast<uint8_t>(*s);
            } else if (w == "tag" && i + 1 < t.size()) {
                item.tag = t[++i].text;
                bool printable =
                    std::all_of(item.tag.begin(), item.tag.end(), [](char c) { return c > ' ' && c < 127; });
                if (item.tag.empty() || !printable) {
                    diag_.error(at, "a tag is printable ASCII without blanks");
                    return std::nullopt;
                }
            } else {
                return usage();
            }
        }
        return item;
    }

    bool forms_;
    Diagnostics& diag_;
};

// ---- screens ------------------------------------------------------------

struct Limits {
    size_t text_bytes;
    size_t tag_bytes;
};

// compile_forms adds up tag_bytes and highest_page over all forms; compile_menu needs only the
// bytes.
struct CompiledScreen {
    std::string bytes;
    size_t tag_bytes = 0;
    int highest_page = 0;
};

// Lays out one screen: the pages in number order, their records, "~".
std::optional<CompiledScreen> compile_screen(std::vector<Page> pages, const Where& at, bool forms,
                                             const Limits& limits, Diagnostics& diag) {
    // Pages may come from several files in any order. Sorting makes equal numbers neighbours, so
    // comparing with the previous page finds each duplicate, and the stable sort puts the error on
    // the one given later.
    std::stable_sort(pages.begin(), pages.end(),
                     [](const Page& a, const Page& b) { return a.number < b.number; });
    // Errors clear this flag but the layout runs on, so further errors are reported as well; the
    // bytes built are then dropped at the end.
    bool ok = true;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 && pages[i].number == pages[i - 1].number) {
            diag.error(pages[i].at, "page " + std::to_string(pages[i].number) +
                                        " is defined again (first at " + pages[i - 1].at.file + ':' +
                                        std::to_string(pages[i - 1].at.line) + ")");
            ok = false;
        }
        // With pages 1, 2, 4 the third is expected to be 3 and fails. Page 0 fails in the same
        // way.
        if (forms && pages[i].number != static_cast<int>(i) + 1) {
            diag.error(pages[i].at, "form screen pages must run 1, 2, 3 ... without gaps");
            ok = false;
        }
    }
    if (pages.empty()) {
        diag.error(at, "screen has no pages");
        ok = false;
    }
    CompiledScreen out;
    int texts = 0;
    int fields = 0;
    size_t text_bytes = 0;
    for (const Page& p : pages) {
        // Menu pages are written by different hands and read by page, so
        // their fields are numbered from 0 on each page; a form screen
        // numbers its fields across all its pages.
        int page_fields = 0;
        out.bytes += static_cast<char>(REC_PAGE);
        out.bytes += static_cast<char>(p.number);
        out.highest_page = std::max(out.highest_page, p.number);
        for (const Item& item : p.items) {
            out.bytes += static_cast<char>(item.row);
            out.bytes += static_cast<char>(item.col);
            out.bytes += static_cast<char>(item.kind);
            if (!item.is_field) {
                if (++texts > kestra::MAX_SCREEN_ITEMS) {
                    diag.error(item.at, "more than 255 text items in the screen");
                    ok = false;
                }
                // The extra byte is the closing REC_STOP: texts of 10 and 5 bytes take 17. Stored
                // bytes count, not columns, so a run adds three however wide it is.
                text_bytes += item.bytes.size() + 1;
                out.bytes += item.bytes;
                out.bytes += static_cast<char>(REC_STOP);
                continue;
            }
            // If page 1 holds three fields, the first field of page 2 must be written as 3 in a
            // form but as 0 in a menu.
            const int expected = forms ? fields : page_fields;
            if (item.index != expected) {
                diag.error(item.at, "field " + std::to_string(item.index) + " out of order: this is field " +
                                        std::to_string(expected));
                ok = false;
            }
            ++page_fields;
            if (++fields > kestra::MAX_SCREEN_ITEMS) {
                diag.error(item.at, "more than 255 fields in the screen");
                ok = false;
            }
            out.bytes += static_cast<char>(item.length);
            // The support byte always precedes the tag, so a tag alone still writes a 0 first.
            // "tag AB" ends the record as 00 41 42 FF, "support 4" as 04 FF, and a field with
            // neither as just FF.
            if (item.has_support || !item.tag.empty()) {
                out.bytes += static_cast<char>(item.support);
                out.bytes += item.tag;
                if (!item.tag.empty()) out.tag_bytes += item.tag.size() + 1;
            }
            out.bytes += static_cast<char>(REC_STOP);
        }
    }
    out.bytes += static_cast<char>(REC_END);
    if (text_bytes > limits.text_bytes) {
        diag.error(at, "screen texts take " + std::to_string(text_bytes) + " bytes; the screen holds " +
                           std::to_string(limits.text_bytes));
        ok = false;
    }
    if (out.tag_bytes > limits.tag_bytes) {
        diag.error(at, "tags take " + std::to_string(out.tag_bytes) + " bytes; the screen holds " +
                           std::to_string(limits.tag_bytes));
        ok = false;
    }
    if (!ok) return std::nullopt;
    return out;
}

// Writes beside the target under a ".tmp" name, then renames over it. The inner block closes the
// stream before the rename. Failures go straight to std::cerr, not through Diagnostics.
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

std::optional<std::string> compile_menu(const std::vector<std::string>& inputs, Diagnostics& diag) {
    SourceParser parser(false, diag);
    std::vector<Page> pages;
    for (const auto& path : inputs) {
        auto screen = parser.parse_file(path);
        if (screen)
            for (auto& p : screen->pages) pages.push_back(std::move(p));
    }
    // Stopping before the layout avoids follow-on errors: a field dropped by the parser would make
    // the ones after it look out of order.
    if (diag.failed()) return std::nullopt;
    Where at{inputs.empty() ? std::string("(no input)") : inputs.front(), 1};
    auto screen =
        compile_screen(std::move(pages), at, false, {kestra::MENU_TEXT_SIZE, kestra::MENU_TAG_SIZE}, diag);
    if (!screen) return std::nullopt;
    return screen->bytes;
}

// Takes one source file per form type, lays each out as its own screen and joins them behind the
// offset header.
std::optional<std::string> compile_forms(const std::vector<std::string>& inputs, Diagnostics& diag) {
    SourceParser parser(true, diag);
    std::map<int, SourceScreen> by_type;
    for (const auto& path : inputs) {
        auto screen = parser.parse_file(path);
        if (!screen || screen->form_type == 0) continue;
        // try_emplace does not move from its argument when the key already exists, so screen is
        // still whole for the message below.
        auto [it, fresh] = by_type.try_emplace(screen->form_type, std::move(*screen));
        if (!fresh)
            diag.error(screen->at, "form " + std::to_string(screen->form_type) + " already comes from " +
                                       it->second.at.file);
    }
    if (diag.failed()) return std::nullopt;
    // Starts as zeros, so a form type without a source keeps offset 0. With no inputs at all, the
    // result is these 60 bytes alone.
    std::string header(HEADER_OFFSETS * 4, '\0');
    std::string body;
    size_t tags = 0;
    int page_tables = kestra::FIRST_FORM_PAGE_BASE;
    // The map runs in order of form type, so the layout does not depend on the order of files on
    // the command line.
    for (auto& [type, source] : by_type) {
        auto screen = compile_screen(std::move(source.pages), source.at, true,
                                     {kestra::WORK_TEXT_SIZE, kestra::TAG_POOL_SIZE}, diag);
        // A failed form is skipped so that the others are still checked; the diag.failed() test
        // after the loop keeps the partial result from being returned.
        if (!screen) continue;
        tags += screen->tag_bytes;
        // A form takes one table entry more than its highest page number: forms of two and three
        // pages take 3 + 4 = 7.
        page_tables += screen->highest_page + 1;
        if (tags > kestra::TAG_POOL_SIZE)
            diag.error(source.at, "the tags of all form screens pass the tag pool of " +
                                      std::to_string(kestra::TAG_POOL_SIZE) + " bytes");
        if (page_tables >= kestra::PAGE_TABLE_SIZE)
            diag.error(source.at, "the pages of all form screens pass the page tables");
        // Counted from the start of the file and taken before this screen is appended. The first
        // form gets 60; if it is 100 bytes long, the next gets 160, stored low byte first as A0 00
        // 00 00.
        auto offset = static_cast<uint32_t>(header.size() + body.size());
        for (int b = 0; b < 4; ++b)
            header[static_cast<size_t>((type - 1) * 4 + b)] = static_cast<char>(offset >> (8 * b));
        body += screen->bytes;
    }
    if (diag.failed()) return std::nullopt;
    return header + body;
}

int usage() {
    std::cerr << "usage: kestra-screenc --menu -o OUT.S94 SOURCE...\n"
                 "       kestra-screenc --forms -o RI94.S94 [SOURCE...]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Empty until a mode is given, which keeps "no mode" apart from --menu (false). If both modes
    // are given, the later one wins.
    std::optional<bool> forms;
    std::string output;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--menu") {
            forms = false;
        } else if (a == "--forms") {
            forms = true;
        } else if (a == "-o" && i + 1 < argc) {
            // Takes the next argument whatever it looks like. A final -o with nothing after it
            // falls through to the "-" test and shows the usage.
            output = argv[++i];
        } else if (a.starts_with("-")) {
            return usage();
        } else {
            inputs.emplace_back(a);
        }
    }
    // Only --menu needs a source; --forms without any writes a bare header. Exit codes are 2 for
    // wrong usage, 1 for a failed compile or write, and 0 for success.
    if (!forms || output.empty() || (!*forms && inputs.empty())) return usage();
    Diagnostics diag;
    auto bytes = *forms ? compile_forms(inputs, diag) : compile_menu(inputs, diag);
    if (!bytes) return 1;
    return write_output(output, *bytes) ? 0 : 1;
}
