#pragma once
// The trace file: one line per executed instruction, written from the history entry the
// processor has just completed. The format is fixed so that two runs can be diffed:
//
//   CCCCCCCCCC PPPP TEXT        a=AA b=BB x=XXXX s=SSSS cc=......
//
// CCCCCCCCCC the machine's cycle count after the instruction (ten decimal digits, wraps
// at 2^32), PPPP the instruction's address, TEXT the built-in disassembler's text (at
// least 11 characters), then A, B, X, S and CC after it; CC shows H I N Z V C in place of
// the dots for its set bits, as the History window does. Hexadecimal is lower case.

#include "machine/RunControl.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace quillon {

std::string traceLine(const HistoryEntry& entry, std::uint32_t cycles);

class TraceWriter {
public:
    TraceWriter() = default;
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;
    ~TraceWriter() { close(); }

    // Opens (and empties) the file; false when it cannot be written. The trace starts
    // at the first instruction at `from` (at once without it) and ends `frames` frames
    // after it started (at the end of the run without it).
    bool open(const std::string& path, std::optional<std::uint16_t> from, std::optional<std::uint64_t> frames);
    // The instruction just completed, and the frame the machine is in. Returns false once
    // the trace has ended and the file is closed.
    bool record(const HistoryEntry& entry, std::uint32_t cycles, std::uint64_t frame);
    // Flushes and closes; false if any write failed, or the last open did.
    bool close();

    bool isOpen() const { return file_ != nullptr; }
    bool writeFailed() const { return failed_; }
    std::uint64_t linesWritten() const { return lines_; }

private:
    std::FILE* file_ = nullptr;
    std::optional<std::uint16_t> from_;
    std::optional<std::uint64_t> frames_;
    bool started_ = false;
    std::uint64_t startFrame_ = 0;
    std::uint64_t lines_ = 0;
    bool failed_ = false;
};

}  // namespace quillon
