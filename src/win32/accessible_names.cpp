/*
 * Gives the window's log boxes and picture boxes accessible names through the COM accessibility
 * property service, one name per matching entry of kControlPlaces; ComPointer releases the service
 * when the function returns.
 */
#include "win32/accessible_names.h"

#include <initguid.h>
#include <oleacc.h>

#include "win32/wide_text.h"

namespace quorvane::win32 {
namespace {

// Releases a COM interface.
template <typename Interface>
class ComPointer {
 public:
  ComPointer() = default;
  ~ComPointer() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  ComPointer(const ComPointer&) = delete;
  ComPointer& operator=(const ComPointer&) = delete;
  // Lets a creation call fill the pointer; call it only on an empty ComPointer, since a pointer it
  // already holds would be overwritten without a Release.
  Interface** Out() { return &pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  Interface* pointer_ = nullptr;
};

}  // namespace

void NameUnlabelledControls(const ControlWindows& controls) {
  ComPointer<IAccPropServices> services;
  // When the service cannot be created, the function returns without naming any control and
  // reports nothing.
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IAccPropServices, reinterpret_cast<void**>(services.Out()))) ||
      !services) {
    return;
  }
  for (const ControlPlace& place : kControlPlaces) {
    if (place.id.kind != ControlKind::LogBox && place.id.kind != ControlKind::PictureBox) continue;
    const std::wstring name = WideFromUtf8(AccessibleName(place));
    services->SetHwndPropStr(controls.Handle(place.id), static_cast<DWORD>(OBJID_CLIENT),
                             CHILDID_SELF, PROPID_ACC_NAME, name.c_str());
  }
}

}  // namespace quorvane::win32
