// The floating-point package of the BASIC (fp.asm, fpfunc.asm) run in RAM through the
// harness program fpharness: numbers go in through fin or packed bytes, come out through
// fstore and fout, and are checked against our own arithmetic and against what the
// machine printed for the same operands.

#include "cpu/CpuRig.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quillon {
namespace {

using Packed = std::array<std::uint8_t, 5>;

// The FloatRig constructor copies fpharness.bin here byte for byte.
constexpr std::uint16_t harnessStart = 0x5000;
// Every packed load and store goes through these five bytes, so each setFac, setArg or fac call
// overwrites what was left there.
constexpr std::uint16_t scratch = 0x6000;  // packed operands and results
constexpr std::uint16_t textAt = 0x6100;   // fin's text
// The two-byte pointer that fin reads its text through. number() sets it to textAt, and textStop()
// reads it back.
constexpr std::uint16_t txtptr = 0x80;
// fout leaves its text here, ended by a zero byte. print() checks that X points here after fout.
constexpr std::uint16_t fbuffr = 0x4330;
// call() resets SP to this each time, so nothing on the stack survives from one call to the next.
constexpr std::uint16_t stackTop = 0x7F00;

// Joins the compile-time QUILLON_PROGRAM_DIR with the name and extension, e.g. fpharness and .bin.
std::string programPath(const std::string& name, const char* extension) {
    return std::string(QUILLON_PROGRAM_DIR) + "/" + name + extension;
}

// dasm's symbol file: one "name  hex-value  flags" a line.
std::map<std::string, std::uint16_t> readSymbols(const std::string& path) {
    // Lines without two fields are skipped, and a value that is not hex throws inside stoul and is
    // skipped as well. A later line with the same name overwrites the earlier one, and values are
    // cut to 16 bits. A file that cannot be opened gives an empty map, so each address() lookup
    // then fails.
    std::map<std::string, std::uint16_t> symbols;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, value;
        if (!(fields >> name >> value)) continue;
        try {
            symbols[name] = static_cast<std::uint16_t>(std::stoul(value, nullptr, 16));
        } catch (const std::exception&) {
        }
    }
    return symbols;
}

struct FloatRig : testsupport::CpuRig {
    // This initializer fills the map before the constructor body runs, so symbol addresses are
    // ready as soon as the rig exists.
    std::map<std::string, std::uint16_t> symbols = readSymbols(programPath("fpharness", ".sym"));

    FloatRig() {
        // The whole binary is read. An empty read is reported, but the rig is still built with
        // nothing at harnessStart.
        std::ifstream in(programPath("fpharness", ".bin"), std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_FALSE(bytes.empty());
        for (std::size_t i = 0; i < bytes.size(); ++i)
            mem(static_cast<std::uint16_t>(harnessStart + i)) = static_cast<std::uint8_t>(bytes[i]);
    }

    // A missing name fails the current test and yields 0, so the test carries on instead of
    // throwing.
    std::uint16_t address(const std::string& name) {
        const auto found = symbols.find(name);
        EXPECT_NE(found, symbols.end()) << name;
        return found == symbols.end() ? 0 : found->second;
    }

    // Calls a routine with X set; returns the error number when it ended at `error`.
    std::optional<int> call(const std::string& name, std::uint16_t x = 0, std::uint16_t d = 0) {
        // done and error are labels in the harness, and the run ends as soon as PC reaches either
        // one.
        const std::uint16_t done = address("done");
        const std::uint16_t error = address("error");
        // The word at SP-1 and SP is set to done and SP drops by two, as a subroutine call would
        // leave it. The routine's final return then pulls done, and the loop sees PC arrive there.
        cpu.sp = stackTop;
        setWord(static_cast<std::uint16_t>(cpu.sp - 1), done);
        cpu.sp = static_cast<std::uint16_t>(cpu.sp - 2);
        cpu.x = x;
        cpu.d = d;
        cpu.pc = address(name);
        // Runs up to two million instructions. Reaching error returns B as the error number,
        // reaching done returns no value, and running out adds a failure and returns -1.
        for (int steps = 0; steps < 2'000'000; ++steps) {
            if (cpu.pc == done) return std::nullopt;
            if (cpu.pc == error) return cpu.b();
            step();
        }
        ADD_FAILURE() << name << " did not return";
        return -1;
    }

    void put(std::uint16_t at, const Packed& value) {
        for (std::size_t i = 0; i < value.size(); ++i) mem(static_cast<std::uint16_t>(at + i)) = value[i];
    }

    // The packed value goes to scratch, and fload copies it into FAC with X pointing at it.
    void setFac(const Packed& value) {
        put(scratch, value);
        call("fload", scratch);
    }

    void setArg(const Packed& value) {
        put(scratch, value);
        call("aload", scratch);
    }

    // fstore writes FAC to scratch, and those five bytes are returned.
    Packed fac() {
        call("fstore", scratch);
        Packed value;
        for (std::size_t i = 0; i < value.size(); ++i) value[i] = mem(static_cast<std::uint16_t>(scratch + i));
        return value;
    }

    // fin on `text`; the result and where TXTPTR stopped.
    Packed number(const std::string& text, std::optional<int>* error = nullptr) {
        // The text gets a zero byte after it as terminator, so "12" becomes '1','2',0 at textAt.
        for (std::size_t i = 0; i <= text.size(); ++i)
            mem(static_cast<std::uint16_t>(textAt + i)) = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
        setWord(txtptr, textAt);
        // tfin runs with X and D zero. Its failure goes back through error when one is given;
        // otherwise a failure fails the test. FAC is returned either way.
        const auto failed = call("tfin");
        if (error) *error = failed;
        EXPECT_TRUE(error || !failed) << text;
        return fac();
    }

    // The offset from textAt where fin left TXTPTR: for "12:" it is 2, on the colon.
    std::uint16_t textStop() { return static_cast<std::uint16_t>(word(txtptr) - textAt); }

    std::string print(const Packed& value) {
        setFac(value);
        // fout works on the FAC just loaded. The loop reads up to the zero byte but stops at 20
        // characters.
        call("fout");
        EXPECT_EQ(cpu.x, fbuffr);
        std::string text;
        for (std::uint16_t at = fbuffr; mem(at) != 0 && text.size() < 20; ++at) text += static_cast<char>(mem(at));
        return text;
    }

    // ARG op FAC, packed in and out; the error number when it failed.
    Packed apply(const std::string& routine, const Packed& arg, const Packed& facValue,
                 std::optional<int>* error = nullptr) {
        // ARG is loaded before FAC, and both go through scratch, so FAC's bytes are put there only
        // after aload has taken ARG's. The routine then computes ARG op FAC, so fsub of one and
        // three gives -2.
        setArg(arg);
        put(scratch, facValue);
        call("fload", scratch);
        const auto failed = call(routine);
        if (error) *error = failed;
        EXPECT_TRUE(error || !failed) << routine;
        return fac();
    }

    // One-operand form: the routine works on FAC alone, as fint, fabs or fsin do.
    Packed apply(const std::string& routine, const Packed& value, std::optional<int>* error = nullptr) {
        setFac(value);
        const auto failed = call(routine);
        if (error) *error = failed;
        EXPECT_TRUE(error || !failed) << routine;
        return fac();
    }
};

// A few exact packings (values with short binary forms).
constexpr Packed zero{0, 0, 0, 0, 0};
// The first byte is the exponent, biased by 0x80, and the mantissa is a fraction .1xxx whose
// leading 1 is implied; the top bit of the second byte is the sign. So one is .5 x 2^1, three is
// binary .11 (.75) x 2^2, and ten is .101 (.625) x 2^4. A zero exponent means zero.
constexpr Packed one{0x81, 0x00, 0, 0, 0};
constexpr Packed minusOne{0x81, 0x80, 0, 0, 0};
constexpr Packed two{0x82, 0x00, 0, 0, 0};
constexpr Packed three{0x82, 0x40, 0, 0, 0};
constexpr Packed half{0x80, 0x00, 0, 0, 0};
constexpr Packed ten{0x84, 0x20, 0, 0, 0};

// Two hex digits and a space for each byte, so a failed comparison shows the bytes themselves.
std::string hex(const Packed& value) {
    std::string text;
    char part[4];
    for (std::uint8_t byte : value) {
        std::snprintf(part, sizeof part, "%02X ", byte);
        text += part;
    }
    return text;
}

TEST(Float, PackedNumbersLoadAndStoreUnchanged) {
    FloatRig rig;
    // Besides the named values, these are the largest number and a negative number with the
    // smallest exponent and its lowest mantissa bit set.
    for (const Packed& value : {zero, one, minusOne, half, ten, Packed{0xFF, 0x7F, 0xFF, 0xFF, 0xFF},
                                Packed{0x01, 0x80, 0x00, 0x00, 0x01}, Packed{0x98, 0x12, 0x34, 0x56, 0x78}}) {
        rig.setFac(value);
        EXPECT_EQ(hex(rig.fac()), hex(value));
        // This checks aload too: ARG minus a zeroed FAC must come out as the value stored.
        rig.setArg(value);
        rig.call("fzero");
        rig.call("fsub");  // 0 - ... : ARG - FAC with FAC = 0 gives ARG
        EXPECT_EQ(hex(rig.fac()), hex(value));
    }
}

struct ArithCase {
    const char* routine;
    Packed arg, fac, result;
};

TEST(Float, ExactArithmeticSignsAndZero) {
    FloatRig rig;
    // In the same packing four is .5 x 2^3 and six is .75 x 2^3. Setting the top bit of the second
    // byte negates them.
    const Packed four{0x83, 0x00, 0, 0, 0};
    const Packed six{0x83, 0x40, 0, 0, 0};
    const Packed minusSix{0x83, 0xC0, 0, 0, 0};
    const Packed minusTwo{0x82, 0x80, 0, 0, 0};
    const Packed oneAndHalf{0x81, 0x40, 0, 0, 0};
    const ArithCase cases[] = {
        {"fadd", one, one, two},
        {"fadd", one, minusOne, zero},
        {"fadd", zero, three, three},
        {"fadd", three, zero, three},
        {"fadd", minusOne, minusOne, minusTwo},
        {"fadd", one, half, oneAndHalf},
        {"fsub", one, three, minusTwo},
        {"fsub", three, one, two},
        {"fsub", three, three, zero},
        {"fmul", two, three, six},
        {"fmul", minusTwo, three, minusSix},
        {"fmul", zero, three, zero},
        {"fmul", three, zero, zero},
        {"fmul", two, two, four},
        {"fdiv", six, three, two},
        {"fdiv", minusSix, minusTwo, three},
        {"fdiv", three, two, oneAndHalf},
        {"fdiv", zero, three, zero},
        {"fdiv", one, two, half},
    };
    // Each case runs ARG routine FAC, and the failure message shows both packed operands.
    for (const ArithCase& c : cases)
        EXPECT_EQ(hex(rig.apply(c.routine, c.arg, c.fac)), hex(c.result))
            << c.routine << " " << hex(c.arg) << "/ " << hex(c.fac);
}

TEST(Float, RoundingToThirtyTwoBits) {
    FloatRig rig;
    // 1/3 = .0101...: the 33rd bit is 1, so the last mantissa byte rounds up.
    EXPECT_EQ(hex(rig.apply("fdiv", one, three)), hex(Packed{0x7F, 0x2A, 0xAA, 0xAA, 0xAB}));
    // 2/3 has the same mantissa as 1/3, with the exponent one higher.
    EXPECT_EQ(hex(rig.apply("fdiv", two, three)), hex(Packed{0x80, 0x2A, 0xAA, 0xAA, 0xAB}));
    // 1/10 repeats 1100 in binary, so the dropped bits round the last byte up from CC to CD.
    EXPECT_EQ(hex(rig.apply("fdiv", one, ten)), hex(Packed{0x7D, 0x4C, 0xCC, 0xCC, 0xCD}));
    // 1 + 2^-32 is half an ulp: rounds up; all ones plus an ulp carries into the exponent.
    EXPECT_EQ(hex(rig.apply("fadd", one, Packed{0x61, 0x00, 0, 0, 0})), hex(Packed{0x81, 0x00, 0, 0, 1}));
    // The addend has exponent 0x61, which is 0x80 - 31, so it is .5 x 2^-31 = 2^-32. With the
    // mantissa all ones, adding it carries up to exactly 2, exponent 0x82.
    EXPECT_EQ(hex(rig.apply("fadd", Packed{0x81, 0x7F, 0xFF, 0xFF, 0xFF}, Packed{0x61, 0x00, 0, 0, 0})),
              hex(Packed{0x82, 0x00, 0, 0, 0}));
    // Far below the last bit: no effect.
    EXPECT_EQ(hex(rig.apply("fadd", one, Packed{0x50, 0x00, 0, 0, 0})), hex(one));
    // Products keep 40 bits before rounding: (1+2^-31)^2 = 1 + 2^-30 + 2^-62.
    const Packed justOver{0x81, 0x00, 0, 0, 1};
    EXPECT_EQ(hex(rig.apply("fmul", justOver, justOver)), hex(Packed{0x81, 0x00, 0, 0, 2}));
}

TEST(Float, OverflowUnderflowAndDivideByZero) {
    FloatRig rig;
    // biggest has an all-ones mantissa at exponent 0xFF. smallest is .5 x 2^-127 at exponent 0x01.
    const Packed biggest{0xFF, 0x7F, 0xFF, 0xFF, 0xFF};
    const Packed smallest{0x01, 0x00, 0, 0, 0};
    std::optional<int> error;
    // A result past biggest stops with error 10, whether it comes from a product, a sum or
    // dividing by one half.
    rig.apply("fmul", biggest, two, &error);
    EXPECT_EQ(error, 10);
    rig.apply("fadd", biggest, biggest, &error);
    EXPECT_EQ(error, 10);
    rig.apply("fdiv", biggest, half, &error);
    EXPECT_EQ(error, 10);
    rig.apply("fdiv", one, zero, &error);
    // Division by zero is error 20.
    EXPECT_EQ(error, 20);
    // A result below smallest becomes zero with no error.
    EXPECT_EQ(hex(rig.apply("fmul", smallest, half, &error)), hex(zero));
    EXPECT_FALSE(error);
    EXPECT_EQ(hex(rig.apply("fdiv", smallest, ten, &error)), hex(zero));
    EXPECT_FALSE(error);
}

TEST(Float, CompareGivesTheSignOfArgMinusFac) {
    FloatRig rig;
    const Packed minusHalf{0x80, 0x80, 0, 0, 0};
    struct Case {
        Packed arg, fac;
        std::uint8_t b;
    };
    // B is 0 when the two are equal, 1 when ARG is larger and 0xFF when FAC is larger. Signs count
    // before magnitudes, so minusOne is below zero. The last case differs only in the lowest
    // mantissa bit.
    const Case cases[] = {{one, one, 0},
                          {zero, zero, 0},
                          {one, two, 0xFF},
                          {two, one, 1},
                          {minusOne, one, 0xFF},
                          {one, minusOne, 1},
                          {zero, one, 0xFF},
                          {zero, minusOne, 1},
                          {minusOne, zero, 0xFF},
                          {half, zero, 1},
                          {minusOne, minusHalf, 0xFF},
                          {minusHalf, minusOne, 1},
                          {Packed{0x81, 0, 0, 0, 2}, Packed{0x81, 0, 0, 0, 1}, 1}};
    for (const Case& c : cases) {
        rig.setArg(c.arg);
        rig.setFac(c.fac);
        rig.call("fcmpa");
        EXPECT_EQ(rig.cpu.b(), c.b) << hex(c.arg) << "vs " << hex(c.fac);
        // fcmpa must leave FAC as it was loaded.
        EXPECT_EQ(hex(rig.fac()), hex(c.fac));
    }
}

TEST(Float, ConversionsToAndFromIntegers) {
    FloatRig rig;
    struct Give {
        const char* routine;
        std::uint16_t d;
        const char* printed;
    };
    // givd takes D as signed, so 0x8000 prints -32768. givu takes it as unsigned, so 0xFFFF prints
    // 65535. givb takes only B, so 0x12FF gives 255.
    for (const Give& g : {Give{"givd", 0x7FFF, " 32767"}, Give{"givd", 0x8000, "-32768"}, Give{"givd", 0xFFFF, "-1"},
                          Give{"givd", 0, " 0"}, Give{"givu", 0xFFFF, " 65535"}, Give{"givb", 0x12FF, " 255"}}) {
        rig.call(g.routine, 0, g.d);
        rig.call("fout");
        std::string text;
        // Unlike print(), this reads fbuffr up to the zero byte with no length cap.
        for (std::uint16_t at = fbuffr; rig.mem(at); ++at) text += static_cast<char>(rig.mem(at));
        EXPECT_EQ(text, g.printed) << g.routine;
    }
    struct Fix {
        const char* routine;
        const char* text;
        std::optional<int> d;  // nothing: ?FC ERROR
    };
    // Results are checked in D, or in B for fixb. fixd rounds down rather than toward zero: 2.9
    // gives 2 and -2.1 gives 0xFFFD, which is -3. Values out of a routine's range give error 8,
    // such as 32768 for fixd, -1 for fixu and 256 for fixb.
    const Fix fixes[] = {
        {"fixd", "32767", 32767}, {"fixd", "-32768", 0x8000}, {"fixd", "32768", {}},    {"fixd", "-32769", {}},
        {"fixd", "-1", 0xFFFF},   {"fixd", "2.9", 2},         {"fixd", "-2.1", 0xFFFD}, {"fixu", "65535", 65535},
        {"fixu", "65536", {}},    {"fixu", "-1", {}},         {"fixu", ".5", 0},        {"fixb", "255", 255},
        {"fixb", "256", {}},      {"fixb", "0", 0},           {"fixd", "1E10", {}},
    };
    for (const Fix& f : fixes) {
        // number() leaves the parsed value in FAC, where the fix routine takes it.
        rig.number(f.text);
        const auto error = rig.call(f.routine);
        if (f.d) {
            EXPECT_FALSE(error) << f.routine << " " << f.text;
            if (std::string(f.routine) == "fixb") EXPECT_EQ(rig.cpu.b(), *f.d) << f.text;
            else EXPECT_EQ(rig.cpu.d, *f.d) << f.routine << " " << f.text;
        } else {
            EXPECT_EQ(error, 8) << f.routine << " " << f.text;
        }
    }
}

TEST(Float, FinStopsAfterTheNumberAndTakesTokenSigns) {
    FloatRig rig;
    struct Case {
        std::string text;
        const char* printed;
        std::uint16_t stop;
    };
    // stop is TXTPTR's offset after fin. Spaces inside a number are skipped, so "1 2 3X" is 123
    // and stops at 5 on the X, and "1.5.5" stops at 3 on its second point. The expected values
    // show \xA8 read as a minus and \xA7 as a plus, both in front and after E: 25E\xA8 1 gives
    // 2.5. Exponents too small give 0 without error.
    const Case cases[] = {
        {"12:", " 12", 2},
        {"1 2 3X", " 123", 5},
        {"-7", "-7", 2},
        {"\xA8"
         "7",
         "-7", 2},
        {"+.5", " .5", 3},
        {"1.5.5", " 1.5", 3},
        {"2E3", " 2000", 3},
        {"2E+3", " 2000", 4},
        {"25E\xA8"
         "1",
         " 2.5", 5},
        {"25E\xA7"
         "1",
         " 250", 5},
        {"1E 2", " 100", 4},
        {".", " 0", 1},
        {"0E99", " 0", 4},
        {"1E-99", " 0", 5},
    };
    for (const Case& c : cases) {
        // fin runs again before textStop, so the pointer read is the one fin left, with nothing
        // else run in between.
        EXPECT_EQ(rig.print(rig.number(c.text)), c.printed) << c.text;
        rig.number(c.text);
        EXPECT_EQ(rig.textStop(), c.stop) << c.text;
    }
    std::optional<int> error;
    // An exponent past the range, as in 1E39, stops with error 10.
    rig.number("1E39", &error);
    EXPECT_EQ(error, 10);
}

// Numbers the machine printed from their literals (print_integers, print_big,
// print_small, print_exact): fin then fout give the same text.
TEST(Float, LiteralsPrintAsTheMachinePrintedThem) {
    FloatRig rig;
    // fout prints a space for a positive sign and at most nine significant digits. 999999999 stays
    // whole, but 1000000000 becomes 1E+09 and 1234567890 rounds to 1.23456789E+09. Below .01 it
    // switches to exponent form: .01 stays, while .001 gives 1E-03. -0 prints as 0.
    const std::pair<const char*, const char*> cases[] = {
        {"0", " 0"},
        {"1", " 1"},
        {"-1", "-1"},
        {"10", " 10"},
        {"-10", "-10"},
        {"255", " 255"},
        {"256", " 256"},
        {"32767", " 32767"},
        {"-32768", "-32768"},
        {"65535", " 65535"},
        {"65536", " 65536"},
        {"99999", " 99999"},
        {"-99999", "-99999"},
        {"123456789", " 123456789"},
        {"999999999", " 999999999"},
        {"1000000000", " 1E+09"},
        {"1234567890", " 1.23456789E+09"},
        {"-987654321", "-987654321"},
        {"1E9", " 1E+09"},
        {"1E10", " 1E+10"},
        {"1E15", " 1E+15"},
        {"1E37", " 1E+37"},
        {"1.7E38", " 1.7E+38"},
        {"-2E20", "-2E+20"},
        {"12345678912", " 1.23456789E+10"},
        {".5", " .5"},
        {"-.5", "-.5"},
        {".25", " .25"},
        {".1", " .1"},
        {".01", " .01"},
        {".001", " 1E-03"},
        {"1E-3", " 1E-03"},
        {"1E-4", " 1E-04"},
        {"1E-5", " 1E-05"},
        {"1E-9", " 1E-09"},
        {"1E-10", " 1E-10"},
        {"1E-20", " 1E-20"},
        {"1E-38", " 1E-38"},
        {"3E-39", " 3.00000001E-39"},
        {"16777216", " 16777216"},
        {"16777217", " 16777217"},
        {"1.5E5", " 150000"},
        {"123.456", " 123.456"},
        {"-0", " 0"},
    };
    for (const auto& [text, printed] : cases) EXPECT_EQ(rig.print(rig.number(text)), printed) << text;
}

// Digits past the ten or so the whole number holds: the first one rounds, the rest only
// count their places.
TEST(Float, LongLiteralsRoundByTheirFirstDroppedDigit) {
    FloatRig rig;
    // 9999999999.9 rounds up to 1E+10, and 123456789012E-3 keeps its nine leading digits,
    // 123456789.
    const std::pair<const char*, const char*> cases[] = {
        {"9999999999.9", " 1E+10"},           {"99999999999", " 1E+11"},        {"1234567890123", " 1.23456789E+12"},
        {"2.718281828459045", " 2.71828183"}, {".333333333333", " .333333333"}, {"123456789012E-3", " 123456789"},
    };
    for (const auto& [text, printed] : cases) EXPECT_EQ(rig.print(rig.number(text)), printed) << text;
}

struct Expression {
    const char* left;
    const char* routine;
    const char* right;
    const char* printed;
};

// Operations the machine printed (print_fractions, print_roundoff, arith_precedence):
// the operands through fin, the result through fout.
TEST(Float, OperationsPrintAsTheMachinePrintedThem) {
    FloatRig rig;
    const Expression cases[] = {
        {"1", "fdiv", "3", " .333333333"},  {"2", "fdiv", "3", " .666666667"},
        {"1", "fdiv", "7", " .142857143"},  {"22", "fdiv", "7", " 3.14285714"},
        {"1", "fdiv", "9", " .111111111"},  {"10", "fdiv", "3", " 3.33333333"},
        {"-1", "fdiv", "3", "-.333333333"}, {"1", "fdiv", "1024", " 9.765625E-04"},
        {"1", "fdiv", "1000", " 1E-03"},    {"5", "fdiv", "4", " 1.25"},
        {".1", "fadd", ".2", " .3"},        {"100", "fmul", "1.1", " 110"},
        {"1E9", "fadd", "1", " 1E+09"},     {"1", "fsub", "1E-9", " .999999999"},
        {"7", "fdiv", "7", " 1"},           {".3", "fsub", ".1", " .2"},
        {"3", "fmul", ".1", " .3"},         {"1E8", "fmul", "1.1", " 110000000"},
        {"10", "fdiv", "4", " 2.5"},        {"-3", "fmul", "-3", " 9"},
        {"2", "fmul", "-3", "-6"},          {"1", "fadd", "-1", " 0"},
        {"0", "fmul", "-1", " 0"},
    };
    for (const Expression& e : cases) {
        // Both operands are parsed before the operation. Each Packed is returned by value, so the
        // second parse through scratch leaves the first untouched.
        const Packed left = rig.number(e.left);
        const Packed right = rig.number(e.right);
        EXPECT_EQ(rig.print(rig.apply(e.routine, left, right)), e.printed)
            << e.left << " " << e.routine << " " << e.right;
    }
    // Two steps: the first result stored, as a variable or the stack holds it.
    const Packed third = rig.apply("fdiv", rig.number("1"), rig.number("3"));
    EXPECT_EQ(rig.print(rig.apply("fmul", third, rig.number("3"))), " 1");
    const Packed twoThirds = rig.apply("fdiv", rig.number("2"), rig.number("3"));
    EXPECT_EQ(rig.print(rig.apply("fsub", twoThirds, third)), " .333333333");
}

TEST(Float, IntAbsSgnAsRecorded) {
    FloatRig rig;
    // fint rounds down: -3.7 gives -4 and -.5 gives -1, while 123456.75 gives 123456.
    const std::pair<const char*, const char*> ints[] = {{"3.7", " 3"},
                                                        {"-3.7", "-4"},
                                                        {"-3", "-3"},
                                                        {"0", " 0"},
                                                        {".999999999", " 0"},
                                                        {"-.5", "-1"},
                                                        {"1000000000.5", " 1E+09"},
                                                        {"-65536.25", "-65537"},
                                                        {"123456.75", " 123456"}};
    for (const auto& [text, printed] : ints) EXPECT_EQ(rig.print(rig.apply("fint", rig.number(text))), printed) << text;
    EXPECT_EQ(rig.print(rig.apply("fabs", rig.number("-5.5"))), " 5.5");
    EXPECT_EQ(rig.print(rig.apply("fabs", rig.number("7"))), " 7");
    EXPECT_EQ(rig.print(rig.apply("fsgn", rig.number("-3"))), "-1");
    EXPECT_EQ(rig.print(rig.apply("fsgn", rig.number("0"))), " 0");
    EXPECT_EQ(rig.print(rig.apply("fsgn", rig.number("7"))), " 1");
    // Even a tiny negative number has sign -1.
    EXPECT_EQ(rig.print(rig.apply("fsgn", rig.number("-1E-20"))), "-1");
    EXPECT_EQ(rig.print(rig.apply("fneg", rig.number("2.5"))), "-2.5");
}

// arith_accumulate: the running sum and product a FOR loop keeps in a variable.
TEST(Float, AccumulatedSumAndProductAsRecorded) {
    FloatRig rig;
    Packed sum = zero;
    // 1/i is computed first and then added, and each result is kept packed between routines, as a
    // program variable holds it. The sum of 1/1 to 1/100 is about 5.18737752.
    for (int i = 1; i <= 100; ++i) {
        const Packed term = rig.apply("fdiv", one, rig.number(std::to_string(i)));
        sum = rig.apply("fadd", sum, term);
    }
    EXPECT_EQ(rig.print(sum), " 5.18737752");
    Packed product = one;
    // 20! is 2432902008176640000, printed here to nine digits.
    for (int i = 1; i <= 20; ++i) product = rig.apply("fmul", product, rig.number(std::to_string(i)));
    EXPECT_EQ(rig.print(product), " 2.43290201E+18");
}

struct Call {
    const char* routine;
    const char* argument;
    const char* printed;
};

// arith_trig, arith_log_exp, arith_sqr_pow: the functions of the literals the machine
// printed, where our approximations give the machine's nine digits.
TEST(Float, FunctionsPrintAsTheMachinePrintedThem) {
    FloatRig rig;
    const Call cases[] = {
        {"fsin", "0", " 0"},
        {"fsin", "1", " .841470985"},
        {"fsin", "-1", "-.841470984"},
        {"fsin", "1E5", " .0357533055"},
        {"fcos", "0", " 1"},
        {"fcos", "1", " .540302306"},
        {"fcos", "3.14159265", "-1"},
        {"ftan", "0", " 0"},
        {"ftan", "1", " 1.55740772"},
        {"ftan", "-.5", "-.54630249"},
        {"flog", "10", " 2.30258509"},
        {"flog", "2", " .693147181"},
        {"flog", "1E30", " 69.0775528"},
        {"fexp", "0", " 1"},
        {"fexp", "1", " 2.71828183"},
        {"fexp", "-1", " .367879441"},
        {"fexp", "10", " 22026.4658"},
        {"fexp", "87", " 6.07603019E+37"},
        {"fsqr", "2", " 1.41421356"},
        {"fsqr", "16", " 4"},
        {"fsqr", "0", " 0"},
    };
    // Each argument passes through fin and each result through fout, so every case also exercises
    // both conversions.
    for (const Call& c : cases)
        EXPECT_EQ(rig.print(rig.apply(c.routine, rig.number(c.argument))), c.printed) << c.routine << " " << c.argument;
    // left is raised to right. A negative base works with whole exponents, so -2^3 gives -8, and
    // 0^0 gives 1.
    const Expression powers[] = {
        {"2", "fpow", ".5", " 1.41421356"}, {"2", "fpow", "10", " 1024"}, {"10", "fpow", "-2", " .01"},
        {"3", "fpow", "3", " 27"},          {"0", "fpow", "0", " 1"},     {"1.5", "fpow", "2.5", " 2.75567596"},
        {"-2", "fpow", "3", "-8"},          {"-2", "fpow", "2", " 4"},    {"0", "fpow", "2", " 0"},
    };
    for (const Expression& e : powers)
        EXPECT_EQ(rig.print(rig.apply(e.routine, rig.number(e.left), rig.number(e.right))), e.printed)
            << e.left << "^" << e.right;
}

// The machine's log2 of a mantissa of .5 is one unit of 2^-32 above -1, so LOG of a power
// of two and powers of two (through LOG) come out a little high in the last digits.
TEST(Float, PowersOfTwoCarryTheMachinesLogBias) {
    FloatRig rig;
    // LOG(1) would be 0, but the bias leaves 1.61385904E-10.
    const Call logs[] = {{"flog", "1", " 1.61385904E-10"}, {"flog", ".5", "-.69314718"}, {"flog", "2", " .693147181"}};
    for (const Call& c : logs)
        EXPECT_EQ(rig.print(rig.apply(c.routine, rig.number(c.argument))), c.printed) << c.argument;
    // Through LOG the bias grows with the exponent: 2^24 prints as 16777216.1.
    const Expression powers[] = {{"2", "fpow", "24", " 16777216.1"},
                                 {"2", "fpow", "31", " 2.14748366E+09"},
                                 {"2", "fpow", "32", " 4.29496734E+09"},
                                 {"2", "fpow", "-10", " 9.76562498E-04"}};
    for (const Expression& e : powers)
        EXPECT_EQ(rig.print(rig.apply(e.routine, rig.number(e.left), rig.number(e.right))), e.printed)
            << e.left << "^" << e.right;
    // 2^3^2 is (2^3)^2: the first power stays a little above 8.
    const Packed eight = rig.apply("fpow", rig.number("2"), rig.number("3"));
    EXPECT_EQ(rig.print(rig.apply("fpow", eight, rig.number("2"))), " 64.0000001");
}

// Where the machine's last digit comes from its own approximation errors we cannot
// follow it; there the result is held to the true value within a few units of the
// last place.
TEST(Float, FunctionsStayCloseWhereTheMachineDrifts) {
    FloatRig rig;
    struct Near {
        const char* routine;
        const char* left;
        const char* argument;
        double truth, tolerance;
    };
    const Near cases[] = {
        {"fsin", nullptr, "3.14159265", 3.5897932e-9, 1e-9},  // the machine: 3.6572952E-09
        {"fsqr", nullptr, "1E10", 1e5, 1e-4},                 // 99999.9999
    };
    // A case with left set runs the two-operand form. The printed text is read back as a double
    // and must lie within tolerance of the true value.
    for (const Near& c : cases) {
        const Packed result = c.left ? rig.apply(c.routine, rig.number(c.left), rig.number(c.argument))
                                     : rig.apply(c.routine, rig.number(c.argument));
        const double value = std::stod(rig.print(result));
        EXPECT_NEAR(value, c.truth, c.tolerance) << c.routine << " " << c.argument;
    }
}

TEST(Float, FunctionErrors) {
    FloatRig rig;
    std::optional<int> error;
    // Error 8 covers logs of zero or less, square roots of negatives and a negative base with a
    // fractional power. Error 10 covers EXP(89), and error 20 covers 0 to a negative power.
    // EXP(-100) underflows to zero with no error.
    rig.apply("flog", rig.number("0"), &error);
    EXPECT_EQ(error, 8);
    rig.apply("flog", rig.number("-1"), &error);
    EXPECT_EQ(error, 8);
    rig.apply("fsqr", rig.number("-1"), &error);
    EXPECT_EQ(error, 8);
    rig.apply("fexp", rig.number("89"), &error);
    EXPECT_EQ(error, 10);
    rig.apply("fpow", rig.number("-2"), rig.number(".5"), &error);
    EXPECT_EQ(error, 8);
    rig.apply("fpow", rig.number("0"), rig.number("-1"), &error);
    EXPECT_EQ(error, 20);
    EXPECT_EQ(hex(rig.apply("fexp", rig.number("-100"), &error)), hex(zero));
    EXPECT_FALSE(error);
}

// RND's rules: 1..n for n >= 1, a fraction for 0, a negative argument restarts the
// sequence (arith_rnd_seed: the same numbers follow each RND(-5)).
TEST(Float, RndRangesAndReseeding) {
    FloatRig rig;
    // The four seed bytes at RNDSEED are set to fixed values, so the 200 draws are the same on
    // each run.
    const std::uint16_t seed = rig.address("RNDSEED");
    for (std::uint16_t i = 0; i < 4; ++i)
        rig.mem(static_cast<std::uint16_t>(seed + i)) = static_cast<std::uint8_t>(0x5A + i);
    std::map<std::string, int> seen;
    // RND(10) must give exactly the ten texts " 1" to " 10", each more than five times in 200
    // draws.
    for (int i = 0; i < 200; ++i) {
        const std::string text = rig.print(rig.apply("frnd", rig.number("10")));
        seen[text]++;
    }
    EXPECT_EQ(seen.size(), 10u);
    for (int k = 1; k <= 10; ++k) EXPECT_GT(seen[" " + std::to_string(k)], 5) << k;
    // RND(0) must stay within [0, 1).
    for (int i = 0; i < 50; ++i) {
        const Packed r = rig.apply("frnd", zero);
        const double value = std::stod(rig.print(r));
        EXPECT_GE(value, 0.0);
        EXPECT_LT(value, 1.0);
    }
    EXPECT_EQ(rig.print(rig.apply("frnd", one)), " 1");
    // Reseeds with RND(-5), then records three RND(10) draws. The RND(7) between the two
    // recordings moves the generator on, yet the second recording must match the first.
    auto sequence = [&rig] {
        rig.apply("frnd", rig.number("-5"));
        std::string text;
        for (int i = 0; i < 3; ++i) text += rig.print(rig.apply("frnd", rig.number("10")));
        return text;
    };
    const std::string first = sequence();
    rig.apply("frnd", rig.number("7"));
    EXPECT_EQ(sequence(), first);
}

// fpinit sets the seed: after each power-on the same numbers come.
TEST(Float, RndStartsTheSameAfterFpinit) {
    FloatRig rig;
    auto afterInit = [&rig] {
        // fpinit resets the seed. The RND(-3) in between changes it, and a fresh fpinit must bring
        // back the same three RND(1000) draws.
        rig.call("fpinit");
        std::string text;
        for (int i = 0; i < 3; ++i) text += rig.print(rig.apply("frnd", rig.number("1000")));
        return text;
    };
    const std::string first = afterInit();
    rig.apply("frnd", rig.number("-3"));
    EXPECT_EQ(afterInit(), first);
}

}  // namespace
}  // namespace quillon
