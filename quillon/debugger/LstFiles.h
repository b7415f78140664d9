#pragma once
// Assembler listings and trace logs loaded into the debugger: each line that carries an
// address at the listing's address column is tied to that address, so the PC can be
// shown in the user's own source.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

inline constexpr std::int32_t noLstAddress = -99;
inline constexpr std::int32_t noLstLine = -99;

struct LstFile {
    std::string path;
    // The file after tab expansion, every CR and LF replaced by a zero.
    std::string text;
    std::vector<std::uint32_t> lineStarts;  // offsets into text, one per line
    std::vector<std::int32_t> addressToLine = std::vector<std::int32_t>(65536, noLstLine);
    std::vector<std::int32_t> lineToAddress;

    std::size_t lineCount() const { return lineStarts.size(); }
    std::string_view line(std::size_t index) const { return text.c_str() + lineStarts[index]; }
    // The line's address, else the next addressed line's, else -1.
    std::int32_t addressAtOrAfter(std::size_t index) const;
};

// Splits and maps a listing's raw bytes; `path` decides the address column (".log" and
// ".LOG" logs carry it at column 0, everything else at column 7). A line with no address
// there is mapped when it has the shape of a `dasm -l` or an opsift listing line.
void parseLstFile(LstFile& file, std::string_view bytes);

class LstFileSet {
public:
    static constexpr int maxFiles = 8;
    // Larger files are refused: tab expansion can make their text up to eight times larger.
    static constexpr std::size_t maxListingBytes = 16u << 20;

    // False when eight are loaded, or the file is empty, or it cannot be read: missing, not
    // a regular file, or larger than maxListingBytes. `lastLoadUnreadable` tells the last.
    bool load(const std::string& path);
    void remove(int slot);  // 0..fileCount()-1
    void removeAll();
    // Shows the listing that has a line for `pc` (the highest slot when several do).
    void locatePc(std::uint16_t pc);

    int fileCount() const { return static_cast<int>(files.size()); }
    const LstFile& file(int slot) const { return *files[static_cast<std::size_t>(slot)]; }
    int currentFile = -1;
    int currentLine = -1;
    bool lastLoadUnreadable = false;
    // Counts loads and removals, so a window sees that its lists are out of date whoever
    // changed the set (the menu, a script).
    std::uint32_t changes = 0;

private:
    std::vector<std::unique_ptr<LstFile>> files;
};

}  // namespace quillon
