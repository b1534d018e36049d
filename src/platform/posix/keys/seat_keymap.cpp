/*
 * Fetches the keymap of the compositor's keyboard as text and has XkbKeys parse it. It takes two
 * round trips, since the seat must first tell that it has a keyboard before that keyboard may be
 * requested, and only then does the keymap arrive. The listeners write into locals of
 * readSeatKeymap(), which are read after each round trip.
 */
#include "platform/posix/keys/seat_keymap.h"

#include <sys/mman.h>
#include <wayland-client.h>

#include <cstring>

#include "platform/posix/files/file_descriptor.h"

namespace tav {

namespace {

struct AnnouncedKeymap {
    std::string text;

    static void keymap(void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size) {
        // The event hands over the descriptor, so it is owned from the first line on and closed on
        // the early returns too.
        const FileDescriptor file{fd};
        if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0) return;
        void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.get(), 0);
        if (mapped == MAP_FAILED) return;
        const auto* bytes = static_cast<const char*>(mapped);
        // The size normally counts a terminating NUL, which strnlen leaves out; where there is
        // none, it stops at the end of the mapping.
        static_cast<AnnouncedKeymap*>(data)->text.assign(bytes, ::strnlen(bytes, size));
        ::munmap(mapped, size);
    }
};

}  // namespace

Result<std::unique_ptr<XkbKeys>> readSeatKeymap(WaylandConnection& connection) {
    using Keys = Result<std::unique_ptr<XkbKeys>>;
    const WaylandProxyPtr seat{connection.bind(wl_seat_interface, 1)};
    if (!seat) return Keys::failure("the Wayland compositor offers no seat to type on");
    // Asking a seat without a keyboard for one is a protocol error that ends the connection.
    std::uint32_t capabilities = 0;
    // libwayland keeps the pointer to a listener instead of a copy, so it is static.
    static const wl_seat_listener seatListener{
        [](void* data, wl_seat*, std::uint32_t announced) { *static_cast<std::uint32_t*>(data) = announced; },
        [](void*, wl_seat*, const char*) {},
    };
    wl_seat_add_listener(reinterpret_cast<wl_seat*>(seat.get()), &seatListener, &capabilities);
    // The seat announces its capabilities once it is bound, so they are known when this round trip
    // ends; without it the mask would still be 0.
    if (const Status read = connection.roundTrip(); !read) return Keys::failure(read);
    if (!(capabilities & WL_SEAT_CAPABILITY_KEYBOARD)) return Keys::failure("the Wayland compositor's seat has no keyboard");
    AnnouncedKeymap keymap;
    static const wl_keyboard_listener listener{
        &AnnouncedKeymap::keymap,
        [](void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {},
        [](void*, wl_keyboard*, std::uint32_t, wl_surface*) {},
        [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
        [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
        [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
    };
    // wl_keyboard has a release request only since version 3; a version 1 seat's keyboard is a proxy.
    const WaylandProxyPtr keyboard{reinterpret_cast<wl_proxy*>(wl_seat_get_keyboard(reinterpret_cast<wl_seat*>(seat.get())))};
    wl_keyboard_add_listener(reinterpret_cast<wl_keyboard*>(keyboard.get()), &listener, &keymap);
    if (const Status read = connection.roundTrip(); !read) return Keys::failure(read);
    // The text is also empty when the listener turned the keymap down: another format, a size of
    // zero or a failed mapping.
    if (keymap.text.empty()) return Keys::failure("the Wayland compositor announced no keymap for its keyboard");
    return XkbKeys::fromText(keymap.text);
}

}  // namespace tav
