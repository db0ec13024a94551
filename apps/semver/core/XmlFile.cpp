#include "core/XmlFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "core/AtomicFile.h"
#include "core/SemVer.h"

namespace core::semver {

namespace {

constexpr const char* loadFailure = "unable to load version file";
constexpr const char* saveFailure = "unable to save version file";

// Runs step; any std::exception becomes the line "<failure>: <message>" on stderr and a runtime_error(failure),
// a NotARegularFile one of its own kind.
void reported(const char* failure, const std::function<void()>& step) {
    try {
        step();
    } catch (const XmlFile::NotARegularFile& error) {
        std::cerr << failure << ": " << error.what() << std::endl;
        throw XmlFile::NotARegularFile(failure);
    } catch (const std::exception& error) {
        std::cerr << failure << ": " << error.what() << std::endl;
        throw std::runtime_error(failure);
    }
}

// The text of parent's first child element called name: its first child that is not a comment, when that
// is a text node (CDATA included). Empty when there is no parent, no such child or no such text.
std::string readChildText(const tinyxml2::XMLElement* parent, std::string_view name) {
    const tinyxml2::XMLElement* child = parent ? parent->FirstChildElement(std::string(name).c_str()) : nullptr;
    if (!child) return {};
    for (const tinyxml2::XMLNode* node = child->FirstChild(); node; node = node->NextSibling()) {
        if (node->ToComment()) continue;
        const tinyxml2::XMLText* text = node->ToText();
        return text ? text->Value() : std::string();
    }
    return {};
}

// The whole content of fileName, links followed; false when it cannot be read. Only a regular file is opened,
// and without waiting: a FIFO would block the run, and with it the folder's lock, until a writer came.
// Throws NotARegularFile for anything else in its place.
bool readWhole(const std::string& fileName, std::string& content) {
    struct stat status;
    const bool found = stat(fileName.c_str(), &status) == 0;
    bool regular = found ? S_ISREG(status.st_mode) : errno != ELOOP;
    const int descriptor = found && regular ? open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
    bool whole = descriptor >= 0;
    if (whole) {
        // What took the file's place since the look above is read no more than the file would be.
        regular = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
        whole = regular;
        char chunk[4096];
        for (ssize_t length; whole && (length = read(descriptor, chunk, sizeof chunk)) != 0;) {
            if (length > 0)
                content.append(chunk, static_cast<std::size_t>(length));
            else
                whole = errno == EINTR;
        }
        close(descriptor);
    }
    if (!regular) throw XmlFile::NotARegularFile(fileName + " is not a regular file");
    return whole;
}

// Makes backupName, which must not exist yet, a file of content that is on disk before the old file is replaced.
// False with errno set when it cannot, EEXIST when the name is taken; nothing is left behind then.
bool createBackup(const std::string& backupName, const std::string& content) {
    std::FILE* file = std::fopen(backupName.c_str(), "wbx");
    if (!file) return false;
    const bool whole = std::fwrite(content.data(), 1, content.size(), file) == content.size() &&
                       std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    const int error = whole || errno == EEXIST ? EIO : errno;
    if (std::fclose(file) == 0 && whole) return true;
    std::remove(backupName.c_str());
    errno = error;
    return false;
}

// Moves fileName to backupName unless that name is taken (EEXIST then): a rename needs no read permission.
bool moveToBackup(const std::string& fileName, const std::string& backupName) {
    if (renameat2(AT_FDCWD, fileName.c_str(), AT_FDCWD, backupName.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // Without that flag: a second name, which fails where one exists, then the first name removed.
    return link(fileName.c_str(), backupName.c_str()) == 0 && unlink(fileName.c_str()) == 0;
}

}  // namespace

XmlFile::XmlFile(SemVer* semVer) : semVer(semVer) {}

XmlFile::~XmlFile() = default;

void XmlFile::load(const std::string& fileName) {
    reported(loadFailure, [&] {
        std::string content;
        tinyxml2::XMLDocument document;
        const bool read = readWhole(fileName, content);
        if (read) document.Parse(content.data(), content.size());
        if (!read || document.ErrorID() != tinyxml2::XML_SUCCESS) throw std::runtime_error("unable to load xml file");
        const tinyxml2::XMLElement* root = document.FirstChildElement("Zyl_semver");
        if (!root) throw std::runtime_error("unable to find root element");

        const tinyxml2::XMLElement* general = root->FirstChildElement("General");
        std::string companyName = readChildText(general, "companyName");
        std::string productName = readChildText(general, "productName");
        std::string copyright = readChildText(general, "copyright");

        // The library's own conversions would accept texts that these reject, and the other way round.
        const tinyxml2::XMLElement* build = root->FirstChildElement("Build");
        const std::uint64_t major = std::stoull(readChildText(build, "major"));
        const std::uint64_t minor = std::stoull(readChildText(build, "minor"));
        const std::uint64_t patch = std::stoull(readChildText(build, "patch"));
        const std::uint64_t buildNumber = std::stoull(readChildText(build, "build"));
        const std::int64_t buildDate = std::stoll(readChildText(build, "buildDate"));

        VersionData& data = semVer->data;
        data.companyName = std::move(companyName);
        data.productName = std::move(productName);
        data.copyright = std::move(copyright);
        data.major = major;
        data.minor = minor;
        data.patch = patch;
        data.build = buildNumber;
        data.buildDate = buildDate;
    });
}

void XmlFile::save(const std::string& fileName) const {
    reported(saveFailure, [&] {
        const VersionData data = semVer->data;
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* root = document.NewElement("Zyl_semver");
        root->SetAttribute("Version", "1.0.0");
        document.InsertFirstChild(root);

        tinyxml2::XMLElement* general = document.NewElement("General");
        general->InsertNewChildElement("companyName")->SetText(data.companyName.c_str());
        general->InsertNewChildElement("productName")->SetText(data.productName.c_str());
        general->InsertNewChildElement("copyright")->SetText(data.copyright.c_str());
        root->InsertEndChild(general);

        tinyxml2::XMLElement* build = document.NewElement("Build");
        build->InsertNewChildElement("major")->SetText(data.major);
        build->InsertNewChildElement("minor")->SetText(data.minor);
        build->InsertNewChildElement("patch")->SetText(data.patch);
        build->InsertNewChildElement("build")->SetText(data.build);
        build->InsertNewChildElement("buildDate")->SetText(data.buildDate);
        root->InsertEndChild(build);

        // Printed to memory exactly as SaveFile prints it, so that the file can be replaced in one step.
        tinyxml2::XMLPrinter printer(nullptr, false);
        document.Print(&printer);
        const std::string_view text(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() - 1));
        AtomicFile file(fileName);
        if (!file.replace(text)) throw std::runtime_error(file.failure("save xml file error"));
    });
}

void XmlFile::keepAsBackup(const std::string& fileName) const {
    reported(saveFailure, [&] {
        std::string content;
        const bool readable = readWhole(fileName, content);
        for (unsigned number = 0;; ++number) {
            const std::string backupName = fileName + ".bak" + (number == 0 ? "" : "." + std::to_string(number));
            if (readable ? createBackup(backupName, content) : moveToBackup(fileName, backupName)) {
                std::cerr << loadFailure << ": kept the old file as " << backupName << std::endl;
                return;
            }
            if (errno != EEXIST) throw std::runtime_error("unable to keep the old file as " + backupName);
        }
    });
}

}  // namespace core::semver
