#pragma once

namespace opsift {

struct Context;

// Pass 1 makes the labels, pass 2 writes the output; both run over the file's range.

void runPass1(Context& context);
void runPass2(Context& context);
void printStatistics(const Context& context);

}  // namespace opsift
