// One reference to a COM object, released when the owner goes.
#pragma once

namespace quorvane::win32 {

template <typename Interface>
class ComPointer {
 public:
  ComPointer() = default;
  // Takes over a reference the caller holds.
  explicit ComPointer(Interface* held) : pointer_(held) {}
  ~ComPointer() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  ComPointer(const ComPointer&) = delete;
  ComPointer& operator=(const ComPointer&) = delete;

  // Where a creating call writes the reference it gives; the pointer must be empty.
  Interface** Out() { return &pointer_; }
  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  Interface* pointer_ = nullptr;
};

}  // namespace quorvane::win32
