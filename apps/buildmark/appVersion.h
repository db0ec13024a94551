#ifndef APPVERSION_20190725094803_H
#define APPVERSION_20190725094803_H

#define COMPANY_NAME      "Zyl Software"
#define PRODUCT_NAME      "Buildmark"
#define FILE_DESCRIPTION  "Console build-version tool"
#define ORIGINAL_FILENAME "Buildmark"
#define INTERNAL_NAME     "Buildmark"
#define COPYRIGHT         "Copyright (c) 2019 Zyl Software"
#define FULL_VERSION      "1.0.0.0 build 9"
#define LONG_VERSION      "1.0.0.0"
#define SHORT_VERSION     "1.0"
#define BUILD_DATE        "2019-07-25 09:48:03"
#define BUILD_NUMBER      9
#define MAJOR_VERSION     1
#define MINOR_VERSION     0
#define MAJOR_REVISION    0
#define MINOR_REVISION    0

#endif // APPVERSION_20190725094803_H
