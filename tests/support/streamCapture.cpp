#include "streamCapture.h"

// `captured` is built before `original`, which points the stream at it.
streamCapture::streamCapture(std::ostream& stream) : stream(stream), original(stream.rdbuf(captured.rdbuf())) {}

streamCapture::streamCapture(std::ios& stream, std::streambuf* buffer)
    : stream(stream), original(stream.rdbuf(buffer)) {}

streamCapture::~streamCapture() { stream.rdbuf(original); }
