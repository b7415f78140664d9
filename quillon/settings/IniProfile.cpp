#include "settings/IniProfile.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// A value written with a line break in it would turn its tail into lines of its own.
std::string_view firstLineOf(std::string_view value) {
    return value.substr(0, value.find_first_of("\r\n"));
}

std::filesystem::path followLinks(std::filesystem::path target) {
    // Replacing a link by renaming over it would cut the link; write where it points.
    for (int hop = 0; hop < 16; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(target, error)) break;
        std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error) break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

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
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return {};

    IniDocument unreadable;
    unreadable.readable_ = false;
    if (status.type() != std::filesystem::file_type::regular) return unreadable;

    std::ifstream in(path, std::ios::binary);
    if (!in) return unreadable;
    std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return unreadable;
    return fromText(contents);
}

std::optional<std::size_t> IniDocument::findSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == LineKind::Section && equalsIgnoringCase(lines_[i].name, section)) return i;
    return std::nullopt;
}

std::optional<std::size_t> IniDocument::findKey(std::size_t sectionLine, std::string_view key) const {
    for (std::size_t i = sectionLine + 1; i < lines_.size(); ++i) {
        if (lines_[i].kind == LineKind::Section) break;
        if (lines_[i].kind == LineKind::Key && equalsIgnoringCase(lines_[i].name, key)) return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::getString(std::string_view section, std::string_view key,
                                                  std::size_t maxLength) const {
    const auto sectionLine = findSection(section);
    if (!sectionLine) return std::nullopt;
    const auto keyLine = findKey(*sectionLine, key);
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

    const auto sectionLine = findSection(section);
    if (!sectionLine) {
        if (!lines_.empty() && !trim(lines_.back().text).empty()) insertLine(lines_.size(), "");
        insertLine(lines_.size(), "[" + std::string(section) + "]");
        insertLine(lines_.size(), std::move(keyLine));
        return;
    }

    if (const auto existing = findKey(*sectionLine, key)) {
        Line& line = lines_[*existing];
        line.text.resize(line.valueStart);
        line.text += value;
        return;
    }

    std::size_t after = *sectionLine;
    for (std::size_t i = *sectionLine + 1; i < lines_.size() && lines_[i].kind != LineKind::Section; ++i)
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

bool IniDocument::save(const std::string& path) const {
    if (!readable_ || path.empty()) return false;
    const std::filesystem::path target = followLinks(path);
    if (target.filename().empty()) return false;
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";

    const auto seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                      (static_cast<std::uint64_t>(::getpid()) << 32);
    std::string temporary;
    int fd = -1;
    for (std::uint64_t attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = (folder / ("." + target.filename().string() + ".tmp" + std::to_string(seed + attempt))).string();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    // The replacement keeps the permissions of the file it replaces.
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        (void)::fchmod(fd, existing.st_mode & 07777);

    bool ok = writeAll(fd, text());
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

}  // namespace quillon
