// Assembler listings of any content: split into lines, their addresses mapped both ways,
// and walked as the listing window walks them. Nothing may crash or read outside the text.

#include "debugger/LstFiles.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillon;
    if (size == 0) return 0;
    LstFile file;
    // The first byte picks the layout: logs carry the address at column 0.
    file.path = (data[0] & 1) ? "fuzz.log" : "fuzz.lst";
    parseLstFile(file, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

    for (std::size_t line = 0; line < file.lineCount(); ++line) {
        const std::int32_t address = file.addressAtOrAfter(line);
        if (address < -1 || address > 0xFFFF) __builtin_trap();
        (void)file.line(line).size();
    }
    for (std::int32_t line : file.addressToLine)
        if (line >= 0 && static_cast<std::size_t>(line) >= file.lineCount()) __builtin_trap();
    return 0;
}
