#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace tav::qt {

struct FreeReply {
    void operator()(void* memory) const { std::free(memory); }
};
// A reply of the X server, which xcb hands over to be freed by its receiver.
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

inline xcb_atom_t atom(xcb_connection_t* connection, std::string_view name) {
    const ReplyPtr<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr)};
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace tav::qt
