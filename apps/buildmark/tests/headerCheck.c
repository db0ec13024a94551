/* Compiled as C and as C++ against a generated header: prints what its macros mean. */
#include <stdio.h>

#include "appVersion.h"
#include "appVersion.h" /* the include guard makes a second inclusion harmless */

#if BUILD_NUMBER < 1 || MAJOR_VERSION > 100
#error the numbers are usable in preprocessor conditions
#endif

int main(void) {
    const char* texts[] = {COMPANY_NAME, PRODUCT_NAME, FILE_DESCRIPTION, ORIGINAL_FILENAME, INTERNAL_NAME,
                           COPYRIGHT,    FULL_VERSION, LONG_VERSION,     SHORT_VERSION,     BUILD_DATE};
    unsigned i;
    for (i = 0; i < sizeof texts / sizeof texts[0]; ++i) printf("%s\n", texts[i]);
    printf("%d %d %d %d %d\n", BUILD_NUMBER, MAJOR_VERSION, MINOR_VERSION, MAJOR_REVISION, MINOR_REVISION);
    return 0;
}
