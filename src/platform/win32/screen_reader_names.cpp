/*
 * Gives controls a chosen name by subclassing them. ScreenReaderNames::name stores the text and
 * installs procedure; when WM_GETOBJECT asks for the client object, procedure wraps the standard
 * object in a NamedAccessible and returns it. Other messages, and questions that cannot be
 * answered, go on to the control. The subclass holds a bare pointer to the stored entry, so the
 * entry must outlive it.
 */
#include "platform/win32/screen_reader_names.h"

#include <commctrl.h>
#include <oleacc.h>

#include "platform/win32/named_accessible.h"

namespace tav::win32 {

namespace {

// Together with the procedure's address this identifies the subclass, so installing and removing
// must use the same value.
constexpr UINT_PTR kSubclassId = 0x7A11;

std::wstring wideFromCodePage(std::string_view text) {
    // The first call only measures. The size is passed because a string_view need not end in a
    // NUL.
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// oleacc is loaded at the first question a screen reader asks, so that the start does not pay for it.
struct Oleacc {
    // decltype takes just the type from the header, so the program does not import the function.
    // Null means it is unavailable.
    decltype(&CreateStdAccessibleObject) createStandardObject = nullptr;
    decltype(&LresultFromObject) lresultFromObject = nullptr;
};

template <class Function>
Function functionIn(HMODULE module, const char* name) {
    // The step through void (*)() avoids compiler warnings about casting between unlike function
    // types; a missing function stays null.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

const Oleacc& oleacc() {
    // Loaded once, and a failure is remembered too. The module is never freed, which keeps the
    // pointers valid.
    static const Oleacc loaded = [] {
        Oleacc functions;
        if (const HMODULE module = LoadLibraryA("oleacc.dll")) {
            functions.createStandardObject = functionIn<decltype(functions.createStandardObject)>(module, "CreateStdAccessibleObject");
            functions.lresultFromObject = functionIn<decltype(functions.lresultFromObject)>(module, "LresultFromObject");
        }
        return functions;
    }();
    return loaded;
}

// 0 where oleacc cannot make the standard object: the control's own answer then stands.
LRESULT namedClientObject(HWND control, const std::wstring& name, WPARAM wParam) {
    const Oleacc& functions = oleacc();
    if (!functions.createStandardObject || !functions.lresultFromObject) return 0;
    IAccessible* standard = nullptr;
    if (FAILED(functions.createStandardObject(control, static_cast<LONG>(OBJID_CLIENT), __uuidof(IAccessible),
                                              reinterpret_cast<void**>(&standard))))
        return 0;
    // COM counts the references: LresultFromObject takes its own, and ours goes with this scope.
    auto* named = std::make_unique<NamedAccessible>(standard, name).release();
    const LRESULT answer = functions.lresultFromObject(__uuidof(IAccessible), wParam, named);
    named->Release();
    // An error comes back as a negative HRESULT and becomes 0.
    return answer > 0 ? answer : 0;
}

}  // namespace

ScreenReaderNames::~ScreenReaderNames() {
    // Must come before named_ is freed, as the procedure reads its entries.
    for (const auto& named : named_) RemoveWindowSubclass(named->control, &ScreenReaderNames::procedure, kSubclassId);
}

void ScreenReaderNames::name(HWND control, std::string_view name) {
    auto named = std::make_unique<Named>(Named{control, wideFromCodePage(name)});
    // The entry is on the heap, so its address holds while named_ grows. If subclassing fails, the
    // entry is dropped and the control stays unnamed.
    if (SetWindowSubclass(control, &ScreenReaderNames::procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(named.get())))
        named_.push_back(std::move(named));
}

LRESULT CALLBACK ScreenReaderNames::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                              DWORD_PTR data) {
    // The object id arrives as a 32-bit value in a 64-bit parameter.
    if (message == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT))
        if (const LRESULT answer = namedClientObject(hwnd, reinterpret_cast<const Named*>(data)->name, wParam))
            return answer;
    // A subclass has to be removed before its window is gone; the message itself still travels on
    // below.
    if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, &ScreenReaderNames::procedure, id);
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace tav::win32
