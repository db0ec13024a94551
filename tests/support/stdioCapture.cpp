/*
 * Swaps the descriptor beneath a C stream for that of a scratch file, and swaps it back on
 * destruction. Code that uses the stream or its descriptor number therefore reaches the file
 * without knowing.
 */
#include "stdioCapture.h"

#include <stdexcept>
#ifdef _WIN32
#include <io.h>
#define dup    _dup
#define dup2   _dup2
#define close  _close
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

constexpr const char* fileName = "stream";

}  // namespace

stdioCapture::stdioCapture(std::FILE* stream) : stdioCapture(stream, "") {}

stdioCapture::stdioCapture(std::FILE* stream, std::string_view input) : stream(stream) {
    folder.write(fileName, input);
    // Text already buffered belongs to the old destination and must leave before the switch.
    std::fflush(stream);
    std::FILE* file = std::fopen(folder.file(fileName).c_str(), stream == stdin ? "rb" : "r+b");
    if (!file) throw std::runtime_error("cannot open the file that takes a standard stream's place");
    saved = dup(fileno(stream));
    const bool pointed = saved >= 0 && dup2(fileno(file), fileno(stream)) >= 0;
    // The stream's descriptor is a duplicate and keeps the file open.
    std::fclose(file);
    if (!pointed) throw std::runtime_error("cannot point a standard stream at a file");
    // Input read ahead from the stream's own file goes; the new file is read from its start.
    if (stream == stdin) std::fseek(stdin, 0, SEEK_SET);
    std::clearerr(stream);
}

stdioCapture::~stdioCapture() {
    // Flushed before the switch back, or the last captured text would reach the original
    // destination.
    std::fflush(stream);
    dup2(saved, fileno(stream));
    close(saved);
    std::clearerr(stream);
}

std::string stdioCapture::text() const {
    std::fflush(stream);
    return folder.read(fileName);
}
