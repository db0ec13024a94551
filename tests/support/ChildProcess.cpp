#include "ChildProcess.h"

// What both platforms share: the captured outputs and the wait for the end at the time limit.

namespace testsupport {

std::string ChildProcess::out() const {
    const std::lock_guard<std::mutex> lock(guard);
    return texts[0];
}

std::string ChildProcess::err() const {
    const std::lock_guard<std::mutex> lock(guard);
    return texts[1];
}

void ChildProcess::collect(int stream) {
    char buffer[4096];
    for (long length; (length = readSome(stream, buffer, sizeof buffer)) > 0;) {
        const std::lock_guard<std::mutex> lock(guard);
        texts[stream].append(buffer, static_cast<std::size_t>(length));
    }
    const std::lock_guard<std::mutex> lock(guard);
    --openOutputs;
    ended.notify_all();
}

Finished ChildProcess::wait() {
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    bool inTime = false;
    {
        // The outputs end as the program does, so this wait ends with it, at once.
        std::unique_lock<std::mutex> lock(guard);
        inTime = ended.wait_until(lock, deadline, [this] { return openOutputs == 0; });
    }
    const int result = finish(!inTime);
    return {result, out(), err()};
}

void ChildProcess::startReaders() {
    for (int stream = 0; stream < 2; ++stream) readers[stream] = std::thread(&ChildProcess::collect, this, stream);
}

void ChildProcess::joinReaders() {
    for (std::thread& reader : readers)
        if (reader.joinable()) reader.join();
}

Finished runToEnd(const Launch& launch) { return ChildProcess(launch).wait(); }

}  // namespace testsupport
