#pragma once
// The lines korvax-sim-uhid writes. Every line goes out at once (a test reads them
// through a pipe while the program runs) and starts with the program's name.

#include "protocol/HexDump.h"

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

// "00 42 0A ...": the bytes as in the program's communication log, without its leading blank.
inline std::string hexBytes(const uint8_t* data, size_t size)
{
    const QByteArray text = protocol::hexBytes(QByteArrayView(data, qsizetype(size)));
    return text.isEmpty() ? std::string() : text.sliced(1).toStdString();
}

}  // namespace sim::uhid
