#include "zyl_toolsBox/readLine.h"

#include <stdexcept>

namespace zyl_toolsBox {

namespace {
// Set on a stream whose last line ended at a carriage return.
const int afterCarriageReturn = std::ios_base::xalloc();
}  // namespace

bool readLine(std::istream& in, std::string& line, std::size_t limit) {
    using traits = std::istream::traits_type;
    line.clear();
    const std::istream::sentry ready(in, true);
    if (!ready) return false;
    std::streambuf& source = *in.rdbuf();
    // The line feed of a CR LF is only looked for when the next line is read, so that a line ended by a
    // carriage return alone never waits for the character after it.
    long& carriageReturn = in.iword(afterCarriageReturn);
    if (carriageReturn != 0) {
        carriageReturn = 0;
        if (source.sgetc() == '\n') source.sbumpc();
    }
    bool any = false;
    for (int c = source.sbumpc(); c != traits::eof(); c = source.sbumpc()) {
        if (c == '\n') return true;
        if (c == '\r') {
            carriageReturn = 1;
            return true;
        }
        if (line.size() == limit) throw std::length_error("line longer than " + std::to_string(limit) + " bytes");
        line.push_back(traits::to_char_type(c));
        any = true;
    }
    in.setstate(std::ios::eofbit);
    return any;
}

}  // namespace zyl_toolsBox
