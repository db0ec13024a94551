/*
 * Runs a step for a test and hands back what it threw, and for outcomeOf also what it printed, as
 * plain strings.
 */
#include "Outcome.h"

#include <gtest/gtest.h>

#include <stdexcept>

Outcome outcomeOf(const std::function<void()>& step) {
    Outcome outcome;
    testing::internal::CaptureStderr();
    try {
        step();
    } catch (const std::runtime_error& error) {
        outcome.thrown = error.what();
    } catch (...) {
        // The capture must end before the exception leaves: GoogleTest allows one at a time, and
        // the next CaptureStderr would abort.
        testing::internal::GetCapturedStderr();
        throw;
    }
    outcome.errorStream = testing::internal::GetCapturedStderr();
    return outcome;
}

std::string messageOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}
