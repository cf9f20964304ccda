#pragma once

#include <QString>

// The program's four-number version, the "FileVersion" of its version resource on
// Windows and the build's project version elsewhere.
QString GetProgramVersion();
