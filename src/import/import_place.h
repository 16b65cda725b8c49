// Where the preparer stood when an import began, and bringing that form
// back once the imported return is recalculated.
#pragma once

namespace kestra {

class Session;

struct ImportPlace {
    int type = 1;  // the form type on screen
    int copy = 1;  // its copy, for a supporting type
};

// The place of instance user_instance (0 outside form entry: the main form).
ImportPlace import_place(const Session& s, int user_instance);

// Marks the return changed, recalculates it whole with the remembered form
// as the one the preparer is on, and makes that form current again. The
// worksheets an import builds may have moved it; it is found again by its
// type and copy number.
void finish_import(Session& s, const ImportPlace& place);

}  // namespace kestra
