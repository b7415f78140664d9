/*
 * Tests IniDocument, the settings file held in memory. fromText or load builds it, getString and
 * getInt look values up the way the Windows profile functions do, setString edits its lines, and
 * text or save give the result back. The read cases fix the matching rules: names ignore case, the
 * first section and the first key win, and values are trimmed and lose enclosing quotes. The write
 * cases require that only the touched line changes, while every other byte, line ending and
 * missing final break stays. The file tests cover saving through links, keeping permissions,
 * failed saves that leave the old file intact, and the readable flag that keeps an unreadable file
 * from ever being replaced.
 */
#include "settings/IniProfile.h"
#include "support/RunProgram.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace quillon {
namespace {

using testsupport::readFile;
using testsupport::TempDirectory;
using testsupport::writeFile;
using namespace std::string_literals;

// One lookup: the text to parse, the section and key asked for, and the value expected, where
// nullopt means the key must not be found.
struct ReadCase {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

TEST(IniDocumentRead, FindsValuesAsTheProfileFunctionsDo) {
    const ReadCase cases[] = {
        {"section and key ignore case", "[Sound]\r\nClickerFlag=1\r\n", "SOUND", "clickerflag", "1"},
        {"first matching section counts", "[A]\nk=1\n[a]\nk=2\n", "A", "k", "1"},
        {"a key only in a later duplicate section is hidden", "[A]\nx=1\n[a]\nk=2\n", "A", "k", std::nullopt},
        {"first matching key counts", "[A]\nk=1\nK=2\n", "A", "k", "1"},
        {"value and key are trimmed", "[A]\n \t k  =   v a l \t \n", "A", "k", "v a l"},
        {"section name is trimmed", "[ A ]\nk=1\n", "A", "k", "1"},
        {"text after the closing bracket is ignored", "[A] junk\nk=1\n", "A", "k", "1"},
        {"a line without = is not a key", "[A]\nk\nk=2\n", "A", "k", "2"},
        {"a lone name is not found", "[A]\nk\n", "A", "k", std::nullopt},
        {"a comment is not a key", "[A]\n;k=1\nk=2\n", "A", "k", "2"},
        {"keys before any section belong to none", "k=1\n[A]\n", "A", "k", std::nullopt},
        {"the search stops at the next section", "[A]\n[B]\nk=1\n", "A", "k", std::nullopt},
        {"missing section", "[A]\nk=1\n", "B", "k", std::nullopt},
        {"empty value", "[A]\nk=\n", "A", "k", ""},
        {"enclosing double quotes are dropped", "[A]\nk=\"a b\"\n", "A", "k", "a b"},
        {"enclosing single quotes are dropped", "[A]\nk='x'\n", "A", "k", "x"},
        {"unmatched quotes stay", "[A]\nk=\"ab'\n", "A", "k", "\"ab'"},
        {"the value runs past a second =", "[A]\nk=a=b\n", "A", "k", "a=b"},
        {"last line without a line ending", "[A]\nk=7", "A", "k", "7"},
        {"CRLF is not part of the value", "[A]\r\nk=7\r\n", "A", "k", "7"},
        {"NUL bytes are ordinary characters", "[A]\nk=a\0b\n"s, "A", "k", "a\0b"s},
    };
    // Each case builds its own document, so no case sees another case's text.
    for (const ReadCase& c : cases)
        EXPECT_EQ(IniDocument::fromText(c.text).getString(c.section, c.key), c.expected) << c.name;
}

TEST(IniDocumentRead, CutsTextToTheCallersLength) {
    const IniDocument file = IniDocument::fromText("[A]\nk=abcdef\nq=\"abcdef\"\n");
    // The third argument caps the returned length: 3 cuts abcdef to abc, 6 returns it whole, and 0
    // gives an empty string rather than nullopt.
    EXPECT_EQ(file.getString("A", "k", 3), "abc");
    EXPECT_EQ(file.getString("A", "k", 6), "abcdef");
    EXPECT_EQ(file.getString("A", "k", 0), "");
    EXPECT_EQ(file.getString("A", "q", 2), "ab") << "quotes go before the cut";
}

TEST(IniDocumentRead, ReadsNumbersLikeGetPrivateProfileInt) {
    struct Case {
        std::optional<std::string> value;  // nothing: the key is missing
        int expected;
    };
    // The fallback differs from every parsed result, so it can only show when getInt falls back.
    constexpr int fallback = 55;
    // Parsing takes an optional sign and the leading digits and stops at the first other
    // character, so 12abc gives 12 and 0x10 gives 0. Text with no digits gives 0, but an empty
    // value or a missing key gives the fallback. Numbers out of range clamp to INT_MAX or INT_MIN
    // however long they run, and leading zeros do not count toward overflow.
    const Case cases[] = {
        {"42", 42},
        {"-17", -17},
        {"+5", 5},
        {"12abc", 12},
        {"1 2", 1},
        {"0x10", 0},
        {"abc", 0},
        {"-", 0},
        {"  7  ", 7},
        {"", fallback},
        {std::nullopt, fallback},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
        {"9223372036854775808", INT_MAX},   // 2^63
        {"18446744073709551617", INT_MAX},  // 2^64 + 1
        {"-18446744073709551617", INT_MIN},
        {"000000000000000000000000000012", 12},
    };
    for (const Case& c : cases) {
        // When the key is missing, its section is still written, so only the key is absent.
        const std::string text = c.value ? "[N]\nk=" + *c.value + "\n" : "[N]\nother=1\n";
        EXPECT_EQ(IniDocument::fromText(text).getInt("N", "k", fallback), c.expected) << text;
    }
}

// One edit: the text before, the section, key and value written, and the exact text expected
// after.
struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    std::string value;
    std::string after;
};

TEST(IniDocumentWrite, ChangesOnlyWhatItMust) {
    // A value is cut at its first line break, so "a\r\nb=c" writes k=a and never adds a second
    // key. An empty file has no line ending to copy and gets CRLF; any other file keeps its own
    // ending.
    const WriteCase cases[] = {
        {"replaced in place, keeping the key's spelling and the other lines",
         "; top\r\n[Sound]\r\n  ClickerFlag = 0 \r\n\r\n[Video]\r\nx=1\r\n", "SOUND", "clickerflag", "1",
         "; top\r\n[Sound]\r\n  ClickerFlag = 1\r\n\r\n[Video]\r\nx=1\r\n"},
        {"added after the section's last key, before its blank lines",
         "[A]\r\nx=1\r\n; about B\r\n\r\n\r\n[B]\r\ny=2\r\n", "A", "z", "3",
         "[A]\r\nx=1\r\nz=3\r\n; about B\r\n\r\n\r\n[B]\r\ny=2\r\n"},
        {"added under the header of a section without keys", "[A]\n\n[B]\n", "a", "k", "v", "[A]\nk=v\n\n[B]\n"},
        {"new section at the end, LF kept", "[A]\nx=1\n", "B", "k", "v", "[A]\nx=1\n\n[B]\nk=v\n"},
        {"no second blank line before a new section", "[A]\nx=1\n\n", "B", "k", "v", "[A]\nx=1\n\n[B]\nk=v\n"},
        {"a file without a final line break keeps that", "[A]\nx=1", "A", "y", "2", "[A]\nx=1\ny=2"},
        {"the same for a new section", "[A]\nx=1", "B", "k", "v", "[A]\nx=1\n\n[B]\nk=v"},
        {"an empty file gets CRLF lines", "", "A", "k", "v", "[A]\r\nk=v\r\n"},
        {"a file of comments only", "; nothing yet\n", "A", "k", "v", "; nothing yet\n\n[A]\nk=v\n"},
        {"the first of duplicate sections is written", "[A]\nx=1\n[a]\ny=2\n", "A", "y", "3",
         "[A]\nx=1\ny=3\n[a]\ny=2\n"},
        {"only the first of duplicate keys changes", "[A]\nk=1\nk=2\n", "A", "k", "9", "[A]\nk=9\nk=2\n"},
        {"a line break in a value ends it", "[A]\n", "A", "k", "a\r\nb=c", "[A]\nk=a\n"},
        {"junk lines stay as they are", "[A]\n\x01\x02\0junk\nk=1\n\xff\n"s, "A", "k", "2",
         "[A]\n\x01\x02\0junk\nk=2\n\xff\n"s},
    };
    for (const WriteCase& c : cases) {
        IniDocument file = IniDocument::fromText(c.before);
        file.setString(c.section, c.key, c.value);
        EXPECT_EQ(file.text(), c.after) << c.name;
        // The edited document must also answer the read the same way as a fresh parse of the
        // expected text, which shows its lookups stayed in step with the edited lines.
        EXPECT_EQ(file.getString(c.section, c.key), IniDocument::fromText(c.after).getString(c.section, c.key))
            << c.name;
    }
}

// Lookups after edits must use the lines' new positions: an insert into [A] shifts [B] and [a]
// down, and the new [C] goes at the end.
TEST(IniDocumentWrite, ReadsAfterWritesSeeTheLinesAsTheyNowAre) {
    IniDocument file = IniDocument::fromText("[A]\nk=1\n[B]\nk=2\n[a]\nz=9\n");
    EXPECT_EQ(file.getString("B", "k"), "2");
    file.setString("A", "new", "3");  // moves every later line down
    file.setString("C", "k", "4");
    EXPECT_EQ(file.getString("a", "NEW"), "3");
    EXPECT_EQ(file.getString("B", "k"), "2");
    EXPECT_EQ(file.getString("C", "k"), "4");
    EXPECT_EQ(file.getString("A", "z"), std::nullopt);  // still only the first [A] counts
    // b matches [B] regardless of case, and its k line is replaced rather than a second one added.
    file.setString("b", "K", "5");
    EXPECT_EQ(file.getString("B", "k"), "5");
}

TEST(IniDocumentWrite, ManyWritesToOneSectionKeepTheirOrder) {
    IniDocument file = IniDocument::fromText("[A]\nfirst=1\n\n[B]\n");
    file.setString("A", "second", "2");
    file.setString("A", "third", "3");
    file.setString("A", "first", "one");
    // New keys go after the section's last key and before its blank line, in the order they were
    // written, while the rewritten first key keeps its place.
    EXPECT_EQ(file.text(), "[A]\nfirst=one\nsecond=2\nthird=3\n\n[B]\n");
}

// text must return exactly the bytes given, including NUL, lone CR, mixed endings, a missing final
// break and a 3 MB line.
TEST(IniDocumentText, RoundTripsAnyBytes) {
    const std::string samples[] = {
        "",
        "\r\n\r\n",
        "; Quillon settings\r\n\r\n[SOUND]\r\nclickerflag = 1\r\n\tclickervolpct=50\r\n\r\n",
        "no sections at all\nk=v\n",
        "[A]\nmixed\r\nendings\n\r\nx=1",
        "\0\0\0\xff\xfe[\n]\n[\n=\n==\n\r\r\n\x1a"s,
        std::string(3'000'000, 'x') + "\n[A]\nk=" + std::string(100'000, '9') + "\n",
    };
    for (const std::string& sample : samples)
        EXPECT_EQ(IniDocument::fromText(sample).text(), sample) << sample.substr(0, 40);
}

TEST(IniDocumentText, JunkLoadsAndStillAnswers) {
    const std::string junk =
        "\xff\xfe\0\0garbage\n[A\nk=1\n]\n[]\n=empty key\n[B]\n\0k=2\nk=3\n"s + std::string(1'000'000, '\0') + "\n";
    IniDocument file = IniDocument::fromText(junk);
    EXPECT_EQ(file.getString("A", "k"), std::nullopt) << "'[A' is no header";
    // The line with a NUL before k has the key "\0k", so k=3 is the first k in [B].
    EXPECT_EQ(file.getString("B", "k"), "3");
    // The line [] opens a section with an empty name, and the line =empty key gives it an empty
    // key whose value is the text empty key.
    EXPECT_EQ(file.getString("", ""), "empty key");
    EXPECT_EQ(file.getInt("B", "k", 0), 3);
    file.setString("B", "k", "4");
    EXPECT_EQ(file.getString("B", "k"), "4");
}

TEST(IniDocumentFile, FirstSaveCreatesTheFile) {
    TempDirectory folder;
    const std::string path = folder.file("foo.ini");
    IniDocument file = IniDocument::load(path);
    // A missing file loads as an empty but readable document, and its first save writes CRLF lines
    // because there is no ending to copy.
    EXPECT_TRUE(file.readable());
    EXPECT_EQ(file.getString("A", "k"), std::nullopt);
    file.setString("SYSTEM", "IsAlice", "0");
    ASSERT_TRUE(file.save(path));
    EXPECT_EQ(readFile(path), "[SYSTEM]\r\nIsAlice=0\r\n");
    EXPECT_EQ(IniDocument::load(path).getString("system", "isalice"), "0");
}

TEST(IniDocumentFile, LoadAndSaveKeepEveryByte) {
    TempDirectory folder;
    const std::string path = folder.file("settings.ini");
    const std::string original = "; made on Windows\r\n[SOUND]\r\nclickerflag=Off\r\n\r\n[odd]\r\n\0\xff\r\n"s;
    writeFile(path, original);
    // Saving an unchanged document must write back every byte, including Windows line endings, NUL
    // and 0xff.
    ASSERT_TRUE(IniDocument::load(path).save(path));
    EXPECT_EQ(readFile(path), original);

    IniDocument file = IniDocument::load(path);
    file.setString("SOUND", "clickerflag", "0");
    ASSERT_TRUE(file.save(path));
    EXPECT_EQ(readFile(path), "; made on Windows\r\n[SOUND]\r\nclickerflag=0\r\n\r\n[odd]\r\n\0\xff\r\n"s);
    // After both saves, the folder must hold only the settings file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1)
        << "no temporary file is left behind";
}

TEST(IniDocumentFile, SaveKeepsPermissionsAndLinks) {
    TempDirectory folder;
    const std::string real = folder.file("real.ini");
    const std::string link = folder.file("link.ini");
    writeFile(real, "[A]\nk=1\n");
    ::chmod(real.c_str(), 0640);
    std::filesystem::create_symlink("real.ini", link);

    IniDocument file = IniDocument::load(link);
    file.setString("A", "k", "2");
    // Saving through the link must write into real.ini and leave link.ini a symlink, and the real
    // file's mode must stay 0640.
    ASSERT_TRUE(file.save(link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readFile(real), "[A]\nk=2\n");
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(IniDocumentFile, SaveIntoAMissingFolderFails) {
    TempDirectory folder;
    const std::string path = folder.file("absent/foo.ini");
    IniDocument file = IniDocument::load(path);
    file.setString("A", "k", "v");
    // The save fails, and no folder is created for it.
    EXPECT_FALSE(file.save(path));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "absent"));
}

TEST(IniDocumentFile, SaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
    TempDirectory folder;
    const std::string path = folder.file("foo.ini");
    const std::string original = "[A]\r\nk=old\r\n";
    writeFile(path, original);
    IniDocument file = IniDocument::load(path);
    file.setString("A", "k", "new");
    ::chmod(folder.path().c_str(), 0555);
    ::chmod(path.c_str(), 0644);

    // The folder is read-only while the file itself stays writable, yet the save must report
    // failure, leave the original bytes and add nothing to the folder.
    bool saved = false;
    // Permission bits do not stop root, so under root the save runs in a child process with
    // lowered ids.
    if (::geteuid() != 0) {
        saved = file.save(path);
    } else {
        // Root writes anywhere; try the save as an ordinary user instead.
        const testsupport::ProgramRun child = testsupport::runInChild([&] {
            // The group is changed first, because once setuid drops root, setgid is no longer
            // allowed. Exit code 2 means the ids could not be dropped, 0 a save that succeeded and
            // 1 a save that failed.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 2;
            return file.save(path) ? 0 : 1;
        });
        // If the child crashes or reports a status below zero, the test fails instead of using
        // that as a result.
        ASSERT_TRUE(child.status >= 0 && child.signal == 0) << "the child did not run to its end";
        if (child.status == 2) GTEST_SKIP() << "cannot drop root privileges here";
        saved = child.status == 0;
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(IniDocumentFile, WhatCannotBeReadIsNeverOverwritten) {
    TempDirectory folder;
    const std::string path = folder.file("a-folder.ini");
    // A directory at the path cannot be read as a file, so the document loads as unreadable.
    std::filesystem::create_directory(path);
    IniDocument file = IniDocument::load(path);
    EXPECT_FALSE(file.readable());
    file.setString("A", "k", "v");
    // Even after setString, save refuses to write over what load could not read, and the directory
    // stays.
    EXPECT_FALSE(file.save(path));
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(IniDocumentFile, JunkFileLoads) {
    TempDirectory folder;
    const std::string path = folder.file("junk.ini");
    std::string junk;
    // 200 000 bytes of an arithmetic pattern that pays no heed to lines or sections.
    for (int i = 0; i < 200'000; ++i) junk += static_cast<char>((i * 7919) & 0xFF);
    writeFile(path, junk);
    const IniDocument file = IniDocument::load(path);
    // Arbitrary bytes still load as readable, and text returns them unchanged.
    EXPECT_TRUE(file.readable());
    EXPECT_EQ(file.text(), junk);
}

}  // namespace
}  // namespace quillon
