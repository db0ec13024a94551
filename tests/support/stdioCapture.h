#pragma once
// Points one of the C library's standard streams at a file of its own for as long as it lives, then back at
// what it was: Buildmark writes and reads the console through them, so its tests collect the "not found" lines
// and the usage there and compare them exactly, and feed the --init dialogue its answers.

#include <cstdio>
#include <string>
#include <string_view>

#include "ScratchFolder.h"

class stdioCapture {
public:
    // Starts collecting what goes to `stream`, stdout or stderr, from its descriptor on.
    explicit stdioCapture(std::FILE* stream);
    // Makes stdin read `input` and then meet its end; text() stays empty.
    stdioCapture(std::FILE* stream, std::string_view input);
    stdioCapture(const stdioCapture&) = delete;
    stdioCapture& operator=(const stdioCapture&) = delete;
    // Sends on what the stream holds, gives it its own descriptor back and clears its end-of-file state.
    virtual ~stdioCapture();

    // Everything collected from the stream so far.
    std::string text() const;

private:
    std::FILE* stream;
    testsupport::ScratchFolder folder;
    int saved = -1;  // the stream's own descriptor, kept under another number meanwhile
};
