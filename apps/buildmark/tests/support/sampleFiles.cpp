/*
 * Holds the expected file texts of the end-to-end tests: two literal configurations, two literal
 * headers, and three texts derived from them by substitution. Within a file, constants are
 * initialized from top to bottom, so each derived text must stay below the one it is made from. An
 * edit to a base text also changes what is derived from it.
 */
#include "sampleFiles.h"

#include "replaced.h"

// Keys stand in alphabetical order, and an empty text keeps the space after its equals sign; both
// count in a byte comparison.
const std::string defaultConf =
    "[buildInformation]\n"
    "buildDate = \n"
    "buildNumber = 0\n"
    "companyName = \n"
    "copyright = \n"
    "fileDecription = \n"
    "internalName = \n"
    "majorRevision = 0\n"
    "majorVersion = 0\n"
    "minorRevision = 0\n"
    "minorVersion = 0\n"
    "originalFilename = \n"
    "productName = \n";

const std::string completeConf =
    "[buildInformation]\n"
    "buildDate = 2019-07-25 09:48:03\n"
    "buildNumber = 9\n"
    "companyName = Zyl Software\n"
    "copyright = Copyright (c) 2019 Zyl Software\n"
    "fileDecription = Console tool\n"
    "internalName = tool\n"
    "majorRevision = 3\n"
    "majorVersion = 1\n"
    "minorRevision = 4\n"
    "minorVersion = 2\n"
    "originalFilename = tool.exe\n"
    "productName = Tool\n";

const std::string raisedConf =
    replaced(replaced(completeConf, "2019-07-25 09:48:03", "@DATE@"), "buildNumber = 9", "buildNumber = 10");

const std::string raisedHeader =
    "#ifndef APPVERSION_@GUARD@_H\n"
    "#define APPVERSION_@GUARD@_H\n"
    "\n"
    "#define COMPANY_NAME      \"Zyl Software\"\n"
    "#define PRODUCT_NAME      \"Tool\"\n"
    "#define FILE_DESCRIPTION  \"Console tool\"\n"
    "#define ORIGINAL_FILENAME \"tool.exe\"\n"
    "#define INTERNAL_NAME     \"tool\"\n"
    "#define COPYRIGHT         \"Copyright (c) 2019 Zyl Software\"\n"
    "#define FULL_VERSION      \"1.2.3.4 build 10\"\n"
    "#define LONG_VERSION      \"1.2.3.4\"\n"
    "#define SHORT_VERSION     \"1.2\"\n"
    "#define BUILD_DATE        \"@DATE@\"\n"
    "#define BUILD_NUMBER      10\n"
    "#define MAJOR_VERSION     1\n"
    "#define MINOR_VERSION     2\n"
    "#define MAJOR_REVISION    3\n"
    "#define MINOR_REVISION    4\n"
    "\n"
    "#endif // APPVERSION_@GUARD@_H\n";

// The pattern spans two lines, so both must stay adjacent in defaultConf.
const std::string restartedConf =
    replaced(defaultConf, "buildDate = \nbuildNumber = 0", "buildDate = @DATE@\nbuildNumber = 1");

const std::string restartedHeader =
    "#ifndef APPVERSION_@GUARD@_H\n"
    "#define APPVERSION_@GUARD@_H\n"
    "\n"
    "#define COMPANY_NAME      \"\"\n"
    "#define PRODUCT_NAME      \"\"\n"
    "#define FILE_DESCRIPTION  \"\"\n"
    "#define ORIGINAL_FILENAME \"\"\n"
    "#define INTERNAL_NAME     \"\"\n"
    "#define COPYRIGHT         \"\"\n"
    "#define FULL_VERSION      \"0.0.0.0 build 1\"\n"
    "#define LONG_VERSION      \"0.0.0.0\"\n"
    "#define SHORT_VERSION     \"0.0\"\n"
    "#define BUILD_DATE        \"@DATE@\"\n"
    "#define BUILD_NUMBER      1\n"
    "#define MAJOR_VERSION     0\n"
    "#define MINOR_VERSION     0\n"
    "#define MAJOR_REVISION    0\n"
    "#define MINOR_REVISION    0\n"
    "\n"
    "#endif // APPVERSION_@GUARD@_H\n";

// Build 10 appears twice, in FULL_VERSION and in BUILD_NUMBER, and each needs its own pattern; the
// second must match the header's column spacing exactly.
const std::string earlierHeader =
    replaced(replaced(replaced(replaced(raisedHeader, "@GUARD@", "20190725094803"), "@DATE@", "2019-07-25 09:48:03"),
                      "build 10", "build 9"),
             "BUILD_NUMBER      10", "BUILD_NUMBER      9");
