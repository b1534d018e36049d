/*
 * Answers accessibility calls for a control by handing them to the standard object, except that
 * the control's own name comes from name_. QueryInterface decides which object a client talks to:
 * this one for the three interfaces it implements, the standard one for the rest. AddRef and
 * Release count this object's references apart from the standard object's, of which it holds one
 * until it is destroyed.
 */
#include "platform/win32/named_accessible.h"

namespace tav::win32 {

namespace {

// MSAA passes the object itself as VT_I4 with value 0 (CHILDID_SELF); VT_I4 with 3 would be a
// child element, and a VARIANT of another type is not taken as self.
bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

}  // namespace

// No AddRef here: the caller's reference becomes this object's, so the caller must not release it
// as well.
NamedAccessible::NamedAccessible(IAccessible* standard, std::wstring name)
    : standard_{standard}, name_{std::move(name)} {}

NamedAccessible::~NamedAccessible() { standard_->Release(); }

// The standard object's other interfaces (IOleWindow, IEnumVARIANT ...) are its own.
HRESULT NamedAccessible::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    // IAccessible derives from IDispatch and that from IUnknown, so one pointer serves the three.
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible)) {
        *object = static_cast<IAccessible*>(this);
        // The caller receives a reference of its own, which it gives back through Release.
        AddRef();
        return S_OK;
    }
    return standard_->QueryInterface(riid, object);
}

ULONG NamedAccessible::AddRef() { return ++references_; }

ULONG NamedAccessible::Release() {
    // The count is kept in a local because no member may be read once the object has deleted
    // itself.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT NamedAccessible::get_accName(VARIANT child, BSTR* name) {
    // Only the control itself is renamed; its child elements, such as a list's items, keep the
    // names the standard object gives them.
    if (!isSelf(child)) return standard_->get_accName(child, name);
    if (!name) return E_POINTER;
    *name = SysAllocString(name_.c_str());
    // The BSTR belongs to the caller. The source pointer is never null, so a null result means the
    // allocation failed.
    return *name ? S_OK : E_OUTOFMEMORY;
}

// From here on the arguments go through unchecked and the standard object's HRESULT comes back
// unchanged.
HRESULT NamedAccessible::GetTypeInfoCount(UINT* count) { return standard_->GetTypeInfoCount(count); }
HRESULT NamedAccessible::GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) {
    return standard_->GetTypeInfo(index, locale, info);
}
HRESULT NamedAccessible::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) {
    return standard_->GetIDsOfNames(riid, names, count, locale, ids);
}
HRESULT NamedAccessible::Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
    return standard_->Invoke(id, riid, locale, flags, parameters, result, exception, argumentError);
}
HRESULT NamedAccessible::get_accParent(IDispatch** parent) { return standard_->get_accParent(parent); }
HRESULT NamedAccessible::get_accChildCount(LONG* count) { return standard_->get_accChildCount(count); }
// A child object is returned as the standard object supplies it, without a wrapper around it.
HRESULT NamedAccessible::get_accChild(VARIANT child, IDispatch** object) { return standard_->get_accChild(child, object); }
HRESULT NamedAccessible::get_accValue(VARIANT child, BSTR* value) { return standard_->get_accValue(child, value); }
HRESULT NamedAccessible::get_accDescription(VARIANT child, BSTR* description) {
    return standard_->get_accDescription(child, description);
}
HRESULT NamedAccessible::get_accRole(VARIANT child, VARIANT* role) { return standard_->get_accRole(child, role); }
HRESULT NamedAccessible::get_accState(VARIANT child, VARIANT* state) { return standard_->get_accState(child, state); }
HRESULT NamedAccessible::get_accHelp(VARIANT child, BSTR* help) { return standard_->get_accHelp(child, help); }
HRESULT NamedAccessible::get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) {
    return standard_->get_accHelpTopic(file, child, topic);
}
HRESULT NamedAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
    return standard_->get_accKeyboardShortcut(child, shortcut);
}
HRESULT NamedAccessible::get_accFocus(VARIANT* child) { return standard_->get_accFocus(child); }
HRESULT NamedAccessible::get_accSelection(VARIANT* children) { return standard_->get_accSelection(children); }
HRESULT NamedAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
    return standard_->get_accDefaultAction(child, action);
}
HRESULT NamedAccessible::accSelect(LONG flags, VARIANT child) { return standard_->accSelect(flags, child); }
HRESULT NamedAccessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
    return standard_->accLocation(left, top, width, height, child);
}
HRESULT NamedAccessible::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
    return standard_->accNavigate(direction, start, end);
}
HRESULT NamedAccessible::accHitTest(LONG left, LONG top, VARIANT* child) { return standard_->accHitTest(left, top, child); }
HRESULT NamedAccessible::accDoDefaultAction(VARIANT child) { return standard_->accDoDefaultAction(child); }
// This leaves name_ as it is, so get_accName goes on answering the control itself with the name
// from construction.
HRESULT NamedAccessible::put_accName(VARIANT child, BSTR name) { return standard_->put_accName(child, name); }
HRESULT NamedAccessible::put_accValue(VARIANT child, BSTR value) { return standard_->put_accValue(child, value); }

}  // namespace tav::win32
