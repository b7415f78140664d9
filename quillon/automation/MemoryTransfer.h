#pragma once
// Moving memory between the emulated machine and host files without the emulated tape:
// a raw file into memory, a memory range as a cassette image, the whole memory image.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

struct Machine;

// Copies the whole file into the memory image from `address` on (ROM and I/O addresses
// included). The file must hold 1..65536 bytes and fit below $10000; on any failure
// memory is left unchanged and the answer says why (the file missing, empty, too big
// for the addresses from `address` on, or unreadable with the system's reason); "" when
// loaded.
std::string loadBinaryFileProblem(Machine& machine, const std::string& path, std::uint16_t address);
inline bool loadBinaryFile(Machine& machine, const std::string& path, std::uint16_t address) {
    return loadBinaryFileProblem(machine, path, address).empty();
}

struct CsavemRange {
    std::uint16_t start = 0;
    std::uint16_t end = 0;  // included; below start writes no data block
    std::uint16_t exec = 0;
    std::string tapeName;  // padded with blanks (or cut) to 8 characters
};

// The cassette image of a machine-code file holding memory[start..end].
std::vector<std::uint8_t> csavemImage(const std::array<std::uint8_t, 65536>& memory, const CsavemRange& range);

// Writes that image to `path`, replacing any old file; false when it cannot be written.
bool writeCsavemFile(const std::string& path, const std::array<std::uint8_t, 65536>& memory, const CsavemRange& range);

// The 65536 bytes of the memory image as "ram.bin" in `directory`; false on failure.
bool saveRam(const Machine& machine, const std::string& directory);
std::string ramDumpPath(const std::string& directory);

}  // namespace quillon
