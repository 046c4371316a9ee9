#pragma once

#include "platform/record/schoolproblem.h"

#include <QObject>
#include <QString>

namespace platform {

// What the queue's sender last knew of the school's server, for the child's small mark and
// the teacher's page; read without waiting for the record's thread or the network.
struct SchoolLink
{
    bool school = false; // false: the record is this computer's own file
    bool reachable = false;
    SchoolProblem problem = SchoolProblem::None;
    QString detail;   // the problem in the words of the moment
    int waiting = -1; // rows on this computer not yet on the server, -1 unknown
    friend bool operator==(const SchoolLink &, const SchoolLink &) = default;

    // Answers wait on this computer, or the server cannot be used now.
    bool holdsAnswers() const { return school && (waiting > 0 || problem != SchoolProblem::None); }
};

// The sender publishes each change of its link from its own thread; changed() comes to
// whoever listens in their own thread (a queued connection), never for a link unchanged.
class SchoolLinkWatch : public QObject
{
    Q_OBJECT

public:
    static SchoolLinkWatch &instance();
    static SchoolLink current();
    static void publish(const SchoolLink &link);

signals:
    void changed();

private:
    SchoolLinkWatch() = default;
};

} // namespace platform
