#pragma once

// RAII for XCB: connections, replies and events are owned by std::unique_ptr, and every
// request's error is freed where the reply is taken.

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <type_traits>

namespace velotrine::xcb {

struct ConnectionDeleter {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionDeleter>;

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using Owned = std::unique_ptr<T, FreeDeleter>;
using Event = Owned<xcb_generic_event_t>;

// A private connection to `displayName` (DISPLAY when null). Null when the server cannot be
// reached; `screenNumber` receives the default screen.
Connection connect(const char* displayName = nullptr, int* screenNumber = nullptr);

// The screen with that number, or null.
xcb_screen_t* screenOf(xcb_connection_t* connection, int screenNumber);

// Waits for a request's reply; null on an error, which is freed here.
//   auto pointer = xcb::reply(xcb_query_pointer_reply, c, xcb_query_pointer(c, root));
template <typename ReplyFunction, typename Cookie>
auto reply(ReplyFunction function, xcb_connection_t* connection, Cookie cookie)
{
    using Result = std::remove_pointer_t<decltype(function(connection, cookie, nullptr))>;
    xcb_generic_error_t* error = nullptr;
    Owned<Result> result(function(connection, cookie, &error));
    std::free(error);
    return result;
}

// The error of a request made with its _checked variant, owned; null when it succeeded.
inline Owned<xcb_generic_error_t> check(xcb_connection_t* connection, xcb_void_cookie_t cookie)
{
    return Owned<xcb_generic_error_t>(xcb_request_check(connection, cookie));
}

// The atom of that name, or XCB_ATOM_NONE when it cannot be had (or, with `onlyIfExists`,
// when no client has made it yet).
xcb_atom_t atom(xcb_connection_t* connection, std::string_view name, bool onlyIfExists = false);

// The response type of an event without the "sent by a client" bit.
inline std::uint8_t eventType(const xcb_generic_event_t* event) { return event->response_type & 0x7f; }

} // namespace velotrine::xcb
