#pragma once
// A check that a step fails with one exception type carrying one exact message.
// Callers only ever see the message, so that is what the tests hold the code to.

#include <gtest/gtest.h>

// Runs `step` and expects it to throw `Error` whose what() is `message`.
template <typename Error, typename Step>
void expectError(Step step, const char* message) {
    try {
        step();
        ADD_FAILURE() << "no error, expected \"" << message << "\"";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), message);
    }
}
