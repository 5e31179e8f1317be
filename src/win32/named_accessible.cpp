/*
 * Makes a window's client area speak to a screen reader with a name set by the program.
 * AnswerAccessibleObject asks the system for its standard accessible object and wraps it in a
 * NamedAccessible, then packages the wrapper with LresultFromObject. The wrapper gives its own
 * name when `name` is not empty. When `value` is AccessibleValue::WindowText it also reads the
 * value from the window's current text and gives its role as text. Every other call goes straight
 * to the system's object, which the wrapper holds a reference to for as long as it lives.
 */
#include "win32/named_accessible.h"

// The interface identifiers are defined here: MinGW's oleacc import library also names
// IID_IAccessible, as an import thunk, and a reference bound to it reads code, not the GUID.
#include <initguid.h>
#include <oleacc.h>

#include <algorithm>
#include <atomic>
#include <utility>

#include "win32/com_pointer.h"

namespace quorvane::win32 {
namespace {

// Every call but the name's goes to the system's object. Its lifetime is COM's: the last
// Release deletes it.
class NamedAccessible final : public IAccessible {
 public:
  // Takes over the caller's reference to `system`.
  NamedAccessible(IAccessible* system, HWND window, std::wstring name, AccessibleValue value)
      : system_(system), window_(window), name_(std::move(name)), value_(value) {}
  NamedAccessible(const NamedAccessible&) = delete;
  NamedAccessible& operator=(const NamedAccessible&) = delete;

  // IUnknown. The interfaces of the system's object other than these (its child enumeration,
  // its window) are handed out as they are.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr) return E_POINTER;
    // IAccessible derives from IDispatch, which derives from IUnknown, so the one pointer serves
    // all three interfaces, and a name asked through any of them comes from here.
    if (id == IID_IUnknown || id == IID_IDispatch || id == IID_IAccessible) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    return system_->QueryInterface(id, object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is copied into a local before the object may be deleted, because the member is
    // gone once this returns zero.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return system_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return system_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return system_->GetIDsOfNames(id, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argumentError) override {
    return system_->Invoke(member, id, locale, flags, parameters, result, exception, argumentError);
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    // Other children and an empty `name` both fall back to the system's name, so an unnamed
    // wrapper reads just as the bare control would.
    if (!IsSelf(child) || name_.empty()) return system_->get_accName(child, name);
    *name = SysAllocStringLen(name_.data(), static_cast<UINT>(name_.size()));
    return *name != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return system_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return system_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return system_->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    // Only the window itself, and only in WindowText mode, gets the live text; children and the
    // other mode keep the system's value.
    if (value_ != AccessibleValue::WindowText || !IsSelf(child))
      return system_->get_accValue(child, value);
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    // Read when asked: the object may be held long after the control has gone.
    if (!IsWindow(window_)) return E_FAIL;
    const int length = GetWindowTextLengthW(window_);
    *value = SysAllocStringLen(nullptr, static_cast<UINT>(length));
    if (*value == nullptr) return E_OUTOFMEMORY;
    const int copied = GetWindowTextW(window_, *value, length + 1);
    // The text may have become shorter in between.
    if (copied < length) {
      // The BSTR's length prefix would still claim `length` characters. For example, if 5 were
      // expected and 3 copied, a new string of 3 is made so that no stale characters are reported.
      BSTR shorter = SysAllocStringLen(*value, static_cast<UINT>(std::max(0, copied)));
      SysFreeString(*value);
      *value = shorter;
      if (*value == nullptr) return E_OUTOFMEMORY;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return system_->get_accDescription(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    // The text role goes with the window-text value, so a reader treats the control as text whose
    // value is that text.
    if (value_ != AccessibleValue::WindowText || !IsSelf(child))
      return system_->get_accRole(child, role);
    if (role == nullptr) return E_POINTER;
    VariantInit(role);
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_TEXT;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return system_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return system_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return system_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return system_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
    return system_->get_accFocus(child);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return system_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return system_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG how, VARIANT child) override {
    return system_->accSelect(how, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return system_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return system_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
    return system_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return system_->accDoDefaultAction(child);
  }
  // The name is fixed by the program, so a client cannot set it.
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return system_->put_accValue(child, value);
  }

 private:
  // Private, so the object can only end through Release and cannot live on the stack.
  ~NamedAccessible() = default;

  static bool IsSelf(const VARIANT& child) {
    // Only the VT_I4 form of CHILDID_SELF means the object itself; any other variant type or id is
    // treated as a child.
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
  }

  ComPointer<IAccessible> system_;
  HWND window_;
  std::wstring name_;
  AccessibleValue value_;
  // Starts at 1 for the creator's reference, which AnswerAccessibleObject drops once
  // LresultFromObject has taken its own.
  std::atomic<ULONG> references_{1};
};

}  // namespace

LRESULT AnswerAccessibleObject(HWND window, WPARAM flags, LPARAM objectId, const std::wstring& name,
                               AccessibleValue value) {
  // Compared as a 32-bit LONG, because the OBJID constants are negative and a 64-bit LPARAM may
  // carry them without sign extension.
  if (static_cast<LONG>(objectId) != OBJID_CLIENT) return 0;
  ComPointer<IAccessible> system;
  // A failed call and a success with no object are both answered with 0.
  if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, IID_IAccessible,
                                       reinterpret_cast<void**>(system.Out()))) ||
      !system) {
    return 0;
  }
  // The wrapper takes over a reference of its own, separate from the one `system` holds.
  system->AddRef();
  auto* named = new NamedAccessible(system.get(), window, name, value);
  // The answer holds its own reference; this one goes.
  const LRESULT answer = LresultFromObject(IID_IAccessible, flags, named);
  named->Release();
  // LresultFromObject reports failure as a negative HRESULT, which becomes 0 here.
  return answer < 0 ? 0 : answer;
}

}  // namespace quorvane::win32
