#pragma once
// A product's complete configuration and the files that "-i" makes of it, shared by the end-to-end tests.
// "@GUARD@" and "@DATE@" stand for the stamps of the run (see stamps.h).

#include <string>

// The file that a record of defaults is written as: empty texts, zeros, no date.
extern const std::string defaultConf;
// Build 9 of "Tool", version 1.2.3.4, stamped 2019-07-25 09:48:03.
extern const std::string completeConf;
// completeConf after one "-i": build 10 and the run's date.
extern const std::string raisedConf;
// The header that the run that wrote raisedConf writes.
extern const std::string raisedHeader;
// A record of defaults after one "-i", and the header that run writes: build 1 and the run's date.
extern const std::string restartedConf;
extern const std::string restartedHeader;
// The header of an earlier run, for build 9.
extern const std::string earlierHeader;
