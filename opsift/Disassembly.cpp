/*
 * Drives one disassembly run in a fixed order. The object file's length is measured first. A
 * symbol file is read once before the image is placed and, after rewinding, again once the symbol
 * table exists. Optional threading then classifies code from the entry points. Finally pass 1
 * makes labels and pass 2 writes the body between the header and the body framing.
 */
#include "Disassembly.h"

#include <cstdint>
#include <cstdio>

#include "Listing.h"
#include "Passes.h"
#include "SymbolFile.h"
#include "Threading.h"

namespace opsift {

namespace {

uint32_t objectLength(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) fatal("unable to read source file");
  const long length = std::ftell(file);
  if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) fatal("unable to read source file");
  std::printf("Source file length: %ld bytes\n", length);
  // Lengths up to 65536 are accepted: the whole file must fit the 64 KiB image.
  if (length > 65536) fatal("source file length of %ldK is greater than 64K address range", length / 1024);
  return static_cast<uint32_t>(length);
}

void placeImage(Context& context, std::FILE* object) {
  Image& image = context.image;
  // An origin still at its 0xFFFF default means none was given, so the image is placed to end at
  // $FFFF; e.g. a 4096-byte file gets origin $F000.
  if (image.origin == 0xFFFF) image.origin = 65536 - image.length;
  if (image.origin + image.length > 65536) fatal("origin too high");
  // With threading, every file byte starts unknown for threadCode to classify; without it, every
  // file byte is treated as code.
  image.setClass(image.origin, image.length, context.session.threadingEnabled ? kUnknown : kCode);
  if (std::fread(image.bytes.data() + image.origin, 1, image.length, object) != image.length)
    fatal("premature end of file");
}

void checkCpu(const Session& session) {
  const CpuDescriptor* cpu = session.cpu;
  if (cpu == nullptr) fatal("must specify CPU type");
  std::printf("CPU: %s %s\n", cpu->manufacturer, cpu->name);
}

}  // namespace

void disassemble(Context& context, std::FILE* object, std::FILE* symbols) {
  const Session& session = context.session;
  context.image.length = objectLength(object);
  if (symbols != nullptr) {
    readSymbolFileFirst(context, symbols);
    // Rewound so that readSymbolFileSecond reads the symbol file from its start again.
    if (std::fseek(symbols, 0, SEEK_SET) != 0) fatal("unable to read symbol file");
  }
  placeImage(context, object);
  context.symbols.create();
  if (symbols != nullptr) readSymbolFileSecond(context, symbols);
  checkCpu(session);

  if (session.threadingEnabled) {
    if (session.codeEntry != 0xFFFF) addEntryPoint(context, session.codeEntry);
    threadCode(context);
  }
  std::printf("Pass 1...\n");
  runPass1(context);
  std::printf("Pass 2...\n");
  writeHeader(context);
  beginBody(context);
  runPass2(context);
  endBody(context);
  // The symbol table is appended only to a listing, and only when it holds at least one symbol.
  if (!session.assemblerOutput && context.symbols.count() > 0) writeSymbolTable(context);
  if (session.threadingEnabled) printStatistics(context);
}

}  // namespace opsift
