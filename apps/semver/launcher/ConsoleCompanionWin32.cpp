// Vernick.com, the console companion of the GUI program Vernick.exe. A command prompt finds it first
// (.COM comes before .EXE in PATHEXT) when `Vernick` is typed, and does not wait for a GUI program:
// this console program starts Vernick.exe beside it with the same arguments and its own standard
// handles, waits for it and ends with its exit status, so that the prompt comes back after Vernick's
// lines, as with any console tool. Explorer and build tools, which name Vernick.exe, start it directly.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The arguments of the command line as typed, after the program's name (up to the first blank outside
// quotes, as the C runtime reads it: "C:\Program Files\x\Vernick" or C:\"Program Files"\x\Vernick), so
// that Vernick.exe reads the very same arguments.
const wchar_t* argumentsOf(const wchar_t* line) {
    for (bool quoted = false; *line; ++line) {
        if (*line == L'"') {
            quoted = !quoted;
        } else if (!quoted && (*line == L' ' || *line == L'\t')) {
            break;
        }
    }
    return line;
}

// Vernick.exe beside this program, whatever this program is called.
std::wstring guiProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::wstring();
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    path.resize(path.find_last_of(L"\\/") + 1);
    return path + L"Vernick.exe";
}

// The standard handle `which` as a handle that the child inherits, or null when there is none.
HANDLE inheritable(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    HANDLE copy = nullptr;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    return copy;
}

int failed(const char* what, DWORD error) {
    char text[512] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text, sizeof text,
                   nullptr);
    std::string reason(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
        reason.pop_back();
    if (reason.empty()) reason = "error " + std::to_string(error);
    std::fprintf(stderr, "unable to %s Vernick.exe: %s\n", what, reason.c_str());
    return -1;
}

}  // namespace

int main() {
    const std::wstring program = guiProgram();
    if (program.empty()) return failed("find", GetLastError());
    std::wstring line = L"\"" + program + L"\"" + argumentsOf(GetCommandLineW());

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritable(STD_INPUT_HANDLE);
    startup.hStdOutput = inheritable(STD_OUTPUT_HANDLE);
    startup.hStdError = inheritable(STD_ERROR_HANDLE);
    // Ctrl+C reaches every program of the console, this one too, but not the GUI program: this one keeps
    // waiting, so that the prompt never comes back while Vernick.exe is still at work on the folder.
    SetConsoleCtrlHandler(nullptr, TRUE);

    PROCESS_INFORMATION started{};
    const BOOL created =
        CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started);
    const DWORD error = GetLastError();
    for (const HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        if (handle) CloseHandle(handle);
    if (!created) return failed("start", error);
    CloseHandle(started.hThread);

    DWORD status = static_cast<DWORD>(-1);
    WaitForSingleObject(started.hProcess, INFINITE);
    if (!GetExitCodeProcess(started.hProcess, &status)) status = static_cast<DWORD>(-1);
    CloseHandle(started.hProcess);
    return static_cast<int>(status);
}
