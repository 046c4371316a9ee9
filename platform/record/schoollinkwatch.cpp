// The sender's link, seen from the windows.
#include "schoollinkwatch.h"

#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;
SchoolLink g_link;

} // namespace

SchoolLinkWatch &SchoolLinkWatch::instance()
{
    // Never destroyed: a sender may still publish while the program ends.
    static SchoolLinkWatch *const watch = new SchoolLinkWatch;
    return *watch;
}

SchoolLink SchoolLinkWatch::current()
{
    std::lock_guard lock(g_mutex);
    return g_link;
}

void SchoolLinkWatch::publish(const SchoolLink &link)
{
    {
        std::lock_guard lock(g_mutex);
        if (g_link == link)
            return;
        g_link = link;
    }
    // From the sender's thread: a listener in another thread hears it queued, in its own.
    emit instance().changed();
}

} // namespace platform
