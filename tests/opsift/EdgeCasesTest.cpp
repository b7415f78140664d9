// The edge cases of loading, decoding, threading and layout that can really break.

#include <gtest/gtest.h>

#include "OpsiftRunner.h"

namespace opsift::testing {
namespace {

// Describes one run of opsift on a tiny object file. The groups below instantiate it by what they
// exercise, and the name also becomes the test's suffix.
struct EdgeCase {
  // Printed by operator<< and returned by name(), so it must be unique within its group.
  const char* name;
  // The object file name is added last by the test, so these are options only, for example
  // {"-c6803", "-o0xC000", "-t", "-e0xC000"}.
  std::vector<std::string> args;  // the object file is p.bin
  std::vector<std::uint8_t> object;
  // Written as p.sym beside p.bin. Cases such as orgFromTheSymbolFile show that the run reads it
  // without any option naming it.
  std::string symbols;                   // p.sym; empty: none
  // Each entry is matched by hasLine as whole lines. An entry may hold several lines joined by
  // newlines, as separatorAfterReturnButNotBetweenTwo does.
  std::vector<std::string> inOutput;     // lines the output file must hold
  // Used by assemblerOutputHasNoColumnsNorSymbolTable to check that the assembler output has no
  // "Symbol table" line.
  std::vector<std::string> notInOutput;  // lines it must not hold
  // Holds warnings and totals. For example, brnAddsNoEntryPoint expects "Total code bytes:\t3
  // (75%)" because three of its four bytes are traced as code.
  std::vector<std::string> inStdout;     // lines standard output must hold
};

// Gtest prints a parameter with this when a case fails, so the report shows the case name instead
// of a dump of the struct.
std::ostream& operator<<(std::ostream& out, const EdgeCase& edge) { return out << edge.name; }

// Prepending a newline lets the first line of text match. The searched line must be followed by a
// newline, so only whole lines count: in "a\nbc\n", "b" is not found, while "bc" is.
bool hasLine(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

class EdgeCases : public ::testing::TestWithParam<EdgeCase> {};

// Each case writes its input files into a fresh folder, runs opsift with p.bin as the last
// argument, and checks the output file and standard output.
TEST_P(EdgeCases, ShowInTheOutput) {
  const EdgeCase& edge = GetParam();
  // A fresh folder per case keeps the outputs of earlier cases from being read.
  TempDirectory folder;
  folder.write("p.bin", edge.object);
  // Cases with no symbols write no p.sym at all, rather than an empty one.
  if (!edge.symbols.empty()) folder.writeText("p.sym", edge.symbols);
  std::vector<std::string> args = edge.args;
  args.push_back("p.bin");
  const ProgramRun run = runOpsift(folder, args);
  // Stops before reading an output file that a failed run may not have written.
  ASSERT_EQ(run.status, 0) << run.err;
  // Only an argument that is exactly "-a" counts, which matches how the cases pass it.
  const bool source = std::find(args.begin(), args.end(), "-a") != args.end();
  // The output takes the object file's stem: p.asm for assembler source and p.lst for the listing.
  const std::string output = readFile(folder.file(source ? "p.asm" : "p.lst"));
  // The whole output is printed on a mismatch, because a single layout line is hard to judge
  // alone.
  for (const std::string& line : edge.inOutput) EXPECT_TRUE(hasLine(output, line)) << line << "\n" << output;
  for (const std::string& line : edge.notInOutput) EXPECT_FALSE(hasLine(output, line)) << line << "\n" << output;
  for (const std::string& line : edge.inStdout) EXPECT_TRUE(hasLine(run.out, line)) << line << "\n" << run.out;
}

// Gtest appends this to the test name, so names like branchWrapsToZero appear in the run report.
std::string name(const ::testing::TestParamInfo<EdgeCase>& testInfo) { return testInfo.param.name; }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Loading, EdgeCases,
    ::testing::Values(
        EdgeCase{"eightKiBLoadsBelowTheTop", {"-c6803"}, std::vector<std::uint8_t>(0x2000, 0x01), "",
                 {"\t\t\t\t\torg\t$E000", "FFFF : 01 \t\t\" \"\t\tnop"}, {}, {"Source file length: 8192 bytes"}},
        EdgeCase{"orgFromTheSymbolFile", {"-c6803"}, {0x01}, "ORG 0x1234\n", {"\t\t\t\t\torg\t$1234"}, {}, {}},
        EdgeCase{"fullAddressSpaceLoadsAtZero", {"-c6803"}, std::vector<std::uint8_t>(0x10000, 0x01), "",
                 {"\t\t\t\t\torg\t$0000", "0000 : 01 \t\t\" \"\t\tnop"}, {}, {}},
        EdgeCase{"numbersInOctal", {"-c6803", "-o", "0100"}, {0x01}, "", {"\t\t\t\t\torg\t$0040"}, {}, {}}),
    name);
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Decoding6800, EdgeCases,
    ::testing::Values(
        EdgeCase{"branchWrapsToZero", {"-c6803", "-o0xFFFE"}, {0x20, 0x00}, "",
                 {"FFFE : 20 00 \t\t\"  \"\t\tbra\tL0000", "0000\t 04\tL0000"}, {}, {}},
        EdgeCase{"directOperandWithoutSymbol", {"-c6803", "-o0xC000"}, {0x96, 0x12}, "",
                 {"C000 : 96 12 \t\t\"  \"\t\tldaa\tX0012"}, {}, {}},
        EdgeCase{"directOperandWithSymbol", {"-c6803", "-o0xC000"}, {0x96, 0x12}, "symbol 0x12 P2DATA\n",
                 {"C000 : 96 12 \t\t\"  \"\t\tldaa\tP2DATA"}, {}, {}},
        EdgeCase{"immediateWordIsNeverASymbol", {"-c6803", "-o0xC000"}, {0xCE, 0xC0, 0x00}, "symbol 0xC000 here\n",
                 {"C000 : CE C0 00 \t\"   \"\t\tldx\t#$C000"}, {}, {}},
        EdgeCase{"extendedLoadLayout", {"-c6800", "-o0xC000"}, {0xB6, 0x41, 0x10}, "symbol 0x4110 value\n",
                 {"C000 : B6 41 10 \t\" A \"\t\tldaa\tvalue"}, {}, {}},
        EdgeCase{"indexedJumpComment", {"-c6801", "-o0xC000"}, {0x6E, 0x04}, "",
                 {"C000 : 6E 04 \t\t\"n \"\t\tjmp\t$04,x\t\t;INFO: index jump"}, {}, {}},
        EdgeCase{"brnOn6801", {"-c6801", "-o0xC000"}, {0x21, 0x10}, "", {"C000 : 21 10 \t\t\"! \"\t\tbrn\tLC012"},
                 {}, {}},
        EdgeCase{"noBrnOn6800", {"-c6800", "-o0xC000"}, {0x21, 0x10}, "", {"C000 : 21 \t\t\"!\"\t\tdb\t$21"}, {},
                 {}},
        EdgeCase{"cutInstructionAtTheEndIsData", {"-c6803", "-o0xC000"}, {0x01, 0xB6, 0x41}, "",
                 {"C001 : B6 \t\t\" \"\t\tdb\t$B6", "C002 : 41 \t\t\"A\"\t\tdb\t$41"}, {}, {}}),
    name);
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Threading, EdgeCases,
    ::testing::Values(
        EdgeCase{"brnAddsNoEntryPoint",
                 {"-c6801", "-o0xC000", "-t", "-e0xC000"},
                 {0x21, 0x01, 0x39, 0x01},
                 "",
                 {"C003 : 01 \t\t\" \"\t\tdb\t$01"},
                 {},
                 {"Total code bytes:\t3 (75%)", "Total unknown bytes:\t1 (25%)"}},
        EdgeCase{"invalidOpcodeOn6800",
                 {"-c6800", "-o0xC000", "-t", "-e0xC000"},
                 {0x01, 0x21, 0x01},
                 "",
                 {"C001 : 21 01 \t\t\"! \"\t\tdb\t$21, $01"},
                 {},
                 {"Invalid 1 byte instruction 21 at address C001", "Total code bytes:\t1 (33%)"}},
        EdgeCase{"entryOutsideTheFile", {"-c6803", "-o0xC000", "-t", "-e0x1000"}, {0x39}, "code 0xC000\n", {}, {},
                 {"Ignoring non-ROM code entry point 1000"}},
        EdgeCase{"callGoesOnAndCalleeIsFollowed",
                 {"-c6803", "-o0xC000", "-t", "-e0xC000"},
                 {0xBD, 0xC0, 0x04, 0x39, 0x39, 0xFF},
                 "",
                 {"C000 : BD C0 04 \t\"   \"\t\tjsr\tLC004", "C003 : 39 \t\t\"9\"\t\trts", "C004\t\t\t\tLC004:",
                  "C005 : FF \t\t\" \"\t\tdb\t$FF"},
                 {},
                 {"Total code bytes:\t5 (83%)"}},
        EdgeCase{"runningIntoDataIsPremature", {"-c6803", "-o0xC000", "-t", "-e0xC000"}, {0x01, 0x01, 0x41},
                 "byte 0xC002 flag\n", {}, {}, {"Premature end of thread at address C002"}},
        EdgeCase{"lastByteBeyondTheFileIsPremature", {"-c6803", "-o0xFFFE", "-t", "-e0xFFFE"}, {0x01, 0xB6}, "",
                 {}, {}, {"Premature end of thread at address FFFF"}},
        EdgeCase{"vectorWithOnlyAnAddress",
                 {"-c6803", "-o0xC000", "-t"},
                 {0x39, 0xC0, 0x00},
                 "vector 0xC001\n",
                 {"C000 : 39 \t\t\"9\"\t\trts", "C001 : C0 00 \t\t\"  \"\t\tdb\t$C0, $00"},
                 {},
                 {"Total unknown bytes:\t2 (67%)"}},
        EdgeCase{"secondEntryJoinsSilently",
                 {"-c6803", "-o0xC000", "-t"},
                 {0x01, 0x01, 0x39},
                 "code 0xC001\ncode 0xC000\n",
                 {},
                 {},
                 {"Total code bytes:\t3 (100%)"}},
        EdgeCase{"overlappingEntryBecomesData",
                 {"-c6803", "-o0xC000", "-t", "-e0xC000"},
                 {0x8C, 0x86, 0x01, 0x39},
                 "code 0xC001 inner\n",
                 {"C000 : 8C \t\t\" \"\t\tdb\t$8C", "C001\t\t\t\tinner:", "C001 : 86 01 \t\t\"  \"\t\tldaa\t#$01"},
                 {},
                 {}}),
    name);
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Layout, EdgeCases,
    ::testing::Values(
        EdgeCase{"separatorAfterReturnButNotBetweenTwo",
                 {"-c6803", "-o0xC000", "-a"},
                 {0x39, 0x39, 0x01},
                 "",
                 {";\n\trts\n\trts\n;\n\tnop"},
                 {},
                 {}},
        EdgeCase{"dataByteBeforeALabelStandsAlone",
                 {"-c6803", "-o0xC000", "-t", "-e0xC004"},
                 {0x41, 0x42, 0x43, 0x44, 0x39},
                 "symbol 0xC001 second\n",
                 {"C000 : 41 \t\t\"A\"\t\tdb\t$41", "C001 : 42 43 44 \t\"BCD\"\t\tdb\t$42, $43, $44"},
                 {},
                 {}},
        EdgeCase{"assemblerOutputHasNoColumnsNorSymbolTable",
                 {"-c6803", "-o0xC000", "-a"},
                 {0x20, 0xFE},
                 "",
                 {"LC000:", "\tbra\tLC000"},
                 {"Symbol table"},
                 {}},
        EdgeCase{"labelsInsideTablesStayDefined",
                 {"-c6803", "-o0xC000", "-a"},
                 {0xB6, 0xC0, 0x05, 0xFE, 0xC0, 0x09, 0x01, 0x02, 0x03, 0xC0, 0x00, 0xC0, 0x00},
                 "byte 0xC003 bytes 3\nword 0xC006 words 2\nsymbol 0xC008 second\n",
                 {"\tldaa\tXC005", "XC005:\n\tdc.b\t$09", "second:\n\tdc.w\t$03C0"},
                 {},
                 {}},
        EdgeCase{"wordRecordUsesSymbols",
                 {"-c6803", "-o0xC000"},
                 {0xC0, 0x00, 0x12, 0x34},
                 "word 0xC000 table 2\nsymbol 0xC000 self\n",
                 {"C000 : C0 00 \t\t\"  \"\t\tdw\ttable", "C002 : 12 34 \t\t\" 4\"\t\tdw\t$1234"},
                 {},
                 {}}),
    name);
// clang-format on

// Source forms an assembler gives the same bytes back for.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    AssemblerSource, EdgeCases,
    ::testing::Values(
        EdgeCase{"extendedBelow0100StaysExtended6803", {"-c6803", "-o0xC000", "-a"}, {0xB6, 0x00, 0x12, 0x96, 0x12}, "",
                 {"\tprocessor 6803", "X0012\tequ\t$0012", "\tldaa.w\tX0012", "\tldaa\tX0012"}, {}, {}},
        EdgeCase{"absoluteBelow0100StaysAbsolute6502", {"-c6502", "-o0xC000", "-a"},
                 {0xAD, 0x12, 0x00, 0xBD, 0x34, 0x00, 0xA5, 0x12}, "",
                 {"\tprocessor 6502", "\tlda.w\tX0012", "\tlda.w\tX0034,x", "\tlda\tX0012"}, {}, {}},
        EdgeCase{"longFormsAndListsOn6809", {"-c6809", "-o0xC000", "-a"},
                 {0xB6, 0x00, 0x12, 0x96, 0x12, 0xA6, 0xE8, 0xFD, 0x34, 0x16, 0xA6, 0x00}, "",
                 {"\tlda\t>X0012", "\tlda\t<X0012", "\tlda\t<-3,s", "\tpshs\tx,b,a",
                  "\tdb\t$A6, $00\t;INFO: lda 0,x"}, {}, {}},
        EdgeCase{"secondHlLoadAndWrappingBranchAsBytesZ80", {"-cZ80", "-o0", "-a"}, {0xED, 0x6B, 0x34, 0x12, 0x18, 0x80},
                 "", {"\tdb\t$ED, $6B, $34, $12\t;INFO: ld hl,($1234)", "\tdb\t$18, $80\t;INFO: jr LFF86",
                      "LFF86\tequ\t$FF86"}, {}, {}},
        EdgeCase{"stringsQuoteOnlyPlainCharacters", {"-cZ80", "-o0", "-a"}, {0x41, 0x22, 0x5C, 0x3B, 0x00, 0x42},
                 "string 0 text 6\nsymbol 5 last\n", {"text:\n\tdb\t\"A\",$22,$5C,\";\",$00\nlast:\n\tdb\t\"B\""}, {},
                 {}},
        EdgeCase{"oddNameInAWordSplitsIt", {"-c6803", "-o0xC000", "-a"}, {0x12, 0x34, 0x56, 0x78}, "word 0xC000 t 2\nsymbol 0xC003 odd\n",
                 {"t:\n\tdc.w\t$1234\n\tdc.b\t$56\nodd:\n\tdc.b\t$78"}, {}, {}},
        EdgeCase{"longStringKeepsItsTailInTheListing", {"-c6803", "-o0xC000"}, std::vector<std::uint8_t>(300, 0x41),
                 "string 0xC000 text 300\n",
                 {"C100 : 41 41 41 41 \t\"AAAA\"\t\tdb\t\"" + std::string(44, 'A') + "\""}, {}, {}}),
    name);
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Processor6502, EdgeCases,
    ::testing::Values(
        EdgeCase{"indirectJumpAcrossAPage",
                 {"-c6502", "-o0xC000"},
                 {0x6C, 0xFF, 0x12},
                 "",
                 {"C000 : 6C FF 12 \t\"l  \"\t\tjmp\t(X12FF)\t\t;INFO: indirect jump across page boundary"},
                 {},
                 {"Indirect jump across page boundary at C000"}},
        EdgeCase{"accumulatorAndIndexedForms",
                 {"-c6502", "-o0xC000", "-a"},
                 {0x0A, 0xB1, 0x12, 0xBE, 0x00, 0x40, 0x96, 0x80, 0xA1, 0x10},
                 "symbol 0x80 ptr\n",
                 {"\tasl", "\tlda\t(X0012),y", "\tldx\tX4000,y", "\tstx\tptr,y", "\tlda\t(X0010,x)"},
                 {},
                 {}},
        EdgeCase{"threadingThroughCallsAndAVector",
                 {"-c6502", "-o0xC000", "-t", "-e0xC000"},
                 {0x20, 0x08, 0xC0, 0x6C, 0x0B, 0xC0, 0x41, 0x42, 0xD0, 0xFE, 0x60, 0x0D, 0xC0, 0xEA, 0x60},
                 "",
                 {"C003 : 6C 0B C0 \t\"l  \"\t\tjmp\t(XC00B)", "C006 : 41 42 \t\t\"AB\"\t\tdb\t$41, $42",
                  "C00D\t\t\t\tLC00D:", "C00D : EA \t\t\" \"\t\tnop"},
                 {},
                 {"Total code bytes:\t11 (73%)", "Total data bytes:\t0 (0%)", "Total unknown bytes:\t4 (27%)"}},
        EdgeCase{"indirectJumpThroughAPointerOutside", {"-c6502", "-o0xC000", "-t", "-e0xC000"}, {0x6C, 0x00, 0x30},
                 "", {}, {}, {"Ignoring indirect jump outside ROM via 3000 at address C000"}}),
    name);
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ProcessorsZ80And8080, EdgeCases,
    ::testing::Values(
        EdgeCase{"indexBitFormThroughTheFourthByte", {"-cZ80", "-o0"}, {0xDD, 0xCB, 0x05, 0x06}, "",
                 {"0000 : DD CB 05 06 \t\"    \"\t\trlc\t(ix+$05)"}, {}, {}},
        EdgeCase{"displacementAndImmediate", {"-cZ80", "-o0", "-a"}, {0xFD, 0x36, 0xFE, 0x12, 0xFF, 0xE9},
                 "", {"\tld\t(iy-$02),$12", "\trst\t38H", "\tjp\t(hl)\t\t;INFO: index jump"}, {}, {}},
        EdgeCase{"memoryOperandsUseSymbols", {"-cZ80", "-o0", "-a"}, {0x3A, 0x00, 0x40, 0xED, 0x43, 0x00, 0x40},
                 "symbol 0x4000 flags\n", {"\tld\ta,(flags)", "\tld\t(flags),bc"}, {}, {}},
        EdgeCase{"threadingZ80",
                 {"-cZ80", "-o0", "-t", "-e0"},
                 {0xCD, 0x06, 0x00, 0xC3, 0x0A, 0x00, 0x3E, 0x01, 0xC9, 0xFF, 0x18, 0xFE},
                 "",
                 {"0003 : C3 0A 00 \t\"   \"\t\tjp\tL000A", "0009 : FF \t\t\" \"\t\tdb\t$FF"},
                 {},
                 {"Total code bytes:\t11 (91%)", "Total unknown bytes:\t1 (9%)"}},
        EdgeCase{"threading8080",
                 {"-c8080", "-o0", "-t", "-e0"},
                 {0xCD, 0x06, 0x00, 0xC3, 0x0A, 0x00, 0x3E, 0x01, 0xC9, 0xFF, 0xC3, 0x0A, 0x00, 0xC3, 0x00, 0x40},
                 "",
                 {"0000 : CD 06 00 \t\"   \"\t\tcall\tL0006", "0006 : 3E 01 \t\t\"> \"\t\tmvi\ta,$01"},
                 {},
                 {"Total code bytes:\t12 (75%)", "Total unknown bytes:\t4 (25%)"}},
        EdgeCase{"vectorTablesLowByteFirst",
                 {"-cZ80", "-o0", "-t"},
                 {0x04, 0x00, 0x05, 0x00, 0xC9, 0xC9},
                 "vectab 0 table 2\n",
                 {"0000 : 04 00 \t\t\"  \"\t\tdw\tL0004", "0002 : 05 00 \t\t\"  \"\t\tdw\tL0005",
                  "0004\t\t\t\tL0004:"},
                 {},
                 {"Total code bytes:\t2 (33%)", "Total data bytes:\t4 (66%)"}},
        EdgeCase{"jumpOutsideTheFile", {"-c8085", "-o0", "-t", "-e0"}, {0xC3, 0x00, 0x40}, "", {}, {},
                 {"Ignoring branch outside ROM to 4000 at address 0000"}},
        EdgeCase{"rimOnlyOn8085", {"-c8085", "-o0", "-a"}, {0x20, 0x30}, "", {"\trim", "\tsim"}, {}, {}},
        EdgeCase{"noRimOn8080", {"-c8080", "-o0", "-a"}, {0x20, 0x30}, "", {"\tdb\t$20", "\tdb\t$30"}, {}, {}}),
    name);
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Processor8048, EdgeCases,
    ::testing::Values(
        EdgeCase{"longJumpTakesItsPageFromTheOpcode", {"-c8048", "-o0x400"}, {0x24, 0x10}, "",
                 {"0400 : 24 10 \t\t\"$ \"\t\tjmp\tL0110"}, {}, {}},
        EdgeCase{"inPageJumpAndIndirectJump", {"-c8048", "-o0x2FE", "-a"}, {0xB3, 0xE9, 0x20}, "",
                 {"\tjmpp\t@a\t\t;INFO: indirect jump", "\tdjnz\tr1,L0320"}, {}, {}},
        EdgeCase{"threading8048",
                 {"-c8048", "-o0", "-t", "-e0"},
                 {0x14, 0x06, 0x04, 0x09, 0x01, 0x00, 0x23, 0x05, 0x83, 0x04, 0x09},
                 "",
                 {"0004 : 01 00 \t\t\"  \"\t\tdb\t$01, $00", "0006 : 23 05 \t\t\"# \"\t\tmov\ta,#$05"},
                 {},
                 {"Total code bytes:\t9 (81%)", "Total unknown bytes:\t2 (19%)"}}),
    name);
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Processor6809, EdgeCases,
    ::testing::Values(
        EdgeCase{"registerPairMustNameRegisters", {"-c6809", "-o0xC000"}, {0x1F, 0x67, 0x12}, "",
                 {"C000 : 1F \t\t\" \"\t\tdb\t$1F"}, {}, {}},
        EdgeCase{"invalidRegisterPairWhenThreading", {"-c6809", "-o0xC000", "-t", "-e0xC000"}, {0x1F, 0x67}, "", {},
                 {}, {"Invalid 2 byte instruction 1F 67 at address C000"}},
        EdgeCase{"pcRelativeShowsItsTarget", {"-c6809", "-o0xC000"}, {0xA6, 0x8C, 0x10}, "symbol 0xC013 table\n",
                 {"C000 : A6 8C 10 \t\"   \"\t\tldaa\t16,pc\t\t;(table)"}, {}, {}},
        EdgeCase{"postbyteForms",
                 {"-c6809", "-o0xC000", "-a"},
                 {0xA6, 0x84, 0xA6, 0x80, 0xA6, 0x81, 0xA6, 0x82, 0xA6, 0x83, 0xA6, 0xA5, 0xA6, 0xC6, 0xA6, 0xE8,
                  0xF0, 0xA6, 0x89, 0x12, 0x34, 0xA6, 0x8B, 0xA6, 0x91, 0xA6, 0x9F, 0x12, 0x34, 0xA6, 0x1F, 0xA6,
                  0x0F, 0xA6, 0x9D, 0x00, 0x10, 0xE7, 0x98, 0x05},
                 "",
                 {"\tlda\t,x", "\tlda\t,x+", "\tlda\t,x++", "\tlda\t,-x", "\tlda\t,--x", "\tlda\tb,y",
                  "\tlda\ta,u", "\tlda\t<-16,s", "\tlda\t>4660,x", "\tlda\td,x", "\tlda\t[,x++]",
                  "\tlda\t[X1234]", "\tlda\t-1,x", "\tlda\t15,x", "\tlda\t[>16,pc]\t;($C035)",
                  "\tstb\t[<5,x]"},
                 {},
                 {}},
        EdgeCase{"registerLists",
                 {"-c6809", "-o0xC000", "-a"},
                 {0x34, 0xFF, 0x35, 0xFF, 0x36, 0xFF, 0x37, 0x41, 0x1F, 0x89, 0x1E, 0x01, 0x34, 0x00},
                 "",
                 {"\tpshs\tpc,u,y,x,dp,b,a,cc", "\tpuls\tcc,a,b,dp,x,y,u,pc",
                  "\tpshu\tpc,s,y,x,dp,b,a,cc", "\tpulu\ts,cc", "\ttfr\ta,b", "\texg\td,x", "\tpshs"},
                 {},
                 {}},
        EdgeCase{"threading6809",
                 {"-c6809", "-o0xC000", "-t", "-e0xC000"},
                 {0x17, 0x00, 0x04, 0x16, 0x00, 0x05, 0x01, 0x86, 0x01, 0x39, 0x12, 0x20, 0xFE, 0x6E, 0x84},
                 "code 0xC00D\n",
                 {"C000 : 17 00 04 \t\"   \"\t\tlbsr\tLC007", "C003 : 16 00 05 \t\"   \"\t\tlbra\tLC00B",
                  "C006 : 01 \t\t\" \"\t\tdb\t$01"},
                 {},
                 {"Ignoring index branch opcode 6E at address C00D", "Total code bytes:\t13 (86%)",
                  "Total unknown bytes:\t2 (14%)"}}),
    name);
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Processor2650, EdgeCases,
    ::testing::Values(
        EdgeCase{"indirectBranchThroughAPointer",
                 {"-c2650", "-o0", "-t", "-e0"},
                 {0x1F, 0x80, 0x05, 0x00, 0x00, 0x00, 0x07, 0x07, 0x12, 0x17},
                 "",
                 {"0000 : 1F 80 05 \t\"   \"\t\tbcta,un\t*X0005\t\t;INFO: indirect jump", "0005\t\t\t\tX0005:",
                  "0005 : 00 07 \t\t\"  \"\t\tdw\tL0007", "0007\t\t\t\tL0007:",
                  "0007 : 07 12 \t\t\"  \"\t\tlodi,r3\t$12"},
                 {},
                 {"Total code bytes:\t6 (60%)", "Total data bytes:\t2 (20%)", "Total unknown bytes:\t2 (20%)"}},
        EdgeCase{"indexControl",
                 {"-c2650", "-o0x100", "-a"},
                 {0x0D, 0x20, 0x10, 0x0E, 0x40, 0x10, 0x0F, 0x60, 0x10, 0x0D, 0x00, 0x10, 0xCD, 0x80, 0x10},
                 "",
                 {"\tloda,r0\tX0010,r1,+", "\tloda,r0\tX0010,r2,-", "\tloda,r0\tX0010,r3", "\tloda,r1\tX0010",
                  "\tstra,r1\t*X0010"},
                 {},
                 {}},
        EdgeCase{"relativeStaysInItsPage", {"-c2650", "-o0x2000", "-a"}, {0x18, 0x7E, 0x08, 0xFC}, "",
                 {"\tbctr,eq\tL2000", "\tlodr,r0\t*L2000"}, {}, {}},
        EdgeCase{"zeroBranchIsRelativeToZero", {"-c2650", "-o0x1000", "-a"}, {0x9B, 0x7F, 0xBB, 0x10}, "",
                 {"\tzbrr\tL1FFF", "\tzbsr\tL0010"}, {}, {}},
        EdgeCase{"branchOutsideTheFile", {"-c2650", "-o0", "-t", "-e0"}, {0x1F, 0x12, 0x34}, "", {}, {},
                 {"Ignoring vector outside ROM at 1234,  PC 0000"}},
        EdgeCase{"indirectTargetOutsideTheFile", {"-c2650", "-o0", "-t", "-e0"}, {0x1F, 0x80, 0x03, 0x50, 0x00},
                 "", {}, {}, {"Ignoring branch indirect outside ROM to 5000 via address 0003"}}),
    name);
// clang-format on

TEST(ObjectFile, NameWithoutExtensionFallsBackToBin) {
  // Given only "prog", the run finds prog.bin and writes prog.lst. The listing header must still
  // record the name exactly as it was given.
  TempDirectory folder;
  folder.write("prog.bin", {0x39});
  const ProgramRun run = runOpsift(folder, {"-c6803", "prog"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(readFile(folder.file("prog.lst")).find(";\tFile:\tprog\n"), std::string::npos);
}

// The dot in the folder "v1.2" must not be taken as the start of an extension. Otherwise
// "v1.2/prog" would not resolve to prog.bin, and no listing would appear beside it.
TEST(ObjectFile, DotInAFolderNameIsNoExtension) {
  TempDirectory folder;
  std::filesystem::create_directory(folder.file("v1.2"));
  folder.write("v1.2/prog.bin", {0x39});
  const ProgramRun run = runOpsift(folder, {"-c6803", "v1.2/prog"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(folder.file("v1.2/prog.lst")));
}

// Builds a 512-byte image of 0xEA bytes, run at origin 0x1000. The pointer's low byte at offset
// 0xFF is 0x20. The byte at offset 0 is the opcode 0x6C itself, so the page-wrapped target is
// 0x6C20, which lies outside the file. Without the wrap, the high byte would come from offset
// 0x100, which holds 0x10, giving 0x1020 inside the file. The expected message therefore proves
// that the wrap is followed.
std::vector<std::uint8_t> pageWrappedJump() {
  // jmp ($10FF): the 6502 takes the low byte from $10FF and the high byte from $1000.
  std::vector<std::uint8_t> image(0x200, 0xEA);
  // The operand bytes 0xFF, 0x10 make the pointer address 0x10FF.
  image[0] = 0x6C, image[1] = 0xFF, image[2] = 0x10, image[0xFF] = 0x20, image[0x100] = 0x10;
  return image;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Mended, EdgeCases,
    ::testing::Values(
        EdgeCase{"unterminatedQuoteEndsAtTheLineEnd", {"-c6803", "-o0xC000"}, {0x20, 0xFE},
                 "symbol 0xC000 \"loop\n", {"C000\t\t\t\tloop:", "C000 : 20 FE \t\t\"  \"\t\tbra\tloop"}, {}, {}},
        EdgeCase{"longCommentStaysOneLine", {"-c6803", "-o0xC000"}, {0x01},
                 "; " + std::string(300, 'x') + " symbol 0xC000 tail\nsymbol 0xC000 start\n",
                 {"C000\t\t\t\tstart:"}, {"C000\t\t\t\ttail:"}, {}},
        // fgets stops at a NUL byte's line as at any other: the line starts empty.
        EdgeCase{"nulBytesInTheSymbolFile", {"-c6803", "-o0xC000"}, {0x01},
                 std::string("\0\0symbol 0xC000 x\n\0\nsymbol 0xC000 start\n", 40), {"C000\t\t\t\tstart:"}, {}, {}},
        EdgeCase{"pointerLabelKeepsCode2650", {"-c2650", "-o0"}, {0x0C, 0x80, 0x04, 0xC0, 0x1F, 0x00, 0x00}, "",
                 {"0004 : 1F 00 00 \t\"   \"\t\tbcta,un\tL0000"}, {}, {}},
        EdgeCase{"indirectJumpReadsItsPage6502", {"-c6502", "-o0x1000", "-t", "-e0x1000"}, pageWrappedJump(), "",
                 {}, {}, {"Ignoring branch outside ROM to 6C20 from vector at 10FF"}},
        EdgeCase{"threadRunsOffTheTop", {"-c6803", "-o0xFFFE", "-t", "-e0xFFFE"}, {0x01, 0x01}, "",
                 {}, {}, {"Premature end of thread: code runs past address FFFF"}}),
    name);
// clang-format on

TEST(FilesMended, AnInputNamedLikeItsOutputIsNeverReplaced) {
  // Checks both output kinds: the listing, and the -a assembler source. In each, the input already
  // carries the output's own name.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-c6803", "dump.lst"}, std::vector<std::string>{"-a", "-c6803", "dump.asm"}}) {
    TempDirectory folder;
    // The input is the last argument, so args.back() is both the file written here and the name
    // expected in the error.
    const std::string input = folder.write(args.back(), {0x01, 0x02});
    const ProgramRun run = runOpsift(folder, args);
    EXPECT_EQ(run.err, "ERROR - the output file \"" + args.back() + "\" is the input file\n");
    EXPECT_EQ(run.status, 1);
    // The input must keep its exact two bytes after the refused run.
    EXPECT_EQ(readFile(input), std::string("\x01\x02"));
  }
}

// The listing is written beside its place and moved there at the end: a run that fails
// keeps the last good listing and leaves nothing else behind.
TEST(FilesMended, AFailedRunKeepsThePreviousListing) {
  // Two runs fail in turn: one on an ORG of 4294967295, far above any 16-bit address, and one on a
  // missing -c. The earlier listing must survive both, and no temporary file may stay. A third,
  // good run must then replace the listing.
  TempDirectory folder;
  folder.write("p.bin", {0x01});
  folder.writeText("p.lst", "the last good listing");
  folder.writeText("p.sym", "org 4294967295\n");
  ProgramRun run = runOpsift(folder, {"-c6803", "p.bin"});
  EXPECT_EQ(run.err, "ERROR - invalid ORG value\n");
  // Removing p.sym makes the second failure come from the missing CPU option, not from the symbol
  // file again.
  std::filesystem::remove(folder.file("p.sym"));
  run = runOpsift(folder, {"p.bin"});
  EXPECT_EQ(run.err, "ERROR - must specify CPU type\n");
  EXPECT_EQ(readFile(folder.file("p.lst")), "the last good listing");
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
  // The two entries are p.bin and the old p.lst, so the failed runs left no temporary file behind.
  EXPECT_EQ(entries, 2);
  run = runOpsift(folder, {"-c6803", "-o0xC000", "p.bin"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(readFile(folder.file("p.lst")).find("C000 : 01"), std::string::npos);
  // As a plainly created file: the temporary file's private mode does not stay.
  EXPECT_EQ(std::filesystem::status(folder.file("p.lst")).permissions(),
            std::filesystem::status(folder.file("p.bin")).permissions());
}

// A folder named d.bin is refused and gives no listing. Then, with a real file, two options that
// cannot act still let the run succeed, each with its own warning.
TEST(FilesMended, AFolderIsNoInputAndIdleOptionsAreNamed) {
  TempDirectory folder;
  std::filesystem::create_directory(folder.file("d.bin"));
  ProgramRun run = runOpsift(folder, {"-c6803", "d.bin"});
  EXPECT_EQ(run.err, "ERROR - \"d.bin\" is not a file\n");
  EXPECT_FALSE(std::filesystem::exists(folder.file("d.lst")));
  folder.write("p.bin", {0x01});
  // A one-byte file at 0xFFFF ends at 0xFFFF, which triggers the origin warning, and -e without -t
  // triggers the other. The whole of stderr is compared, so their order matters too.
  run = runOpsift(folder, {"-c6803", "-e0x10", "-o0xFFFF", "p.bin"});
  EXPECT_EQ(run.err,
            "WARNING - -e has no effect without -t\n"
            "WARNING - origin 0xFFFF is taken as none: the file ends at 0xFFFF\n");
  // Warnings alone leave the exit status at 0.
  EXPECT_EQ(run.status, 0);
}

// The CPU name matches without regard to case. Both spellings must give identical standard output,
// including the full processor name.
TEST(CommandLine, ProcessorNamesIgnoreCase) {
  TempDirectory folder;
  folder.write("p.bin", {0x00});
  const ProgramRun lower = runOpsift(folder, {"-cz80", "p.bin"});
  const ProgramRun upper = runOpsift(folder, {"-cZ80", "p.bin"});
  EXPECT_EQ(lower.status, 0) << lower.err;
  EXPECT_EQ(lower.out, upper.out);
  EXPECT_NE(lower.out.find("CPU: Zilog Z80\n"), std::string::npos) << lower.out;
}

// The -v and -l options need no object file and exit with status 0.
TEST(CommandLine, VersionAndListExitCleanly) {
  TempDirectory folder;
  const ProgramRun version = runOpsift(folder, {"-v"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out,
            "\nOpsift object code disassembler\n==============================\n\n"
            "Part of the Quillon suite for the MC-10 and Alice\nVersion 1.20 (Apr  2 1998)\n\n");
  const ProgramRun list = runOpsift(folder, {"-l"});
  EXPECT_EQ(list.status, 0);
  // The -l output begins with the same banner as -v, so that prefix is cut off before the table is
  // compared. In the table, 6802 and 6808 share the 6800 family row, and the Intel and Zilog rows
  // use two tabs to keep the columns aligned.
  EXPECT_EQ(list.out.substr(version.out.size()),
            "CPU\tManufacturer\tProcessor family\n---\t------------\t----------------\n"
            "2650\tSignetics\t2650\n6502\tMOS Technology\t6502\n6800\tMotorola\t6800/6802/6808\n"
            "6801\tMotorola\t6801/6803\n6802\tMotorola\t6800/6802/6808\n6803\tMotorola\t6801/6803\n"
            "6808\tMotorola\t6800/6802/6808\n6809\tMotorola\t6809\n8048\tIntel\t\tMCS-48\n"
            "8080\tIntel\t\t8080\n8085\tIntel\t\t8085\nZ80\tZilog\t\tZ80\n");
}

}  // namespace
}  // namespace opsift::testing
