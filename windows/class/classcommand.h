#pragma once

// The teacher's work from the command line, without a window: tovik --import-roster FILE
// [--class NAME] brings a class list into the record; --sheet-pdf FILE and --sheet-csv FILE
// [--class NAME] write the class's 九九検定表 on A4 or for a spreadsheet.
namespace classroom {

// The exit status, or -1 when the arguments ask for none of these.
int RunCommand(int argc, char *argv[]);

} // namespace classroom
