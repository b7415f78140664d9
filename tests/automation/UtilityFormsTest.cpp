// The OK buttons of the Load Binary and CSAVEM dialogs: which fields are remembered, the
// error texts, and what reaches memory and the image file.

#include "automation/UtilityForms.h"
#include "automation/MemoryTransfer.h"
#include "machine/Machine.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <memory>

namespace quillon {
namespace {

using testsupport::TempDirectory;

// Reads a big-endian word with its high byte at 0x421F and its low byte at 0x4220, so the seeded
// bytes 0x12 and 0x34 read back as 0x1234, the value every case expects when the form leaves this
// word alone.
std::uint16_t execAddressIn(const Machine& machine) {
    return static_cast<std::uint16_t>(machine.memoryImage[0x421F] << 8 | machine.memoryImage[0x4220]);
}

// Hex fields come back as "$" and four lowercase digits, zero-padded (5 gives "$0005"); decimal
// fields come back as plain digits (0x4C00 gives "19456").
TEST(AddressFields, OpenInTheFormTheyWereTypedIn) {
    EXPECT_EQ(addressFieldText(0x4C00, true), "$4c00");
    EXPECT_EQ(addressFieldText(0x4C00, false), "19456");
    EXPECT_EQ(addressFieldText(5, true), "$0005");
}

// The braced form is {fileName, load address, exec address, box}; loaded says whether the file's
// first byte 0xA1 should reach 0x5000, and execAfter 0x1234 means the exec word was left alone.
struct LoadFormCase {
    const char* name;
    LoadBinaryForm form;  // fileName "" means the fixture's file
    std::string errors;   // "{file}" stands for the file's name
    bool loaded;
    std::uint16_t execAfter;
};

class LoadBinaryFormCases : public ::testing::TestWithParam<LoadFormCase> {};

// Each case gets its own temporary directory and machine, with the exec word seeded to 0x1234, and
// then checks four outcomes: the error text, the byte at 0x5000, the exec word, and the remembered
// file name.
TEST_P(LoadBinaryFormCases, ReportsAndActsAsTheFieldsSay) {
    const LoadFormCase& c = GetParam();
    TempDirectory dir;
    auto machine = std::make_unique<Machine>();
    machine->memoryImage[0x421F] = 0x12;
    machine->memoryImage[0x4220] = 0x34;
    LoadBinaryForm form = c.form;
    // An empty file name is replaced by a fresh three-byte file, so a load from $5000 fills 0x5000
    // to 0x5002.
    if (form.fileName.empty()) form.fileName = dir.write("game.bin", {0xA1, 0xA2, 0xA3});
    Settings settings;
    std::string errors = c.errors;
    // Only the first "{file}" is replaced; 6 is that placeholder's length.
    if (const auto at = errors.find("{file}"); at != std::string::npos) errors.replace(at, 6, form.fileName);
    EXPECT_EQ(submitLoadBinaryForm(form, settings, *machine), errors) << c.name;
    EXPECT_EQ(machine->memoryImage[0x5000] == 0xA1, c.loaded) << c.name;
    EXPECT_EQ(execAddressIn(*machine), c.execAfter) << c.name;
    // Checked in every case, including the failing ones, so the file name is remembered even when
    // the load reports an error.
    EXPECT_EQ(settings.bloadfilename, form.fileName) << c.name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Fields, LoadBinaryFormCases,
    ::testing::Values(
        LoadFormCase{"hex load, exec set", {"", "$5000", "$5001", true}, "", true, 0x5001},
        LoadFormCase{"decimal load, box not ticked", {"", "20480", "$5001", false}, "", true, 0x1234},
        LoadFormCase{"bad exec ignored without the box", {"", "$5000", "$zz", false}, "", true, 0x1234},
        LoadFormCase{"bad load address", {"", "$50G0", "$5001", true}, "ERROR: \nProblem with load address\n", false,
                     0x1234},
        LoadFormCase{"bad exec with the box", {"", "$5000", "70000", true}, "ERROR: \nProblem with exec address\n",
                     false, 0x1234},
        LoadFormCase{"both bad", {"", "", "", true},
                     "ERROR: \nProblem with load address\nProblem with exec address\n", false, 0x1234},
        LoadFormCase{"missing file", {"/nonexistent/x.bin", "$5000", "$5001", false},
                     "ERROR: \nProblem loading file\nThere is no file /nonexistent/x.bin: No such file or directory\n",
                     false, 0x1234},
        // Only seven characters of a field are read: "$5000" followed by junk beyond them.
        LoadFormCase{"field cut at seven", {"", "20480  xyz", "0", false}, "ERROR: \nProblem with load address\n",
                     false, 0x1234},
        LoadFormCase{"does not fit", {"", "$FFFE", "0", false},
                     "ERROR: \nProblem loading file\n{file} holds 3 bytes: from $FFFE only 2 fit below $10000\n", false,
                     0x1234}));
// clang-format on

TEST(LoadBinaryForm, RemembersWhatParsedWithItsForm) {
    // "1234" parses as decimal, so its value and its non-hex form are kept; "$bag" fails to parse,
    // so bexecaddr keeps the default of a fresh Settings; the ticked box is still kept.
    auto machine = std::make_unique<Machine>();
    Settings settings;
    submitLoadBinaryForm({"nothing.bin", "1234", "$bag", true}, settings, *machine);
    EXPECT_EQ(settings.bloadaddr, 1234);
    EXPECT_FALSE(settings.loadaddrishex);
    EXPECT_EQ(settings.bexecaddr, Settings{}.bexecaddr);  // unparsed: the old value stays
    EXPECT_TRUE(settings.pokeexecaddr);

    // Commit copies the remembered fields into a second Settings, here a fresh one.
    Settings inForce;
    commitLoadBinarySettings(settings, inForce);
    EXPECT_EQ(inForce.bloadaddr, 1234);
    EXPECT_EQ(inForce.bloadfilename, "nothing.bin");
}

// Each byte from 0x4800 on is filled with the low byte of its offset; the end "19031" is decimal
// for 0x4800 + 599, so the 600-byte range matches the CsavemRange built below.
TEST(CsavemForm, WritesTheImageOfTheRange) {
    TempDirectory dir;
    auto machine = std::make_unique<Machine>();
    for (int i = 0; i < 600; ++i)
        machine->memoryImage[static_cast<std::size_t>(0x4800 + i)] = static_cast<std::uint8_t>(i);
    Settings settings;
    const CsavemForm form{dir.file("out.c10"), "$4800", "19031", "$4800", "ABC"};
    EXPECT_EQ(submitCsavemForm(form, settings, machine->memoryImage), "");
    const auto image = testsupport::readBytes(dir.file("out.c10"));
    CsavemRange range{0x4800, 0x4800 + 599, 0x4800, "ABC"};
    // The file must hold exactly what csavemImage builds for the same start, end, exec and name.
    EXPECT_EQ(image, csavemImage(machine->memoryImage, range));
    EXPECT_EQ(settings.csavend, 19031);
    EXPECT_FALSE(settings.csavendishex);
    EXPECT_EQ(settings.csavtapename, "ABC");
}

TEST(CsavemForm, ErrorsAreListedAndNothingIsWritten) {
    struct Case {
        CsavemForm form;
        std::string errors;
    };
    // Errors are listed in the order start, end, exec; "$4900" to "$4800" parse but start lies
    // above end; "99999" does not fit in 16 bits.
    const Case cases[] = {
        {{"", "$q", "$4800", "$4800", "X"}, "ERROR: \nProblem with start address\n"},
        {{"", "$4800", "", "$4800", "X"}, "ERROR: \nProblem with end address\n"},
        {{"", "$4900", "$4800", "$4800", "X"}, "ERROR: \nStart address is greater than end address\n"},
        {{"", "$4800", "$4900", "99999", "X"}, "ERROR: \nProblem with exec address\n"},
        {{"", "x", "y", "z", "X"},
         "ERROR: \nProblem with start address\nProblem with end address\nProblem with exec address\n"},
    };
    for (const auto& c : cases) {
        TempDirectory dir;
        auto machine = std::make_unique<Machine>();
        CsavemForm form = c.form;
        // The file is pre-filled with 1, 2, 3 so that any write on an error would show in the
        // check after the call.
        form.fileName = dir.write("keep.c10", {1, 2, 3});
        Settings settings;
        EXPECT_EQ(submitCsavemForm(form, settings, machine->memoryImage), c.errors);
        EXPECT_EQ(testsupport::readBytes(form.fileName), (std::vector<std::uint8_t>{1, 2, 3}));
    }
}

// The parent directory does not exist, so the file cannot be created even though every address
// parses.
TEST(CsavemForm, AFileThatCannotBeCreatedIsReported) {
    auto machine = std::make_unique<Machine>();
    Settings settings;
    EXPECT_EQ(
        submitCsavemForm({"/nonexistent/dir/x.c10", "$4800", "$4800", "$4800", "X"}, settings, machine->memoryImage),
        "ERROR: \nCould not open file \n");
}

}  // namespace
}  // namespace quillon
