/*
 * Drops output at two levels: a C++ stream gets a discarding buffer, a C stream has its descriptor
 * pointed at /dev/null and later restored.
 */
#include "silencedStream.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// Accepts every character and keeps none.
class discardBuffer : public std::streambuf {
protected:
    int_type overflow(int_type character) override { return traits_type::not_eof(character); }
    std::streamsize xsputn(const char_type*, std::streamsize count) override { return count; }
};

}  // namespace

silencedStream::silencedStream(std::ostream& stream)
    : discard(std::make_unique<discardBuffer>()), redirect(stream, discard.get()) {}

silencedStream::~silencedStream() = default;

silencedStdio::silencedStdio(std::FILE* stream) : stream(stream), saved(dup(fileno(stream))) {
    // Text buffered earlier still goes to the real destination.
    std::fflush(stream);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(null, fileno(stream));
    close(null);
}

silencedStdio::~silencedStdio() {
    // Must precede the restore, or text buffered while silenced would appear after all.
    std::fflush(stream);
    dup2(saved, fileno(stream));
    close(saved);
}
