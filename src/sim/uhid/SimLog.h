#pragma once
// The lines korvax-sim-uhid writes. Every line goes out at once (a test reads them
// through a pipe while the program runs) and starts with the program's name.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace sim::uhid {

inline void logLine(const std::string& text)
{
    std::printf("korvax-sim-uhid: %s\n", text.c_str());
    std::fflush(stdout);
}

inline void errorLine(const std::string& text)
{
    std::fprintf(stderr, "korvax-sim-uhid: %s\n", text.c_str());
    std::fflush(stderr);
}

// "00 42 0A ...": two upper-case digits per byte, as in the program's communication log.
inline std::string hexBytes(const uint8_t* data, size_t size)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(size * 3);
    for (size_t i = 0; i < size; ++i) {
        if (i > 0)
            text += ' ';
        text += digits[data[i] >> 4];
        text += digits[data[i] & 0x0F];
    }
    return text;
}

}  // namespace sim::uhid
