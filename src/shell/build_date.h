// The date on which the program was built, as "Mmm dd yyyy".
#pragma once

namespace kestra {

const char* build_date();

}  // namespace kestra
