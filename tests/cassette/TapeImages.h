#pragma once
// Cassette images built the way the machine writes them: leaders of $55 and blocks
// $55 $3C type length data checksum $55.

#include <cstdint>
#include <string>
#include <vector>

namespace quillon::testsupport {

using Bytes = std::vector<std::uint8_t>;

inline Bytes block(std::uint8_t type, const Bytes& data) {
    Bytes out{0x55, 0x3C, type, static_cast<std::uint8_t>(data.size())};
    unsigned sum = type + static_cast<unsigned>(data.size());
    for (std::uint8_t byte : data) sum += byte;
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(static_cast<std::uint8_t>(sum));
    out.push_back(0x55);
    return out;
}

inline Bytes leader(std::size_t count = 128) { return Bytes(count, 0x55); }

inline Bytes namefile(const std::string& name, std::uint8_t fileType, std::uint16_t exec, std::uint16_t load) {
    Bytes data(8, ' ');
    for (std::size_t i = 0; i < name.size() && i < 8; ++i) data[i] = static_cast<std::uint8_t>(name[i]);
    data.push_back(fileType);
    data.push_back(0);  // ASCII flag
    data.push_back(0);  // gap flag
    data.push_back(static_cast<std::uint8_t>(exec >> 8));
    data.push_back(static_cast<std::uint8_t>(exec & 0xFF));
    data.push_back(static_cast<std::uint8_t>(load >> 8));
    data.push_back(static_cast<std::uint8_t>(load & 0xFF));
    return block(0x00, data);
}

inline void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// A whole machine-code file as CSAVEM writes it: leader, namefile, leader, data blocks
// of at most 255 bytes, end block.
inline Bytes tapeFile(const std::string& name, std::uint16_t load, const Bytes& data, std::uint16_t exec = 0) {
    Bytes out = leader();
    append(out, namefile(name, 2, exec, load));
    append(out, leader());
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        append(out, block(0x01, Bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                                      data.begin() + static_cast<std::ptrdiff_t>(at + n))));
    }
    append(out, block(0xFF, {}));
    return out;
}

// Bytes that differ from one place to the next, so a misplaced byte shows.
inline Bytes pattern(std::size_t count, unsigned seed = 7) {
    Bytes out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>((i * 37 + seed * 11 + (i >> 8)) & 0xFF);
    return out;
}

}  // namespace quillon::testsupport
