/*
 * Reads a whole file into memory and sorts the outcome into read, missing, not regular or
 * unreadable; only the last carries the system's reason. The name's attributes are asked first,
 * then the type of the opened handle, and bytes are read only after both checks pass. Win32
 * failures are returned in the result, not thrown.
 */
#include <windows.h>

#include "zyl_toolsBox/fileContents.h"
#include "zyl_toolsBox/systemReason.h"
#include "zyl_toolsBox/widePath.h"

namespace zyl_toolsBox {

fileContents readFileContents(const std::string& name) {
    fileContents result;
    const std::wstring wide = widePath(name);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        const bool absent = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        result.found = absent ? fileContents::state::missing : fileContents::state::unreadable;
        if (!absent) result.reason = systemReason(error);
        return result;
    }
    // CreateFileW refuses a folder without FILE_FLAG_BACKUP_SEMANTICS, so without this check a
    // folder would be reported as unreadable.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        result.found = fileContents::state::notRegular;
        return result;
    }
    // Sharing all three kinds of access lets the open succeed beside a program that is writing the
    // file, and lets others rename or delete it meanwhile.
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // The file can vanish after its attributes were read, so absence is told apart here again.
        const DWORD error = GetLastError();
        const bool absent = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        result.found = absent ? fileContents::state::missing : fileContents::state::unreadable;
        if (!absent) result.reason = systemReason(error);
        return result;
    }
    // Devices such as NUL or CON and pipes open like files; only a file on a disk is read.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        result.found = fileContents::state::notRegular;
        return result;
    }
    result.found = fileContents::state::read;
    char chunk[1 << 16];
    for (DWORD length = 0;;) {
        if (!ReadFile(file, chunk, sizeof chunk, &length, nullptr)) {
            result.found = fileContents::state::unreadable;
            result.reason = systemReason(GetLastError());
            // Drops the chunks read before the failure, so a partial text is not taken for the
            // file.
            result.bytes = std::string();
            break;
        }
        // A successful read of zero bytes is the end of the file.
        if (length == 0) break;
        result.bytes.append(chunk, length);
    }
    CloseHandle(file);
    return result;
}

}  // namespace zyl_toolsBox
