#include "calc/calc_primitives.h"

#include <cmath>
#include <cstring>

#include "calc/tax_constants.h"
#include "text/conversions.h"

namespace kestra {

int32_t trunc32(double x) {
    if (std::isnan(x)) {
        return 0;
    }
    if (x >= 2147483647.0) {
        return INT32_MAX;
    }
    if (x <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(x);
}

int32_t round_dollars(int32_t cents, bool whole_dollars) {
    if (!whole_dollars) {
        return cents;
    }
    const int64_t sign = cents < 0 ? -1 : 1;
    int64_t magnitude = sign * static_cast<int64_t>(cents);
    const int64_t r = magnitude % 100;
    magnitude = r < 50 ? magnitude - r : magnitude + (100 - r);
    return clamp32(sign * magnitude);
}

int32_t apply_rate(int32_t amount, int32_t rate, bool whole_dollars) {
    double y = static_cast<double>(amount) * static_cast<double>(rate) * 0.0001;
    y = y > 0 ? y + 0.5 : y - 0.5;
    return round_dollars(trunc32(y), whole_dollars);
}

int32_t ratio_of(int32_t part, int32_t whole) {
    if (whole == 0) {
        return 0;
    }
    return trunc32((static_cast<double>(part) / static_cast<double>(whole) + 0.00005) * 10000.0);
}

int32_t split_amount(int32_t amount, int16_t parts, bool whole_dollars) {
    if (parts < 1) {
        return 0;
    }
    double y = amount > 0 ? amount + 0.5 : amount - 0.5;
    y /= parts;
    return round_dollars(trunc32(y), whole_dollars);
}

int32_t prorate_by_months(int32_t amount, int16_t months, bool whole_dollars) {
    constexpr float TWELFTH = 1.0f / 12.0f;  // 0.083333336
    const float product = static_cast<float>(static_cast<int64_t>(amount) * months) * TWELFTH;
    return round_dollars(trunc32(product), whole_dollars);
}

int16_t age_at_year_end(const char* birth_date) {
    // The year is read as a decimal number from the two characters at
    // positions 7 and 8, the way the date mask leaves it.
    char year_text[3] = {0, 0, 0};
    if (std::strlen(birth_date) >= 7) {
        year_text[0] = birth_date[6];
        year_text[1] = birth_date[7];
    }
    const char* p = year_text;
    while (*p == ' ') {
        ++p;
    }
    int sign = 1;
    if (*p == '-' || *p == '+') {
        sign = *p == '-' ? -1 : 1;
        ++p;
    }
    int year = 0;
    while (*p >= '0' && *p <= '9') {
        year = year * 10 + (*p - '0');
        ++p;
    }
    year *= sign;
    if (year == 0) {
        return 0;
    }
    const int age = TAX_YEAR - year;
    return static_cast<int16_t>(age < 0 ? 99 : age);
}

int16_t residency_months(char* from_date, char* to_date) {
    const bool from_valid = day_number(from_date) > 0;
    const bool to_valid = day_number(to_date) > 0;
    if (from_valid && !to_valid) {
        copy_bounded(to_date, YEAR_LAST_DATE, 8);
    } else if (!from_valid && to_valid) {
        copy_bounded(from_date, YEAR_FIRST_DATE, 8);
    }
    int days = static_cast<int>(day_number(to_date)) - static_cast<int>(day_number(from_date)) + 1;
    if (days < 0) {
        days = 0;
    } else if (days > 365) {
        days = 365;
    }
    int months = days / 30;
    if (days % 30 >= 15) {
        ++months;
    }
    return static_cast<int16_t>(months);
}

const TaxRateRow& find_bracket(TaxSchedule schedule, int32_t income) {
    size_t i = 0;
    while (i + 1 < schedule.size() && schedule[i].limit < income && schedule[i].limit >= 0) {
        ++i;
    }
    return schedule[i == 0 ? 0 : i - 1];
}

int32_t tax_from_schedule(int32_t income, char which, char filing_status, bool whole_dollars) {
    const TaxRateRow& row = find_bracket(select_schedule(which, filing_status), income);
    bool round = whole_dollars;
    if (income >= TAX_TABLE_FLOOR && income <= TAX_TABLE_CEILING) {
        round = true;
        income = income - income % TAX_TABLE_BRACKET + TAX_TABLE_MIDPOINT;
    } else if (income < TAX_TABLE_FLOOR) {
        income = 0;
    }
    const double over = static_cast<double>(static_cast<int64_t>(income) - row.limit);
    const float t = static_cast<float>(row.base + over * static_cast<double>(row.rate) + 0.5);
    return round_dollars(trunc32(t), round);
}

}  // namespace kestra
