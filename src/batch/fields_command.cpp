#include <charconv>
#include <iostream>

#include "batch/batch_commands.h"
#include "forms/residency.h"
#include "session.h"

namespace kestra {

int run_fields_command(std::span<const std::string_view> args) {
    int type = 0;
    if (args.size() != 1 ||
        std::from_chars(args[0].data(), args[0].data() + args[0].size(), type).ptr !=
            args[0].data() + args[0].size() ||
        type < 1 || type >= FORM_TYPES) {
        std::cerr << "usage: kestra-batch fields T   (T a form type from 1 to 14)\n";
        return 2;
    }
    Session s;
    if (!open_batch_session(s)) return 1;
    if (load_form_screen(s, type) != 1) {
        std::cerr << "kestra-batch: the screen of form type " << type << " cannot be loaded\n";
        return 1;
    }
    const ScreenStore& st = s.screen.store;
    int count = st.info[static_cast<size_t>(type)].highest_field + 1;
    for (int i = 0; i < count; ++i) {
        const ScreenField& f = st.work.fields[static_cast<size_t>(i)];
        std::cout << i << '\t' << field_kind_letter(f.kind) << '\t' << int{f.length} << '\t'
                  << (f.is_protected() ? "P" : "-") << '\t' << int{f.support_type} << '\t'
                  << (f.tag != nullptr && f.tag[0] != '\0' ? f.tag : "-") << '\n';
    }
    return 0;
}

}  // namespace kestra
