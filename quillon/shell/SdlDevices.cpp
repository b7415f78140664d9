#include "shell/SdlDevices.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace quillon {

namespace {

constexpr int sampleRate = 44100;
constexpr Uint16 deviceSamples = 512;

// Unlike a plain looping buffer, every byte the device takes is cleared behind it: when
// the writer stalls, the device runs into silence instead of the last loop played over
// and over.
class SdlSoundBuffer : public LoopingSoundBuffer {
public:
    SdlSoundBuffer(std::size_t bytes) : data_(bytes & ~std::size_t{1}, 0) {}
    ~SdlSoundBuffer() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
    }
    SdlSoundBuffer(const SdlSoundBuffer&) = delete;
    SdlSoundBuffer& operator=(const SdlSoundBuffer&) = delete;

    bool open() {
        if (data_.empty()) return false;
        SDL_AudioSpec wanted{};
        wanted.freq = sampleRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = deviceSamples;
        wanted.callback = &SdlSoundBuffer::fill;
        wanted.userdata = this;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (device_ == 0) return false;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    std::size_t size() const override { return data_.size(); }
    bool isPlaying() const override { return playing_; }
    bool playLooping() override {
        Locked lock(device_);
        playing_ = true;
        return true;
    }
    void stop() override {
        Locked lock(device_);
        playing_ = false;
    }
    bool setPlayPosition(std::size_t position) override {
        Locked lock(device_);
        cursor_ = (position % data_.size()) & ~std::size_t{1};
        return true;
    }
    std::size_t playPosition() const override {
        Locked lock(device_);
        return cursor_;
    }
    std::uint64_t bytesPlayed() const override {
        Locked lock(device_);
        return played_;
    }
    bool write(std::size_t position, const std::uint8_t* bytes, std::size_t count) override {
        if (count == 0 || count > data_.size()) return false;
        Locked lock(device_);
        const std::size_t start = position % data_.size();
        const std::size_t first = std::min(count, data_.size() - start);
        std::memcpy(data_.data() + start, bytes, first);
        std::memcpy(data_.data(), bytes + first, count - first);
        return true;
    }
    // The device keeps playing through an underrun; nothing is ever taken away.
    bool restore() override { return false; }

private:
    struct Locked {
        explicit Locked(SDL_AudioDeviceID id) : device(id) { SDL_LockAudioDevice(device); }
        ~Locked() { SDL_UnlockAudioDevice(device); }
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;
        SDL_AudioDeviceID device;
    };

    static void fill(void* self, Uint8* stream, int length) {
        static_cast<SdlSoundBuffer*>(self)->play(stream, static_cast<std::size_t>(length));
    }
    void play(Uint8* stream, std::size_t length) {
        if (!playing_) {
            std::memset(stream, 0, length);
            return;
        }
        std::size_t done = 0;
        while (done < length) {
            const std::size_t piece = std::min(length - done, data_.size() - cursor_);
            std::memcpy(stream + done, data_.data() + cursor_, piece);
            std::memset(data_.data() + cursor_, 0, piece);
            done += piece;
            cursor_ = (cursor_ + piece) % data_.size();
        }
        played_ += length;
    }

    std::vector<std::uint8_t> data_;
    std::size_t cursor_ = 0;
    std::uint64_t played_ = 0;
    bool playing_ = false;
    SDL_AudioDeviceID device_ = 0;
};

std::array<SDL_Joystick*, 2> openJoysticks{};

SDL_Joystick* joystick(int index) {
    if (index < 0 || index > 1 || index >= SDL_NumJoysticks()) return nullptr;
    auto& slot = openJoysticks[static_cast<std::size_t>(index)];
    if (slot && !SDL_JoystickGetAttached(slot)) {
        SDL_JoystickClose(slot);
        slot = nullptr;
    }
    if (!slot) slot = SDL_JoystickOpen(index);
    return slot;
}

// The kernel lists its sound cards one per line, each starting with its number.
bool soundCardPresent() {
    std::ifstream cards("/proc/asound/cards");
    std::string line;
    while (std::getline(cards, line)) {
        const auto first = line.find_first_not_of(' ');
        if (first != std::string::npos && std::isdigit(static_cast<unsigned char>(line[first]))) return true;
    }
    return false;
}

bool fileExists(const std::string& path) { return std::ifstream(path).good(); }

// ALSA with neither a card nor a configuration of its own can only fail, and it prints a
// dozen lines on stderr each time it tries (sndio goes through ALSA here too). Unless the
// user chose a driver, SDL is then offered every driver it has but those two (and its file
// and silent ones, which it never picks by itself).
void leaveOutAlsaWithoutACard() {
    if (std::getenv("SDL_AUDIODRIVER") || soundCardPresent() || fileExists("/etc/asound.conf")) return;
    const char* home = std::getenv("HOME");
    if (home && fileExists(std::string(home) + "/.asoundrc")) return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const std::string name = SDL_GetAudioDriver(i);
        if (name == "alsa" || name == "sndio" || name == "disk" || name == "dummy") continue;
        drivers += (drivers.empty() ? "" : ",") + name;
    }
    // An empty list would mean "any": keep one that cannot open instead.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.empty() ? "none" : drivers.c_str());
}

// SDL's own SIGINT and SIGTERM handlers only queue an event that nobody here reads; the
// window has handlers of its own, which SDL must neither replace nor reset at shutdown.
void keepDefaultSignalHandlers() { SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); }

}  // namespace

bool initSdlAudio() {
    keepDefaultSignalHandlers();
    leaveOutAlsaWithoutACard();
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

bool initSdlJoysticks() {
    keepDefaultSignalHandlers();
    return SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

void shutdownSdl() {
    for (auto& slot : openJoysticks) {
        if (slot) SDL_JoystickClose(slot);
        slot = nullptr;
    }
    SDL_Quit();
}

std::unique_ptr<LoopingSoundBuffer> openSdlSoundBuffer(std::size_t bytes) {
    auto buffer = std::make_unique<SdlSoundBuffer>(bytes);
    if (!buffer->open()) return nullptr;
    return buffer;
}

int scaleJoystickAxis(int value) { return std::clamp(value * 720 / 32767, -720, 720); }

std::uint32_t hatDirection(unsigned hatBits) {
    switch (hatBits) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return HostJoystickState::hatCentred;
    }
}

HostJoystickState pollSdlJoystick(int index) {
    SDL_JoystickUpdate();
    SDL_Joystick* stick = joystick(index);
    HostJoystickState state;
    if (!stick) return state;
    state.present = true;
    state.axisCount = SDL_JoystickNumAxes(stick);
    state.hatCount = SDL_JoystickNumHats(stick);
    if (state.axisCount > 0) state.x = scaleJoystickAxis(SDL_JoystickGetAxis(stick, 0));
    if (state.axisCount > 1) state.y = scaleJoystickAxis(SDL_JoystickGetAxis(stick, 1));
    if (state.hatCount > 0) state.hat = hatDirection(SDL_JoystickGetHat(stick, 0));
    const int buttons = std::min<int>(SDL_JoystickNumButtons(stick), static_cast<int>(state.buttons.size()));
    for (int b = 0; b < buttons; ++b) state.buttons[static_cast<std::size_t>(b)] = SDL_JoystickGetButton(stick, b) != 0;
    return state;
}

}  // namespace quillon
