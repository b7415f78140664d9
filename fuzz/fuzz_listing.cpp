// Assembler listings of any content: split into lines, their addresses mapped both ways,
// and walked as the listing window walks them. Nothing may crash or read outside the text.

#include "debugger/LstFiles.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillon;
    if (size == 0) return 0;
    // Reused: a fresh one would set aside its 64 K-entry map for every input.
    static LstFile file;
    // The first byte picks the layout: logs carry the address at column 0.
    file.path = (data[0] & 1) ? "fuzz.log" : "fuzz.lst";
    parseLstFile(file, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

    const std::size_t lines = file.lineCount();
    for (std::size_t line : {std::size_t{0}, lines / 2, lines ? lines - 1 : 0}) {
        if (line >= lines) break;
        const std::int32_t address = file.addressAtOrAfter(line);
        if (address < -1 || address > 0xFFFF) __builtin_trap();
    }
    for (std::size_t line = 0; line < lines; ++line) {
        (void)file.line(line).size();
        // Each address names the last line that carries it.
        const std::int32_t own = file.lineToAddress[line];
        if (own >= 0 && file.addressToLine[static_cast<std::size_t>(own)] < static_cast<std::int32_t>(line))
            __builtin_trap();
    }
    return 0;
}
