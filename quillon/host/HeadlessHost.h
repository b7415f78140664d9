#pragma once
// The platform as seen without a display: messages go to standard error, save choosers
// accept the proposed path (or a free name beside it where asking before replacing a file
// was wanted), open choosers find nothing, the clipboard lives in memory, and sound plays
// at the emulated rate into a recording.

#include "host/AtomicFile.h"
#include "host/HostServices.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace quillon {

// A 16-bit mono 44,100 Hz WAV file written as the sound is made: the header first, the
// samples in blocks, and the sizes filled in at the end. Where the file cannot seek (a
// pipe) the sizes stay at their largest, as streamed WAV files have them.
class WavFileStream {
public:
    // False when the file cannot be written.
    bool open(const std::string& path);
    void write(const std::uint8_t* bytes, std::size_t count);
    // False when any of the file could not be written; the target is then as it was.
    bool finish();
    // Bytes waiting in memory to be written: never more than one block.
    std::size_t bufferedBytes() const { return buffer_.size(); }

private:
    void writeBlock();

    AtomicFileWriter file_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t dataBytes_ = 0;  // taken so far, the buffered ones included
};

// The sound a headless run made: 16-bit mono 44,100 Hz samples in the order played, kept
// in memory or streamed to a WAV file.
class SoundRecording {
public:
    void append(const std::uint8_t* bytes, std::size_t count);
    // A run that will not save its sound keeps nothing, so a long run does not grow.
    void setKeeping(bool keeping) { keeping_ = keeping; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    void clear() { bytes_.clear(); }
    // Leaves out the next `count` bytes played.
    void skipNext(std::size_t count) { toSkip_ = count; }
    // Writes a PCM WAV file; a failed write leaves no half-written file. False when it
    // cannot be written.
    bool writeWav(const std::string& path) const;
    // From now on what is played goes to a WAV file at `path` instead of memory, so that
    // a long run does not grow; false when the file cannot be written.
    bool streamTo(const std::string& path);
    // Ends the stream, which then takes its place (a regular file is replaced whole);
    // false when any of it could not be written.
    bool finishStream();
    // Bytes held in memory: the recording kept, or the stream's block.
    std::size_t bufferedBytes() const { return bytes_.size() + (stream_ ? stream_->bufferedBytes() : 0); }

private:
    std::vector<std::uint8_t> bytes_;
    bool keeping_ = true;
    std::size_t toSkip_ = 0;
    std::unique_ptr<WavFileStream> stream_;
};

// A looping sound buffer whose play cursor moves with emulated time, not host time: the
// front-end calls `advance` once per emulated frame with the bytes one frame plays.
class EmulatedRateSoundBuffer : public LoopingSoundBuffer {
public:
    // `live` points at this buffer for as long as it exists.
    EmulatedRateSoundBuffer(std::size_t bytes, SoundRecording& recording, EmulatedRateSoundBuffer*& live);
    ~EmulatedRateSoundBuffer() override;
    EmulatedRateSoundBuffer(const EmulatedRateSoundBuffer&) = delete;
    EmulatedRateSoundBuffer& operator=(const EmulatedRateSoundBuffer&) = delete;

    std::size_t size() const override { return data_.size(); }
    bool isPlaying() const override { return playing_; }
    bool playLooping() override;
    void stop() override { playing_ = false; }
    bool setPlayPosition(std::size_t position) override;
    std::size_t playPosition() const override { return cursor_; }
    std::uint64_t bytesPlayed() const override { return played_; }
    bool write(std::size_t position, const std::uint8_t* bytes, std::size_t count) override;
    bool restore() override { return false; }  // memory is never taken away

    // Plays `bytes` bytes: while playing, the cursor moves on by that much (wrapping)
    // and the bytes it passes join the recording. A stopped buffer stays put.
    void advance(std::size_t bytes);

private:
    std::vector<std::uint8_t> data_;
    std::size_t cursor_ = 0;
    std::uint64_t played_ = 0;
    bool playing_ = false;
    SoundRecording& recording_;
    EmulatedRateSoundBuffer*& live_;
};

class HeadlessHost : public HostServices {
public:
    // `errors` receives messages; debug lines only when `verbose`.
    HeadlessHost(std::ostream& errors, bool verbose);

    void messageBox(const std::string& title, const std::string& text) override;
    void debugOutput(const std::string& text) override;
    std::optional<std::string> chooseFile(const FileDialogRequest& request) override;
    std::string clipboardText() override;
    void setClipboardText(const std::string& text) override;
    std::string startDirectory() override;
    std::uint64_t clockNanoseconds() override;
    std::unique_ptr<LoopingSoundBuffer> createSoundBuffer(std::size_t bytes) override;
    // No display has the focus and no controller is attached.
    HostKeyboardState keyboardState() override { return {}; }
    HostJoystickState pollJoystick(int) override { return {}; }

    // The sound buffer the core holds now (the last one created), or null.
    EmulatedRateSoundBuffer* soundBuffer() { return liveSoundBuffer_; }
    // Everything played so far, across re-creations of the buffer.
    SoundRecording& soundRecording() { return soundRecording_; }
    // Plays `bytes` of the current buffer, if there is one: once per emulated frame.
    void advanceSound(std::size_t bytes) {
        if (liveSoundBuffer_) liveSoundBuffer_->advance(bytes);
    }
    bool writeSoundWav(const std::string& path) const { return soundRecording_.writeWav(path); }

private:
    std::ostream& errors_;
    bool verbose_;
    std::string clipboard_;
    std::string startDirectory_;
    SoundRecording soundRecording_;
    EmulatedRateSoundBuffer* liveSoundBuffer_ = nullptr;
};

// `path` when no file has that name, else the first free one of stem_1.ext, stem_2.ext ...
std::string freeFileName(const std::string& path);

// Message texts may hold newlines; headless output keeps each message on one line.
std::string flattenToOneLine(const std::string& text);

}  // namespace quillon
