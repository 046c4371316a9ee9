#include "programend.h"

#include <QApplication>
#include <QWidget>

namespace platform {

namespace {
bool g_ended = false;
std::function<void()> g_endAction;
} // namespace

void EndProgram()
{
    if (!g_ended) {
        g_ended = true;
        // Nothing may be drawn after the end: the windows go at once.
        for (QWidget *window : QApplication::topLevelWidgets())
            window->hide();
        if (g_endAction)
            g_endAction();
    }
    throw ProgramEnded{};
}

bool ProgramHasEnded()
{
    return g_ended;
}

void ThrowIfEnded()
{
    if (g_ended)
        throw ProgramEnded{};
}

void SetEndAction(std::function<void()> action)
{
    g_endAction = std::move(action);
}

void ResetProgramEnd()
{
    g_ended = false;
}

} // namespace platform
