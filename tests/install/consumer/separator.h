// What program.cpp prints between the two versions: a header of the consumer's own, whose change
// alone rebuilds both programs.
#pragma once

constexpr const char* separator = "|";
