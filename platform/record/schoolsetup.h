#pragma once

#include <QString>

namespace platform {

// tovik --setup-school URI: makes the school's record on the server (its schema, as the
// first computer would) and the two roles of schoolsetup.sql. Says what it did or why not on
// standard error; 0 when done.
int SetUpSchool(const QString &uri);

} // namespace platform
