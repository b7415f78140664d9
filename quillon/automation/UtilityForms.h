#pragma once
// What the OK button of the Load Binary and CSAVEM dialogs does, apart from the widgets:
// parse the fields, remember what parsed in the dialog's copy of the settings, act, and
// collect the errors to show. An empty error text means the dialog may close.

#include "settings/Settings.h"

#include <array>
#include <cstdint>
#include <string>

namespace quillon {

struct Machine;

// The text an address field opens with: "$%04x" when it was last typed in hexadecimal.
std::string addressFieldText(int value, bool hexadecimal);

// Address fields are read to at most this many characters.
inline constexpr std::size_t addressFieldLength = 7;
inline constexpr std::size_t tapeNameFieldLength = 8;

struct LoadBinaryForm {
    std::string fileName;
    std::string loadAddress;
    std::string execAddress;
    bool setExec = false;
};

struct CsavemForm {
    std::string fileName;
    std::string startAddress;
    std::string endAddress;
    std::string execAddress;
    std::string tapeName;
};

// Loads the file (and sets BASIC's EXEC address when the box is ticked); "" or the
// errors after "ERROR: \n".
std::string submitLoadBinaryForm(const LoadBinaryForm& form, Settings& settings, Machine& machine);

// Writes the memory range as a cassette image; "" or the errors after "ERROR: \n".
std::string submitCsavemForm(const CsavemForm& form, Settings& settings, const std::array<std::uint8_t, 65536>& memory);

// Copies one dialog's section from its working copy into the settings in force.
void commitLoadBinarySettings(const Settings& from, Settings& to);
void commitCsavemSettings(const Settings& from, Settings& to);

}  // namespace quillon
