/* Stands in for Vernick.exe beside Vernick.com in the companion's test, a GUI program as it is: prints
 * the command line it was started with and ends with status 3. */
#include <windows.h>

#include <stdio.h>

int main(void) {
    char line[4096];
    if (WideCharToMultiByte(CP_UTF8, 0, GetCommandLineW(), -1, line, sizeof line, NULL, NULL) <= 0) return 1;
    printf("%s\n", line);
    return 3;
}
