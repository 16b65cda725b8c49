// Local date and time; KESTRA_CLOCK ("YYYY-MM-DD HH:MM[:SS]") fixes it.
#pragma once
#include <optional>
#include <string_view>

namespace kestra {

struct DateTime {
    int year = 1994, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    bool operator==(const DateTime&) const = default;
};

class Clock {
  public:
    DateTime now() const;
    void fix(const DateTime& t) { fixed_ = t; }
    bool is_fixed() const { return fixed_.has_value(); }

  private:
    std::optional<DateTime> fixed_;
};

// Parses "YYYY-MM-DD HH:MM[:SS]" (a real date from 1980 to 2099, a real
// time); nullopt when it is not such a text.
std::optional<DateTime> parse_clock_setting(std::string_view text);

}  // namespace kestra
