#pragma once

// The program's version, "major.minor", as the build's project version gives it.
const char* ProgramVersion();
