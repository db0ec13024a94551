/*
 * Saves each variable before changing it and restores them in reverse order, so a name listed
 * twice gets back the value it had first.
 */
#include "scopedEnvironment.h"

#include <cstdlib>
#include <ctime>

namespace {

void put(const char* name, const char* value) {
#ifdef _WIN32
    // An empty value removes the variable there, so Windows has no empty variable.
    _putenv_s(name, value ? value : "");
#else
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

}  // namespace

scopedEnvironment::scopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> variables) {
    for (const auto& [name, value] : variables) {
        const char* current = std::getenv(name);
        // Copied, because a later change to the environment may invalidate the pointer from
        // getenv.
        previous.emplace_back(name, current ? std::optional<std::string>(current) : std::nullopt);
        put(name, value);
    }
    // Makes the C library read TZ again.
    tzset();
}

scopedEnvironment::~scopedEnvironment() {
    for (auto entry = previous.rbegin(); entry != previous.rend(); ++entry)
        put(entry->first.c_str(), entry->second ? entry->second->c_str() : nullptr);
    tzset();
}
