/*
 * Asks the X server whose window this is, for windows that do not say so themselves. The
 * constructor finds out once whether client ids can be asked for and which atom names the client
 * leader; both lookups depend on those results and give 0 or an empty string where one is lacking.
 * Requests go out through xcb, and their replies come back through the caller's bounded wait, so a
 * lost reply ends as "not known" and not as an error.
 */
#include "platform/posix/focus/x11_window_owner.h"

#include <xcb/res.h>

#include <cstring>
#include <string_view>
#include <utility>

namespace tav {

namespace {

// Hands the reply over to a typed owner without checking what it is: Reply must be the reply type
// of the request whose sequence number was awaited.
template <class Reply>
std::unique_ptr<Reply, FreeReply> as(RawReply reply) {
    return std::unique_ptr<Reply, FreeReply>{static_cast<Reply*>(reply.release())};
}

xcb_atom_t internAtom(xcb_connection_t* connection, const AwaitReply& await, std::string_view name) {
    // The 0 (only_if_exists) lets the server create a missing atom, so XCB_ATOM_NONE here means
    // that no reply came.
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
    const auto reply = as<xcb_intern_atom_reply_t>(await(cookie.sequence));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// xcb_get_extension_data waits for its answer without a bound; asked ahead and followed by a request
// whose reply is awaited, the answer is in by then, as replies come in order.
bool offersClientIds(xcb_connection_t* connection, const AwaitReply& await) {
    xcb_prefetch_extension_data(connection, &xcb_res_id);
    if (!await(xcb_get_input_focus(connection).sequence)) return false;
    // This reply belongs to xcb's cache for the connection and must not be freed, hence the plain
    // pointer.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_res_id);
    if (!extension || !extension->present) return false;
    const auto version = as<xcb_res_query_version_reply_t>(await(xcb_res_query_version(connection, 1, 2).sequence));
    return version && (version->server_major > 1 || (version->server_major == 1 && version->server_minor >= 2));
}

}  // namespace

std::string startupIdIn(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 8 || reply->type == XCB_ATOM_NONE) return {};
    // The value has no terminating NUL, so its length in bytes has to go along.
    return {static_cast<const char*>(xcb_get_property_value(reply)),
            static_cast<std::size_t>(xcb_get_property_value_length(reply))};
}

X11WindowOwner::X11WindowOwner(xcb_connection_t* connection, AwaitReply await, xcb_atom_t netStartupId)
    : connection_{connection}, await_{std::move(await)}, netStartupId_{netStartupId} {
    // Takes the members, since the parameter `await` has been moved from by now.
    clientLeader_ = internAtom(connection_, await_, "WM_CLIENT_LEADER");
    resources_ = offersClientIds(connection_, await_);
}

std::int64_t X11WindowOwner::processOf(xcb_window_t window) const {
    if (!resources_) return 0;
    const xcb_res_client_id_spec_t wanted{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    const auto reply =
        as<xcb_res_query_client_ids_reply_t>(await_(xcb_res_query_client_ids(connection_, 1, &wanted).sequence));
    if (!reply) return 0;
    for (auto id = xcb_res_query_client_ids_ids_iterator(reply.get()); id.rem > 0; xcb_res_client_id_value_next(&id)) {
        // An entry of another kind, or one without a value to read, is passed over.
        if (!(id.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) ||
            xcb_res_client_id_value_value_length(id.data) < 1)
            continue;
        return *xcb_res_client_id_value_value(id.data);
    }
    return 0;
}

std::string X11WindowOwner::leaderStartupIdOf(xcb_window_t window) const {
    if (clientLeader_ == XCB_ATOM_NONE) return {};
    const auto leader = as<xcb_get_property_reply_t>(
        await_(xcb_get_property(connection_, 0, window, clientLeader_, XCB_ATOM_WINDOW, 0, 1).sequence));
    // One window id is a single 32-bit item, 4 bytes; anything shorter would make the copy below
    // read past the value.
    if (!leader || leader->format != 32 || xcb_get_property_value_length(leader.get()) < 4) return {};
    xcb_window_t leaderWindow = 0;
    std::memcpy(&leaderWindow, xcb_get_property_value(leader.get()), sizeof leaderWindow);
    // A window that names itself as leader would only have its own property read again.
    if (leaderWindow == XCB_NONE || leaderWindow == window) return {};
    // The length counts 32-bit units, so 256 reads at most 1024 bytes of the id.
    const auto id = as<xcb_get_property_reply_t>(
        await_(xcb_get_property(connection_, 0, leaderWindow, netStartupId_, XCB_ATOM_ANY, 0, 256).sequence));
    return startupIdIn(id.get());
}

}  // namespace tav
