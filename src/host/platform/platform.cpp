// SPDX-License-Identifier: MIT
#include "host/platform/platform.h"

#include <QSysInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace host {

// m_windows is built on the loop that m_loop now holds, which needs m_loop declared before
// m_windows so that it is initialized first.
PlatformImpl::PlatformImpl(std::unique_ptr<ide::EventLoop> loop, std::unique_ptr<ide::UserInterface> ui)
    : m_loop(std::move(loop)), m_ui(std::move(ui)), m_windows(*m_loop) {}

PlatformImpl::~PlatformImpl() = default;

QString PlatformImpl::computerName() {
  return QSysInfo::machineHostName();
}

QString PlatformImpl::userName() {
  // The account's name, not $USER or %USERNAME%, which any environment can set to anything.
#ifdef Q_OS_WIN
  wchar_t name[257];
  DWORD size = DWORD(std::size(name));
  // On success the size counts the terminating null, so one is dropped from the length.
  if (::GetUserNameW(name, &size) && size > 0) return QString::fromWCharArray(name, int(size) - 1);
  return qEnvironmentVariable("USERNAME");
#else
  // The effective user's account entry; with none, or no name in it, $USER is used instead.
  if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
    return QString::fromLocal8Bit(entry->pw_name);
  return qEnvironmentVariable("USER");
#endif
}

}  // namespace host
