// Looks at an installed Quorvane from inside Windows (under Wine in the test) and prints what
// it finds, one "name=value" a line, for check_windows_installer.sh to compare:
//
//   install_probe registry 32|64 KEY        the values of HKLM\KEY in that registry view;
//                                           exit 3 when the key is missing
//   install_probe shortcut LINK             the target, arguments and icon of a shortcut
//   install_probe version FILE              the version information and icon count of a program
//   install_probe run SECONDS COMMAND        runs COMMAND and waits for it alone, as a launcher
//                                           does; prints how many processes it left running
//                                           (then ended) and exits with COMMAND's exit code, or
//                                           124 when time runs out
//   install_probe open PATH                  opens PATH as the shell does: a shortcut is followed
//   install_probe wait-window TITLE SECONDS  waits for a top-level window titled TITLE and
//                                           prints the program that made it
//   install_probe close-window TITLE SECONDS the same, then asks the window to close and waits
//                                           for its program to end
//
// Every wait is bounded, so that a program that never shows up or never ends fails the test
// instead of hanging it.
// windows.h first: the shell's headers build on its types.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) {
    return {};
  }
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string result(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size,
                      nullptr, nullptr);
  return result;
}

void Print(const char* name, const std::wstring& value) {
  std::printf("%s=%s\n", name, Utf8(value).c_str());
}

int Fail(const char* what) {
  std::fprintf(stderr, "install_probe: %s (error %lu)\n", what, GetLastError());
  return 1;
}

// A handle closed when it goes out of scope.
class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
      CloseHandle(handle_);
    }
  }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

int Registry(const std::wstring& view, const std::wstring& key) {
  REGSAM access = KEY_READ | (view == L"32" ? KEY_WOW64_32KEY : KEY_WOW64_64KEY);
  HKEY opened;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, access, &opened) != ERROR_SUCCESS) {
    return 3;
  }
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD nameLength = 256;
    DWORD type = 0;
    BYTE data[4096];
    DWORD dataSize = sizeof data;
    LONG status = RegEnumValueW(opened, index, name, &nameLength, nullptr, &type, data, &dataSize);
    if (status != ERROR_SUCCESS) {
      break;
    }
    std::wstring value;
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
      value = L"REG_SZ:";
      value.append(reinterpret_cast<const wchar_t*>(data),
                   wcsnlen(reinterpret_cast<const wchar_t*>(data), dataSize / sizeof(wchar_t)));
    } else if (type == REG_DWORD && dataSize == 4) {
      DWORD number;
      std::memcpy(&number, data, 4);
      value = L"REG_DWORD:" + std::to_wstring(number);
    } else {
      value = L"type " + std::to_wstring(type);
    }
    Print(Utf8(name).c_str(), value);
  }
  RegCloseKey(opened);
  return 0;
}

int Shortcut(const std::wstring& path) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    return Fail("COM did not start");
  }
  int result = 1;
  IShellLinkW* link = nullptr;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link))) &&
      SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
      SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
    wchar_t text[MAX_PATH * 2];
    int iconIndex = 0;
    if (SUCCEEDED(link->GetPath(text, MAX_PATH * 2, nullptr, SLGP_RAWPATH))) {
      Print("target", text);
    }
    if (SUCCEEDED(link->GetArguments(text, MAX_PATH * 2))) {
      Print("arguments", text);
    }
    if (SUCCEEDED(link->GetIconLocation(text, MAX_PATH * 2, &iconIndex))) {
      Print("icon", std::wstring(text) + L"," + std::to_wstring(iconIndex));
    }
    result = 0;
  } else {
    std::fprintf(stderr, "install_probe: cannot read the shortcut %s\n", Utf8(path).c_str());
  }
  if (file != nullptr) {
    file->Release();
  }
  if (link != nullptr) {
    link->Release();
  }
  CoUninitialize();
  return result;
}

int Version(const std::wstring& path) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) {
    return Fail("no version information");
  }
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) {
    return Fail("version information unreadable");
  }
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) &&
      length >= sizeof(VS_FIXEDFILEINFO)) {
    std::printf("FixedProductVersion=%u.%u.%u.%u\n", HIWORD(fixed->dwProductVersionMS),
                LOWORD(fixed->dwProductVersionMS), HIWORD(fixed->dwProductVersionLS),
                LOWORD(fixed->dwProductVersionLS));
  }
  // The strings are in the block of the first language and code page the file lists.
  struct Translation {
    WORD language;
    WORD codePage;
  }* translation = nullptr;
  if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                      reinterpret_cast<void**>(&translation), &length) ||
      length < sizeof(Translation)) {
    return Fail("no translation in the version information");
  }
  wchar_t blockName[64];
  std::swprintf(blockName, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language,
                translation->codePage);
  for (const wchar_t* name : {L"CompanyName", L"FileDescription", L"FileVersion", L"LegalCopyright",
                              L"ProductName", L"ProductVersion"}) {
    std::wstring query = std::wstring(blockName) + name;
    wchar_t* value = nullptr;
    if (VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) &&
        length > 0) {
      Print(Utf8(name).c_str(), value);
    }
  }
  std::printf("Icons=%u\n", ExtractIconExW(path.c_str(), -1, nullptr, nullptr, 0));
  return 0;
}

int Run(DWORD seconds, std::wstring command) {
  // A job holds the process and everything it starts, so that what it leaves running is seen:
  // an NSIS uninstaller started without _?= copies itself to the temporary folder, starts the
  // copy and returns 0 at once, and the copy does the work.
  Handle job(CreateJobObjectW(nullptr, nullptr));
  if (job.get() == nullptr) {
    return Fail("no job object");
  }
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                      nullptr, &startup, &process)) {
    return Fail("cannot start the command");
  }
  Handle processHandle(process.hProcess);
  Handle thread(process.hThread);
  if (!AssignProcessToJobObject(job.get(), process.hProcess)) {
    TerminateProcess(process.hProcess, 1);
    return Fail("cannot put the command into a job");
  }
  ResumeThread(process.hThread);

  if (WaitForSingleObject(process.hProcess, seconds * 1000) != WAIT_OBJECT_0) {
    std::fprintf(stderr, "install_probe: still running after %lu s\n", seconds);
    TerminateJobObject(job.get(), 1);
    return 124;
  }
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
  if (!QueryInformationJobObject(job.get(), JobObjectBasicAccountingInformation, &accounting,
                                 sizeof accounting, nullptr)) {
    return Fail("cannot read the job's processes");
  }
  // What a launcher would not have waited for; ended now, so that it changes nothing after.
  std::printf("left-running=%lu\n", accounting.ActiveProcesses);
  TerminateJobObject(job.get(), 1);
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  return static_cast<int>(exitCode);
}

int Open(const std::wstring& path) {
  SHELLEXECUTEINFOW execute{};
  execute.cbSize = sizeof execute;
  execute.fMask = SEE_MASK_NOASYNC;
  execute.lpVerb = L"open";
  execute.lpFile = path.c_str();
  execute.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&execute)) {
    return Fail("the shell could not open it");
  }
  return 0;
}

// Waits for the top-level window titled `title` and prints the program that made it; null when
// none showed up in time.
HWND WaitForWindow(const std::wstring& title, DWORD seconds) {
  for (DWORD waited = 0;; waited += 100) {
    if (HWND window = FindWindowW(nullptr, title.c_str())) {
      DWORD processId = 0;
      GetWindowThreadProcessId(window, &processId);
      Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
      wchar_t image[MAX_PATH * 2];
      DWORD imageLength = MAX_PATH * 2;
      if (process.get() != nullptr &&
          QueryFullProcessImageNameW(process.get(), 0, image, &imageLength)) {
        Print("program", image);
      }
      return window;
    }
    if (waited >= seconds * 1000) {
      std::fprintf(stderr, "install_probe: no window titled %s after %lu s\n", Utf8(title).c_str(),
                   seconds);
      return nullptr;
    }
    Sleep(100);
  }
}

int CloseWindow(const std::wstring& title, DWORD seconds) {
  HWND window = WaitForWindow(title, seconds);
  if (window == nullptr) {
    return 1;
  }
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  Handle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (process.get() == nullptr) {
    return Fail("cannot open the window's process");
  }
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.get(), seconds * 1000) != WAIT_OBJECT_0) {
    std::fprintf(stderr, "install_probe: the program did not end within %lu s of WM_CLOSE\n",
                 seconds);
    return 1;
  }
  DWORD exitCode = 1;
  GetExitCodeProcess(process.get(), &exitCode);
  std::printf("exit=%lu\n", exitCode);
  return 0;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> args(arguments, arguments + count);
  LocalFree(arguments);
  if (count == 4 && args[1] == L"registry") {
    return Registry(args[2], args[3]);
  }
  if (count == 3 && args[1] == L"shortcut") {
    return Shortcut(args[2]);
  }
  if (count == 3 && args[1] == L"version") {
    return Version(args[2]);
  }
  if (count == 4 && args[1] == L"run") {
    return Run(static_cast<DWORD>(std::wcstoul(args[2].c_str(), nullptr, 10)), args[3]);
  }
  if (count == 3 && args[1] == L"open") {
    return Open(args[2]);
  }
  if (count == 4 && (args[1] == L"wait-window" || args[1] == L"close-window")) {
    DWORD seconds = static_cast<DWORD>(std::wcstoul(args[3].c_str(), nullptr, 10));
    if (args[1] == L"close-window") {
      return CloseWindow(args[2], seconds);
    }
    return WaitForWindow(args[2], seconds) != nullptr ? 0 : 1;
  }
  std::fprintf(stderr, "install_probe: unknown command; see the comment in install_probe.cpp\n");
  return 2;
}
