/*
 * Formats each completed instruction's history entry into one fixed-layout text line and appends
 * it to the trace file. open clears the start and end conditions. record then skips entries until
 * the instruction at the start address comes, notes the frame it came in, and writes every entry
 * from then on until the frame limit has passed, when it closes the file itself. close reports a
 * failed write as well as a failed open, so the caller learns of either from the same call.
 */
#include "debugger/TraceWriter.h"

#include "debugger/DebugViews.h"

#include "cpu/Disassembler6803.h"

#include <cstring>

namespace quillon {

namespace {

// Formats into `buffer` (at least 96 bytes) and returns the length, newline included.
int formatTraceLine(char* buffer, std::size_t size, const HistoryEntry& entry, std::uint32_t cycles) {
    std::string text;
    const auto pc = static_cast<std::uint16_t>(entry.pcBefore);
    // codeBytes packs the instruction's bytes lowest first: bits 0-7 are the byte at pc, then
    // pc+1, then pc+2.
    disassemble6803(text, pc, static_cast<std::uint8_t>(entry.codeBytes),
                    static_cast<std::uint8_t>(entry.codeBytes >> 8), static_cast<std::uint8_t>(entry.codeBytes >> 16));
    const std::string cc = ccFieldText(static_cast<std::uint8_t>(entry.cc));
    const int length =
        std::snprintf(buffer, size, "%010u %04x %s a=%02x b=%02x x=%04x s=%04x cc=%s\n", static_cast<unsigned>(cycles),
                      static_cast<unsigned>(pc), text.c_str(), static_cast<unsigned>((entry.d >> 8) & 0xFF),
                      static_cast<unsigned>(entry.d & 0xFF), static_cast<unsigned>(entry.x & 0xFFFF),
                      static_cast<unsigned>(entry.sp & 0xFFFF), cc.c_str());
    // snprintf returns the length the whole line would need; when that does not fit, only size-1
    // bytes are in the buffer, so that is what is returned.
    return length < static_cast<int>(size) ? length : static_cast<int>(size) - 1;
}

constexpr std::size_t lineBufferSize = 128;
constexpr std::size_t fileBufferSize = 1 << 20;

}  // namespace

std::string traceLine(const HistoryEntry& entry, std::uint32_t cycles) {
    char buffer[lineBufferSize];
    const int length = formatTraceLine(buffer, sizeof buffer, entry, cycles);
    return std::string(buffer, static_cast<std::size_t>(length));
}

bool TraceWriter::open(const std::string& path, std::optional<std::uint16_t> from,
                       std::optional<std::uint64_t> frames) {
    // Any earlier trace is closed first; its result is dropped, and failed_ is set anew just
    // below.
    close();
    file_ = std::fopen(path.c_str(), "wb");
    // Remembered, so that closing the trace that never opened reports it too.
    failed_ = file_ == nullptr;
    if (!file_) return false;
    // A trace writes millions of short lines: write them in large blocks.
    std::setvbuf(file_, nullptr, _IOFBF, fileBufferSize);
    from_ = from;
    frames_ = frames;
    started_ = false;
    startFrame_ = 0;
    lines_ = 0;
    return true;
}

bool TraceWriter::record(const HistoryEntry& entry, std::uint32_t cycles, std::uint64_t frame) {
    if (!file_) return false;
    if (!started_) {
        // Until the start address is reached, entries are skipped but the trace is still running,
        // hence true.
        if (from_ && entry.pcBefore != *from_) return true;
        started_ = true;
        startFrame_ = frame;
    }
    // Counted from the start frame: with frames 2 and a start in frame 10, frames 10 and 11 are
    // written and the first entry of frame 12 closes the file.
    if (frames_ && frame - startFrame_ >= *frames_) {
        close();
        return false;
    }
    char buffer[lineBufferSize];
    const int length = formatTraceLine(buffer, sizeof buffer, entry, cycles);
    // A short write only marks the failure; the line is still counted, and close later returns
    // false.
    if (std::fwrite(buffer, 1, static_cast<std::size_t>(length), file_) != static_cast<std::size_t>(length))
        failed_ = true;
    ++lines_;
    return true;
}

bool TraceWriter::close() {
    // With no file open, this still reports whether the last open failed.
    if (!file_) return !failed_;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

}  // namespace quillon
