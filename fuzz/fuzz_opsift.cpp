// opsift on any object file and any symbol file, for every processor, with and without
// threading and assembler output. Nothing may crash or read outside the image; an error
// ends the input as it would end the run.
//
// Input: a flags byte (processor, -t, -a), the symbol file's length (two bytes, little
// endian), the symbol file, then the object file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "Context.h"
#include "Disassembly.h"
#include "Listing.h"

namespace {

struct RunEnded {};

// An in-memory file; nothing when there are no bytes (fmemopen refuses a size of 0).
std::FILE* memoryFile(std::string& bytes) {
    return bytes.empty() ? nullptr : ::fmemopen(bytes.data(), bytes.size(), "rb");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace opsift;
    static const bool quiet = [] {
        // The banner lines and the error messages of millions of runs are of no use here.
        return std::freopen("/dev/null", "w", stdout) != nullptr;
    }();
    (void)quiet;
    if (size < 3) return 0;
    const std::size_t symbolLength = std::min<std::size_t>(data[1] | data[2] << 8, size - 3);
    std::string symbolText(reinterpret_cast<const char*>(data) + 3, symbolLength);
    std::string objectBytes(reinterpret_cast<const char*>(data) + 3 + symbolLength, size - 3 - symbolLength);
    std::FILE* object = memoryFile(objectBytes);
    if (object == nullptr) return 0;
    std::FILE* symbols = memoryFile(symbolText);

    const auto context = std::make_unique<Context>();
    Session& session = context->session;
    session.cpu = &cpuTable()[data[0] % cpuTable().size()];
    session.threadingEnabled = data[0] & 0x40;
    session.assemblerOutput = data[0] & 0x80;
    cleanUpAfterFatal = [] { throw RunEnded{}; };
    try {
        openOutput(*context, "/dev/null");
        disassemble(*context, object, symbols);
        closeOutput(*context);
    } catch (const RunEnded&) {
    }
    std::fclose(object);
    if (symbols != nullptr) std::fclose(symbols);
    return 0;
}
