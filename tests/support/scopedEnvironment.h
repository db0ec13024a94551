#pragma once
// Environment variables set, or unset, for as long as the object lives, then put back as they were.
// The programs that a test starts meanwhile inherit them; TZ takes effect in the test process too.

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class scopedEnvironment {
public:
    // Each name with its value; a null value unsets the variable.
    explicit scopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> variables);
    scopedEnvironment(const scopedEnvironment&) = delete;
    scopedEnvironment& operator=(const scopedEnvironment&) = delete;
    virtual ~scopedEnvironment();

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> previous;
};
