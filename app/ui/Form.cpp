// A form's life, its controls by name, showing it (also modally) and the default error handler.
#include "ui/Form.h"

#include <set>
#include <stdexcept>

#include "platform/Desktop.h"
#include "platform/Error.h"
#include "ui/FormInternal.h"

namespace kestrune::ui {

std::set<Form*>& Forms() {
  static std::set<Form*> forms;
  return forms;
}

namespace {

std::wstring Narrow2Wide(const char* s) {
  std::wstring w;
  for (; *s; ++s) w.push_back(static_cast<unsigned char>(*s));
  return w;
}

}  // namespace

Form::~Form() {
  Forms().erase(this);
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  if (tips_) DestroyWindow(tips_);
  if (menuTip_) DestroyWindow(menuTip_);
  if (hfont_) DeleteObject(hfont_);
  for (auto& [control, font] : ownFonts_) DeleteObject(font.second);
}

Control& Form::operator[](const std::wstring& name) const {
  auto it = byName_.find(name);
  if (it == byName_.end()) throw std::logic_error("no control named " + std::string(name.begin(), name.end()));
  return *it->second;
}

Control* Form::FindByHwnd(HWND h) const {
  for (; h && h != hwnd_; h = GetParent(h)) {
    auto it = byHwnd_.find(h);
    if (it != byHwnd_.end()) return it->second;
  }
  return nullptr;
}

Control* Form::PageOf(const Control& c) const {
  for (HWND h = GetParent(c.hwnd()); h && h != hwnd_; h = GetParent(h)) {
    auto it = byHwnd_.find(h);
    if (it != byHwnd_.end() && it->second->kind() == Kind::Page) return it->second;
  }
  return nullptr;
}

std::wstring Form::Caption() const { return desktop::WindowText(hwnd_); }

void Form::SetCaption(const std::wstring& caption) { SetWindowTextW(hwnd_, caption.c_str()); }

void Form::FollowSystemDpi(HWND of) {
  const int dpi = WindowDpi(of);
  if (dpi != dpi_) SetDpi(dpi, nullptr);
}

void Form::Show() {
  // A dialog opens at the DPI of the monitor it opens on: first its owner's, over which it is
  // placed, then its own once placed.
  if (owner_) FollowSystemDpi(owner_);
  Guard([&] { OnShow(); });
  if (centered_) CenterOverOwner();
  if (owner_ && WindowDpi(hwnd_) != dpi_) {
    FollowSystemDpi(hwnd_);
    if (centered_) CenterOverOwner();
  }
  // Menu captions set while the window was hidden give the menu bar its height now.
  if (menuBar_ && !IsWindowVisible(hwnd_)) DrawMenuBar(hwnd_);
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
}

int Form::ShowModal() {
  modalResult_ = 0;
  modal_ = true;
  if (owner_) EnableWindow(owner_, FALSE);
  Show();
  MSG msg;
  bool quit = false;
  while (modalResult_ == 0 && hwnd_) {
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
      quit = true;
      break;
    }
    Handle(msg);
  }
  if (owner_) EnableWindow(owner_, TRUE);
  if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
  if (owner_) SetActiveWindow(owner_);
  modal_ = false;
  if (quit) PostQuitMessage(static_cast<int>(msg.wParam));
  return modalResult_;
}

void Form::HandleWaitingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    Handle(msg);
  }
}

void Form::Handle(MSG& msg) {
  if (!PreTranslate(msg)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void Form::Close() {
  if (hwnd_) SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void Form::Guard(const std::function<void()>& handler) {
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(++d) {}
    ~Depth() { --depth; }
  } depth(guardDepth_);
  std::wstring text;
  try {
    handler();
    return;
  } catch (const Error& e) {
    text = e.text();
  } catch (const std::exception& e) {
    text = Narrow2Wide(e.what());
  } catch (...) {
    text = L"An unexpected error occurred";
  }
  try {
    services_.Message(hwnd_, text + L".", MsgKind::AppError, MsgButtons::Ok);
  } catch (...) {
    // Nothing may leave a window procedure.
  }
}

}  // namespace kestrune::ui
