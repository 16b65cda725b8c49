// Local date and time, or the fixed time of a test run.
#include "platform/clock.h"

#include <ctime>
#include <string>

namespace kestra {

namespace {

bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
    static constexpr int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap(year) ? 29 : DAYS[month - 1];
}

// The decimal number of exactly `width` digits at `pos`, or -1.
int digits(std::string_view s, size_t pos, size_t width) {
    if (pos + width > s.size()) return -1;
    int v = 0;
    for (size_t i = pos; i < pos + width; ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

}  // namespace

DateTime Clock::now() const {
    if (fixed_) return *fixed_;
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    DateTime d;
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second shows as :59
    return d;
}

std::optional<DateTime> parse_clock_setting(std::string_view text) {
    // YYYY-MM-DD HH:MM, optionally :SS
    if (text.size() != 16 && text.size() != 19) return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':') return std::nullopt;
    if (text.size() == 19 && text[16] != ':') return std::nullopt;
    DateTime d;
    d.year = digits(text, 0, 4);
    d.month = digits(text, 5, 2);
    d.day = digits(text, 8, 2);
    d.hour = digits(text, 11, 2);
    d.minute = digits(text, 14, 2);
    d.second = text.size() == 19 ? digits(text, 17, 2) : 0;
    // DOS dates run from 1980 to 2099.
    if (d.year < 1980 || d.year > 2099) return std::nullopt;
    if (d.month < 1 || d.month > 12) return std::nullopt;
    if (d.day < 1 || d.day > days_in_month(d.year, d.month)) return std::nullopt;
    if (d.hour < 0 || d.hour > 23 || d.minute < 0 || d.minute > 59 || d.second < 0 || d.second > 59)
        return std::nullopt;
    return d;
}

}  // namespace kestra
