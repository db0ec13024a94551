/*
 * Asks about one path: permissions follows links through stat, while isLink examines the link
 * itself through lstat.
 */
#include "fileStatus.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

mode_t permissions(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

bool isLink(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}
