#include "shell/version.h"

#include "shell/build_date.h"

namespace kestra {

std::string version_text(std::string_view program) {
    std::string text(program);
    text += " (Kestra) " KESTRA_VERSION "\n";
    text += "New Jersey individual income tax returns for tax year 1994\n";
    text += "Built ";
    text += build_date();
    text += "\n";
    return text;
}

}  // namespace kestra
