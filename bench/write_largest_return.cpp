// Writes the largest return the form catalogue allows, as the benchmarks
// build it, to a return file at a host path, for the scripts that time
// whole processes over it:
//   write_largest_return FILE
#include <filesystem>
#include <iostream>

#include "largest_return.h"
#include "returns/return_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_largest_return FILE\n";
        return 2;
    }
    const kestra::LargestReturn r;
    if (kestra::write_return(*r.s, "C:\\KESTRA94\\LARGEST.NJ4") != 1) {
        std::cerr << "write_largest_return: the return could not be written\n";
        return 1;
    }
    std::error_code error;
    std::filesystem::copy_file(r.dir / "KESTRA94" / "LARGEST.NJ4", argv[1],
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        std::cerr << "write_largest_return: " << argv[1] << ": " << error.message() << "\n";
        return 1;
    }
    return 0;
}
