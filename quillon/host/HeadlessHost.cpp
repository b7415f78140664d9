#include "host/HeadlessHost.h"

#include "host/AtomicFile.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <system_error>

namespace quillon {

namespace {
std::string currentDirectory() {
    std::error_code error;
    auto path = std::filesystem::current_path(error);
    return error ? std::string(".") : path.string();
}

constexpr std::uint32_t wavSampleRate = 44100;
constexpr std::uint16_t wavBitsPerSample = 16;
constexpr std::uint16_t wavChannels = 1;

constexpr std::size_t wavHeaderSize = 44;

// Lays out a little-endian header field by field.
class HeaderWriter {
public:
    void tag(const char (&text)[5]) {
        for (int i = 0; i < 4; ++i) bytes[at++] = static_cast<std::uint8_t>(text[i]);
    }
    void number(std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes[at++] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    std::array<std::uint8_t, wavHeaderSize> bytes{};

private:
    std::size_t at = 0;
};

std::array<std::uint8_t, wavHeaderSize> wavHeader(std::uint32_t dataBytes) {
    constexpr std::uint16_t blockAlign = wavChannels * wavBitsPerSample / 8;
    HeaderWriter header;
    header.tag("RIFF");
    header.number(36 + dataBytes, 4);
    header.tag("WAVE");
    header.tag("fmt ");
    header.number(16, 4);
    header.number(1, 2);  // PCM
    header.number(wavChannels, 2);
    header.number(wavSampleRate, 4);
    header.number(wavSampleRate * blockAlign, 4);
    header.number(blockAlign, 2);
    header.number(wavBitsPerSample, 2);
    header.tag("data");
    header.number(dataBytes, 4);
    return header.bytes;
}
}  // namespace

void SoundRecording::append(const std::uint8_t* bytes, std::size_t count) {
    if (!keeping_) return;
    bytes_.insert(bytes_.end(), bytes, bytes + count);
}

void SoundRecording::dropFront(std::size_t count) {
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(std::min(count, bytes_.size())));
}

bool SoundRecording::writeWav(const std::string& path) const {
    // Whole samples only, and no more than the RIFF size field can count.
    const std::size_t limit = 0xFFFFFFFFu - 36u;
    const auto dataBytes = static_cast<std::uint32_t>(std::min(bytes_.size(), limit) & ~std::size_t{1});
    const auto header = wavHeader(dataBytes);
    std::vector<std::uint8_t> file(wavHeaderSize + dataBytes);
    std::copy(header.begin(), header.end(), file.begin());
    std::copy_n(bytes_.begin(), dataBytes, file.begin() + static_cast<std::ptrdiff_t>(wavHeaderSize));
    return writeFileAtomically(path, file);
}

EmulatedRateSoundBuffer::EmulatedRateSoundBuffer(std::size_t bytes, SoundRecording& recording,
                                                 EmulatedRateSoundBuffer*& live)
    : data_(bytes), recording_(recording), live_(live) {
    live_ = this;
}

EmulatedRateSoundBuffer::~EmulatedRateSoundBuffer() {
    if (live_ == this) live_ = nullptr;
}

bool EmulatedRateSoundBuffer::playLooping() {
    if (data_.empty()) return false;
    playing_ = true;
    return true;
}

bool EmulatedRateSoundBuffer::setPlayPosition(std::size_t position) {
    if (position >= data_.size()) return false;
    cursor_ = position;
    return true;
}

bool EmulatedRateSoundBuffer::write(std::size_t position, const std::uint8_t* bytes, std::size_t count) {
    if (position >= data_.size() || count > data_.size()) return false;
    const std::size_t first = std::min(count, data_.size() - position);
    std::copy_n(bytes, first, data_.begin() + static_cast<std::ptrdiff_t>(position));
    std::copy_n(bytes + first, count - first, data_.begin());
    return true;
}

void EmulatedRateSoundBuffer::advance(std::size_t bytes) {
    if (!playing_) return;
    while (bytes > 0) {
        const std::size_t run = std::min(bytes, data_.size() - cursor_);
        recording_.append(data_.data() + cursor_, run);
        cursor_ = (cursor_ + run) % data_.size();
        played_ += run;
        bytes -= run;
    }
}

HeadlessHost::HeadlessHost(std::ostream& errors, bool verbose)
    : errors_(errors), verbose_(verbose), startDirectory_(currentDirectory()) {}

std::string flattenToOneLine(const std::string& text) {
    std::string line;
    bool pendingSpace = false;
    for (char c : text) {
        if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
            pendingSpace = !line.empty();
            continue;
        }
        if (pendingSpace) line += ' ';
        pendingSpace = false;
        line += c;
    }
    return line;
}

void HeadlessHost::messageBox(const std::string& title, const std::string& text) {
    errors_ << title << ": " << flattenToOneLine(text) << '\n';
    errors_.flush();
}

void HeadlessHost::debugOutput(const std::string& text) {
    if (!verbose_) return;
    errors_ << text;
    if (text.empty() || text.back() != '\n') errors_ << '\n';
    errors_.flush();
}

std::optional<std::string> HeadlessHost::chooseFile(const FileDialogRequest& request) {
    if (request.mode == FileDialogMode::Open) return std::nullopt;
    if (request.mode == FileDialogMode::SaveAskOverwrite) return freeFileName(request.proposedPath);
    return request.proposedPath;
}

// Nobody is there to say yes to replacing a file, so NAME.C10 becomes NAME_1.C10,
// NAME_2.C10 ... whichever is free.
std::string freeFileName(const std::string& path) {
    std::error_code error;
    // A folder that cannot be looked into counts as free: the open that follows reports it.
    if (!std::filesystem::exists(path, error)) return path;
    const std::filesystem::path proposed(path);
    const std::string stem = proposed.stem().string();
    const std::string extension = proposed.extension().string();
    for (unsigned n = 1;; ++n) {
        const std::filesystem::path candidate = proposed.parent_path() / (stem + "_" + std::to_string(n) + extension);
        if (!std::filesystem::exists(candidate, error)) return candidate.string();
    }
}

std::string HeadlessHost::clipboardText() { return clipboard_; }

void HeadlessHost::setClipboardText(const std::string& text) { clipboard_ = text; }

std::string HeadlessHost::startDirectory() { return startDirectory_; }

std::uint64_t HeadlessHost::clockNanoseconds() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

std::unique_ptr<LoopingSoundBuffer> HeadlessHost::createSoundBuffer(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    return std::make_unique<EmulatedRateSoundBuffer>(bytes, soundRecording_, liveSoundBuffer_);
}

}  // namespace quillon
