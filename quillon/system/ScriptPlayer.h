#pragma once
// Plays a plain-text script that drives the emulator unattended: one line per frame,
// and never while the machine is held, a tape plays or QuickType types, so each line
// acts on a settled machine.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

struct Emulator;

enum class ScriptCommand {
    Comment,
    Nothing,  // no keyword: skipped
    QuickType,
    CLoad,
    Wait,
    KeyPress,
    ResetHard,
    ResetSoft,
    ChuckLsts,
    LoadLst,
    LoadBin,
    SetExec,
    DoBatch,
    QuitNotExist,
};

// One line as the player understands it. `path` is empty when the command takes none,
// and unset when the expanded path would be too long to use.
struct ScriptLine {
    ScriptCommand command = ScriptCommand::Nothing;
    std::int64_t number = 0;
    std::optional<std::string> path;
    std::string text;  // KEYPRESS's rest of the line
};

inline constexpr std::size_t scriptLineLimit = 254;
inline constexpr std::size_t scriptPathLimit = 259;

// "$" and hexadecimal digits, or decimal digits; anything else is 0. `next` gets where
// the text after the number starts: one past the character that ended a hexadecimal
// number, at that character after a decimal one.
std::int64_t parseScriptNumber(std::string_view text, std::size_t& next);

// The argument with leading blanks and tabs skipped; "$EXEDIR" anywhere makes it the
// start directory followed by the argument less its first seven characters.
std::optional<std::string> scriptPath(std::string_view argument, const std::string& startDirectory);

ScriptLine classifyScriptLine(std::string_view line, const std::string& startDirectory);

// Runs `program` (found along PATH when not at the given path) with no arguments and
// waits for it: its exit code, or nothing when it could not be started or was killed.
std::optional<int> runHostProgram(const std::string& program);

enum class ScriptEnd { EndOfScript, CommandFailed, ProgramExit };

// Why the last try to start a script did not start one.
enum class ScriptRefusal { Busy, Unreadable, Empty };

class ScriptPlayer {
public:
    explicit ScriptPlayer(Emulator& systemRef) : system(systemRef) {}
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    // Refused while a script, a tape or QuickType plays. `remember`: keep the path as
    // FILES "script" in the settings file.
    bool startScript(const std::string& path, bool remember = true);
    // The same with the script's text itself (not remembered).
    bool playScriptText(std::vector<char> text);
    void frameStep();
    void kill(ScriptEnd reason);
    bool isPlaying() const { return playing; }
    const std::string& statusLine() const { return status; }
    // How the last script ended; nothing while one plays or before any.
    std::optional<ScriptEnd> lastEnd() const { return ended; }
    // Why the last start was refused, until a script starts or ends.
    std::optional<ScriptRefusal> lastRefusal() const { return refusal; }
    // The number of the line last read (1 for the first), 0 before any.
    int lineNumber() const { return linesRead; }

private:
    Emulator& system;
    std::vector<char> script;
    std::size_t scriptPos = 0;
    bool playing = false;
    std::int64_t waitFrames = 0;
    bool keypressPause = false;
    std::string status = "None";
    std::optional<ScriptEnd> ended;
    std::optional<ScriptRefusal> refusal;
    int linesRead = 0;

    bool mayStart() const;
    bool refuseStart(ScriptRefusal why);
    bool busy() const;
    void readLine();
    bool execute(const ScriptLine& line);
    bool typeScriptBlock(std::int64_t lineCount);
};

// What the Script window shows: the line playing or the end, and plainly why a script did
// not start or where it failed.
std::string scriptWindowText(const ScriptPlayer& player);

}  // namespace quillon
