#pragma once
// Running the built-in firmware end to end: type into it, read its screen.

#include "support/RunQuillon.h"
#include "support/TempDirectory.h"

#include <sstream>
#include <string>
#include <vector>

namespace quillon {

// The screen's rows without trailing blanks, without the empty rows at the bottom and
// without the blinking cursor block (a row holding only it).
inline std::string tidyScreen(const std::string& screen) {
    std::vector<std::string> rows;
    std::istringstream in(screen);
    for (std::string row; std::getline(in, row);) {
        row = row.substr(0, row.find_last_not_of(' ') + 1);
        rows.push_back(row == "#" ? "" : row);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::string text;
    for (const auto& row : rows) text += row + "\n";
    return text;
}

struct Typed {
    int status;
    std::string screen;  // tidied
};

// Powers on in `dir` (its files stay for the next run), types `text` (CR presses ENTER)
// and returns the screen once the run ends; `settings` is the settings file of the run.
inline Typed typeIn(const testsupport::TempDirectory& dir, const std::string& text,
                    const std::vector<std::string>& options, const std::string& settings) {
    dir.writeText("typed.txt", text);
    dir.writeText("run.ini", settings);
    const auto run = testsupport::runQuillon(
        dir.path(),
        testsupport::concat({"--headless", "--fast", "--ini", "run.ini", "--quicktype", "typed.txt", "--screen-text"},
                            options));
    return {run.status, tidyScreen(run.out)};
}

// The same in a folder of its own.
inline Typed typeInto(const std::string& text, const std::vector<std::string>& options = {},
                      const std::string& settings = "") {
    const testsupport::TempDirectory dir;
    return typeIn(dir, text, options, settings);
}

}  // namespace quillon
