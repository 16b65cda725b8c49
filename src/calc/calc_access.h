// The calculations' view of the return in memory: typed values of a data
// block through the layouts' references, link bytes and instance counts, and
// the run of calculations with the form the preparer is on.
#pragma once
#include <cstdint>
#include <string_view>

#include "calc/calc_links.h"
#include "forms/field_values.h"
#include "forms/layouts.h"

namespace kestra {

class Session;

// A data block read and written through the layouts' typed references.
class Block {
  public:
    explicit Block(uint8_t* data) : data_(data) {}
    int32_t get(AmountRef r) const { return read_value(data_, r); }
    int32_t get(WholeRef r) const { return read_value(data_, r); }
    int16_t get(CountRef r) const { return read_value(data_, r); }
    char get(CharRef r) const { return read_value(data_, r); }
    std::string get(TextRef r) const { return read_value(data_, r); }
    void set(AmountRef r, int32_t v) { write_value(data_, r, v); }
    void set(WholeRef r, int32_t v) { write_value(data_, r, v); }
    void set(CountRef r, int16_t v) { write_value(data_, r, v); }
    void set(CharRef r, char c) { write_value(data_, r, c); }
    void set(TextRef r, std::string_view t) { write_value(data_, r, t); }
    // The text in place: length characters and a NUL.
    char* chars(TextRef r) const { return reinterpret_cast<char*>(data_ + r.offset); }

  private:
    uint8_t* data_;
};

// One run of the calculations: the session, the form type the preparer is
// on, which no calculation deletes under them, and whether the main form
// holds this recalculation's figures yet; a form that copies them once
// (its refresh mark) waits until it does.
struct CalcRun {
    Session& s;
    int user_type;
    bool main_figured = true;

    bool whole_dollars() const;
    CalcLinks& links() const;
    char filing_status() const;
    int main_type() const;
    Block main() const;
    // Makes the supporting type resident in the work area and returns it.
    Block resident(int type) const;
    // Link byte of a field of the type's current copy.
    uint8_t link(int type, int field) const;
    int count(int type) const;
};

}  // namespace kestra
