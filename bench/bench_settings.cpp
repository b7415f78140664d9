// Reading a large settings file as start-up does: parsing it and looking up every key of
// the typed settings. A 300,000-line section once took seconds, one scan per key.

#include "settings/IniProfile.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string largeSettingsText(int lines) {
    std::string text = "[FILES]\r\n";
    for (int n = 0; n < lines; ++n) text += "unused" + std::to_string(n) + "=some value\r\n";
    text += "[SPEED]\r\nspeedmode=1\r\n";
    return text;
}

void BM_ReadSettingsFrom300000LineSection(benchmark::State& state) {
    const std::string text = largeSettingsText(300'000);
    for (auto _ : state) {
        const quillon::IniDocument file = quillon::IniDocument::fromText(text);
        quillon::Settings settings;
        quillon::readSettingsBeforeRoms(settings, file);
        quillon::readSettingsAfterRoms(settings, file);
        benchmark::DoNotOptimize(settings);
    }
}
BENCHMARK(BM_ReadSettingsFrom300000LineSection)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A settings file of `bytes` bytes of empty keys ("=" lines) under one section: the most
// lines a file of that size can hold that the profile layer indexes. Loading it should
// cost time in proportion to its size.
std::string emptyKeysText(std::size_t bytes) {
    std::string text = "[KEYBOARD]\r\n";
    while (text.size() + 3 <= bytes) text += "=\r\n";
    return text;
}

void BM_ReadSettingsFromEmptyKeys(benchmark::State& state) {
    const std::string text = emptyKeysText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const quillon::IniDocument file = quillon::IniDocument::fromText(text);
        quillon::Settings settings;
        quillon::readSettingsBeforeRoms(settings, file);
        quillon::readSettingsAfterRoms(settings, file);
        benchmark::DoNotOptimize(settings);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadSettingsFromEmptyKeys)
    ->RangeMultiplier(4)
    ->Range(64 << 10, quillon::IniDocument::maxFileBytes)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
