#include "win32/control_windows.h"

#include <string>

#include "win32/dpi.h"
#include "win32/fitted_font.h"
#include "win32/wide_text.h"

namespace quorvane::win32 {
namespace {

constexpr int kFirstControlNumber = 1000;

size_t Row(ControlId id) { return static_cast<size_t>(&PlaceOf(id) - kControlPlaces.data()); }

HMENU NumberAsMenu(ControlId id) {
  return reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlNumber(id)));
}

HWND NewChild(HWND parent, const wchar_t* windowClass, const ControlPlace& place, DWORD style,
              DWORD extendedStyle, UINT dpi) {
  const RECT at = ScaledPlace(place, dpi);
  return CreateWindowExW(extendedStyle, windowClass, WideFromUtf8(place.caption).c_str(),
                         WS_CHILD | WS_VISIBLE | style, at.left, at.top, at.right - at.left,
                         at.bottom - at.top, parent, NumberAsMenu(place.id),
                         GetModuleHandleW(nullptr), nullptr);
}

HWND NewLineEdit(HWND parent, const ControlPlace& place, UINT dpi) {
  const EditSettings& settings = place.edit;
  const DWORD style = WS_TABSTOP | ES_AUTOHSCROLL | (settings.password ? ES_PASSWORD : 0);
  HWND edit = NewChild(parent, L"EDIT", place, style, WS_EX_CLIENTEDGE, dpi);
  if (edit == nullptr) return nullptr;
  // The limit holds for typing and pasting only: the system puts a program's WM_SETTEXT in
  // whole. 0 lifts the default limit of 32,767 characters.
  SendMessageW(edit, EM_SETLIMITTEXT, static_cast<WPARAM>(settings.typingLimit), 0);
  // The visual styles' default mask is a dot; the window shows the table's character.
  if (settings.password) {
    SendMessageW(edit, EM_SETPASSWORDCHAR, static_cast<WPARAM>(kPasswordCharacter), 0);
  }
  return edit;
}

}  // namespace

int ControlNumber(ControlId id) { return kFirstControlNumber + static_cast<int>(Row(id)); }

std::optional<ControlId> ControlFromNumber(int number) {
  const int row = number - kFirstControlNumber;
  if (row < 0 || row >= static_cast<int>(kControlPlaces.size())) return std::nullopt;
  return kControlPlaces[static_cast<size_t>(row)].id;
}

ControlWindows ControlWindows::Create(HWND window, UINT dpi,
                                      std::function<void()> onCaptchaPicturePressed) {
  ControlWindows controls;
  for (const ControlPlace& place : kControlPlaces) {
    HWND control = nullptr;
    switch (place.id.kind) {
      case ControlKind::LogBox:
        controls.log_ = LogBox::Create(window, ControlNumber(place.id), ScaledPlace(place, dpi));
        if (controls.log_) {
          control = controls.log_->hwnd();
          // It has no label, and its window text is the log itself.
          controls.log_->SetAccessibleName(WideFromUtf8(AccessibleName(place)));
        }
        break;
      case ControlKind::LineEdit:
        control = NewLineEdit(window, place, dpi);
        break;
      case ControlKind::Button:
        // An ordinary push button, never a default one: Enter does not click it.
        control = NewChild(window, L"BUTTON", place, WS_TABSTOP | BS_PUSHBUTTON, 0, dpi);
        break;
      case ControlKind::PictureBox: {
        const bool captcha = place.id == ControlId(quorvane::PictureBox::图片框2);
        auto& slot = controls.pictures_[static_cast<size_t>(place.id.slot)];
        slot = win32::PictureBox::Create(window, ControlNumber(place.id), ScaledPlace(place, dpi),
                                         captcha ? onCaptchaPicturePressed : nullptr);
        if (slot) {
          control = slot->hwnd();
          // A picture box shows no text; its window text is what a screen reader announces.
          SetWindowTextW(control, WideFromUtf8(AccessibleName(place)).c_str());
        }
        break;
      }
      case ControlKind::Label:
        // One line, centred in its height like the Qt label; "&" is no mnemonic.
        control =
            NewChild(window, L"STATIC", place, SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 0, dpi);
        break;
    }
    controls.handles_[Row(place.id)] = control;
  }
  return controls;
}

bool ControlWindows::IsComplete() const {
  for (HWND handle : handles_) {
    if (handle == nullptr) return false;
  }
  return true;
}

HWND ControlWindows::Handle(ControlId id) const { return handles_[Row(id)]; }

std::optional<EditBox> ControlWindows::EditBoxOf(HWND window) const {
  if (window == nullptr) return std::nullopt;
  for (const EditBox box :
       {EditBox::编辑框1, EditBox::编辑框2, EditBox::编辑框3, EditBox::编辑框4, EditBox::编辑框5}) {
    if (Handle(box) == window) return box;
  }
  return std::nullopt;
}

void ControlWindows::Place(UINT dpi) const {
  for (const ControlPlace& place : kControlPlaces) {
    const RECT at = ScaledPlace(place, dpi);
    if (place.id.kind == ControlKind::LogBox) {
      log_->Place(at);
    } else if (place.id.kind == ControlKind::PictureBox) {
      pictures_[static_cast<size_t>(place.id.slot)]->Place(at);
    } else {
      MoveWindow(Handle(place.id), at.left, at.top, at.right - at.left, at.bottom - at.top, TRUE);
    }
  }
}

void ControlWindows::SetFont(HFONT font) {
  font_ = font;
  for (const ControlPlace& place : kControlPlaces) {
    if (place.id.kind == ControlKind::LogBox) {
      log_->SetFont(font);
    } else if (place.id.kind == ControlKind::Button || place.id.kind == ControlKind::Label) {
      FitCaption(place.id);
    } else {
      SendMessageW(Handle(place.id), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
  }
}

void ControlWindows::FitCaption(ControlId id) {
  HWND control = Handle(id);
  RECT client{};
  GetClientRect(control, &client);
  // A push button draws its caption inside its edges and the focus rectangle's margin.
  const int margin = id.kind == ControlKind::Button
                         ? GetSystemMetricsForDpi(SM_CXEDGE, GetDpiForWindow(control)) * 3
                         : 0;
  std::wstring caption(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  caption.resize(static_cast<size_t>(
      GetWindowTextW(control, caption.data(), static_cast<int>(caption.size()))));
  UniqueFont fitted = FittedFont(font_, caption, client.right - client.left - 2 * margin);
  // The control takes the new font before the old one is deleted.
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fitted ? fitted.get() : font_), TRUE);
  fittedFonts_[Row(id)] = std::move(fitted);
}

}  // namespace quorvane::win32
