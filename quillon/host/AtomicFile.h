#pragma once
// Writing a whole file so that a crash or a full disk never leaves it half-written:
// the bytes go to a temporary file in the same folder, which then replaces the target.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

bool writeFileAtomically(const std::string& path, std::string_view bytes);
bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace quillon
