#include "calc/calc_links.h"

namespace kestra {

namespace {

void put32(uint8_t*& p, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        *p++ = static_cast<uint8_t>(u >> (8 * i));
    }
}

int32_t get32(const uint8_t*& p) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) {
        u |= static_cast<uint32_t>(*p++) << (8 * i);
    }
    return static_cast<int32_t>(u);
}

}  // namespace

std::array<uint8_t, CALC_LINKS_RECORD_SIZE> encode_calc_links(const CalcLinksKept& links) {
    std::array<uint8_t, CALC_LINKS_RECORD_SIZE> bytes{};
    uint8_t* p = bytes.data();
    put32(p, links.other_retirement_exclusion);
    put32(p, links.excess_disability[0]);
    put32(p, links.excess_disability[1]);
    put32(p, links.excess_unemployment[0]);
    put32(p, links.excess_unemployment[1]);
    *p++ = static_cast<uint8_t>(links.contributions_person[0]);
    *p++ = static_cast<uint8_t>(links.contributions_person[1]);
    put32(p, links.pension_total);
    put32(p, links.pension_exclusion);
    return bytes;
}

CalcLinksKept decode_calc_links(std::span<const uint8_t, CALC_LINKS_RECORD_SIZE> bytes) {
    CalcLinksKept links;
    const uint8_t* p = bytes.data();
    links.other_retirement_exclusion = get32(p);
    links.excess_disability[0] = get32(p);
    links.excess_disability[1] = get32(p);
    links.excess_unemployment[0] = get32(p);
    links.excess_unemployment[1] = get32(p);
    links.contributions_person[0] = static_cast<char>(*p++);
    links.contributions_person[1] = static_cast<char>(*p++);
    links.pension_total = get32(p);
    links.pension_exclusion = get32(p);
    return links;
}

}  // namespace kestra
