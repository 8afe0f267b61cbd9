#pragma once
#include "core/commandline.h"

// The exports of the command line (--export-webp, --export-sequence): the project's own export
// job, run without a window for batch work and scripts. Progress goes to standard error (a bar
// on a terminal, plain lines otherwise), the result line to standard output.
//
// No window and no display: the application object is a QCoreApplication, or, when the
// project stamps a timecode (text needs the font system), a GUI application on the offscreen
// platform, which opens no window either.
namespace CommandLineExport
{

enum ExitCode { Done = 0, Failed = 1, WrongCommandLine = 2, ProjectUnreadable = 3, NothingToExport = 4 };

// Creates the application object and runs the export `cl` asks for; returns the exit status.
int main(int argc, char **argv, const CommandLine &cl);

// Runs the export with the application object that exists.
int run(const CommandLine &cl);

} // namespace CommandLineExport
