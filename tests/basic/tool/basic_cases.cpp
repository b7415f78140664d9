// basic_cases: holds the built-in firmware's BASIC against the recorded cases and tapes
// of tests/data/basic and prints one line per check and the total.
//
//   basic_cases [--all | --tapes] [--diff] [--memory 4k|16k|40k|enhanced] [--rom FILE] [NAME...]
//
// With no option it runs every case; --tapes runs the tape checks instead, --all both.
// NAMEs pick cases and tapes by name. --diff shows the screens of each failure. --rom runs
// a BASIC ROM image (a dump, or a firmware under development) instead of the built-in one. The exit
// status is 1 when a check listed in tests/basic/expected-pass.txt fails.

#include "support/BasicCases.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace quillon::basic;
using quillon::MemoryConfiguration;

// By default only cases run; an empty names set selects every case and tape.
struct Options {
    bool cases = true;
    bool tapes = false;
    bool diff = false;
    MachineOptions machine;
    std::set<std::string> names;
};

// The id is used to look up expected-pass.txt; run is deferred so that checks can be handed to
// worker threads.
struct Check {
    std::string id;
    std::function<CheckResult()> run;
};

constexpr const char* usage =
    "usage: basic_cases [--all | --tapes] [--diff] [--memory 4k|16k|40k|enhanced] [--rom FILE] [NAME...]\n";

// An unknown word leaves memory unchanged and returns false, which makes the arguments invalid.
bool parseMemory(const std::string& text, MemoryConfiguration& memory) {
    if (text == "4k") memory = MemoryConfiguration::Standard;
    else if (text == "16k") memory = MemoryConfiguration::Expansion16K;
    else if (text == "40k") memory = MemoryConfiguration::Expansion40K;
    else if (text == "enhanced") memory = MemoryConfiguration::Enhanced;
    else return false;
    return true;
}

// Later flags override earlier ones: "--tapes --all" runs both, while "--all --tapes" runs only
// tapes. A "--rom" or "--memory" with no following value falls through to the dash test and fails.
bool parseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--all") options.cases = options.tapes = true;
        else if (argument == "--tapes") options.cases = false, options.tapes = true;
        else if (argument == "--diff") options.diff = true;
        else if (argument == "--rom" && i + 1 < argc) options.machine.romFile = argv[++i];
        else if (argument == "--memory" && i + 1 < argc) {
            if (!parseMemory(argv[++i], options.machine.memory)) return false;
        } else if (argument.starts_with("-")) return false;
        else options.names.insert(argument);
    }
    return true;
}

bool wanted(const Options& options, const std::string& name) {
    return options.names.empty() || options.names.contains(name);
}

std::vector<Check> caseChecks(const Options& options) {
    std::vector<Check> checks;
    const std::string directory = dataDirectory() + "/cases";
    for (const std::string& name : caseNames(directory)) {
        if (!wanted(options, name)) continue;
        // The directory, the name and a copy of the machine options are captured by value, so the
        // closure outlives the loop. An unreadable case becomes a failed result instead of
        // stopping the run.
        checks.push_back({caseCheckId(name), [directory, name, machine = options.machine] {
                              const auto c = readCase(directory, name);
                              return c ? runCase(*c, machine) : CheckResult{false, "cannot read the case", {}};
                          }});
    }
    return checks;
}

std::vector<Check> tapeChecks(const Options& options) {
    std::vector<Check> checks;
    const std::string directory = dataDirectory();
    for (const std::string& name : tapeNames(directory + "/tapes")) {
        if (!wanted(options, name)) continue;
        // Each tape yields one check per mode, with the mode copied into a string so the closure
        // owns it.
        for (const std::string mode : tapeModes) {
            checks.push_back({tapeCheckId(name, mode), [directory, name, mode, machine = options.machine] {
                                  const auto program = readCase(directory + "/cases", name);
                                  if (!program) return CheckResult{false, "no case for the tape", {}};
                                  return runTape(directory + "/tapes/" + name + ".C10", *program, mode, machine);
                              }});
        }
    }
    return checks;
}

// Runs the checks on every core, results in the checks' order.
std::vector<CheckResult> runAll(const std::vector<Check>& checks) {
    // Results are sized up front so each worker writes only its own slots. The atomic counter
    // gives each index to exactly one worker, and the max guards against hardware_concurrency
    // returning 0.
    std::vector<CheckResult> results(checks.size());
    std::atomic<std::size_t> next = 0;
    const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            // A worker stops once the counter passes the last check; indexes past the end are
            // drawn but never used.
            for (std::size_t i = next++; i < checks.size(); i = next++) results[i] = checks[i].run();
        });
    for (auto& thread : threads) thread.join();
    return results;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseArguments(argc, argv, options)) {
        std::cerr << usage;
        return 2;
    }
    std::vector<Check> checks;
    if (options.cases) checks = caseChecks(options);
    if (options.tapes) {
        const std::vector<Check> tapes = tapeChecks(options);
        checks.insert(checks.end(), tapes.begin(), tapes.end());
    }
    // Names that matched nothing, or an empty data directory, end with status 2, as a usage error
    // does.
    if (checks.empty()) {
        std::cerr << "basic_cases: no such case or tape\n";
        return 2;
    }
    // Read once, before the run, and used to mark regressions and new passes.
    const std::set<std::string> expected = readExpectedPasses(expectedPassPath());
    const std::vector<CheckResult> results = runAll(checks);
    int passed = 0, regressions = 0, fresh = 0;
    for (std::size_t i = 0; i < checks.size(); ++i) {
        const CheckResult& result = results[i];
        const bool listed = expected.contains(checks[i].id);
        // The bool adds 1 for a pass.
        passed += result.passed;
        std::cout << (result.passed ? "pass  " : "FAIL  ") << checks[i].id;
        if (!result.passed) std::cout << "  " << result.summary;
        if (listed && !result.passed) ++regressions, std::cout << "  [REGRESSION: listed as passing]";
        if (!listed && result.passed) ++fresh, std::cout << "  [new: add it to expected-pass.txt]";
        std::cout << '\n';
        if (options.diff && !result.passed && !result.details.empty()) std::cout << result.details << '\n';
    }
    std::cout << passed << " of " << checks.size() << " pass; " << regressions << " regressions, " << fresh
              << " new passes\n";
    // Only listed checks that fail change the status; unlisted failures and new passes are
    // reported but still exit 0.
    return regressions ? 1 : 0;
}
