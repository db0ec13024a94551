/* Runs a command line on a console of its own, as a command prompt runs a program (the program shares
 * the console and gets it as its standard handles), waits for the program, and prints its exit status
 * and the console's text on its own standard output, where the test reads them.
 * Usage: onConsole.exe COMMAND_LINE */
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        fputs("usage: onConsole COMMAND_LINE\n", stderr);
        return 2;
    }
    const HANDLE report = GetStdHandle(STD_OUTPUT_HANDLE);
    FreeConsole();
    if (!AllocConsole()) {
        fprintf(stderr, "no console of its own: error %lu\n", GetLastError());
        return 2;
    }
    /* The console's own handles, as a command prompt has them. */
    SetStdHandle(STD_INPUT_HANDLE, CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL));
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      NULL, OPEN_EXISTING, 0, NULL);
    SetStdHandle(STD_OUTPUT_HANDLE, screen);
    SetStdHandle(STD_ERROR_HANDLE, screen);

    STARTUPINFOW startup = {0};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started;
    if (!CreateProcessW(NULL, argv[1], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &started)) {
        fprintf(stderr, "cannot start %ls: error %lu\n", argv[1], GetLastError());
        return 2;
    }
    DWORD status = 0;
    WaitForSingleObject(started.hProcess, INFINITE);
    GetExitCodeProcess(started.hProcess, &status);

    char line[256];
    DWORD written;
    int length = snprintf(line, sizeof line, "status %ld\n", (long)status);
    WriteFile(report, line, (DWORD)length, &written, NULL);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info)) {
        fprintf(stderr, "console cannot be read: error %lu\n", GetLastError());
        return 2;
    }
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        wchar_t text[512];
        DWORD read = 0;
        const COORD at = {0, row};
        const DWORD width = info.dwSize.X < 512 ? (DWORD)info.dwSize.X : 512;
        ReadConsoleOutputCharacterW(screen, text, width, at, &read);
        while (read > 0 && text[read - 1] == L' ') --read;
        length = WideCharToMultiByte(CP_UTF8, 0, text, (int)read, line, sizeof line - 1, NULL, NULL);
        line[length++] = '\n';
        WriteFile(report, line, (DWORD)length, &written, NULL);
    }
    return 0;
}
