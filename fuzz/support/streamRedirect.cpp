/*
 * Swaps a stream's buffer and back; each rdbuf call also clears the error state.
 */
#include "streamRedirect.h"

streamRedirect::streamRedirect(std::ios& stream, std::streambuf* buffer)
    : stream(stream), original(stream.rdbuf(buffer)) {}

streamRedirect::~streamRedirect() { stream.rdbuf(original); }
