/*
 * Turns the program's argument list into a CommandLine and supplies the usage text.
 * parseCommandLine walks the arguments in order: takesValue decides whether an option consumes the
 * next argument, takeValue parses and stores that value, and takeFlag handles options without one.
 * The first error recorded in line.error stops the walk. Only when no error was recorded are the
 * combinations checked that need other options, such as a trace range without --trace. Later
 * occurrences of most options overwrite earlier ones, while --type appends and --break collects.
 */
#include "cli/CommandLine.h"

#include "debugger/DebugConsole.h"
#include "debugger/Debugger.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace quillon {

namespace {

// Accepts only a nonempty run of decimal digits, so "+5", " 5" and "-1" are refused before
// strtoull could accept or wrap them. A value beyond the unsigned long long range sets ERANGE:
// twenty nines exceed 18446744073709551615. "0" and "000" are refused as well, so a stored count
// is at least 1.
bool parseCount(const std::string& text, std::uint64_t& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
    if (errno == ERANGE || *end != '\0' || parsed == 0) return false;
    value = parsed;
    return true;
}

// The two characters \n type ENTER, which is a carriage return to the keyboard.
std::string typedText(const std::string& text) {
    // Only a backslash directly followed by n is replaced, and a lone backslash, even one at the
    // very end, is kept. For the three characters backslash, backslash, n, the first backslash is
    // copied as is and the next two become one carriage return. The text a, backslash, n, b
    // becomes a, CR, b.
    std::string typed;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            typed += '\r';
            ++i;
        } else {
            typed += text[i];
        }
    }
    return typed;
}

// strtod tolerates leading spaces and forms such as "1e3" (1000 seconds), but trailing text such
// as "5s" leaves end short of the terminator and is refused. Infinity and NaN fail isfinite. The
// accepted range is above 0 up to 1e7 seconds, which the headless run multiplies by its frames per
// second to get a frame limit.
bool parseSeconds(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(parsed) || parsed <= 0 || parsed > 1e7) return false;
    value = parsed;
    return true;
}

// The debugger holds so many distinct addresses; one more would be dropped unseen.
void addBreakpoint(CommandLine& line, std::uint16_t address, const std::string& text) {
    // The same address given twice takes one slot and raises no error. A new address beyond the
    // limit records an error, which ends the parse, and is not added.
    auto& breakpoints = line.breakpoints;
    if (std::find(breakpoints.begin(), breakpoints.end(), address) != breakpoints.end()) return;
    if (breakpoints.size() >= static_cast<std::size_t>(BreakpointList::maxBreakpoints)) {
        line.error =
            "--break " + text + ": no room, " + std::to_string(BreakpointList::maxBreakpoints) + " breakpoints at most";
        return;
    }
    breakpoints.push_back(address);
}

// Options that take a value, and where the value goes.
bool takeValue(CommandLine& line, const std::string& option, const std::string& value) {
    // Returns true whenever the option is one of these, even when its value was rejected and
    // line.error was set; false means this option takes no value. Path options keep the last value
    // given, while --type appends, so --type A --type B types AB.
    if (option == "--ini") line.iniPath = value;
    else if (option == "--rom") line.romPath = value;
    else if (option == "--screenshot") line.screenshotPath = value;
    else if (option == "--save-ram") line.saveRamPath = value;
    else if (option == "--audio-out") line.audioOutPath = value;
    else if (option == "--type") line.typeText += typedText(value);
    else if (option == "--quicktype") line.quickTypePath = value;
    else if (option == "--cassette") line.cassettePath = value;
    else if (option == "--record-dir") line.recordDir = value;
    else if (option == "--printer") line.printerPath = value;
    else if (option == "--script") line.scriptPath = value;
    else if (option == "--trace") line.tracePath = value;
    else if (option == "--load-state") line.loadStatePath = value;
    else if (option == "--save-state") line.saveStatePath = value;
    else if (option == "--break" || option == "--trace-from") {
        // --break and --trace-from share one address parser, and a negative result means the text
        // was no address. --break then checks for duplicates and room, while --trace-from keeps
        // only the last address given.
        const int address = parseConsoleNumber(value);
        if (address < 0) {
            line.error = option + " needs an address ($FFFF, 0xFFFF or 0..65535), not '" + value + "'";
            return true;
        }
        if (option == "--break") addBreakpoint(line, static_cast<std::uint16_t>(address), value);
        else line.traceFrom = static_cast<std::uint16_t>(address);
    } else if (option == "--trace-frames") {
        // As with --frames, the count must be at least 1; a rejected value leaves the field unset
        // and ends parsing through line.error.
        std::uint64_t frames = 0;
        if (!parseCount(value, frames)) {
            line.error = "--trace-frames needs a whole number above 0, not '" + value + "'";
            return true;
        }
        line.traceFrames = frames;
    } else if (option == "--frames") {
        std::uint64_t frames = 0;
        if (!parseCount(value, frames)) {
            line.error = "--frames needs a whole number above 0, not '" + value + "'";
            return true;
        }
        line.frames = frames;
    } else if (option == "--seconds") {
        double seconds = 0;
        if (!parseSeconds(value, seconds)) {
            line.error = "--seconds needs a number of seconds above 0, not '" + value + "'";
            return true;
        }
        line.seconds = seconds;
    } else {
        return false;
    }
    return true;
}

// Decides, before any value is parsed, whether the next argument belongs to this option. Each name
// here must also be handled in takeValue, or its value is consumed and nothing is stored, since
// parseCommandLine ignores takeValue's result.
bool takesValue(const std::string& option) {
    for (const char* name : {"--ini", "--rom", "--screenshot", "--save-ram", "--audio-out", "--frames", "--seconds",
                             "--type", "--quicktype", "--cassette", "--record-dir", "--printer", "--script", "--break",
                             "--trace", "--trace-from", "--trace-frames", "--load-state", "--save-state"})
        if (option == name) return true;
    return false;
}

bool takeFlag(CommandLine& line, const std::string& option) {
    // -h is the only short alias. --mc10 and --alice overwrite each other, so the last one given
    // wins, and every other flag only sets a bool, so repeating it changes nothing. Returns false
    // for anything unknown, which parseCommandLine reports as an unknown option.
    if (option == "--help" || option == "-h") line.help = true;
    else if (option == "--version") line.version = true;
    else if (option == "--verbose") line.verbose = true;
    else if (option == "--headless") line.headless = true;
    else if (option == "--mc10") line.model = ModelChoice::Mc10;
    else if (option == "--alice") line.model = ModelChoice::Alice;
    else if (option == "--fast") line.fast = true;
    else if (option == "--screen-text") line.screenText = true;
    else if (option == "--wav-log") line.wavLog = true;
    else if (option == "--debug") line.debug = true;
    else return false;
    return true;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    // The loop condition stops at the first recorded error, whether it was set here or inside
    // takeValue, so only one message is reported.
    for (std::size_t i = 0; i < arguments.size() && line.error.empty(); ++i) {
        const std::string& option = arguments[i];
        if (takesValue(option)) {
            // A missing value or an empty string is an error. Anything else, even text starting
            // with --, is taken as the value: --rom --fast makes "--fast" the ROM path.
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                line.error = option + " needs a value";
                break;
            }
            // The pre-increment skips the consumed value so the next pass does not read it as an
            // option.
            takeValue(line, option, arguments[++i]);
        } else if (!takeFlag(line, option)) {
            line.error = "unknown option: " + option;
        }
    }
    if (!line.error.empty()) return line;
    // These checks report only the first combination that fails. traceFrom and traceFrames are
    // optionals, so the tests check presence, and --trace-from 0 still needs --trace. Giving both
    // --frames and --seconds is refused because each one alone sets when the run ends.
    if ((line.traceFrom || line.traceFrames) && line.tracePath.empty())
        line.error = line.traceFrom ? "--trace-from needs --trace" : "--trace-frames needs --trace";
    else if (line.debug && !line.headless) line.error = "--debug needs --headless";
    else if (!line.loadStatePath.empty() && !line.headless) line.error = "--load-state needs --headless";
    else if (!line.saveStatePath.empty() && !line.headless) line.error = "--save-state needs --headless";
    else if (line.frames && line.seconds) line.error = "--frames and --seconds both end the run: give only one";
    return line;
}

// Text only. It should name the same options that takesValue and takeFlag accept, so an option
// added there needs a line here too.
std::string usageText() {
    return "Usage: quillon [options]\n"
           "       quillon --headless [options]\n"
           "Emulates the Radio Shack MC-10 and the Alice.\n"
           "\n"
           "General options:\n"
           "  --ini FILE          use FILE as the settings file; without it an MC10.INI in\n"
           "                      the current directory names the file (default foo.ini\n"
           "                      there), else ~/.config/quillon/quillon.ini\n"
           "                      ($XDG_CONFIG_HOME/quillon/quillon.ini) is used;\n"
           "                      --headless reads it and never writes it\n"
           "  --verbose           print diagnostic lines on standard error\n"
           "  --version           print the version and exit\n"
           "  --help              print this text and exit\n"
           "\n"
           "Run options (for the window and --headless alike):\n"
           "  --rom FILE          use this BASIC ROM file for this run (settings unchanged)\n"
           "  --mc10, --alice     emulate this model for this run\n"
           "  --fast              run unpaced (Fast!) for this run\n"
           "  --type TEXT         type TEXT after power-on; \\n in TEXT types ENTER\n"
           "                      (repeat it to type more; after a --load-state, after the\n"
           "                      text the state was still typing)\n"
           "  --quicktype FILE    type the text file FILE after power-on (before any --type)\n"
           "  --cassette FILE     put the tape image (.C10, .CAS, .K7) or WAV recording FILE\n"
           "                      in the deck; it plays when the program reads it (CLOAD)\n"
           "  --wav-log           with the built-in ROM's fast I/O, log a playing WAV as an\n"
           "                      image beside it (NAME_T.CAS); refused without that I/O\n"
           "  --record-dir DIR    save cassette recordings in DIR for this run, under the\n"
           "                      name the tape's file name proposes (settings unchanged);\n"
           "                      --headless never replaces a file: NAME_1.C10, NAME_2.C10 ...\n"
           "  --printer FILE      append the printer's output to FILE for this run\n"
           "                      (settings unchanged)\n"
           "  --script FILE       play the script FILE from power-on; a headless run ends\n"
           "                      when the script does (--frames and --seconds still bound it)\n"
           "  --break ADDR        stop when PC reaches ADDR ($FFFF, 0xFFFF or decimal);\n"
           "                      repeat it for more breakpoints (31 at most)\n"
           "  --trace FILE        write one line per instruction run to FILE:\n"
           "                        CCCCCCCCCC PPPP TEXT        a=AA b=BB x=XXXX s=SSSS cc=......\n"
           "                      the cycle count after the instruction (10 digits), its\n"
           "                      address, its disassembly, then A, B, X, S and CC after it\n"
           "                      (H I N Z V C for the set bits); hexadecimal in lower case\n"
           "  --trace-from ADDR   start the trace when PC first reaches ADDR\n"
           "  --trace-frames N    end the trace N frames after it started\n"
           "\n"
           "Only with --headless:\n"
           "  --load-state FILE   start from the machine saved in the state file FILE\n"
           "                      (.qst) instead of from power-on; the model, memory and\n"
           "                      ROMs must be those it was saved with\n"
           "  --frames N          stop after N emulated frames\n"
           "  --seconds S         stop after S seconds of emulated time (not with --frames)\n"
           "                      (without either, run until interrupted; with --type,\n"
           "                      --quicktype or --cassette, until 60 frames after the text\n"
           "                      is typed and the tape has stopped, and any recording or\n"
           "                      printout has finished; or after 600 frames in which the\n"
           "                      program read no keys)\n"
           "  --debug             when the machine stops (a breakpoint, an illegal opcode,\n"
           "                      Ctrl+C), print why and read debugger commands on\n"
           "                      standard input (end of input quits):\n"
           "                      r  d [addr] [n]  m addr [n]  h [n]  b addr  bc addr\n"
           "                      w addr value  s  o  u  c  q  (? lists them)\n"
           "At exit (only with --headless; Ctrl+C or SIGTERM ends the run at the next frame\n"
           "and writes these as at its end):\n"
           "  --screenshot FILE   write the screen as a 280 x 216 BMP picture\n"
           "  --screen-text       print the 16 rows of the text screen\n"
           "  --save-ram FILE     write the 64 KiB memory image\n"
           "  --save-state FILE   save the whole machine as a state file (.qst) that\n"
           "                      --load-state or File > Load State... continues from;\n"
           "                      a cassette recording under way is finished after it\n"
           "  --audio-out FILE    write everything the speaker played as a WAV file, as it\n"
           "                      plays (a regular file is replaced whole at the end, never\n"
           "                      half-written; a FIFO or a device such as /dev/stdout is\n"
           "                      written to as it is, its header's sizes at their largest)\n"
           "\n"
           "Exit status: 0 on success, 1 when the program stopped reading the keyboard\n"
           "before the text was typed or a script command failed (the line is printed),\n"
           "2 for bad options, unreadable files or outputs that could not be written\n"
           "(recordings and printer output included), 3 when the machine stopped without\n"
           "--debug (a breakpoint, or the halt opcodes $4E and $5E): the reason, the\n"
           "registers and the last 16 instructions are printed on standard error.\n";
}

}  // namespace quillon
