#pragma once

#include "Cpu.h"
#include "Diagnostics.h"
#include "Image.h"
#include "Listing.h"
#include "Session.h"
#include "Symbols.h"
#include "Threading.h"

namespace opsift {

// Everything one run works on, handed to every pass.
struct Context {
  Session session;
  Image image;
  Warnings warnings;
  SymbolTable symbols{warnings};
  EntryStack entries;
  ListingOutput output;

  const CpuDescriptor& cpu() const { return *session.cpu; }
};

}  // namespace opsift
