// The return file (".NJ4"): the header, form and field records and the
// trailing fee, calculation-link and letter records; writing the return in
// memory to it and reading it back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace kestra {

class Session;

constexpr uint16_t HEADER_RECORD_LENGTH = 41;
constexpr uint16_t FORM_RECORD_LENGTH = 41;
constexpr int MAX_RECORD_BODY = 256;
// The client name the header carries, blank padded.
constexpr size_t CLIENT_NAME_WIDTH = 25;

// Reads up to n bytes into buf and returns how many arrived.
using ByteSource = std::function<size_t(uint8_t* buf, size_t n)>;

// The bytes of the return file for the return in memory, the header dated
// now. 0, or the message number of what stopped it (11 a form's screen
// cannot be loaded, 28 a copy cannot be selected).
int encode_return(Session& s, std::vector<uint8_t>& out);

struct ReadOutcome {
    int message = 0;      // 0 when the whole file was read
    bool recalc = false;  // the header asks for the return to be recalculated
};

// Replaces the return in memory by the records read from source. A file
// that stops short, holds a record the return cannot take, or whose first
// form record is not a main form gives message 28 (19 for a work file
// error); the return is then left partly loaded and the caller drops it.
ReadOutcome decode_return(Session& s, std::span<const uint8_t> bytes);
// The same, for the bytes the source gives until it gives none.
ReadOutcome decode_return(Session& s, const ByteSource& source);

// Writes the whole return to a new private file of that name (a temporary
// one, see OpenMode::Temporary); 1, or 0 after message 5, 6, 10, 11 or 28.
// The file is flushed to the disk before it is closed.
int write_return(Session& s, std::string_view dos_path);

// Reads the file into memory and recalculates the return when its header
// asks for it; 1, or 0 after message 10, 19 or 28.
int read_return(Session& s, std::string_view dos_path);

// Whether the reader takes the file whole, found by reading it into a
// session of its own, so the return in memory is untouched: 0, or the
// message the reader would give (10, 19 or 28).
int check_return_file(Session& s, std::string_view dos_path);

}  // namespace kestra
