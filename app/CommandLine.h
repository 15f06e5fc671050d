#pragma once
// The game's command line. It is read before any window or sound device exists, so that --help
// and --version print their text and end the program without needing a display.
//
// To add an option: a field in CommandLine, the QCommandLineOption beside the others in
// ReadCommandLine, and the line there that fills the field from the parser.

#include <cstdint>
#include <optional>

struct CommandLine {
    // --seed: every board is dealt from this number instead of the clock, so that a run can be played
    // again with the same boards.
    std::optional<std::uint32_t> seed;
};

// Reads the arguments with a QCoreApplication of its own, which is gone again on return, so the
// caller creates the QApplication afterwards. --help, --help-all and --version print to standard
// output and end the program with status 0; an unknown option, a stray argument or a seed that is
// not a number is reported on standard error and ends it with status 1.
CommandLine ReadCommandLine(int& argc, char** argv);
