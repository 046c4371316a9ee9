#pragma once

#include "platform/record/recordstore.h"

#include <QString>

// A teacher's class list brought into the record, from the teacher's page or the command line.
namespace tovikbas {

struct RosterImport
{
    bool done = false;
    // What was done, class by class, or why nothing was: for the teacher, short.
    QString message;
    platform::RosterChange change;
};

// The file read (UTF-8 or Shift_JIS), checked whole and put into the record: each child by
// class number, into className's class where the file names none (the file's own name when
// that is empty too). Any fault refuses all of it, and nothing changes.
RosterImport ImportRosterFile(const QString &path, const QString &className = QString());

} // namespace tovikbas
