/*
 * A function-local static initializes COM on the first call and uninitializes it at program exit;
 * later calls do nothing more.
 */
#include "platform/win32/com_apartment.h"

#include <windows.h>
#include <objbase.h>

namespace tav::win32 {

namespace {

class ComApartment {
public:
    ComApartment() : initialized_{SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))} {}
    ~ComApartment() {
        // Only a successful CoInitializeEx may be balanced.
        if (initialized_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialized_;
};

}  // namespace

void enterComApartment() { static const ComApartment apartment; }

}  // namespace tav::win32
