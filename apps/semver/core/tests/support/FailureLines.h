#pragma once
// The lines that the version core prints on standard error when version.xml or version.h cannot be loaded,
// saved or written, named once for every suite that expects them whole.

#include <string>

#include "systemReasons.h"

// Inline, so that constants of other files built from these at start-up find them made.

// The beginnings of the lines, before their reason.
inline const std::string loadFailure = "unable to load version file: ";
inline const std::string saveFailure = "unable to save version file: ";
inline const std::string headerFailure = "unable to write header file: ";

// The line of a load that failed for reason.
inline std::string loadFailureFor(const std::string& reason) { return loadFailure + reason + "\n"; }

// The line of a version.xml that the parser could not take: why (where and what) after the first reason.
inline std::string xmlNotLoadedFor(const std::string& why) { return loadFailureFor("unable to load xml file: " + why); }
// The line of a counter or date (conversion: "stoull", "stoll") that is missing or holds no number.
inline std::string numberNotLoadedFor(const std::string& conversion, const std::string& why) {
    return loadFailureFor(conversion + ": " + why);
}

// Whole lines, with the reason that the file layer gives.
inline const std::string xmlMissing = xmlNotLoadedFor("version.xml does not exist");
// The line of a version.xml that exists but could not be read, for the system's reason.
inline std::string xmlUnreadableFor(const std::string& reason) {
    return xmlNotLoadedFor("version.xml cannot be read: " + reason);
}
// The line of a save that failed for the system's reason.
inline std::string xmlNotSavedFor(const std::string& reason) {
    return saveFailure + withReason("save xml file error", reason) + "\n";
}
inline const std::string backupNotKept = saveFailure + "unable to keep the old file as version.xml.bak\n";
inline const std::string xmlNotARegularFile = loadFailureFor("version.xml is not a regular file");
// The line of a save that first kept the file that failed to load as backupName.
inline std::string backupKept(const std::string& backupName) {
    return loadFailureFor("kept the old file as " + backupName);
}
// The line of a header that could not be written for the system's reason.
inline std::string versionHeaderNotWrittenFor(const std::string& reason) {
    return headerFailure + withReason("unable to create header file", reason) + "\n";
}
