/*
 * Runs a program on Windows and captures its output. The constructor prepares an input file and
 * two pipes, joins the arguments into one command line and starts the process; wait() reads both
 * outputs to their end and fetches the exit code. Handles are set to null once closed, so that
 * running() and the destructor can tell what is left.
 */
#include "childProcess.h"

#include <windows.h>

#include <stdexcept>
#include <thread>

#include "zyl_toolsBox/widePath.h"

using zyl_toolsBox::widePath;

namespace {

// One argument as the C runtime's parser of a command line reads it back.
std::wstring quoted(const std::wstring& argument) {
    // An empty argument has to be quoted, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring text = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            // Held back until the next character shows whether they must be doubled. For one
            // backslash followed by a quote, 2 * 1 + 1 = 3 backslashes are written before the
            // quote.
            ++backslashes;
            continue;
        }
        // Backslashes count double only before a quote.
        text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    // Trailing backslashes stand before the closing quote, so they are doubled as well; otherwise
    // the last one would escape it.
    text.append(2 * backslashes, L'\\');
    return text + L"\"";
}

// Reads `pipe` to its end into `text`.
void drain(HANDLE pipe, std::string& text) {
    char buffer[4096];
    DWORD length = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &length, nullptr) && length > 0) text.append(buffer, length);
}

}  // namespace

childProcess::childProcess(const std::vector<std::string>& command, const childSetup& setup) {
    if (setup.fileSizeLimit >= 0 || setup.unprivileged)
        throw std::logic_error("file size limits and other users are POSIX tests");
    inputFolder.write("in", setup.input);
    // The TRUE makes the handles created with this inheritable, as the child's standard streams
    // must be. The parent's read ends have that taken away again below, so that the child does not
    // hold them.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE in = CreateFileW(widePath(inputFolder.file("in")).c_str(), GENERIC_READ, FILE_SHARE_READ, &inherited,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE outWrite = nullptr;
    HANDLE errWrite = nullptr;
    if (in == INVALID_HANDLE_VALUE || !CreatePipe(&out, &outWrite, &inherited, 0) ||
        !CreatePipe(&err, &errWrite, &inherited, 0) || !SetHandleInformation(out, HANDLE_FLAG_INHERIT, 0) ||
        !SetHandleInformation(err, HANDLE_FLAG_INHERIT, 0))
        throw std::runtime_error("cannot prepare the standard streams");

    std::wstring line;
    // CreateProcessW may write to the command line it is given, so it is built in a string of its
    // own rather than passed as a constant.
    for (const auto& argument : command) line += (line.empty() ? L"" : L" ") + quoted(widePath(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION started{};
    // As a build tool runs it: its outputs are pipes, and no console is made for it.
    const bool ok = CreateProcessW(widePath(command[0]).c_str(), line.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS,
                                   nullptr, widePath(setup.folder).c_str(), &startup, &started);
    // The child has its own copies by now. An open write end in the parent would keep drain() from
    // ever reaching the end of the pipe.
    CloseHandle(in);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (!ok) throw std::runtime_error("cannot start " + command[0]);
    CloseHandle(started.hThread);
    process = started.hProcess;
}

childProcess::~childProcess() {
    // Closed before the wait, so that a child still writing fails instead of blocking on a full
    // pipe.
    if (out != nullptr) CloseHandle(out);
    if (err != nullptr) CloseHandle(err);
    if (process != nullptr) {
        WaitForSingleObject(process, INFINITE);
        CloseHandle(process);
    }
}

bool childProcess::running() {
    // A timeout of 0 only asks for the state. The handle stays open, because wait() still needs it
    // for the exit code.
    return process != nullptr && WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
}

childResult childProcess::wait() {
    childResult result{0, {}, {}};
    // Both pipes are drained together, so a chatty stream cannot block the other one.
    std::thread errors(drain, err, std::ref(result.err));
    drain(out, result.out);
    // The other thread writes to result.err, so it must finish before the result is used or the
    // handle closed.
    errors.join();
    CloseHandle(out);
    CloseHandle(err);
    out = err = nullptr;
    DWORD code = 0;
    WaitForSingleObject(process, INFINITE);
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    process = nullptr;
    const int signedCode = static_cast<int>(code);
    // An exit code of -3 becomes 253, while 256 and large negative crash codes pass unchanged.
    result.status = signedCode >= -255 && signedCode <= 255 ? signedCode & 0xff : signedCode;
    return result;
}
