/*
 * Reads the symbol and control file one line at a time, cutting each line at its first ';' and
 * splitting it into at most twenty blank-separated or quoted tokens. The first reading checks
 * every command name and acts only on org and cpu. The second reading, after a rewind, hands every
 * other command to a reader that checks its arguments, adds symbols, sets the class of image bytes
 * or queues threading entry points. The vector and table readers read stored addresses in the
 * CPU's byte order, so a CPU must be known by then. Any malformed line stops the run with a fatal
 * message.
 */
#include "SymbolFile.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "Context.h"
#include "Numbers.h"

namespace opsift {

namespace {

// splitLine stops at twenty tokens, so any later tokens on a line are dropped without a message.
constexpr size_t kMaximumTokens = 20;
using Tokens = std::vector<std::string>;

// Only these six characters separate tokens; any other byte, even a control character, belongs to
// a token.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

Tokens splitLine(char* line) {
  // The ';' cut happens before quotes are parsed, so a ';' inside quotes also ends the line and a
  // quoted name cannot hold one.
  if (char* comment = std::strchr(line, ';')) *comment = '\0';
  Tokens tokens;
  const char* p = line;
  while (tokens.size() < kMaximumTokens) {
    while (isBlank(*p)) ++p;
    if (*p == '\0') break;
    const char* start = p;
    // A quoted token runs to the closing quote or, if unclosed, to the line end; `code 0x100 "main
    // loop"` gives three tokens, and "" gives an empty one.
    if (*p == '"') {
      start = ++p;
      while (*p != '\0' && *p != '"') ++p;
      tokens.emplace_back(start, p);
      if (*p == '"') ++p;
    } else {
      while (*p != '\0' && !isBlank(*p)) ++p;
      tokens.emplace_back(start, p);
    }
  }
  return tokens;
}

// The match ignores case, so CODE and Code both match; tokens[0] must exist, which forEachLine
// ensures by skipping empty lines.
bool commandIs(const Tokens& tokens, const char* name) { return strcasecmp(tokens[0].c_str(), name) == 0; }

bool isKnownCommand(const Tokens& tokens) {
  // long and comment pass this check in the first reading but are fatal in the second.
  static const char* const commands[] = {"org",  "cpu",  "code",   "vector", "vectab",  "addrtab", "byte",
                                         "word", "long", "string", "symbol", "comment", "skip"};
  for (const char* name : commands)
    if (commandIs(tokens, name)) return true;
  return false;
}

// Whole lines, however long: a long comment is not cut into a second line whose tail would
// be read as a command. The line end is no part of a name, even in an unclosed quote.
template <typename Handle>
void forEachLine(std::FILE* file, Handle handle) {
  std::string line;
  const auto takeLine = [&] {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    const Tokens tokens = splitLine(line.data());
    line.clear();
    if (!tokens.empty()) handle(tokens);
  };
  char chunk[256];
  // fgets returns at most 255 characters per call, so chunks are joined until one ends in a
  // newline.
  while (std::fgets(chunk, sizeof chunk, file) != nullptr) {
    line += chunk;
    if (!line.empty() && line.back() == '\n') takeLine();
  }
  // A final line with no newline is still read.
  if (!line.empty()) takeLine();
}

void checkArgumentCount(const Tokens& tokens, size_t least, size_t most, const char* command) {
  // The command word is not counted: "code 0x100 start" has two arguments.
  const size_t arguments = tokens.size() - 1;
  if (arguments < least || arguments > most) fatal("incorrect number of %s arguments", command);
}

uint32_t number(const std::string& text, const char* message) {
  uint32_t value = 0;
  if (!parseNumber(text.c_str(), value)) fatal("%s", message);
  return value;
}

// Addresses that mark bytes or become entry points must lie in the address space.
uint32_t address(const std::string& text, const char* message) {
  const uint32_t value = number(text, message);
  // 0xFFFF itself is accepted; only values from 0x10000 up are refused.
  if (value > 0xFFFF) fatal("%s", message);
  return value;
}

uint32_t optionalCount(const Tokens& tokens, size_t index, const char* message) {
  // A missing count means one unit.
  return tokens.size() > index ? number(tokens[index], message) : 1;
}

// A record ends at $FFFF at the latest.
uint32_t clampedLength(uint32_t start, uint64_t length) {
  // The 64-bit length keeps count times unit size from wrapping; start 0xFFF0 with length 0x40
  // gives 0x10000 - 0xFFF0 = 16 bytes.
  return static_cast<uint32_t>(std::min<uint64_t>(length, 0x10000u - start));
}

// Stored addresses are read in the processor's byte order, so a vector needs one.
ByteOrder cpuByteOrder(const Context& context) {
  // Fatal when neither -c nor a cpu line has chosen a processor.
  if (context.session.cpu == nullptr) fatal("must specify CPU type");
  return context.cpu().byteOrder;
}

void readOrg(Context& context, const Tokens& tokens) {
  if (tokens.size() != 2) fatal("incorrect number of ORG arguments");
  const uint32_t value = address(tokens[1], "invalid ORG value");
  // The value is still stored, and 0xFFFF marks no origin, so a later org line in the file is
  // taken.
  if (value == 0xFFFF) context.warnings.warn("origin 0xFFFF is taken as none: the file ends at 0xFFFF");
  // An origin already set by -o or an earlier org line wins; this one is ignored with a warning.
  if (context.image.origin == 0xFFFF)
    context.image.origin = value;
  else
    context.warnings.warn("org statement in symbol file ignored");
}

void readCpu(Context& context, const Tokens& tokens) {
  if (tokens.size() != 2) fatal("incorrect number of CPU arguments");
  // A CPU already chosen by -c or an earlier cpu line wins.
  if (context.session.cpu != nullptr) {
    context.warnings.warn("cpu statement in symbol file ignored");
    return;
  }
  context.session.cpu = findCpu(tokens[1].c_str());
  if (context.session.cpu == nullptr) fatal("unknown CPU type \"%s\"", tokens[1].c_str());
}

void readCode(Context& context, const Tokens& tokens) {
  checkArgumentCount(tokens, 1, 2, "CODE");
  const uint32_t at = address(tokens[1], "invalid CODE value");
  addEntryPoint(context, at);
  // A given name is inserted even when the address already has symbols; without one, an L label is
  // made only when the address has none.
  if (tokens.size() == 3)
    context.symbols.insert(tokens[2].c_str(), at, kCodeSymbol, 0);
  else
    context.symbols.ensureCodeLabel(at);
}

void readVector(Context& context, const Tokens& tokens) {
  checkArgumentCount(tokens, 1, 3, "VECTOR");
  const uint32_t at = address(tokens[1], "invalid VECTOR value");
  // Only a named vector marks its two bytes as word data; the target name can be given only after
  // a vector name.
  if (tokens.size() >= 3) {
    context.symbols.insert(tokens[2].c_str(), at, kWordSymbol, 2);
    context.image.setClass(at, 2, kWordData);
  }
  // The target is the word stored at the vector's address, read in the CPU's byte order.
  const uint16_t target = context.image.wordAt(at, cpuByteOrder(context));
  addEntryPoint(context, target);
  if (tokens.size() == 4) context.symbols.insert(tokens[3].c_str(), target, kCodeSymbol, 1);
}

// vectab and addrtab: a named table of COUNT addresses.
void readAddressTable(Context& context, const Tokens& tokens, bool entryPoints) {
  const char* command = entryPoints ? "VECTAB" : "ADDRTAB";
  checkArgumentCount(tokens, 2, 3, command);
  const uint32_t at = address(tokens[1], formatText("invalid %s value", command).c_str());
  const uint32_t count = optionalCount(tokens, 3, formatText("invalid %s length", command).c_str());
  // Each entry is two bytes: at 0xFFFE with count 4 the clamp leaves length 2, so only one entry
  // is read.
  const uint32_t length = clampedLength(at, uint64_t{count} * 2);
  context.symbols.insert(tokens[2].c_str(), at, kWordSymbol, length);
  context.image.setClass(at, length, kWordData);
  // The offset + 1 test stops an odd clamped length from reading past its end: at 0xFFFD with
  // count 2, length is 3 and only the word at 0xFFFD is read.
  for (uint32_t offset = 0; offset + 1 < length; offset += 2) {
    const uint16_t target = context.image.wordAt(at + offset, cpuByteOrder(context));
    // vectab entries become threading entry points with L labels; addrtab entries get only X
    // labels and are not followed.
    if (entryPoints) {
      addEntryPoint(context, target);
      context.symbols.ensureCodeLabel(target);
    } else {
      context.symbols.ensureDataLabel(target);
    }
  }
}

// byte and string use unit size 1 and word uses 2; the symbol type value is reused as the byte
// class of the marked range.
void readDataRecord(Context& context, const Tokens& tokens, const char* command, SymbolType type, uint32_t unitSize) {
  checkArgumentCount(tokens, 2, 3, command);
  const uint32_t at = address(tokens[1], formatText("invalid %s value", command).c_str());
  const std::string lengthText = formatText("invalid length in %s record", command);
  const uint32_t count = optionalCount(tokens, 3, lengthText.c_str());
  const uint32_t length = clampedLength(at, uint64_t{count} * unitSize);
  context.symbols.insert(tokens[2].c_str(), at, type, length);
  context.image.setClass(at, length, static_cast<ByteClass>(type));
}

void readSymbol(Context& context, const Tokens& tokens) {
  if (tokens.size() != 3) fatal("incorrect number of SYMBOL arguments");
  // The value goes through number, not address, so the 0xFFFF limit is not checked here; insert
  // drops larger values without a message.
  context.symbols.insert(tokens[2].c_str(), number(tokens[1], "invalid SYMBOL value"), kPlainSymbol, 0);
}

void readSkip(Context& context, const Tokens& tokens) {
  if (tokens.size() != 3) fatal("incorrect number of SKIP arguments");
  const uint32_t at = address(tokens[1], "invalid SKIP address");
  // The length is not limited here; clampedLength cuts it at the end of the address space.
  const uint32_t length = number(tokens[2], "invalid SKIP length");
  context.image.setClass(at, clampedLength(at, length), kSkip);
}

// org and cpu match no branch here and do nothing, as the first reading already applied them.
void readSecondCommand(Context& context, const Tokens& tokens) {
  if (commandIs(tokens, "code")) return readCode(context, tokens);
  if (commandIs(tokens, "vector")) return readVector(context, tokens);
  if (commandIs(tokens, "vectab")) return readAddressTable(context, tokens, true);
  if (commandIs(tokens, "addrtab")) return readAddressTable(context, tokens, false);
  if (commandIs(tokens, "byte")) return readDataRecord(context, tokens, "BYTE", kByteSymbol, 1);
  if (commandIs(tokens, "word")) return readDataRecord(context, tokens, "WORD", kWordSymbol, 2);
  if (commandIs(tokens, "string")) return readDataRecord(context, tokens, "STRING", kStringSymbol, 1);
  if (commandIs(tokens, "symbol")) return readSymbol(context, tokens);
  if (commandIs(tokens, "skip")) return readSkip(context, tokens);
  if (commandIs(tokens, "long") || commandIs(tokens, "comment"))
    fatal("command \"%s\" not yet implemented", tokens[0].c_str());
}

}  // namespace

void readSymbolFileFirst(Context& context, std::FILE* file) {
  forEachLine(file, [&](const Tokens& tokens) {
    // Every line is checked here, so the second reading never meets an unknown command.
    if (!isKnownCommand(tokens)) fatal("invalid command \"%s\" in symbol file", tokens[0].c_str());
    if (commandIs(tokens, "org")) readOrg(context, tokens);
    if (commandIs(tokens, "cpu")) readCpu(context, tokens);
  });
}

// The caller rewinds the file between the two readings.
void readSymbolFileSecond(Context& context, std::FILE* file) {
  forEachLine(file, [&](const Tokens& tokens) { readSecondCommand(context, tokens); });
}

}  // namespace opsift
