// SPDX-License-Identifier: MIT
// quimbel-path.exe add|remove FOLDER: puts FOLDER on the PATH of every user, or takes it off again. The
// installer and the uninstaller run it; NSIS itself cannot be trusted with the PATH, whose value is often
// longer than the 1,024 characters an NSIS string holds, and which it would then cut short.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

/// An entry as it compares: without the quotes and trailing backslashes it may carry, in one letter case.
std::wstring comparable(std::wstring entry) {
  if (entry.size() >= 2 && entry.front() == L'"' && entry.back() == L'"')
    entry = entry.substr(1, entry.size() - 2);
  while (entry.size() > 3 && (entry.back() == L'\\' || entry.back() == L'/'))
    entry.pop_back();
  ::CharUpperBuffW(entry.data(), DWORD(entry.size()));
  return entry;
}

std::vector<std::wstring> split(const std::wstring& path) {
  std::vector<std::wstring> entries;
  size_t start = 0;
  for (;;) {
    const size_t end = path.find(L';', start);
    entries.push_back(path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) return entries;
    start = end + 1;
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 || (std::wcscmp(argv[1], L"add") != 0 && std::wcscmp(argv[1], L"remove") != 0)) {
    std::fwprintf(stderr, L"usage: quimbel-path add|remove FOLDER\n");
    return 2;
  }
  const bool add = std::wcscmp(argv[1], L"add") == 0;
  const std::wstring folder = argv[2];
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return 1;
  DWORD type = REG_EXPAND_SZ;
  DWORD size = 0;
  std::wstring path;
  LSTATUS status = ::RegQueryValueExW(key, L"Path", nullptr, &type, nullptr, &size);
  if (status == ERROR_SUCCESS) {
    path.resize(size / sizeof(wchar_t) + 1);
    status = ::RegQueryValueExW(key, L"Path", nullptr, &type, reinterpret_cast<BYTE*>(path.data()), &size);
    path.resize(wcsnlen(path.c_str(), path.size()));
  } else if (status == ERROR_FILE_NOT_FOUND) {
    status = ERROR_SUCCESS;
  }
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
    ::RegCloseKey(key);
    return 1;
  }
  std::wstring result;
  bool present = false;
  for (const std::wstring& entry : split(path)) {
    const bool ours = !entry.empty() && comparable(entry) == comparable(folder);
    present = present || ours;
    if (entry.empty() || (ours && !add)) continue;
    result += (result.empty() ? L"" : L";") + entry;
  }
  if (add && !present) result += (result.empty() ? L"" : L";") + folder;
  if (result != path)
    status = ::RegSetValueExW(key, L"Path", 0, type, reinterpret_cast<const BYTE*>(result.c_str()),
                              DWORD((result.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
  if (status != ERROR_SUCCESS) return 1;
  // Programs started from now on (a new cmd or PowerShell, Explorer) see the new PATH.
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"),
                        SMTO_ABORTIFHUNG, 5000, &ignored);
  return 0;
}
