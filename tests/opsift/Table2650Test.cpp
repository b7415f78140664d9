// The 2650 table against Signetics' opcode map, written out here by rows of four groups
// of four (Debian has no 2650 disassembler to compare with).

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "Cpu.h"

namespace opsift::testing {
namespace {

// Per row: four groups "stem:suffixes:length", suffixes r (r0-r3), c (eq gt lt un), or a
// list; "-" an invalid entry; absolute non-branch forms keep their ",r%d" place.
const char* const kRows[16] = {
    "- lodz,r1 lodz,r2 lodz,r3 | lodi:r:2 | lodr:r:2 | loda,r%d*4:3",
    "- - spsu spsl | retc:c:1 | bctr:c:2 | bcta:c:3",
    "eorz:r:1 | eori:r:2 | eorr:r:2 | eora,r%d*4:3",
    "redc:r:1 | rete:c:1 | bstr:c:2 | bsta:c:3",
    "halt andz,r1 andz,r2 andz,r3 | andi:r:2 | andr:r:2 | anda,r%d*4:3",
    "rrr:r:1 | rede:r:2 | brnr:r:2 | brna:r:3",
    "iorz:r:1 | iori:r:2 | iorr:r:2 | iora,r%d*4:3",
    "redd:r:1 | cpsu cpsl ppsu ppsl:2 | bsnr:r:2 | bsna:r:3",
    "addz:r:1 | addi:r:2 | addr:r:2 | adda,r%d*4:3",
    "- - lpsu lpsl | dar:r:1 | bcfr,eq bcfr,gt bcfr,lt zbrr:2 | bcfa,eq bcfa,gt bcfa,lt bxa:3",
    "subz:r:1 | subi:r:2 | subr:r:2 | suba,r%d*4:3",
    "wrtc:r:1 | tpsu tpsl - -:2 | bsfr,eq bsfr,gt bsfr,lt zbsr:2 | bsfa,eq bsfa,gt bsfa,lt bsxa:3",
    "nop strz,r1 strz,r2 strz,r3 | - - - - | strr:r:2 | stra,r%d*4:3",
    "rrl:r:1 | wrte:r:2 | birr:r:2 | bira:r:3",
    "comz:r:1 | comi:r:2 | comr:r:2 | coma,r%d*4:3",
    "wrtd:r:1 | tmi:r:2 | bdrr:r:2 | bdra:r:3",
};

// What one opcode should decode to; the entries expanded from a group land in column order.
struct Expected {
  std::string mnemonic;
  int length;
};

// One group of four entries.
std::vector<Expected> expandGroup(std::string group) {
  while (!group.empty() && group.front() == ' ') group.erase(0, 1);
  while (!group.empty() && group.back() == ' ') group.pop_back();
  std::vector<Expected> entries;
  const size_t colon = group.rfind(':');
  // The digit after the last colon is the length for the whole group, and a group with no colon
  // has length 1. For example "lodi:r:2" gives 2 and the body "lodi:r", while "- lodz,r1 lodz,r2
  // lodz,r3" keeps its whole text as the body.
  const int length = colon == std::string::npos ? 1 : group[colon + 1] - '0';
  const std::string body = colon == std::string::npos ? group : group.substr(0, colon);
  const size_t suffix = body.find(':');
  // A second colon names the kind of suffix: "retc:c" becomes retc,eq retc,gt retc,lt retc,un, and
  // "lodi:r" becomes lodi,r0 to lodi,r3.
  if (suffix != std::string::npos) {  // stem:r or stem:c
    static const char* const conditions[4] = {"eq", "gt", "lt", "un"};
    const std::string stem = body.substr(0, suffix);
    for (int i = 0; i < 4; ++i)
      entries.push_back(
          {stem + "," + (body[suffix + 1] == 'r' ? "r" + std::to_string(i) : std::string(conditions[i])), length});
    return entries;
  }
  // A trailing *4 repeats the stem four times with its ",r%d" left as written, so "loda,r%d*4"
  // gives four entries named loda,r%d.
  if (body.size() > 2 && body.compare(body.size() - 2, 2, "*4") == 0) {
    for (int i = 0; i < 4; ++i) entries.push_back({body.substr(0, body.size() - 2), length});
    return entries;
  }
  std::istringstream names(body);
  for (std::string name; names >> name;) entries.push_back({name == "-" ? "???" : name, name == "-" ? 1 : length});
  return entries;
}

TEST(Table2650, FollowsTheOpcodeMap) {
  for (int row = 0; row < 16; ++row) {
    std::vector<Expected> expected;
    std::istringstream groups(kRows[row]);
    for (std::string group; std::getline(groups, group, '|');) {
      const std::vector<Expected> part = expandGroup(group);
      // Four groups of four must fill all 16 columns of the row; a malformed group stops that row
      // here.
      ASSERT_EQ(part.size(), 4u) << kRows[row];
      expected.insert(expected.end(), part.begin(), part.end());
    }
    for (int column = 0; column < 16; ++column) {
      // Row 3, column 5 is opcode 0x35, the second entry of the row's second group "rete:c:1", so
      // rete,gt with length 1.
      const int opcode = row * 16 + column;
      const OpcodeEntry& entry = family2650::table2650[static_cast<size_t>(opcode)];
      SCOPED_TRACE(::testing::Message() << "opcode $" << std::hex << opcode);
      EXPECT_EQ(entry.mnemonic, expected[static_cast<size_t>(column)].mnemonic);
      EXPECT_EQ(isValid(entry), expected[static_cast<size_t>(column)].mnemonic != "???");
      EXPECT_EQ(entry.length, expected[static_cast<size_t>(column)].length);
    }
  }
}

TEST(Table2650, ThreadFlagsMarkBranchesAndReturns) {
  std::set<std::string> ends, code;
  for (const OpcodeEntry& entry : family2650::table2650) {
    if (entry.flags & kEndsThread) ends.insert(entry.mnemonic);
    // Mnemonics are cut to four characters so that conditional forms such as bctr,eq and bctr,un
    // fold into bctr; the shorter bxa stays whole.
    if (entry.flags & kCodeOperand) code.insert(std::string(entry.mnemonic).substr(0, 4));
  }
  // Only the unconditional forms end a thread. Comparing sets makes the check exact, so one extra
  // or one missing flag fails.
  EXPECT_EQ(ends, (std::set<std::string>{"retc,un", "rete,un", "bctr,un", "bcta,un", "zbrr", "bxa"}));
  EXPECT_EQ(code,
            (std::set<std::string>{"bctr", "bcta", "bcfr", "bcfa", "bstr", "bsta", "bsfr", "bsfa", "brnr", "brna",
                                   "bsnr", "bsna", "birr", "bira", "bdrr", "bdra", "zbrr", "zbsr", "bxa",  "bsxa"}));
}

}  // namespace
}  // namespace opsift::testing
