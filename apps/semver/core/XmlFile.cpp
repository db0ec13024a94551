#include "core/XmlFile.h"

#include <tinyxml2.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/AtomicFile.h"
#include "core/FileContents.h"
#include "core/KeepBackup.h"
#include "core/LineEnds.h"
#include "core/SemVer.h"
#include "core/StandardStreams.h"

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
        printError(std::string(failure) + ": " + error.what() + "\n");
        throw XmlFile::NotARegularFile(failure);
    } catch (const std::exception& error) {
        printError(std::string(failure) + ": " + error.what() + "\n");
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

// Where and why the parser gave up on the document read from fileName, for a person to find it.
std::string parseError(const tinyxml2::XMLDocument& document, const std::string& fileName) {
    if (document.ErrorID() == tinyxml2::XML_ERROR_EMPTY_DOCUMENT) return fileName + " is empty";
    // The parser's text ends with what it was reading, after the line number: "...Line number=3: XMLElement name=b".
    const std::string text = document.ErrorStr();
    const std::string::size_type detail = text.find(": ");
    return fileName + " line " + std::to_string(document.ErrorLineNum()) + ": " + document.ErrorName() +
           (detail == std::string::npos ? "" : " (" + text.substr(detail + 2) + ")");
}

// The number in parent's child called name, converted by convert (std::stoull, std::stoll). A failure keeps
// the conversion's own message and tells after it which element of fileName holds no number it takes.
template <typename Convert>
auto readNumber(const tinyxml2::XMLElement* parent, const char* name, const std::string& fileName, Convert convert) {
    try {
        return convert(readChildText(parent, name));
    } catch (const std::exception& error) {
        const tinyxml2::XMLElement* child = parent ? parent->FirstChildElement(name) : nullptr;
        const std::string where = child ? fileName + " line " + std::to_string(child->GetLineNum()) : fileName;
        const std::string why = !parent  ? "there is no Build element"
                                : !child ? std::string("there is no ") + name + " element in Build"
                                : dynamic_cast<const std::out_of_range*>(&error)
                                    ? std::string(name) + " is too large"
                                    : std::string(name) + " does not start with a number";
        throw std::runtime_error(std::string(error.what()) + ": " + where + ": " + why);
    }
}

}  // namespace

XmlFile::XmlFile(SemVer* semVer) : semVer(semVer) {}

XmlFile::~XmlFile() = default;

void XmlFile::load(const std::string& fileName) {
    reported(loadFailure, [&] {
        // Only a regular file is read, and without waiting: a FIFO would block the run, and with it the
        // folder's lock, until a writer came.
        const FileContents contents = readFileContents(fileName);
        if (contents.found == FileContents::state::notRegular)
            throw NotARegularFile(fileName + " is not a regular file");
        const std::string notLoaded = "unable to load xml file: ";
        if (contents.found == FileContents::state::missing)
            throw std::runtime_error(notLoaded + fileName + " does not exist");
        if (contents.found == FileContents::state::unreadable)
            throw std::runtime_error(notLoaded + fileName + " cannot be read: " + contents.reason);
        // Kept even when the file does not load: its replacement keeps what the user's editor wrote.
        semVer->lineEnd = lineEndOf(contents.bytes);
        tinyxml2::XMLDocument document;
        document.Parse(contents.bytes.data(), contents.bytes.size());
        if (document.ErrorID() != tinyxml2::XML_SUCCESS)
            throw std::runtime_error(notLoaded + parseError(document, fileName));
        const tinyxml2::XMLElement* root = document.FirstChildElement("Zyl_semver");
        if (!root) throw std::runtime_error("unable to find root element: " + fileName + " has no Zyl_semver element");

        const tinyxml2::XMLElement* general = root->FirstChildElement("General");
        std::string companyName = readChildText(general, "companyName");
        std::string productName = readChildText(general, "productName");
        std::string copyright = readChildText(general, "copyright");

        // The library's own conversions would accept texts that these reject, and the other way round.
        const tinyxml2::XMLElement* build = root->FirstChildElement("Build");
        const auto toCounter = [](const std::string& text) { return std::stoull(text); };
        const std::uint64_t major = readNumber(build, "major", fileName, toCounter);
        const std::uint64_t minor = readNumber(build, "minor", fileName, toCounter);
        const std::uint64_t patch = readNumber(build, "patch", fileName, toCounter);
        const std::uint64_t buildNumber = readNumber(build, "build", fileName, toCounter);
        const std::int64_t buildDate =
            readNumber(build, "buildDate", fileName, [](const std::string& text) { return std::stoll(text); });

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
    const std::unique_ptr<AtomicFile> file = prepare(fileName);
    reported(saveFailure, [&] { file->commit(); });
}

std::unique_ptr<AtomicFile> XmlFile::prepare(const std::string& fileName) const {
    std::unique_ptr<AtomicFile> file;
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

        // Printed to memory as SaveFile prints it, so that the file can be replaced in one step. The printer
        // ends lines with LF, and so do the texts as the library read them: each becomes the file's line end.
        tinyxml2::XMLPrinter printer(nullptr, false);
        document.Print(&printer);
        file = std::make_unique<AtomicFile>(fileName, "save xml file error");
        const std::string_view printed(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() - 1));
        file->write(withLineEnds(printed, semVer->lineEnd));
    });
    return file;
}

void XmlFile::keepAsBackup(const std::string& fileName) const {
    reported(saveFailure, [&] {
        const std::string backup = keepBackup(fileName);
        printError(std::string(loadFailure) + ": kept the old file as " + backup + "\n");
    });
}

}  // namespace core::semver
