#pragma once
// The key/value store read from and written to a text file of "[section]" and "key = value" lines.
// Loading keeps the file's bytes as the store's texts; saving replaces the file atomically, so a failed
// save leaves the earlier file as it was.

#include <memory>
#include <string>
#include <string_view>

#include "zyl_toolsBox/atomicFile.h"
#include "zyl_toolsBox/confFile.h"
#include "zyl_toolsBox/lineEnds.h"

namespace zyl_toolsBox {

class iniFile : public confFile {
public:
    virtual ~iniFile();

    // Replaces the whole store with the file's contents; throws std::runtime_error
    // "Unable to open conf file" (the store then empty) when it cannot be opened or read, or is no regular
    // file (a folder, FIFO or device, which it never reads).
    void load(const std::string& name);
    // Replaces the whole store with the lines of `contents`, the bytes of a file, which become its texts
    // without a copy. A line ends at a line feed, a carriage return and line feed, or a carriage return alone;
    // the last one needs no line end. `contents` is left as it was when their size alone fails the load.
    void loadContents(std::string&& contents);
    // Gives back the bytes that loadContents took, unchanged, and empties the store: a caller that keeps the
    // file's bytes then holds them once, not twice.
    std::string takeContents();
    // Replaces the file with the whole store, sections and keys in byte order, each line ended by `lineEnd`;
    // throws std::runtime_error "Unable to create conf file" when it cannot be written.
    void save(const std::string& name, std::string_view lineEnd = systemLineEnd);
    // save() up to its last step: the file written but not yet committed, so that a caller can take it to
    // disk together with another. Throws as save() does.
    std::unique_ptr<atomicFile> prepare(const std::string& name, std::string_view lineEnd = systemLineEnd);

    std::string fileName;
    std::string currentSection;

private:
    // Applies the line between `begin` and `end` of the texts: a comment, a section header or a key line.
    void parseLine(std::size_t begin, std::size_t end);
};

}  // namespace zyl_toolsBox
