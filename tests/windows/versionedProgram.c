/* A Windows program that carries Buildmark's header twice: in its version resource and in its code. */
#include <stdio.h>

#include "appVersion.h"

int main(void) {
    printf("%s %s\n", PRODUCT_NAME, FULL_VERSION);
    return 0;
}
