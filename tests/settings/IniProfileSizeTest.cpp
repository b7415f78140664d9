// What loading a settings file costs in memory, counted by the allocator of this test
// program: in proportion to the file, whatever its lines hold. A 16 MiB file of empty keys
// once took about 1 GB (three strings for every line); files far larger than the program
// ever writes are not read at all.

#include "settings/IniProfile.h"
#include "settings/SettingsFile.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// Every allocation of this program carries its size in front of it, so that the bytes in
// use, and their peak, can be followed.
constexpr std::size_t header = alignof(std::max_align_t);
std::atomic<std::size_t> inUse{0};
std::atomic<std::size_t> peak{0};

void* counted(std::size_t size) {
    void* block = std::malloc(size + header);
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const std::size_t now = inUse.fetch_add(size) + size;
    std::size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return static_cast<char*>(block) + header;
}

void uncounted(void* pointer) {
    if (!pointer) return;
    void* block = static_cast<char*>(pointer) - header;
    inUse.fetch_sub(*static_cast<std::size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void operator delete(void* pointer) noexcept { uncounted(pointer); }
void operator delete[](void* pointer) noexcept { uncounted(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { uncounted(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { uncounted(pointer); }

namespace quillon {
namespace {

// The most memory in use at once while `work` ran, beyond what was in use before.
template <typename Work>
std::size_t peakBytesOf(Work work) {
    const std::size_t before = inUse.load();
    peak.store(before);
    work();
    return peak.load() - before;
}

std::string repeated(std::string_view head, std::string_view line, std::size_t bytes) {
    std::string text(head);
    while (text.size() + line.size() <= bytes) text += line;
    return text;
}

std::string distinctKeys(std::size_t bytes) {
    std::string text = "[KEYBOARD]\r\n";
    for (unsigned n = 0; text.size() < bytes; ++n) text += "k" + std::to_string(n) + "=\r\n";
    return text;
}

TEST(IniDocumentSize, LoadingAndLookingUpTakeMemoryInProportionToTheFile) {
    constexpr std::size_t size = 1u << 20;
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty keys", repeated("[KEYBOARD]\r\n", "=\r\n", size)},
        {"keys of their own names", distinctKeys(size)},
        {"blank lines", repeated("[KEYBOARD]\n", "\n", size)},
        {"sections", distinctKeys(size / 2) + repeated("", "[x]\r\n", size / 2)},
        {"one long line", "[KEYBOARD]\r\nn41=" + std::string(size, '7') + "\r\n"},
    };
    for (const Case& c : cases) {
        const std::size_t bytes = peakBytesOf([&] {
            const IniDocument file = IniDocument::fromText(c.text);
            Settings settings;
            readSettingsBeforeRoms(settings, file);
            readSettingsAfterRoms(settings, file);
        });
        // The text itself, and a small record for each line and each name that counts.
        EXPECT_LE(bytes, 24 * c.text.size()) << c.name;
    }
}

TEST(IniDocumentSize, AFileFarLargerThanTheProgramWritesIsNotRead) {
    testsupport::TempDirectory folder;
    const std::string path = folder.file("huge.ini");
    const std::string text = repeated("[SOUND]\r\nclickervolpct=7\r\n", "=\r\n", IniDocument::maxFileBytes + 3);
    testsupport::writeFile(path, text);
    const IniDocument file = IniDocument::load(path);
    EXPECT_FALSE(file.readable());
    EXPECT_EQ(file.getString("SOUND", "clickervolpct"), std::nullopt) << "the built-in defaults apply";
    EXPECT_FALSE(writeSoundSettings(Settings{}, path)) << "what could not be read is never replaced";
    EXPECT_EQ(testsupport::readFile(path), text);

    testsupport::writeFile(path, text.substr(0, IniDocument::maxFileBytes));
    EXPECT_EQ(IniDocument::load(path).getString("SOUND", "clickervolpct"), "7") << "a file at the limit is read";
}

}  // namespace
}  // namespace quillon
