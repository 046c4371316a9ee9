#pragma once

#include "programend.h"

#include <QObject>

#include <functional>
#include <type_traits>

namespace platform {

// The one way a window hooks a handler to a signal: the handler runs inside RunHandler, so
// the end of the program never crosses the toolkit's frames. The handler is a member
// function of context, or a callable taking nothing; the signal's arguments are dropped.
template<typename Sender, typename Signal, typename Context, typename Handler>
QMetaObject::Connection ConnectHandler(const Sender *sender, Signal signal, Context *context,
                                       Handler handler)
{
    return QObject::connect(sender, signal, context, [context, handler] {
        RunHandler([context, &handler] {
            if constexpr (std::is_member_function_pointer_v<Handler>)
                std::invoke(handler, context);
            else
                handler();
        });
    });
}

} // namespace platform
