// Name lines from the main form's name fields.
#include "print/name_lines.h"

#include <string>

#include "forms/field_values.h"
#include "session.h"
#include "text/conversions.h"

namespace kestra {

namespace {

constexpr TextRef TP_FIRST = f1::text(0);
constexpr TextRef TP_LAST = f1::text(1);
constexpr TextRef SP_FIRST = f1::text(8);
constexpr TextRef SP_LAST = f1::text(9);

// The surname part of a last name: up to its first comma, else its first
// blank, else all of it.
size_t surname_length(const std::string& last) {
    size_t k = last.find(',');
    if (k == std::string::npos) k = last.find(' ');
    return k == std::string::npos ? last.size() : k;
}

}  // namespace

void build_name_lines(Session& s) {
    const uint8_t* m = s.forms.main_area.data();
    const std::string tp_first = read_value(m, TP_FIRST);
    const std::string tp_last = read_value(m, TP_LAST);
    const std::string sp_first = read_value(m, SP_FIRST);
    const std::string sp_last = read_value(m, SP_LAST);
    NameLines& n = s.print.name_lines;

    std::string joint = trimmed_right(trimmed_right(tp_last) + ", " + tp_first);
    if (!is_blank(sp_first)) {
        const size_t k1 = surname_length(tp_last);
        const size_t k2 = surname_length(sp_last);
        joint += " & " + trimmed_right(sp_first) + " ";
        if (k2 > 0 && (k1 != k2 || tp_last.compare(0, k1, sp_last, 0, k1) != 0)) joint += sp_last;
        joint = trimmed_right(joint);
    }
    if (joint.size() > JOINT_NAME_MAX) joint.resize(JOINT_NAME_MAX);
    n.joint = joint;
    n.taxpayer = trimmed_right(trimmed_right(tp_last) + ", " + tp_first);
    if (is_blank(sp_first)) {
        n.spouse.assign(1, ' ');
    } else {
        const std::string& last = is_blank(sp_last) ? tp_last : sp_last;
        n.spouse = trimmed_right(trimmed_right(last) + ", " + sp_first);
    }
}

}  // namespace kestra
