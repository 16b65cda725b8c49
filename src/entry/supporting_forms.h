// The preparer's ways to reach the supporting forms of a return: F6 on a
// line, the copy list, the forms list (F8), the review list (Alt-R) and the
// delete list (Alt-D).
#pragma once
#include <vector>

#include "screen/pick_list.h"

namespace kestra {

class Session;

// F6 on field of instance: the instance to enter, -1 when nothing is to be
// entered, -2 when nothing is to be entered and no redraw is needed.
int open_supporting_form(Session& s, int instance, int field);
// The copies of the type on that line of the instance, with a "New Copy"
// row per copy still allowed; the chosen instance, or -1.
int pick_copy(Session& s, int type, int instance, int field);
// Every copy of the type; the chosen instance, or -1.
int pick_any_copy(Session& s, int type);
// The F8 list; 1 when the caller must leave (a return-to-main request).
int forms_list(Session& s, int current_type);
// The review list: the chosen form is entered nested.
void review_list(Session& s);
// The delete list; true when forms were deleted. user_instance is the form
// on screen, kept in the recalculation that follows.
bool delete_forms(Session& s, int user_instance);
// The heading of the forms part of the forms list.
inline constexpr const char* FORMS_HEADER = "------ Forms and Schedules -------------------";
// The return's instances in forms list order, copies in copy order.
std::vector<int> instances_in_list_order(const Session& s);
// The row of a form type in the forms lists: its title and list note,
// bright when the return holds it.
PickRow form_type_row(const Session& s, int type);
// The row of an instance in the instance lists (review, delete, the print
// job's selected forms): its title, and the parent form, line and
// description of a form attached to another.
PickRow instance_row(const Session& s, int index);
// Refreshes the description of a contributions worksheet, a statement or a
// Schedule A copy (its jurisdiction).
void refresh_description(Session& s, int index);

}  // namespace kestra
