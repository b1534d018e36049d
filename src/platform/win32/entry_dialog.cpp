/*
 * Builds a dialog template in memory, runs it modally and carries the entry's fields in and out.
 * The state is a local of the running function; its address arrives with WM_INITDIALOG and is kept
 * in the dialog's user slot, where later messages find it. Initialization fills the inputs, and OK
 * reads them back, asks the refusal callback and writes the fields only if nothing is refused.
 * Cancel leaves the fields as they were.
 */
#include "platform/win32/entry_dialog.h"

#include <memory>
#include <string_view>
#include <vector>

#include "platform/win32/message_box.h"
#include "platform/win32/screen_reader_names.h"

namespace tav::win32 {

namespace {

// These ids share a switch with IDOK and IDCANCEL and must stay distinct from them.
enum ItemId : WORD { kAppId = 200, kDelayId, kCommandsId, kBrowseId, kAppLabel, kDelayLabel, kCommandsLabel };

// Predefined class atoms, which a template item gives after a 0xFFFF word in place of a class
// name.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;

// An in-memory dialog template: DWORD-aligned items, each with its class atom and title.
class DialogTemplate {
public:
    // `items` must equal the number of item() calls that follow, because the dialog manager reads
    // that many records.
    DialogTemplate(short width, short height, WORD items) {
        DLGTEMPLATE head{};
        head.style = DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        head.cdit = items;
        head.cx = width;
        head.cy = height;
        append(&head, sizeof head);
        words({0, 0, 0});  // no menu, the default class, an empty title: the caller's is set later
        // DS_SETFONT makes the dialog manager expect a point size and a face name here.
        words({8});
        text(L"MS Shell Dlg");
    }

    void item(WORD id, WORD kind, DWORD style, short x, short y, short cx, short cy, std::wstring_view title) {
        // Each item record must start on a DWORD boundary. The item titled "OK" takes 18 + 4 + 6 +
        // 2 = 30 bytes, so two zero bytes go in before the next.
        align();
        DLGITEMTEMPLATE item{};
        item.style = style | WS_CHILD | WS_VISIBLE;
        item.x = x;
        item.y = y;
        item.cx = cx;
        item.cy = cy;
        item.id = id;
        append(&item, sizeof item);
        words({0xFFFF, kind});
        text(title);
        words({0});  // no creation data
    }

    // Valid only while this object lives and no item is added, since the vector may move its
    // bytes.
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

private:
    void append(const void* data, std::size_t size) {
        const auto* from = static_cast<const std::byte*>(data);
        bytes_.insert(bytes_.end(), from, from + size);
    }
    void words(std::initializer_list<WORD> values) {
        for (const WORD value : values) append(&value, sizeof value);
    }
    void text(std::wstring_view value) {
        append(value.data(), value.size() * sizeof(wchar_t));
        words({0});
    }
    void align() {
        while (bytes_.size() % sizeof(DWORD) != 0) bytes_.push_back(std::byte{0});
    }

    std::vector<std::byte> bytes_;
};

// Turns each char into one wchar_t, which gives the right text for ASCII only.
std::wstring widened(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// The labels come first, each before its input, so that a screen reader names the input after it.
DialogTemplate entryTemplate(const EntryDialog& dialog) {
    // Nine is the count of items added below. Sizes and positions are in dialog units, which
    // follow the font, not in pixels.
    DialogTemplate made{300, 104, 9};
    constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    // The ampersand makes the label's first letter its Alt shortcut. A label cannot take the
    // focus, so it passes to the next tab stop, the input added right after it.
    made.item(kAppLabel, kStaticClass, SS_LEFT, 7, 7, 250, 9, L"&" + widened(dialog.labels.app));
    made.item(kAppId, kEditClass, kEdit, 7, 17, 262, 13, L"");
    made.item(kBrowseId, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 272, 17, 21, 13, L"...");
    made.item(kDelayLabel, kStaticClass, SS_LEFT, 7, 34, 250, 9, L"&" + widened(dialog.labels.delay));
    made.item(kDelayId, kEditClass, kEdit, 7, 44, 50, 13, L"");
    made.item(kCommandsLabel, kStaticClass, SS_LEFT, 7, 61, 250, 9, L"&" + widened(dialog.labels.commands));
    made.item(kCommandsId, kEditClass, kEdit, 7, 71, 286, 13, L"");
    made.item(IDOK, kButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 189, 88, 50, 13, L"OK");
    made.item(IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 243, 88, 50, 13, L"Cancel");
    return made;
}

struct DialogState {
    EntryDialog& dialog;
    std::string appTitle;
    std::unique_ptr<ScreenReaderNames> names;
};

std::string itemText(HWND box, int id) {
    const HWND item = GetDlgItem(box, id);
    // One byte more than the length, for the NUL that GetWindowTextA writes; its result leaves the
    // NUL out, so the resize drops it.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(item)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(item, text.data(), static_cast<int>(text.size()))));
    return text;
}

void initialize(HWND box, DialogState& state) {
    const EntryDialog& dialog = state.dialog;
    SetWindowTextA(box, dialog.title.c_str());
    SetDlgItemTextA(box, kAppId, dialog.fields.app.c_str());
    SetDlgItemTextA(box, kDelayId, dialog.fields.delay.c_str());
    SetDlgItemTextA(box, kCommandsId, dialog.fields.commands.c_str());
    SendDlgItemMessageA(box, kDelayId, EM_LIMITTEXT, static_cast<WPARAM>(dialog.delayMaxLength), 0);
    // Zero raises the limit to the most an edit control allows, instead of its smaller default.
    SendDlgItemMessageA(box, kAppId, EM_LIMITTEXT, 0, 0);
    SendDlgItemMessageA(box, kCommandsId, EM_LIMITTEXT, 0, 0);
    // Kept in the state so that it outlasts this function; it goes when runEntryDialog returns.
    state.names = std::make_unique<ScreenReaderNames>();
    state.names->name(GetDlgItem(box, kBrowseId), "Browse");
}

void accept(HWND box, DialogState& state) {
    const EntryFields typed{itemText(box, kAppId), itemText(box, kDelayId), itemText(box, kCommandsId)};
    // Without a refusal callback, whatever was typed is accepted.
    if (const auto refused = state.dialog.refusal ? state.dialog.refusal(typed) : std::nullopt) {
        showMessageBox(box, *refused, state.appTitle, MB_OK);
        return;
    }
    state.dialog.fields = typed;
    EndDialog(box, IDOK);
}

// The window closing while the file dialog was open leaves this dialog closed too.
void browse(HWND box, DialogState& state) {
    if (!state.dialog.browse) return;
    if (const auto path = state.dialog.browse(); path && IsWindow(box) && IsWindowVisible(box))
        SetDlgItemTextA(box, kAppId, path->c_str());
}

INT_PTR CALLBACK dialogProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(box, DWLP_USER, lParam);
        initialize(box, *reinterpret_cast<DialogState*>(lParam));
        // TRUE lets the dialog manager put the focus on the first tab stop.
        return TRUE;
    }
    auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrA(box, DWLP_USER));
    // Messages that come before WM_INITDIALOG, such as WM_SETFONT, find a null state. BN_CLICKED
    // is 0, so Escape, which arrives as IDCANCEL with a zero high word, passes this test as a
    // click does.
    if (!state || message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: accept(box, *state); return TRUE;
    case IDCANCEL: EndDialog(box, IDCANCEL); return TRUE;
    case kBrowseId: browse(box, *state); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

bool runEntryDialog(HWND owner, HINSTANCE instance, const std::string& appTitle, EntryDialog& dialog) {
    const DialogTemplate made = entryTemplate(dialog);
    DialogState state{dialog, appTitle, nullptr};
    // Returns only once the dialog has ended, so the template and the state outlive its messages.
    // If the dialog cannot be created the result is 0 or -1, which counts as not accepted.
    return DialogBoxIndirectParamA(instance, made.get(), owner, &dialogProcedure, reinterpret_cast<LPARAM>(&state)) == IDOK;
}

}  // namespace tav::win32
