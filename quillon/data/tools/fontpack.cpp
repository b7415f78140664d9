// fontpack: turns the character generator drawing (charset.txt) into the 768-byte image.
//
// The drawing holds 64 glyphs in MC6847 order. Each glyph is a header line "glyph $NN"
// (optionally followed by a label) and then 12 rows of exactly 8 cells, '#' for a lit
// dot and '.' for a dark one, leftmost cell in the most significant bit. Lines starting
// with ';' and blank lines are ignored. Any other shape is an error, so a slip in the
// drawing stops the build instead of shipping a broken glyph.

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int glyphCount = 64;
constexpr int rowsPerGlyph = 12;

bool fail(int lineNumber, const std::string& why) {
    std::cerr << "charset.txt:" << lineNumber << ": " << why << '\n';
    return false;
}

std::string withoutTrailingBlanks(std::string line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.pop_back();
    return line;
}

bool parseHeader(const std::string& line, int& code) {
    unsigned value = 0;
    if (std::sscanf(line.c_str(), "glyph $%2x", &value) != 1) return false;
    code = static_cast<int>(value);
    return true;
}

bool parseRow(const std::string& line, std::uint8_t& bits) {
    if (line.size() != 8) return false;
    bits = 0;
    for (char cell : line) {
        if (cell != '#' && cell != '.') return false;
        bits = static_cast<std::uint8_t>((bits << 1) | (cell == '#' ? 1 : 0));
    }
    return true;
}

bool pack(std::istream& in, std::vector<std::uint8_t>& image) {
    std::string line;
    int lineNumber = 0;
    int glyph = -1;
    int row = rowsPerGlyph;
    while (std::getline(in, line)) {
        ++lineNumber;
        line = withoutTrailingBlanks(line);
        if (line.empty() || line[0] == ';') continue;
        if (row == rowsPerGlyph) {
            int code = 0;
            if (!parseHeader(line, code)) return fail(lineNumber, "expected \"glyph $NN\"");
            if (code != glyph + 1) return fail(lineNumber, "glyphs must come in order $00 to $3F");
            glyph = code;
            row = 0;
            continue;
        }
        std::uint8_t bits = 0;
        if (!parseRow(line, bits)) return fail(lineNumber, "a row is 8 cells of '#' or '.'");
        image.push_back(bits);
        ++row;
    }
    if (row != rowsPerGlyph) return fail(lineNumber, "the last glyph is short of rows");
    if (glyph != glyphCount - 1) return fail(lineNumber, "the drawing must hold 64 glyphs");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fontpack charset.txt charset.bin\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "fontpack: cannot read " << argv[1] << '\n';
        return 1;
    }
    std::vector<std::uint8_t> image;
    if (!pack(in, image)) return 1;
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!out) {
        std::cerr << "fontpack: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
