#include "streamCapture.h"

streamCapture::streamCapture(std::ostream& stream) : stream(stream), original(stream.rdbuf(captured.rdbuf())) {}

streamCapture::~streamCapture() {
    stream.rdbuf(original);
}
