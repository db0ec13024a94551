#include "core/SemVer.h"

namespace core::semver {

SemVer::~SemVer() = default;

std::unique_ptr<SemVer>& SemVer::holder() {
    static std::unique_ptr<SemVer> pointer;
    return pointer;
}

std::unique_ptr<SemVer>& SemVer::instance() {
    auto& pointer = holder();
    if (!pointer) pointer.reset(new SemVer);
    return pointer;
}

// load(), save() and writeHeader() are being written with the file classes.
void SemVer::load() { loaded = false; }
void SemVer::save() { loaded = false; }
bool SemVer::writeHeader() { return false; }

}  // namespace core::semver
