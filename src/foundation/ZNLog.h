#pragma once

// A console logger that puts the source position before the message:
// "File.cpp:42 function; message". Use it through ZN_LOG.
class ZNLog
{
public:
    // printf-style format; nothing for a null format.
    static void file(const char *sourceFile, const char *function, int lineNumber, const char *format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 4, 5)))
#endif
        ;
};

#define ZN_LOG(...) ZNLog::file(__FILE__, __func__, __LINE__, __VA_ARGS__)
