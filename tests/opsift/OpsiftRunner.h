/*
 * Gives the opsift tests one way to run the program in a temporary folder, read fixtures and mask
 * the listing's date, bringing the shared support helpers into this namespace. OPSIFT_BINARY and
 * OPSIFT_FIXTURES are macros these helpers use but do not define, so they must be set before this
 * header is compiled.
 */
#pragma once
// Runs opsift in a folder and captures what it says.

#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDirectory.h"

namespace opsift::testing {

using quillon::testsupport::finishProgram;
using quillon::testsupport::ProgramRun;
using quillon::testsupport::readFile;
using quillon::testsupport::runProgram;
using quillon::testsupport::StartedProgram;
using quillon::testsupport::startProgram;
using quillon::testsupport::TempDirectory;

// The program runs with the folder as its working directory, so relative names in args, and the
// files opsift writes, resolve inside that folder.
inline ProgramRun runOpsift(const TempDirectory& folder, const std::vector<std::string>& args) {
  return runProgram(OPSIFT_BINARY, args, folder.path());
}

// Reads a fixture by bare name from the OPSIFT_FIXTURES directory, joined with a single slash.
inline std::string fixture(const std::string& name) { return readFile(std::string(OPSIFT_FIXTURES) + "/" + name); }

// The listing's date line changes every run.
inline std::string maskDate(std::string text) {
  // Only the first date line is masked, and only its value: the key stays. For example
  // ";\tDate:\tMon 1\n" becomes ";\tDate:\t<date>\n".
  const std::string key = ";\tDate:\t";
  const size_t at = text.find(key);
  if (at == std::string::npos) return text;
  const size_t end = text.find('\n', at);
  // If no newline follows the key, end is npos and the count is far past the string's end;
  // std::string::replace clamps it, so the rest of the text becomes "<date>".
  return text.replace(at + key.size(), end - at - key.size(), "<date>");
}

// Narrows each int to a byte modulo 256, so 0x1FF and -1 both become 0xFF.
inline std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> result;
  for (int value : values) result.push_back(static_cast<std::uint8_t>(value));
  return result;
}

}  // namespace opsift::testing
