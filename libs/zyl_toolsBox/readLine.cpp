#include "zyl_toolsBox/readLine.h"

namespace zyl_toolsBox {

bool readLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) {
        line.clear();
        return false;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace zyl_toolsBox
