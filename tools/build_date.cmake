# Writes the unit that gives the program its build date ("Dec 20 1994"),
# touching it only when the date changed, so that each day's build carries
# its own date without rebuilding anything else.
string(TIMESTAMP today "%b %d %Y")
set(text "// Written by the build: the date on which the program was built.\n#include \"shell/build_date.h\"\n\nconst char* kestra::build_date() { return \"${today}\"; }\n")
file(WRITE "${OUT}.new" "${text}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
