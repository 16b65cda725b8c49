#include "calc/calc_access.h"

#include "forms/residency.h"
#include "session.h"

namespace kestra {

bool CalcRun::whole_dollars() const { return s.options.whole_dollars(); }

CalcLinks& CalcRun::links() const { return s.calc_links; }

char CalcRun::filing_status() const { return main().get(f1::filing_status); }

int CalcRun::main_type() const { return s.forms.instances[0].type; }

Block CalcRun::main() const { return Block(s.forms.main_area.data()); }

Block CalcRun::resident(int type) const {
    swap_work_area(s, type);
    return Block(s.forms.work_area.data());
}

uint8_t CalcRun::link(int type, int field) const {
    if (field < 0 || field >= LINK_TABLE_SIZE) {
        return 0;
    }
    return s.forms.link_table(type)[static_cast<size_t>(field)];
}

int CalcRun::count(int type) const { return s.forms.entry(type).instance_count; }

}  // namespace kestra
