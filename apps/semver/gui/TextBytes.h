#pragma once
// The record's texts are bytes; the toolkit's controls show characters. On Linux the bytes are in the
// encoding of the user's environment (LC_CTYPE); on Windows they are UTF-8, as the XML default, the
// Linux build and every editor write them, whatever the system's ANSI code page.

#include <string>

#include <wx/string.h>

class TextBytes {
public:
    // The characters of bytes, each byte that starts none of them shown as U+FFFD, so that a text that does
    // not convert as a whole still shows what it can.
    static wxString decoded(const std::string& bytes);
    // The bytes of text; in UTF-8 where the environment's encoding has no bytes for some of its characters,
    // so that nothing typed is ever lost.
    static std::string encoded(const wxString& text);
};
