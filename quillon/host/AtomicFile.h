#pragma once
// Writing a whole file so that a crash or a full disk never leaves it half-written: the
// bytes go to a new temporary file in the same folder, reach the disk, and then the
// temporary replaces the target. A symbolic link is kept (the file it names is
// replaced) and so are the replaced file's permissions. Only a regular file is replaced:
// a FIFO, a device or a terminal is written to in place, and a file that is not writable
// is left alone (false).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

bool writeFileAtomically(const std::string& path, std::string_view bytes);
bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace quillon
