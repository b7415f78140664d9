#pragma once

// Pass 1 makes the labels, pass 2 writes the output; both run over the file's range.

void runPass1();
void runPass2();
void printStatistics();
