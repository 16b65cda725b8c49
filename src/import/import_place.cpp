#include "import/import_place.h"

#include "calc/recalc.h"
#include "forms/formhdlr.h"
#include "forms/residency.h"
#include "session.h"

namespace kestra {

ImportPlace import_place(const Session& s, int user_instance) {
    const InstanceTable& t = s.forms.instances;
    if (!t.valid(user_instance)) return {t[0].type, 1};
    return {t[user_instance].type, t[user_instance].copy};
}

void finish_import(Session& s, const ImportPlace& place) {
    s.forms.saved = false;
    const bool supporting = is_supporting_type(place.type);
    const int again = supporting ? copy_index(s, place.type, place.copy) : 0;
    recalc_all(s, again);
    if (supporting && again > 0) {
        load_form_screen(s, place.type);
        select_copy(s, place.type, again);
    } else {
        load_form_screen(s, s.forms.instances[0].type);
    }
}

}  // namespace kestra
