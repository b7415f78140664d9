#pragma once
// SDL2, audio and joystick subsystems only: the looping sound buffer on a real device and
// the first two game controllers. Without a device, sound is silent and controllers absent.

#include "host/HostServices.h"

#include <cstddef>
#include <memory>

namespace quillon {

bool initSdlAudio();
bool initSdlJoysticks();
void shutdownSdl();

// A looping buffer that an audio device plays (16-bit mono, 44,100 Hz), or null.
std::unique_ptr<LoopingSoundBuffer> openSdlSoundBuffer(std::size_t bytes);

HostJoystickState pollSdlJoystick(int index);

// Axis value (-32768..32767) to the -720..720 the joystick rules read.
int scaleJoystickAxis(int value);
// Hat bits to hundredths of a degree clockwise from up, or HostJoystickState::hatCentred.
std::uint32_t hatDirection(unsigned hatBits);

}  // namespace quillon
