#include "settings/IniProfile.h"

#include "host/AtomicFile.h"
#include "host/FileReading.h"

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

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Names are compared without regard to case, as Windows does.
std::string lowerCase(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = lowerAscii(c);
    return lower;
}

// A value written with a line break in it would turn its tail into lines of its own.
std::string_view firstLineOf(std::string_view value) { return value.substr(0, value.find_first_of("\r\n")); }

}  // namespace

IniDocument::Line IniDocument::parseLine(std::string text, std::string ending) {
    Line line{std::move(text), std::move(ending), LineKind::Other, {}, 0};
    const std::string_view view = line.text;
    std::size_t begin = 0;
    while (begin < view.size() && isBlank(view[begin])) ++begin;
    if (begin == view.size()) return line;

    if (view[begin] == '[') {
        const std::size_t close = view.rfind(']');
        if (close != std::string_view::npos && close > begin) {
            line.kind = LineKind::Section;
            line.name = trim(view.substr(begin + 1, close - begin - 1));
            return line;
        }
    }
    if (view[begin] == ';') return line;  // a comment

    const std::size_t equals = view.find('=', begin);
    if (equals == std::string_view::npos) return line;
    line.kind = LineKind::Key;
    line.name = trim(view.substr(begin, equals - begin));
    std::size_t valueStart = equals + 1;
    while (valueStart < view.size() && (view[valueStart] == ' ' || view[valueStart] == '\t')) ++valueStart;
    line.valueStart = valueStart;
    return line;
}

IniDocument IniDocument::fromText(std::string_view text) {
    IniDocument document;
    const std::size_t firstNewline = text.find('\n');
    if (firstNewline != std::string_view::npos)
        document.newline_ = (firstNewline > 0 && text[firstNewline - 1] == '\r') ? "\r\n" : "\n";

    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t newline = text.find('\n', start);
        if (newline == std::string_view::npos) {
            document.lines_.push_back(parseLine(std::string(text.substr(start)), ""));
            break;
        }
        std::size_t end = newline;
        std::string ending = "\n";
        if (end > start && text[end - 1] == '\r') {
            --end;
            ending = "\r\n";
        }
        document.lines_.push_back(parseLine(std::string(text.substr(start, end - start)), std::move(ending)));
        start = newline + 1;
    }
    return document;
}

IniDocument IniDocument::load(const std::string& path) {
    FileRead read = readRegularFile(path, maxFileBytes);
    if (read.problem == FileReadProblem::Missing) return {};
    if (!read.ok()) {
        IniDocument unreadable;
        unreadable.readable_ = false;
        return unreadable;
    }
    return fromText(read.bytes);
}

const IniDocument::Index& IniDocument::index() const {
    if (index_) return *index_;
    Index& built = index_.emplace();
    // Keys of a later section with a name already seen are never found: only the first counts.
    SectionIndex* section = nullptr;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.kind == LineKind::Section) {
            const auto [entry, added] = built.try_emplace(lowerCase(line.name), SectionIndex{i, {}});
            section = added ? &entry->second : nullptr;
        } else if (line.kind == LineKind::Key && section) {
            section->keys.try_emplace(lowerCase(line.name), i);
        }
    }
    return built;
}

const IniDocument::SectionIndex* IniDocument::findSection(std::string_view section) const {
    const Index& sections = index();
    const auto found = sections.find(lowerCase(section));
    return found == sections.end() ? nullptr : &found->second;
}

std::optional<std::size_t> IniDocument::findKey(const SectionIndex& section, std::string_view key) {
    const auto found = section.keys.find(lowerCase(key));
    if (found == section.keys.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> IniDocument::getString(std::string_view section, std::string_view key,
                                                  std::size_t maxLength) const {
    const SectionIndex* found = findSection(section);
    if (!found) return std::nullopt;
    const auto keyLine = findKey(*found, key);
    if (!keyLine) return std::nullopt;

    const Line& line = lines_[*keyLine];
    std::string_view value = trim(std::string_view(line.text).substr(line.valueStart));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, maxLength));
}

int IniDocument::getInt(std::string_view section, std::string_view key, int defaultValue) const {
    const auto value = getString(section, key);
    if (!value || value->empty()) return defaultValue;

    std::size_t i = 0;
    while (i < value->size() && isBlank((*value)[i])) ++i;
    bool negative = false;
    if (i < value->size() && ((*value)[i] == '+' || (*value)[i] == '-')) negative = (*value)[i++] == '-';

    // Past INT_MAX + 1 the number can only saturate, so stop growing it there.
    constexpr std::int64_t limit = std::int64_t{INT_MAX} + 1;
    std::int64_t magnitude = 0;
    for (; i < value->size() && (*value)[i] >= '0' && (*value)[i] <= '9'; ++i)
        if (magnitude < limit) magnitude = magnitude * 10 + ((*value)[i] - '0');
    if (magnitude > limit) magnitude = limit;

    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX) return INT_MAX;
    return static_cast<int>(signedValue);
}

void IniDocument::insertLine(std::size_t position, std::string text) {
    index_.reset();
    // The new line takes the ending of the line it follows, which then gets the file's own
    // ending: a file that ended without a line break still does.
    std::string ending = newline_;
    if (position > 0) ending = std::exchange(lines_[position - 1].ending, newline_);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(position),
                  parseLine(std::move(text), std::move(ending)));
}

void IniDocument::setString(std::string_view section, std::string_view key, std::string_view value) {
    value = firstLineOf(value);
    std::string keyLine = std::string(key) + "=" + std::string(value);

    const SectionIndex* found = findSection(section);
    if (!found) {
        if (!lines_.empty() && !trim(lines_.back().text).empty()) insertLine(lines_.size(), "");
        insertLine(lines_.size(), "[" + std::string(section) + "]");
        insertLine(lines_.size(), std::move(keyLine));
        return;
    }

    if (const auto existing = findKey(*found, key)) {
        Line& line = lines_[*existing];
        line.text.resize(line.valueStart);
        line.text += value;
        return;
    }

    const std::size_t sectionLine = found->line;
    std::size_t after = sectionLine;
    for (std::size_t i = sectionLine + 1; i < lines_.size() && lines_[i].kind != LineKind::Section; ++i)
        if (lines_[i].kind == LineKind::Key) after = i;
    insertLine(after + 1, std::move(keyLine));
}

std::string IniDocument::text() const {
    std::string result;
    for (const Line& line : lines_) {
        result += line.text;
        result += line.ending;
    }
    return result;
}

bool IniDocument::save(const std::string& path) const { return readable_ && writeFileAtomically(path, text()); }

}  // namespace quillon
