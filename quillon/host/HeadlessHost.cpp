/*
 * Host services for running without a window: messages go to an error stream, file dialogs answer
 * without asking, the clipboard is a string, and sound is played into an in-memory loop whose
 * played bytes feed a SoundRecording. The recording either keeps the bytes for a later WAV file or
 * streams them through WavFileStream. That stream writes a 16-bit mono 44100 Hz header through an
 * AtomicFileWriter, passes the data on in 64 KiB blocks of whole samples, and at the end rewrites
 * the header with the real size when the output can seek.
 */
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
    // When the current folder cannot be read, "." stands in.
    return error ? std::string(".") : path.string();
}

constexpr std::uint32_t wavSampleRate = 44100;
constexpr std::uint16_t wavBitsPerSample = 16;
constexpr std::uint16_t wavChannels = 1;

constexpr std::size_t wavHeaderSize = 44;

// Lays out a little-endian header field by field.
class HeaderWriter {
public:
    // Only the four letters are copied; the string literal's closing NUL is left out.
    void tag(const char (&text)[5]) {
        for (int i = 0; i < 4; ++i) bytes[at++] = static_cast<std::uint8_t>(text[i]);
    }
    void number(std::uint32_t value, int size) {
        // Low byte first, `size` bytes (2 or 4).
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
    // The RIFF size counts everything after its own 8 bytes: the 36 header bytes that follow plus
    // the data.
    header.number(36 + dataBytes, 4);
    header.tag("WAVE");
    header.tag("fmt ");
    header.number(16, 4);
    header.number(1, 2);  // PCM
    header.number(wavChannels, 2);
    header.number(wavSampleRate, 4);
    // Bytes per second: 44100 samples times a 2-byte block, 88200.
    header.number(wavSampleRate * blockAlign, 4);
    header.number(blockAlign, 2);
    header.number(wavBitsPerSample, 2);
    header.tag("data");
    header.number(dataBytes, 4);
    return header.bytes;
}
}  // namespace

// Whole samples only, and no more than the RIFF size field can count.
constexpr std::uint64_t maxWavDataBytes = (0xFFFFFFFFu - 36u) & ~1u;
constexpr std::size_t wavBlockBytes = 64 * 1024;

bool WavFileStream::open(const std::string& path) {
    buffer_.clear();
    dataBytes_ = 0;
    if (!file_.open(path)) return false;
    // Sizes to come; a pipe keeps them at their largest.
    const auto header = wavHeader(0xFFFFFFFFu - 36u);
    return file_.write(std::string_view(reinterpret_cast<const char*>(header.data()), header.size()));
}

void WavFileStream::write(const std::uint8_t* bytes, std::size_t count) {
    // Bytes past the limit the header can count are dropped, and dataBytes_ never exceeds it.
    const auto taken = static_cast<std::size_t>(std::min<std::uint64_t>(count, maxWavDataBytes - dataBytes_));
    for (std::size_t at = 0; at < taken;) {
        // Each run fills the buffer at most to a whole block, which is then written.
        const std::size_t run = std::min(taken - at, wavBlockBytes - buffer_.size());
        buffer_.insert(buffer_.end(), bytes + at, bytes + at + run);
        at += run;
        if (buffer_.size() == wavBlockBytes) writeBlock();
    }
    dataBytes_ += taken;
}

// The buffer's whole samples go to the file; half of one waits for its other half.
void WavFileStream::writeBlock() {
    // Full blocks are even, so an odd byte is left over only at finish, where it is then
    // discarded; the final header's size drops it too.
    const std::size_t whole = buffer_.size() & ~std::size_t{1};
    // A failed write is recorded by the AtomicFileWriter, so the later commit returns false.
    file_.write(std::string_view(reinterpret_cast<const char*>(buffer_.data()), whole));
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(whole));
}

bool WavFileStream::finish() {
    if (!file_.isOpen()) return false;
    writeBlock();
    buffer_.clear();
    // A pipe cannot seek, so its header keeps the largest sizes written by open.
    if (file_.canRewrite()) {
        const auto header = wavHeader(static_cast<std::uint32_t>(dataBytes_ & ~std::uint64_t{1}));
        file_.rewrite(0, std::string_view(reinterpret_cast<const char*>(header.data()), header.size()));
    }
    return file_.commit();
}

void SoundRecording::append(const std::uint8_t* bytes, std::size_t count) {
    // The first toSkip_ bytes are dropped before anything is streamed or kept; a stream takes
    // precedence over keeping.
    const std::size_t skipped = std::min(count, toSkip_);
    toSkip_ -= skipped;
    bytes += skipped;
    count -= skipped;
    if (stream_) stream_->write(bytes, count);
    else if (keeping_) bytes_.insert(bytes_.end(), bytes, bytes + count);
}

bool SoundRecording::writeWav(const std::string& path) const {
    WavFileStream file;
    if (!file.open(path)) return false;
    file.write(bytes_.data(), bytes_.size());
    return file.finish();
}

bool SoundRecording::streamTo(const std::string& path) {
    auto stream = std::make_unique<WavFileStream>();
    // stream_ is replaced only once the new file opened, so a failed open leaves recording as it
    // was.
    if (!stream->open(path)) return false;
    stream_ = std::move(stream);
    return true;
}

bool SoundRecording::finishStream() {
    if (!stream_) return false;
    const bool ok = stream_->finish();
    // Afterwards append keeps bytes again if keeping_ is set.
    stream_.reset();
    return ok;
}

EmulatedRateSoundBuffer::EmulatedRateSoundBuffer(std::size_t bytes, SoundRecording& recording,
                                                 EmulatedRateSoundBuffer*& live)
    : data_(bytes), recording_(recording), live_(live) {
    live_ = this;
}

EmulatedRateSoundBuffer::~EmulatedRateSoundBuffer() {
    // Cleared only if still registered, so a newer buffer's registration is not undone.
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
    // The write wraps around the loop: size 100, position 90, count 20 puts 10 bytes at 90..99 and
    // 10 at 0..9.
    const std::size_t first = std::min(count, data_.size() - position);
    std::copy_n(bytes, first, data_.begin() + static_cast<std::ptrdiff_t>(position));
    std::copy_n(bytes + first, count - first, data_.begin());
    return true;
}

void EmulatedRateSoundBuffer::advance(std::size_t bytes) {
    if (!playing_) return;
    while (bytes > 0) {
        // Runs stop at the loop's end: size 100, cursor 90, 30 bytes appends 10, wraps to 0,
        // appends 20, leaving the cursor at 20.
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
            // Each run of white space becomes one space, and only between words: "  a\n\nb " gives
            // "a b".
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
    // A newline is added only where the text lacks one.
    if (text.empty() || text.back() != '\n') errors_ << '\n';
    errors_.flush();
}

std::optional<std::string> HeadlessHost::chooseFile(const FileDialogRequest& request) {
    // Open gets no file; other save modes take the proposed path as it is.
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
        // A name whose existence cannot be checked counts as free; the loop has no bound and stops
        // at the first free number.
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
    // A zero-size buffer is refused, so advance never works on an empty loop.
    if (bytes == 0) return nullptr;
    return std::make_unique<EmulatedRateSoundBuffer>(bytes, soundRecording_, liveSoundBuffer_);
}

}  // namespace quillon
