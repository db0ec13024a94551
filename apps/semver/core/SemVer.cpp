#include "core/SemVer.h"

namespace core::semver {

SemVer::~SemVer() = default;

std::unique_ptr<SemVer>& SemVer::instance() {
    static std::unique_ptr<SemVer> holder;
    if (!holder) holder.reset(new SemVer);
    return holder;
}

// load(), save() and writeHeader() are being written with the file classes.
void SemVer::load() { loaded = false; }
void SemVer::save() { loaded = false; }
bool SemVer::writeHeader() { return false; }

}  // namespace core::semver
