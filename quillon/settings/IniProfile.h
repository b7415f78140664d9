#pragma once
// A Windows-style INI file held in memory, read and written the way the Win32 profile
// functions (GetPrivateProfileString, GetPrivateProfileInt, WritePrivateProfileString) do,
// so settings files made on Windows keep working and are changed no more than Windows
// would change them. Load once and make many reads; make many writes and save once.
//
// The file's bytes are kept as they came, with a small record per line pointing into them
// and an index of the names that count: loading takes time and memory in proportion to
// the file, whatever its lines hold, and a line written later keeps its own text.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
    // The program's own settings file holds some 30 KB: a file many times that size was
    // not written by it, and is not read.
    static constexpr std::size_t maxFileBytes = 4u << 20;

    // Changes the file at `path` as another program may be changing it too: under an
    // exclusive lock on the file, it is read as it is now, `edit` makes its changes, and it
    // is saved. What another program wrote before the lock was taken stays. False when the
    // file could not be saved.
    static bool update(const std::string& path, const std::function<void(IniDocument&)>& edit);

    // The value of the first matching key in the first matching section (names compared
    // without regard to case), trimmed of blanks and of one pair of enclosing quotes, cut
    // to at most `maxLength` characters. Nothing when the section or key is missing.
    std::optional<std::string> getString(std::string_view section, std::string_view key,
                                         std::size_t maxLength = std::string::npos) const;

    bool hasSection(std::string_view section) const { return findSection(section) != noEntry; }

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
    enum class LineKind : std::uint8_t { Other, Section, Key };
    enum class Ending : std::uint8_t { None, Lf, CrLf };
    static constexpr std::uint32_t noLine = 0xFFFFFFFFu;
    static constexpr std::uint32_t noEntry = 0xFFFFFFFFu;

    // A line's text lies in the loaded bytes, or in the text of lines written since.
    struct Line {
        std::uint32_t begin = 0;
        std::uint32_t length = 0;         // without the line ending
        std::uint32_t next = noLine;      // the line after it in the document
        LineKind kind = LineKind::Other;  // what it is, found once
        Ending ending = Ending::None;
        bool written = false;  // its text is in written_
    };

    // What a line holds, read from its text when asked.
    struct LineParts {
        LineKind kind = LineKind::Other;
        std::string_view name;       // section or key name, trimmed
        std::size_t valueStart = 0;  // Key: where the value's text may begin
    };

    // A name that counts: the first section of its name (owner noLine), or the first key of
    // its name in such a section (owner the section's line). Names are read from the lines.
    struct Entry {
        std::uint32_t owner = noLine;
        std::uint32_t line = noLine;
        std::uint32_t lastKey = noLine;  // a section: the line a new key goes after
        std::uint32_t hash = 0;
    };
    // Open addressing over the entries: a slot holds an entry number + 1, or 0.
    struct Index {
        std::vector<Entry> entries;
        std::vector<std::uint32_t> slots;
    };

    static IniDocument fromBytes(std::string bytes);
    static LineParts parse(std::string_view text);
    std::string_view textOf(const Line& line) const;
    std::string_view nameOf(std::uint32_t line) const { return parse(textOf(lines_[line])).name; }

    Index& index() const;
    std::uint32_t find(std::uint32_t owner, std::string_view name) const;
    std::uint32_t addEntry(std::uint32_t owner, std::uint32_t line) const;
    static void placeEntry(Index& built, std::uint32_t number);
    std::uint32_t findSection(std::string_view section) const { return find(noLine, section); }
    std::uint32_t insertAfter(std::uint32_t previous, std::string_view text);

    std::string bytes_;    // the text as loaded
    std::string written_;  // the text of every line written since
    std::vector<Line> lines_;
    std::uint32_t first_ = noLine;
    std::uint32_t last_ = noLine;
    Ending newline_ = Ending::CrLf;       // used for lines this document adds
    mutable std::optional<Index> index_;  // built at the first lookup, then kept up to date
    bool readable_ = true;
};

}  // namespace quillon
