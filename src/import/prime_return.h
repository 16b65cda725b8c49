// The "Prime" key of form entry: the preparer chooses the client's federal
// return file, or a Tax Exchange Format file a finance program exported,
// from the federal link directory and the state return is filled from it.
#pragma once
#include <string_view>

namespace kestra {

class Session;

constexpr std::string_view FEDERAL_EXTENSION = ".R94";

// Lists the ".R94" and ".TXF" files of the federal link directory and
// imports the one chosen. 1 after a completed import or when no file was
// taken; 27 when the list was cancelled, the directory holds no such file,
// or the import failed after its message (24 for a link path on a drive
// that is not there, 10 for a file that cannot be opened, 28 for a damaged
// federal file, the line at fault for a file that is no TXF file). After a
// TXF import, what the return took no line for is listed first. The form
// the preparer is on is current again afterwards.
int prime_return(Session& s);

}  // namespace kestra
