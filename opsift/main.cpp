// opsift: disassembles a raw object file for one of twelve 8-bit processors.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <memory>

#include "Context.h"
#include "Disassembly.h"
#include "Numbers.h"
#include "OutputFile.h"
#include "Passes.h"
#include "SymbolFile.h"

namespace opsift {

namespace {

// Each input file gets a 16 KiB stdio buffer.
constexpr size_t kFileBufferSize = 16384;

// The origin value cannot tell -o 0xFFFF from no -o, as 0xFFFF also means none.
bool originGiven = false;  // -o was on the command line

// The input files' stdio buffers, which must outlive the files.
struct InputBuffers {
  std::array<char, kFileBufferSize> object{};
  std::array<char, kFileBufferSize> symbols{};
};

// Exits with status 1.
[[noreturn]] void usage() {
  std::fputs("Usage: opsift [-altv] [-cTYPE] [-eNNNN] [-oNNNN] binfile[.ext]\n", stderr);
  std::fputs("\t-a\tAssembler output\n", stderr);
  std::fputs("\t-cTYPE\tSet CPU type (e.g. -c6803)\n", stderr);
  std::fputs("\t-eNNNN\tSpecify code entry point NNNN for threading\n", stderr);
  std::fputs("\t-l\tList all processors supported and exit\n", stderr);
  std::fputs("\t-oNNNN\tSet origin to NNNN\n", stderr);
  std::fputs("\t-t\tEnable code threading\n", stderr);
  std::fputs("\t-v\tDisplay version info and exit\n", stderr);
  std::fputs("\n\tUse C language notation to specify numbers (i.e. 0xNNNN for hex)\n", stderr);
  std::exit(1);
}

void printBanner() {
  std::printf("\n%s\n", kTitle);
  std::printf("==============================\n");
  std::printf("\n%s\n", kNotice);
  std::printf("Version %d.%02d (%s)\n\n", kVersionMajor, kVersionMinor, kBuildDate);
}

void printProcessorList() {
  std::printf("CPU\tManufacturer\tProcessor family\n");
  std::printf("---\t------------\t----------------\n");
  for (const CpuDescriptor& cpu : cpuTable())
    std::printf("%s\t%s%s%s\n", cpu.name, cpu.manufacturer, std::string(cpu.manufacturer).size() < 8 ? "\t\t" : "\t",
                cpu.family);
}

void selectCpu(Session& session, const char* name) {
  session.cpu = findCpu(name);
  if (session.cpu == nullptr) fatal("unknown CPU type \"%s\"", name);
}

uint32_t numberOption(const char* text, const char* message) {
  uint32_t value = 0;
  // Values above 0xFFFF are refused, so -e and -o stay inside the address space.
  if (!parseNumber(text, value) || value > 0xFFFF) fatal("%s", message);
  return value;
}

void parseOptions(Context& context, int argc, char** argv) {
  Session& session = context.session;
  // opterr = 0 silences getopt's own messages; unknown options and missing arguments come back as
  // '?' and reach usage.
  opterr = 0;
  int option;
  while ((option = getopt(argc, argv, "ac:e:lo:tv")) != -1) {
    switch (option) {
      case 'a':
        session.assemblerOutput = true;
        break;
      case 'c':
        selectCpu(session, optarg);
        break;
      case 'e':
        session.codeEntry = numberOption(optarg, "incorrect code entry switch format");
        break;
      // -l and -v exit at once, so options after them are not read.
      case 'l':
        printBanner();
        printProcessorList();
        std::exit(0);
      case 'o':
        context.image.origin = numberOption(optarg, "incorrect origin switch format");
        originGiven = true;
        break;
      case 't':
        session.threadingEnabled = true;
        break;
      case 'v':
        printBanner();
        std::exit(0);
      default:
        usage();
    }
  }
}

// Writes the message with write and leaves with _exit instead of going through stdio and exit.
extern "C" void abnormalTermination(int) {
  static const char message[] = "\nAbnormal termination\n";
  OutputFile::abandon();
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
  _exit(1);
}

void installSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = abnormalTermination;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// A dot counts only after the last slash or backslash: "rom.v2/dump" has no extension.
bool hasExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  const size_t separator = name.find_last_of("/\\");
  return dot != std::string::npos && (separator == std::string::npos || dot > separator);
}

// Only the last extension is removed: "rom.bin" becomes "rom".
std::string baseName(const std::string& name) { return hasExtension(name) ? name.substr(0, name.rfind('.')) : name; }

std::FILE* openObjectFile(const std::string& name, InputBuffers& buffers) {
  std::string tried = name;
  std::FILE* file = std::fopen(tried.c_str(), "rb");
  // ".bin" is tried only when the name has no extension: "rom" falls back to "rom.bin".
  if (file == nullptr && !hasExtension(name)) {
    tried = name + ".bin";
    file = std::fopen(tried.c_str(), "rb");
  }
  if (file == nullptr) fatal("unable to open file \"%s\"", tried.c_str());
  struct stat status {};
  // A folder opens for reading but has no bytes; a pipe is refused later, as unseekable.
  if (::fstat(::fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) fatal("\"%s\" is not a file", tried.c_str());
  // The buffer lives in InputBuffers, which run keeps until after the files are closed.
  std::setvbuf(file, buffers.object.data(), _IOFBF, kFileBufferSize);
  return file;
}

std::FILE* openSymbolFile(const std::string& name, InputBuffers& buffers) {
  // The symbol file is optional and gives null when absent; "rom.bin" looks for "rom.sym".
  std::FILE* file = std::fopen((baseName(name) + ".sym").c_str(), "r");
  if (file != nullptr) std::setvbuf(file, buffers.symbols.data(), _IOFBF, kFileBufferSize);
  return file;
}

// The output is named after the input; "dump.lst" or "code.asm" would be replaced by its
// own listing.
void refuseToReplaceInput(const std::string& objectName, const std::string& outputName) {
  struct stat input {
  }, output{};
  // Names are compared first, then device and inode, which catches links and other spellings of
  // the same file.
  const bool same = objectName == outputName ||
                    (::stat(objectName.c_str(), &input) == 0 && ::stat(outputName.c_str(), &output) == 0 &&
                     input.st_dev == output.st_dev && input.st_ino == output.st_ino);
  if (same) fatal("the output file \"%s\" is the input file", outputName.c_str());
}

// Options that a run takes and then does nothing with.
void warnAboutIdleOptions(Context& context) {
  const Session& session = context.session;
  if (session.codeEntry != 0xFFFF && !session.threadingEnabled) context.warnings.warn("-e has no effect without -t");
  if (context.image.origin == 0xFFFF && originGiven)
    context.warnings.warn("origin 0xFFFF is taken as none: the file ends at 0xFFFF");
}

int run(int argc, char** argv) {
  // buffers is declared after context, so it is destroyed first, but both outlive the fclose calls
  // below.
  const auto context = std::make_unique<Context>();
  const auto buffers = std::make_unique<InputBuffers>();
  Session& session = context->session;
  parseOptions(*context, argc, argv);
  printBanner();
  // Exactly one file name must follow the options.
  if (argc - optind != 1) usage();
  session.objectName = argv[optind];
  installSignalHandlers();

  warnAboutIdleOptions(*context);
  std::FILE* object = openObjectFile(session.objectName, *buffers);
  // -a gives "rom.asm" for "rom.bin", otherwise "rom.lst".
  const std::string outputName = baseName(session.objectName) + (session.assemblerOutput ? ".asm" : ".lst");
  // The check comes before openOutput so the input is never opened as the output.
  refuseToReplaceInput(session.objectName, outputName);
  openOutput(*context, outputName);
  std::FILE* symbols = openSymbolFile(session.objectName, *buffers);
  // symbols is null when no symbol file exists.
  disassemble(*context, object, symbols);
  closeOutput(*context);
  // The files are closed before the buffers they use are freed on return.
  std::fclose(object);
  if (symbols != nullptr) std::fclose(symbols);
  return 0;
}

}  // namespace

}  // namespace opsift

int main(int argc, char** argv) { return opsift::run(argc, argv); }
