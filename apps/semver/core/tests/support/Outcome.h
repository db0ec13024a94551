#pragma once
// What a file operation left behind for its caller: the message of the runtime_error it threw and the
// text it wrote on stderr. Other exception types are left to reach the test framework.

#include <functional>
#include <string>

struct Outcome {
    std::string thrown;  // empty when nothing was thrown
    std::string errorStream;
};

// Runs step with stderr captured and a thrown std::runtime_error caught.
Outcome outcomeOf(const std::function<void()>& step);

// The message that step throws as a std::exception; empty when it throws nothing.
std::string messageOf(const std::function<void()>& step);
