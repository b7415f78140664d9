#include "debugger/LstFiles.h"

#include "host/FileReading.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

namespace quillon {

namespace {

constexpr std::size_t minimumParsedSize = 16;
constexpr std::size_t tabWidth = 8;
constexpr std::size_t addressDigits = 4;

struct Layout {
    std::size_t column;
    std::size_t minimumLength;  // lines must be longer than this to carry an address
};

Layout layoutFor(const std::string& path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    if (extension == ".log" || extension == ".LOG") return {0, 7};
    return {7, 10};
}

// The index in its line of the character after `c`, which sits at index `column`. Tab
// stops count from the line break before the line, the break itself being column 0: they
// fall on every eighth column from there, so what follows a tab starts at index 7, 15,
// 23... of the line, and "00010", a tab and "C000" put the address at index 7.
std::size_t nextColumn(char c, std::size_t column) {
    if (c == '\t') return ((column + 1) / tabWidth + 1) * tabWidth - 1;
    return (c == '\r' || c == '\n') ? 0 : column + 1;
}

// The listing with its tabs expanded and a line feed added, written once into a buffer of
// its final size: a file of tabs grows eightfold, and copies on the way would double that.
std::string expandTabsWithEnd(std::string_view bytes) {
    std::size_t size = 1;
    std::size_t column = 0;
    for (char c : bytes) {
        const std::size_t next = nextColumn(c, column);
        size += c == '\t' ? next - column : 1;
        column = next;
    }
    std::string out(size, ' ');
    std::size_t at = 0;
    column = 0;
    for (char c : bytes) {
        const std::size_t next = nextColumn(c, column);
        if (c == '\t') {
            at += next - column;
        } else {
            out[at++] = c;
        }
        column = next;
    }
    out[at] = '\n';
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isHexDigit(char c) { return hexValue(c) >= 0; }

std::int32_t addressAt(std::string_view line, std::size_t column) {
    if (column >= line.size()) return noLstAddress;
    std::size_t end = column;
    while (end < line.size() && isHexDigit(line[end])) ++end;
    if (end - column != addressDigits) return noLstAddress;
    std::int32_t address = 0;
    for (std::size_t at = column; at < end; ++at) address = address * 16 + hexValue(line[at]);
    return address;
}

// The suite's own listings, known by their shape where the listing's column holds no
// address. dasm -l: the source line number right-aligned in seven columns, two spaces,
// the address at index 9; "????" after it marks a line before the address is known (the
// lines above the first org), which maps nothing.
std::int32_t dasmListingAddress(std::string_view line) {
    constexpr std::size_t numberWidth = 7;
    constexpr std::size_t addressColumn = numberWidth + 2;
    if (line.size() < addressColumn + addressDigits || line.substr(numberWidth, 2) != "  ") return noLstAddress;
    const std::string_view number = line.substr(0, numberWidth);
    const std::size_t digits = number.find_first_not_of(' ');
    if (digits == std::string_view::npos) return noLstAddress;
    if (number.substr(digits).find_first_not_of("0123456789") != std::string_view::npos) return noLstAddress;
    if (line.substr(addressColumn + addressDigits).starts_with(" ????")) return noLstAddress;
    return addressAt(line, addressColumn);
}

// opsift: the address at the line's start and " : " before the bytes. Its label lines and
// its symbol table also start with an address but go on otherwise; they stay unmapped, or
// the symbol table at the end would win every address of a named line.
std::int32_t opsiftListingAddress(std::string_view line) {
    constexpr std::string_view separator = " : ";
    if (line.size() < addressDigits + separator.size() || line.substr(addressDigits, separator.size()) != separator)
        return noLstAddress;
    return addressAt(line, 0);
}

std::int32_t lineAddress(std::string_view line, Layout layout) {
    if (line.size() > layout.minimumLength) {
        const std::int32_t address = addressAt(line, layout.column);
        if (address != noLstAddress) return address;
    }
    const std::int32_t address = dasmListingAddress(line);
    return address != noLstAddress ? address : opsiftListingAddress(line);
}

// A line starts at the buffer's start and at the first character after each line feed
// that is not a carriage return; every CR and LF then ends a line.
void cutLines(LstFile& file) {
    std::string& text = file.text;
    file.lineStarts.push_back(0);
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\n') continue;
        std::size_t next = at + 1;
        while (next < text.size() && text[next] == '\r') ++next;
        if (next < text.size()) file.lineStarts.push_back(static_cast<std::uint32_t>(next));
    }
    for (char& c : text)
        if (c == '\r' || c == '\n') c = '\0';
}

void mapAddresses(LstFile& file, Layout layout) {
    file.lineToAddress.assign(file.lineCount(), noLstAddress);
    for (std::size_t j = 0; j < file.lineCount(); ++j) {
        const std::int32_t address = lineAddress(file.line(j), layout);
        if (address == noLstAddress) continue;
        file.addressToLine[static_cast<std::size_t>(address)] = static_cast<std::int32_t>(j);
        file.lineToAddress[j] = address;
    }
}

std::optional<std::string> readListing(const std::string& path, bool& unreadable) {
    FileRead read = readRegularFile(path, LstFileSet::maxListingBytes);
    unreadable = !read.ok();
    if (!read.ok() || read.bytes.empty()) return std::nullopt;
    return std::move(read.bytes);
}

}  // namespace

std::int32_t LstFile::addressAtOrAfter(std::size_t index) const {
    for (std::size_t j = index; j < lineToAddress.size(); ++j)
        if (lineToAddress[j] != noLstAddress) return lineToAddress[j];
    return -1;
}

void parseLstFile(LstFile& file, std::string_view bytes) {
    file.lineStarts.clear();
    file.lineToAddress.clear();
    std::fill(file.addressToLine.begin(), file.addressToLine.end(), noLstLine);
    if (bytes.size() < minimumParsedSize) {
        file.text = std::string(bytes);
        return;
    }
    file.text = expandTabsWithEnd(bytes);
    cutLines(file);
    mapAddresses(file, layoutFor(file.path));
}

bool LstFileSet::load(const std::string& path) {
    lastLoadUnreadable = false;
    if (fileCount() >= maxFiles) return false;
    auto bytes = readListing(path, lastLoadUnreadable);
    if (!bytes) return false;
    auto file = std::make_unique<LstFile>();
    file->path = path;
    parseLstFile(*file, *bytes);
    files.push_back(std::move(file));
    currentFile = fileCount() - 1;
    ++changes;
    return true;
}

void LstFileSet::remove(int slot) {
    if (slot < 0 || slot >= fileCount()) return;
    files.erase(files.begin() + slot);
    currentLine = -1;
    currentFile = fileCount() - 1;
    ++changes;
}

void LstFileSet::removeAll() {
    while (fileCount() > 0) remove(0);
}

void LstFileSet::locatePc(std::uint16_t pc) {
    for (int slot = fileCount() - 1; slot >= 0; --slot) {
        const std::int32_t line = file(slot).addressToLine[pc];
        if (line == noLstLine) continue;
        currentFile = slot;
        currentLine = line;
        return;
    }
}

}  // namespace quillon
