#pragma once
// Standard output and error carry the same bytes on every platform: what a command writes
// there (a configuration file with `read`, a line of `monitor`) equals what it writes to a
// file, lines ending in "\n". On Windows the C library would otherwise turn each "\n"
// into "\r\n".

namespace app {

void useBinaryStandardStreams();

}  // namespace app
