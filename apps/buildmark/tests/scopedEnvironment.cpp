/*
 * Sets or unsets environment variables for the lifetime of an object and puts the earlier values
 * back at its end.
 */
#include "scopedEnvironment.h"

#include <cstdlib>
#include <ctime>

namespace {

void put(const char* name, const char* value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

}  // namespace

scopedEnvironment::scopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> variables) {
    for (const auto& [name, value] : variables) {
        const char* current = std::getenv(name);
        // Copied, because a later setenv may invalidate getenv's string; nullopt records that the
        // variable was unset.
        previous.emplace_back(name, current ? std::optional<std::string>(current) : std::nullopt);
        put(name, value);
    }
    tzset();
}

scopedEnvironment::~scopedEnvironment() {
    // Backwards, so that a name listed twice ends with the value saved first, the original one.
    for (auto entry = previous.rbegin(); entry != previous.rend(); ++entry)
        put(entry->first.c_str(), entry->second ? entry->second->c_str() : nullptr);
    tzset();
}
