/*
 * Runs a program for a test on Windows, its input coming from a file and its two outputs going
 * into pipes. The constructor prepares the handles, starts the process and then calls
 * startReaders; readSome takes bytes from either pipe. finish waits for the process, works out its
 * status once and calls joinReaders. The flag reaped says that the process handle is closed, so
 * running and finish test it before using the handle. The destructor goes through finish before it
 * closes the pipes.
 */
#include <windows.h>

#include <stdexcept>
#include <string>

#include "ChildProcess.h"
#include "zyl_toolsBox/widePath.h"

using zyl_toolsBox::widePath;

namespace testsupport {

namespace {

// One argument as the C runtime's parser of a command line reads it back.
std::wstring quoted(const std::wstring& argument) {
    // An empty argument needs its quotes, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring text = L"\"";
    // Backslashes are held back until the next character shows how many to write: one before a
    // quote becomes three, two for itself and one to escape the quote.
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count double only before a quote.
        text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    // The closing quote follows these, so they count double too.
    text.append(2 * backslashes, L'\\');
    return text + L"\"";
}

}  // namespace

ChildProcess::ChildProcess(const Launch& launch)
    : timeLimit(std::chrono::duration_cast<std::chrono::steady_clock::duration>(launch.timeLimit)) {
    if (launch.args.empty()) throw std::logic_error("no program to run");
    if (!launch.env.empty() || launch.fileSizeLimit >= 0 || launch.unprivileged)
        throw std::logic_error("environments, file size limits and other users are POSIX tests");
    inputFolder.write("in", launch.input);
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE in = CreateFileW(widePath(inputFolder.file("in")).c_str(), GENERIC_READ, FILE_SHARE_READ, &inherited,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE outWrite = nullptr;
    HANDLE errWrite = nullptr;
    // The attributes make both ends of each pipe inheritable; the read ends are taken out again,
    // as the child needs only the write ends.
    if (in == INVALID_HANDLE_VALUE || !CreatePipe(&pipes[0], &outWrite, &inherited, 0) ||
        !CreatePipe(&pipes[1], &errWrite, &inherited, 0) || !SetHandleInformation(pipes[0], HANDLE_FLAG_INHERIT, 0) ||
        !SetHandleInformation(pipes[1], HANDLE_FLAG_INHERIT, 0))
        throw std::runtime_error("cannot prepare the standard streams");

    std::wstring line;
    // CreateProcessW may write into its command line, so it gets this buffer of our own.
    for (const auto& argument : launch.args) line += (line.empty() ? L"" : L" ") + quoted(widePath(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION started{};
    // As a build tool runs it: its outputs are pipes, and no console is made for it.
    const bool ok = CreateProcessW(widePath(launch.args[0]).c_str(), line.data(), nullptr, nullptr, TRUE,
                                   DETACHED_PROCESS, nullptr, widePath(launch.dir).c_str(), &startup, &started);
    // Taken before the CloseHandle calls, which could replace the last error.
    const DWORD error = ok ? 0 : GetLastError();
    // The child has its own copies by now. While a write end stayed open here, reading the pipe
    // would never meet its end.
    CloseHandle(in);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    // The destructor does not run when the constructor throws, so the read ends are closed here.
    if (!ok) {
        CloseHandle(pipes[0]);
        CloseHandle(pipes[1]);
        throw std::runtime_error("cannot start " + launch.args[0] + ": error " + std::to_string(error));
    }
    CloseHandle(started.hThread);
    process = started.hProcess;
    startReaders();
}

ChildProcess::~ChildProcess() {
    finish(true);
    CloseHandle(pipes[0]);
    CloseHandle(pipes[1]);
}

bool ChildProcess::running() { return !reaped && WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }

// Waits for bytes or the end. ReadFile fails once every write end is closed, and that or another
// failure gives 0.
long ChildProcess::readSome(int stream, char* buffer, std::size_t size) {
    DWORD length = 0;
    return ReadFile(pipes[stream], buffer, static_cast<DWORD>(size), &length, nullptr) ? static_cast<long>(length) : 0;
}

int ChildProcess::finish(bool kill) {
    if (!reaped) {
        // Terminating fails for a process that has already ended, which then keeps its own exit
        // code as status.
        const bool killed = kill && TerminateProcess(process, 1);
        // TerminateProcess returns before the process is gone, so a killed one is waited for too.
        WaitForSingleObject(process, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process, &code);
        CloseHandle(process);
        const int signedCode = static_cast<int>(code);
        // Small codes are cut to a byte as on POSIX: -1 becomes 255 and 3 stays 3. A code such as
        // 0xC0000005, a large negative number, is kept whole.
        status = killed ? killedStatus : signedCode >= -255 && signedCode <= 255 ? signedCode & 0xff : signedCode;
        reaped = true;
    }
    joinReaders();
    return status;
}

}  // namespace testsupport
