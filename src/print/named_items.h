// Named print items: texts no single field holds (the paid preparer's
// details, signature dates, name lines and address layouts, check marks
// derived from fields, notes), and the items that make another form
// type's data current for a shared print file.
#pragma once
#include <string_view>

namespace kestra {

class Session;

// Fills the value buffer with the item's text; a name the program does not
// know (compared exactly) gives eight spaces.
void resolve_named_item(Session& s, std::string_view name);
// True for the names resolve_named_item knows.
bool is_named_item(std::string_view name);
// True when the item is data of its page for the blank-page test: a note
// line for the file that prints (the form chosen by name) and holds text.
bool named_item_is_data(Session& s, std::string_view name);

}  // namespace kestra
