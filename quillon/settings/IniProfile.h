#pragma once
// A Windows-style INI file held in memory, read and written the way the Win32 profile
// functions (GetPrivateProfileString, GetPrivateProfileInt, WritePrivateProfileString) do,
// so settings files made on Windows keep working and are changed no more than Windows
// would change them. Load once and make many reads; make many writes and save once.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillon {

class IniDocument {
public:
    // An empty document: the first save creates the file.
    IniDocument() = default;

    // The document held in `text`; line endings are kept as they are.
    static IniDocument fromText(std::string_view text);

    // The file at `path`. A missing file gives an empty document; a file that exists but
    // cannot be read (or is no regular file, or is larger than maxFileBytes) gives an empty
    // document that refuses to be saved, so that a write never replaces what could not be read.
    static IniDocument load(const std::string& path);
    static constexpr std::size_t maxFileBytes = 64u << 20;

    // The value of the first matching key in the first matching section (names compared
    // without regard to case), trimmed of blanks and of one pair of enclosing quotes, cut
    // to at most `maxLength` characters. Nothing when the section or key is missing.
    std::optional<std::string> getString(std::string_view section, std::string_view key,
                                         std::size_t maxLength = std::string::npos) const;

    bool hasSection(std::string_view section) const { return findSection(section) != nullptr; }

    // The value read as a whole number: optional sign, then decimal digits up to the first
    // other character; text without digits gives 0, a missing or empty value gives
    // `defaultValue`. Values beyond the range of int saturate.
    int getInt(std::string_view section, std::string_view key, int defaultValue) const;

    // Replaces the value in place, or adds the key after the last key of its section, or
    // adds the section at the end. Every other line stays as it was.
    void setString(std::string_view section, std::string_view key, std::string_view value);

    // The document as file contents.
    std::string text() const;

    // Writes the document to `path` through a temporary file in the same folder, renamed
    // over the target, so the old file stays whole when anything fails. False on failure.
    bool save(const std::string& path) const;

    // False when the file existed but could not be read.
    bool readable() const { return readable_; }

private:
    enum class LineKind { Other, Section, Key };

    struct Line {
        std::string text;    // without its line ending
        std::string ending;  // "\r\n", "\n", or "" for a last line without one
        LineKind kind = LineKind::Other;
        std::string name;            // section or key name, trimmed
        std::size_t valueStart = 0;  // Key: where the value's text may begin in `text`
    };

    // Where the first section of each name starts and where the first key of each name is
    // in it, names in lower case. Built at the first lookup after lines were added, so a
    // large file is read in one pass and not once per key.
    struct SectionIndex {
        std::size_t line = 0;
        std::unordered_map<std::string, std::size_t> keys;
    };
    using Index = std::unordered_map<std::string, SectionIndex>;

    static Line parseLine(std::string text, std::string ending);
    const Index& index() const;
    const SectionIndex* findSection(std::string_view section) const;
    static std::optional<std::size_t> findKey(const SectionIndex& section, std::string_view key);
    void insertLine(std::size_t position, std::string text);

    std::vector<Line> lines_;
    mutable std::optional<Index> index_;
    std::string newline_ = "\r\n";  // used for lines this document adds
    bool readable_ = true;
};

}  // namespace quillon
