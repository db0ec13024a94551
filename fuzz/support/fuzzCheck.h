#pragma once
// The check of a property that must hold for every input a harness is given.
// A violation aborts, which libFuzzer records as a crash and keeps the input that caused it.

// Aborts after naming `property` on the process's error output unless `holds`.
void fuzzCheck(bool holds, const char* property);
