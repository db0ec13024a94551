#pragma once
// A scratch folder for one fuzzing process, removed with its files when the process ends.
// libFuzzer runs every input in the same process, so each input's files replace the previous input's.

#include <string>
#include <string_view>

class fuzzFolder {
public:
    // Creates "<harness>-XXXXXX" under $TMPDIR (or /tmp); aborts when that is impossible.
    explicit fuzzFolder(const std::string& harness);
    fuzzFolder(const fuzzFolder&) = delete;
    fuzzFolder& operator=(const fuzzFolder&) = delete;
    virtual ~fuzzFolder();

    // The path of `name` inside the folder.
    std::string file(const std::string& name) const;
    // Creates or truncates `name` with exactly `content` and returns its path; aborts when that fails.
    std::string write(const std::string& name, std::string_view content) const;

private:
    std::string folder;
};
