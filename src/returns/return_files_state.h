// What the return files keep between operations: the two letters stored
// with the return, the cached return directory with its re-read mark and
// the selection of the last listing.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace kestra {

// The instruction letter and the client statement: 120 lines of 65
// characters, each with its NUL.
constexpr size_t LETTER_TEXT_SIZE = 7920;
using LetterBytes = std::array<uint8_t, LETTER_TEXT_SIZE>;

constexpr int MAX_DIRECTORY_ENTRIES = 500;
constexpr uint8_t CHOSEN_MARK = 0xFB;

struct DirectoryEntry {
    std::string name;            // base name: the characters before the first ".", at most 8
    uint16_t date = 0;           // DOS packed last-write date
    uint16_t time = 0;           // DOS packed last-write time
    std::string extension = {};  // the file's extension with its dot, in upper case (".NJ4")
};

struct ReturnDirectory {
    std::vector<DirectoryEntry> entries;  // at most MAX_DIRECTORY_ENTRIES
    bool reread = true;                   // set by every change of the files or the path
    std::string pattern;                  // the files the cached table lists
    // One byte per entry: CHOSEN_MARK for a chosen one, a space otherwise.
    std::array<uint8_t, MAX_DIRECTORY_ENTRIES> selection{};
    int top_row = 0;  // the listing reopens where it was left
    int cursor_row = 0;
};

struct ReturnFiles {
    // The two letters stored with the return, blank (all NUL) until first
    // used: most work never touches them, so their memory is taken then.
    LetterBytes& instruction_text() { return letter(instruction_text_); }
    LetterBytes& statement_text() { return letter(statement_text_); }
    ReturnDirectory directory;
    // Sees the bytes of every return file encoded for writing; the test
    // fixtures read each one back to prove that no save writes a file the
    // reader refuses.
    std::function<void(const std::vector<uint8_t>&)> on_encoded;
    // The lock on the file of the return in memory: another workstation on
    // the same data path can neither load nor save it meanwhile.
    std::unique_ptr<FileLock> lock;

  private:
    static LetterBytes& letter(std::unique_ptr<LetterBytes>& held) {
        if (!held) held = std::make_unique<LetterBytes>();
        return *held;
    }
    std::unique_ptr<LetterBytes> instruction_text_;
    std::unique_ptr<LetterBytes> statement_text_;
};

}  // namespace kestra
