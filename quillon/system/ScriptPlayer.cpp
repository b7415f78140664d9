/*
 * Reads a script file or text and plays it one line per frame: frameStep reads a line into status,
 * classifyScriptLine turns it into a ScriptLine by keyword, and execute carries it out on the
 * emulator, with a failing command ending the script. Waits, keypress pauses and QuickType blocks
 * hold the player across frames through waitFrames, keypressPause and scriptPos. The busy checks
 * hold it while the debugger has the machine stopped, a tape plays or QuickType types. DOBATCH
 * runs a host program through posix_spawnp and waits for its exit code, and scriptWindowText turns
 * the player's state into the Script window's text.
 */
#include "system/ScriptPlayer.h"

#include "automation/MemoryTransfer.h"
#include "host/FileReading.h"
#include "input/QuickType.h"
#include "settings/SettingsFile.h"
#include "system/Emulator.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

// Passed to posix_spawnp so the host program inherits this process's environment, PATH included.
extern char** environ;

namespace quillon {

namespace {

// Numbers are clamped here as each digit is added, so a long digit run such as WAIT 99999999999
// gives 2147483647 instead of overflowing.
constexpr std::int64_t numberCeiling = 0x7FFFFFFF;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view skipBlanks(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at])) ++at;
    return text.substr(at);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct Keyword {
    std::string_view word;
    ScriptCommand command;
};

// Searched in this order; the first one found anywhere in the line decides.
constexpr std::array<Keyword, 12> keywords{{
    {"QUICKTYPE ", ScriptCommand::QuickType},
    {"CLOAD ", ScriptCommand::CLoad},
    {"WAIT ", ScriptCommand::Wait},
    {"KEYPRESS ", ScriptCommand::KeyPress},
    {"RESET HARD", ScriptCommand::ResetHard},
    {"RESET SOFT", ScriptCommand::ResetSoft},
    {"CHUCKLSTS", ScriptCommand::ChuckLsts},
    {"LOADLST ", ScriptCommand::LoadLst},
    {"LOADBIN ", ScriptCommand::LoadBin},
    {"SETEXEC ", ScriptCommand::SetExec},
    {"DOBATCH ", ScriptCommand::DoBatch},
    {"QUITNOTEXIST ", ScriptCommand::QuitNotExist},
}};

// Only the line's very first character counts: a line with blanks before '#' is not a comment and
// goes on to the keyword search.
bool isComment(std::string_view line) {
    if (line.empty()) return false;
    return line[0] == '#' || line[0] == ';' || line.substr(0, 2) == "//";
}

// Fills the number, text or path that the command takes from the rest of the line after its
// keyword; commands without arguments leave the line as it is. For LOADBIN, "$4000 prog.bin" gives
// 0x4000 and the path from index 6, and "16384 prog.bin" gives 16384 and the path from index 5,
// where scriptPath skips the blank.
void readArguments(ScriptLine& line, std::string_view argument, const std::string& startDirectory) {
    std::size_t next = 0;
    switch (line.command) {
        case ScriptCommand::QuickType:
        case ScriptCommand::Wait:
        case ScriptCommand::SetExec: line.number = parseScriptNumber(argument, next); break;
        case ScriptCommand::KeyPress: line.text = std::string(argument); break;
        case ScriptCommand::LoadBin:
            line.number = parseScriptNumber(argument, next);
            // After a hexadecimal number that ends the argument, next lies one past its end, so it
            // is clamped before substr, which would throw out_of_range.
            line.path = scriptPath(argument.substr(std::min(next, argument.size())), startDirectory);
            break;
        case ScriptCommand::CLoad:
        case ScriptCommand::LoadLst:
        case ScriptCommand::DoBatch:
        case ScriptCommand::QuitNotExist: line.path = scriptPath(argument, startDirectory); break;
        default: break;
    }
}

// A script is a few lines; a file this large is no script.
constexpr std::size_t maxScriptBytes = 16u << 20;

// Anything readRegularFile will not read whole within maxScriptBytes gives nothing; the bytes are
// copied into the char buffer the player keeps.
std::optional<std::vector<char>> readWholeScript(const std::string& path) {
    const FileRead read = readRegularFile(path, maxScriptBytes);
    if (!read.ok()) return std::nullopt;
    return std::vector<char>(read.bytes.begin(), read.bytes.end());
}

// Only a regular file counts; a folder of the same name does not.
bool fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool readable(const std::string& path) { return isReadableRegularFile(path); }

}  // namespace

// "$1F," gives 31 and next 4, one past the comma; "$1F" alone also gives next 4, past the end.
// "250 x" gives 250 and next 3, at the blank. A '$' with no hexadecimal digit after it gives 0.
std::int64_t parseScriptNumber(std::string_view text, std::size_t& next) {
    std::int64_t value = 0;
    std::size_t at = 0;
    if (!text.empty() && text[0] == '$') {
        for (at = 1; at < text.size() && hexValue(text[at]) >= 0; ++at)
            value = std::min(numberCeiling, value * 16 + hexValue(text[at]));
        next = at + 1;
    } else {
        for (; at < text.size() && isDigit(text[at]); ++at)
            value = std::min(numberCeiling, value * 10 + (text[at] - '0'));
        next = at;
    }
    return value;
}

// "$EXEDIR/disk.cas" becomes the start directory followed by "/disk.cas"; the first seven
// characters are dropped wherever the marker was found, so any text before it is lost.
std::optional<std::string> scriptPath(std::string_view argument, const std::string& startDirectory) {
    argument = skipBlanks(argument);
    std::string path(argument);
    constexpr std::string_view exeDir = "$EXEDIR";
    if (argument.find(exeDir) != std::string_view::npos)
        path = startDirectory + std::string(argument.substr(std::min(exeDir.size(), argument.size())));
    // A cut path would name some other file.
    if (path.size() > scriptPathLimit) return std::nullopt;
    return path;
}

// Keywords match anywhere in the line, and the table's order decides between them: "KEYPRESS
// QUICKTYPE 3" is a QuickType line with the argument "3". A line with no keyword stays Nothing,
// which execute passes over.
ScriptLine classifyScriptLine(std::string_view text, const std::string& startDirectory) {
    ScriptLine line;
    if (isComment(text)) {
        line.command = ScriptCommand::Comment;
        return line;
    }
    for (const Keyword& keyword : keywords) {
        const std::size_t at = text.find(keyword.word);
        if (at == std::string_view::npos) continue;
        line.command = keyword.command;
        // A set but empty path marks a command that takes none, apart from one whose expanded path
        // was too long and is left unset.
        line.path = std::string();
        readArguments(line, skipBlanks(text.substr(at + keyword.word.size())), startDirectory);
        return line;
    }
    return line;
}

// A relative path with a folder in it, not found from here, is tried under each folder
// of PATH in turn (posix_spawnp looks up bare names only).
std::string findRelativePathAlongPath(const std::string& program) {
    const char* searchPath = std::getenv("PATH");
    // Left as given when there is no PATH to search, the name is absolute, or the file is found
    // from the current folder.
    if (!searchPath || program.empty() || program.front() == '/' || fileExists(program)) return program;
    std::string_view folders(searchPath);
    while (!folders.empty()) {
        const std::size_t end = std::min(folders.find(':'), folders.size());
        const std::string folder(folders.substr(0, end));
        // An empty PATH entry, as in "/bin::/usr/bin", stands for the current folder.
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
        if (fileExists(candidate)) return candidate;
        // Past the last folder, end equals the size, so the min keeps remove_prefix within the
        // view and the loop ends.
        folders.remove_prefix(std::min(end + 1, folders.size()));
    }
    return program;
}

std::optional<int> runHostProgram(const std::string& program) {
    // A file at the given path runs as it is; a bare name is looked up along PATH.
    std::string name = program;
    // posix_spawnp searches PATH only for names without a slash, so a bare name found in the
    // current folder is given "./" to run that file instead.
    if (name.find('/') == std::string::npos) {
        if (fileExists(name)) name = "./" + name;
    } else {
        name = findRelativePathAlongPath(name);
    }
    // The argument list holds only the program's own name.
    std::array<char*, 2> arguments{name.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, name.c_str(), nullptr, nullptr, arguments.data(), environ) != 0) return std::nullopt;
    int status = 0;
    // Retried when a signal interrupts the wait; any other error gives no exit code.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return std::nullopt;
    // A child ended by a signal has no exit code, so it counts as not run.
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

// The path is remembered in the settings file only once the script has started.
bool ScriptPlayer::startScript(const std::string& path, bool remember) {
    if (!mayStart()) return refuseStart(ScriptRefusal::Busy);
    auto text = readWholeScript(path);
    if (!text) {
        system.host.debugOutput("Could not open file\n");
        return refuseStart(ScriptRefusal::Unreadable);
    }
    if (!playScriptText(std::move(*text))) return false;
    if (remember) {
        system.settings.script = path;
        writeScriptFileSetting(system.settings, system.settingsPath);
    }
    return true;
}

// Resets the whole play state so the new script starts at its first byte with no lines read; the
// last refusal and end are cleared because the window shows those only for the latest attempt.
bool ScriptPlayer::playScriptText(std::vector<char> text) {
    if (!mayStart()) return refuseStart(ScriptRefusal::Busy);
    if (text.empty()) return refuseStart(ScriptRefusal::Empty);
    refusal.reset();
    linesRead = 0;
    script = std::move(text);
    system.host.debugOutput("Start playing Script File\n");
    scriptPos = 0;
    waitFrames = 0;
    keypressPause = false;
    playing = true;
    ended.reset();
    return true;
}

bool ScriptPlayer::refuseStart(ScriptRefusal why) {
    refusal = why;
    return false;
}

// The text is freed even when nothing plays. Only a playing script records an end; status becomes
// "End OK" for a normal end, while a failure leaves the failing line in status for
// scriptWindowText.
void ScriptPlayer::kill(ScriptEnd reason) {
    script.clear();
    script.shrink_to_fit();
    if (!playing) return;
    playing = false;
    ended = reason;
    refusal.reset();
    if (reason == ScriptEnd::EndOfScript) status = "End OK";
}

// Unlike busy, a debugger stop does not prevent a start; the script then waits in frameStep until
// the machine runs again.
bool ScriptPlayer::mayStart() const { return !playing && !system.cassette.isPlaying() && !system.quickType.isActive(); }

bool ScriptPlayer::busy() const {
    return system.debugger.stopReasons || system.cassette.isPlaying() || system.quickType.isActive();
}

// Each frame does one thing: count down a wait, sit out the frame after a KEYPRESS, end the
// script, or read and run one line. Nothing counts down while busy, so WAIT 50 lasts 50 frames in
// which the player was not held.
void ScriptPlayer::frameStep() {
    if (!playing || busy()) return;
    if (waitFrames > 0) {
        --waitFrames;
        return;
    }
    if (keypressPause) {
        keypressPause = false;
        return;
    }
    if (scriptPos >= script.size()) {
        kill(ScriptEnd::EndOfScript);
        return;
    }
    readLine();
    // status holds the line just read; a false from execute ends the script as failed.
    if (!execute(classifyScriptLine(status, system.host.startDirectory()))) kill(ScriptEnd::CommandFailed);
}

// Up to a line feed, 254 bytes or the end; a longer line goes on as the next one.
void ScriptPlayer::readLine() {
    std::size_t end = scriptPos;
    // A 300-byte line is read as 254 bytes now and the remaining 46 with their line feed on the
    // next frame, each counted as a line of its own.
    while (end < script.size() && end - scriptPos < scriptLineLimit) {
        if (script[end++] == '\n') break;
    }
    std::string line(script.begin() + static_cast<std::ptrdiff_t>(scriptPos),
                     script.begin() + static_cast<std::ptrdiff_t>(end));
    scriptPos = end;
    ++linesRead;
    // status keeps the line up to its first CR or LF, so CRLF scripts classify the same as LF
    // ones.
    status = line.substr(0, line.find_first_of("\r\n"));
}

bool ScriptPlayer::execute(const ScriptLine& line) {
    // A path command whose expanded path was too long fails here instead of using an unset path.
    const bool needsPath = line.command == ScriptCommand::CLoad || line.command == ScriptCommand::LoadLst ||
                           line.command == ScriptCommand::LoadBin || line.command == ScriptCommand::DoBatch ||
                           line.command == ScriptCommand::QuitNotExist;
    if (needsPath && !line.path) return false;
    switch (line.command) {
        case ScriptCommand::QuickType: return typeScriptBlock(line.number);
        case ScriptCommand::CLoad: return system.cassette.openImage(*line.path);
        // frameStep skips this many frames before reading the next line.
        case ScriptCommand::Wait: waitFrames = line.number; return true;
        case ScriptCommand::KeyPress:
            // An empty KEYPRESS types nothing but still pauses one frame.
            if (!line.text.empty()) system.quickType.start(line.text);
            keypressPause = true;
            return true;
        // Resets are posted for the main loop to carry out, not done here.
        case ScriptCommand::ResetHard: system.postedCommands.push_back(MainCommand::HardReset); return true;
        case ScriptCommand::ResetSoft: system.postedCommands.push_back(MainCommand::SoftReset); return true;
        case ScriptCommand::ChuckLsts: system.debugger.removeAllLstFiles(); return true;
        case ScriptCommand::LoadLst: return loadListing(system, *line.path);
        case ScriptCommand::LoadBin:
            // Addresses above $FFFF fail the line instead of wrapping.
            return line.number <= 0xFFFF &&
                   loadBinaryFile(system.machine, *line.path, static_cast<std::uint16_t>(line.number));
        case ScriptCommand::SetExec:
            // Only the low 16 bits of the number are used, so $12345 sets $2345.
            setExecAddress(system.machine, static_cast<std::uint16_t>(line.number));
            return true;
        // Succeeds only on exit code 0; a program that cannot start or is killed ends the script
        // as failed.
        case ScriptCommand::DoBatch: return runHostProgram(*line.path) == 0;
        // The script ends as failed when the file cannot be read, and goes on when it can.
        case ScriptCommand::QuitNotExist: return readable(*line.path);
        default: return true;
    }
}

// Hands the next `lineCount` lines of the script itself to QuickType; a block that would
// run to the script's last byte ends the script instead.
bool ScriptPlayer::typeScriptBlock(std::int64_t lineCount) {
    // A count of 0 or less fails the line. With "A\nB\n" left to play, QUICKTYPE 1 types "A\n" and
    // play goes on at "B", while QUICKTYPE 2 returns false at the final byte and the script ends
    // as failed.
    if (lineCount <= 0) return false;
    std::size_t at = scriptPos;
    std::int64_t found = 0;
    while (found < lineCount) {
        // Each byte examined must have one after it, so a block can never take the script's last
        // byte.
        if (at + 1 >= script.size()) return false;
        if (script[at++] == '\n') ++found;
    }
    const std::string block(script.begin() + static_cast<std::ptrdiff_t>(scriptPos),
                            script.begin() + static_cast<std::ptrdiff_t>(at));
    // The typed lines are consumed, so they are never read as commands.
    scriptPos = at;
    system.quickType.start(pressEnterAtLineEnds(block));
    return true;
}

std::string scriptWindowText(const ScriptPlayer& player) {
    // A refusal is shown only while nothing plays; a later successful start clears it in
    // playScriptText.
    if (!player.isPlaying() && player.lastRefusal()) {
        switch (*player.lastRefusal()) {
            case ScriptRefusal::Busy: return "Not started: a tape, Quick Type or a script is busy";
            case ScriptRefusal::Unreadable: return "Not started: the file cannot be read";
            case ScriptRefusal::Empty: return "Not started: the file is empty";
        }
    }
    // lineNumber counts the lines read, which is the failing line's number because a failure ends
    // play before another read.
    if (!player.isPlaying() && player.lastEnd() == ScriptEnd::CommandFailed)
        return "Failed at line " + std::to_string(player.lineNumber()) + ": " + player.statusLine();
    return player.statusLine();
}

}  // namespace quillon
