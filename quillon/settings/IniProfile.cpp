/*
 * Keeps an INI file as its loaded bytes plus an append-only buffer of new text, with each line a
 * record that points into one of the two and links to the line after it. Edits only append text
 * and relink records, so untouched lines and their endings, including a missing final break, come
 * back byte for byte from text(). Lookups go through a hash index of sections and keys, built on
 * first use and extended as setString adds keys. update holds a file lock across load, edit and an
 * atomic save.
 */
#include "settings/IniProfile.h"

#include "host/AtomicFile.h"
#include "host/FileLock.h"
#include "host/FileReading.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

namespace quillon {

namespace {

// Windows trims these around names and values; ^Z is the old end-of-file mark.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\x1a';
}

std::string_view trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Only ASCII letters fold; bytes from $80 up compare as they are.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Names are compared without regard to case, as Windows does.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// FNV-1a over the owner and the name in lower case.
std::uint32_t nameHash(std::uint32_t owner, std::string_view name) {
    // Names that differ only in case hash alike, as sameName needs; the owner's four bytes go in
    // first, so the same key under two sections hashes apart.
    std::uint32_t hash = 2166136261u;
    auto mix = [&hash](unsigned char byte) { hash = (hash ^ byte) * 16777619u; };
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<unsigned char>(owner >> shift));
    for (char c : name) mix(static_cast<unsigned char>(lowerAscii(c)));
    return hash;
}

// A value written with a line break in it would turn its tail into lines of its own.
std::string_view firstLineOf(std::string_view value) { return value.substr(0, value.find_first_of("\r\n")); }

}  // namespace

IniDocument::LineParts IniDocument::parse(std::string_view text) {
    LineParts parts;
    std::size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin])) ++begin;
    if (begin == text.size()) return parts;

    // The last ']' closes the header, so '[a]b]' names 'a]b', while '[abc=1' has no ']' and falls
    // through to be read as a key named '[abc'.
    if (text[begin] == '[') {
        const std::size_t close = text.rfind(']');
        if (close != std::string_view::npos && close > begin) {
            parts.kind = LineKind::Section;
            parts.name = trim(text.substr(begin + 1, close - begin - 1));
            return parts;
        }
    }
    if (text[begin] == ';') return parts;  // a comment

    // A line with no header, comment mark or '=' keeps the default kind and is never indexed.
    const std::size_t equals = text.find('=', begin);
    if (equals == std::string_view::npos) return parts;
    parts.kind = LineKind::Key;
    parts.name = trim(text.substr(begin, equals - begin));
    std::size_t valueStart = equals + 1;
    while (valueStart < text.size() && (text[valueStart] == ' ' || text[valueStart] == '\t')) ++valueStart;
    parts.valueStart = valueStart;
    return parts;
}

std::string_view IniDocument::textOf(const Line& line) const {
    // Lines written since loading live in written_, the rest in the loaded bytes.
    const std::string& source = line.written ? written_ : bytes_;
    return std::string_view(source).substr(line.begin, line.length);
}

IniDocument IniDocument::fromText(std::string_view text) { return fromBytes(std::string(text)); }

IniDocument IniDocument::fromBytes(std::string bytes) {
    IniDocument document;
    document.bytes_ = std::move(bytes);
    const std::string_view text = document.bytes_;
    const std::size_t firstNewline = text.find('\n');
    if (firstNewline != std::string_view::npos)
        document.newline_ = (firstNewline > 0 && text[firstNewline - 1] == '\r') ? Ending::CrLf : Ending::Lf;

    std::vector<Line>& lines = document.lines_;
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t newline = text.find('\n', start);
        // Each line's text excludes its ending, which is kept apart: a, CR, LF, b gives 'a' with
        // CrLf and 'b' with None, and text ending in LF gets no empty last line.
        std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        Ending ending = Ending::None;
        if (newline != std::string_view::npos) {
            ending = Ending::Lf;
            if (end > start && text[end - 1] == '\r') {
                --end;
                ending = Ending::CrLf;
            }
        }
        Line line;
        line.begin = static_cast<std::uint32_t>(start);
        line.length = static_cast<std::uint32_t>(end - start);
        line.next = static_cast<std::uint32_t>(lines.size() + 1);
        line.kind = parse(text.substr(start, end - start)).kind;
        line.ending = ending;
        lines.push_back(line);
        if (newline == std::string_view::npos) break;
        start = newline + 1;
    }
    if (!lines.empty()) {
        lines.back().next = noLine;
        document.first_ = 0;
        document.last_ = static_cast<std::uint32_t>(lines.size() - 1);
    }
    return document;
}

IniDocument IniDocument::load(const std::string& path) {
    FileRead read = readRegularFile(path, maxFileBytes);
    // A missing file is an empty, readable document, so saving it creates the file.
    if (read.problem == FileReadProblem::Missing) return {};
    if (!read.ok()) {
        IniDocument unreadable;
        // save refuses a document marked unreadable, so a file that could not be read is left as
        // it was.
        unreadable.readable_ = false;
        return unreadable;
    }
    return fromBytes(std::move(read.bytes));
}

bool IniDocument::update(const std::string& path, const std::function<void(IniDocument&)>& edit) {
    // The lock lives until return, covering the read, the edit and the save together.
    const FileLock lock(path);
    IniDocument document = load(path);
    edit(document);
    return document.save(path);
}

// --- The index ---------------------------------------------------------------------------

IniDocument::Index& IniDocument::index() const {
    if (index_) return *index_;
    index_.emplace();
    // Slot 0 means empty, so slots hold entry numbers plus one; the size stays a power of two for
    // the mask in find.
    index_->slots.assign(64, 0);
    // Keys of a later section with a name already seen are never found: only the first counts.
    std::uint32_t section = noEntry;
    for (std::uint32_t line = first_; line != noLine; line = lines_[line].next) {
        const LineKind kind = lines_[line].kind;
        if (kind == LineKind::Section) {
            // A repeated section gets noEntry, so its keys are skipped below, as are keys before
            // any section.
            section = addEntry(noLine, line);
        } else if (kind == LineKind::Key && section != noEntry) {
            Entry& owner = index_->entries[section];
            // lastKey moves even for a repeated key, so setString appends after the section's last
            // key line.
            owner.lastKey = line;
            addEntry(owner.line, line);
        }
    }
    return *index_;
}

std::uint32_t IniDocument::find(std::uint32_t owner, std::string_view name) const {
    const Index& built = index();
    const std::uint32_t hash = nameHash(owner, name);
    const std::size_t mask = built.slots.size() - 1;
    // Linear probing from the hash; a zero slot ends a miss, and one is always there because
    // addEntry keeps the table at most half full.
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t held = built.slots[slot];
        if (held == 0) return noEntry;
        const Entry& entry = built.entries[held - 1];
        if (entry.hash == hash && entry.owner == owner && sameName(nameOf(entry.line), name)) return held - 1;
    }
}

// Adds `line`'s name under `owner` unless a line of that name is there already; returns the
// new entry's number, or noEntry.
std::uint32_t IniDocument::addEntry(std::uint32_t owner, std::uint32_t line) const {
    Index& built = *index_;
    const std::string_view name = nameOf(line);
    // This find can run while index() is still building; index_ already exists then, so it
    // searches the entries added so far.
    if (find(owner, name) != noEntry) return noEntry;
    // Kept at most half full, so that every probe soon meets a free slot.
    if ((built.entries.size() + 1) * 2 > built.slots.size()) {
        built.slots.assign(built.slots.size() * 2, 0);
        for (std::size_t i = 0; i < built.entries.size(); ++i) placeEntry(built, static_cast<std::uint32_t>(i));
    }
    const std::uint32_t number = static_cast<std::uint32_t>(built.entries.size());
    // lastKey starts at the line itself, so a new section's first key goes right after its header.
    built.entries.push_back(Entry{owner, line, line, nameHash(owner, name)});
    placeEntry(built, number);
    return number;
}

// Puts entry `number` in the first free slot from its hash on.
void IniDocument::placeEntry(Index& built, std::uint32_t number) {
    const std::size_t mask = built.slots.size() - 1;
    std::size_t slot = built.entries[number].hash & mask;
    while (built.slots[slot] != 0) slot = (slot + 1) & mask;
    built.slots[slot] = number + 1;
}

// --- Reading -----------------------------------------------------------------------------

std::optional<std::string> IniDocument::getString(std::string_view section, std::string_view key,
                                                  std::size_t maxLength) const {
    const std::uint32_t sectionEntry = findSection(section);
    if (sectionEntry == noEntry) return std::nullopt;
    const std::uint32_t keyEntry = find(index_->entries[sectionEntry].line, key);
    if (keyEntry == noEntry) return std::nullopt;

    const std::string_view text = textOf(lines_[index_->entries[keyEntry].line]);
    std::string_view value = trim(text.substr(parse(text).valueStart));
    // One pair of matching quotes is stripped, so '"abc"' gives abc, while a value opening with a
    // double quote and closing with a single one stays whole.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    // maxLength applies after the quotes are stripped.
    return std::string(value.substr(0, maxLength));
}

int IniDocument::getInt(std::string_view section, std::string_view key, int defaultValue) const {
    const auto value = getString(section, key);
    // Only a missing or empty value gives the default; text with no leading digits, such as 'abc',
    // reads as 0.
    if (!value || value->empty()) return defaultValue;

    std::size_t i = 0;
    while (i < value->size() && isBlank((*value)[i])) ++i;
    bool negative = false;
    if (i < value->size() && ((*value)[i] == '+' || (*value)[i] == '-')) negative = (*value)[i++] == '-';

    // Past INT_MAX + 1 the number can only saturate, so stop growing it there.
    constexpr std::int64_t limit = std::int64_t{INT_MAX} + 1;
    std::int64_t magnitude = 0;
    // Digits stop at the first non-digit: '12abc' reads 12.
    for (; i < value->size() && (*value)[i] >= '0' && (*value)[i] <= '9'; ++i)
        if (magnitude < limit) magnitude = magnitude * 10 + ((*value)[i] - '0');
    // Clamping at INT_MAX + 1 lets the negative side reach INT_MIN exactly: '-99999999999' gives
    // INT_MIN, and '99999999999' saturates to INT_MAX below.
    if (magnitude > limit) magnitude = limit;

    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX) return INT_MAX;
    return static_cast<int>(signedValue);
}

// --- Writing -----------------------------------------------------------------------------

// The new line takes the ending of the line it follows, which then gets the file's own
// ending: a file that ended without a line break still does. Returns the new line.
std::uint32_t IniDocument::insertAfter(std::uint32_t previous, std::string_view text) {
    Line line;
    line.begin = static_cast<std::uint32_t>(written_.size());
    line.length = static_cast<std::uint32_t>(text.size());
    line.kind = parse(text).kind;
    line.written = true;
    // Text is only appended, so earlier lines keep their offsets into written_.
    written_ += text;
    const auto added = static_cast<std::uint32_t>(lines_.size());
    if (previous == noLine) {  // the document's first line
        line.ending = newline_;
        line.next = first_;
        first_ = added;
        if (last_ == noLine) last_ = added;
    } else {
        Line& before = lines_[previous];
        // After a last line 'x=1' with no break, a new 'y=2' takes None and 'x=1' takes the file's
        // ending, giving x=1, break, y=2.
        line.ending = std::exchange(before.ending, newline_);
        line.next = std::exchange(before.next, added);
        if (last_ == previous) last_ = added;
    }
    // Records always go at the end of lines_; only the next links give document order.
    lines_.push_back(line);
    return added;
}

void IniDocument::setString(std::string_view section, std::string_view key, std::string_view value) {
    // Only the value's first line is kept: a, LF, b becomes 'a'.
    value = firstLineOf(value);
    std::string keyLine = std::string(key) + "=" + std::string(value);

    std::uint32_t sectionEntry = findSection(section);
    if (sectionEntry == noEntry) {
        // A new section goes at the end, after a blank line unless the last line is already blank.
        if (last_ != noLine && !trim(textOf(lines_[last_])).empty()) insertAfter(last_, "");
        const std::uint32_t header = insertAfter(last_, "[" + std::string(section) + "]");
        sectionEntry = lines_[header].kind == LineKind::Section ? addEntry(noLine, header) : noEntry;
        if (sectionEntry == noEntry) {  // a name that finds no section: written all the same
            // This key is not indexed, so a later lookup does not find it.
            insertAfter(header, keyLine);
            return;
        }
    }

    const std::uint32_t sectionLine = index_->entries[sectionEntry].line;
    if (const std::uint32_t existing = find(sectionLine, key); existing != noEntry) {
        Line& line = lines_[index_->entries[existing].line];
        const std::string_view old = textOf(line);
        // The name, '=' and spaces before the value stay as written: 'Speed = 3' set to 5 becomes
        // 'Speed = 5'; the line keeps its ending, and the old text stays, unused, in its buffer.
        const std::size_t keep = parse(old).valueStart;
        std::string replaced = std::string(old.substr(0, keep)) + std::string(value);
        line.begin = static_cast<std::uint32_t>(written_.size());
        line.length = static_cast<std::uint32_t>(replaced.size());
        line.written = true;
        written_ += replaced;
        return;
    }

    // A new key goes after the section's last key, or after its header when it has none.
    const std::uint32_t added = insertAfter(index_->entries[sectionEntry].lastKey, keyLine);
    // A key line that parses as something else, such as one starting with ';', is written but not
    // indexed.
    if (lines_[added].kind != LineKind::Key) return;
    // Moving lastKey keeps later keys in the order they were set.
    index_->entries[sectionEntry].lastKey = added;
    addEntry(sectionLine, added);
}

std::string IniDocument::text() const {
    std::string result;
    // Room for both buffers plus up to two ending bytes per line.
    result.reserve(bytes_.size() + written_.size() + 2 * lines_.size());
    for (std::uint32_t i = first_; i != noLine; i = lines_[i].next) {
        const Line& line = lines_[i];
        result += textOf(line);
        // A line whose ending is None gets nothing, so a file without a final break stays that
        // way.
        if (line.ending == Ending::CrLf) result += "\r\n";
        else if (line.ending == Ending::Lf) result += '\n';
    }
    return result;
}

// An unreadable document is never written; otherwise the whole text replaces the file atomically.
bool IniDocument::save(const std::string& path) const { return readable_ && writeFileAtomically(path, text()); }

}  // namespace quillon
