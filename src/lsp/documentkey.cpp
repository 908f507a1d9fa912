// SPDX-License-Identifier: MIT
#include "lsp/documentkey.h"

#include "lsp/documents.h"

namespace lsp {

namespace {

#ifdef Q_OS_WIN
constexpr bool kNamesIgnoreCase = true;
#else
constexpr bool kNamesIgnoreCase = false;
#endif

}  // namespace

QString documentKey(const QString& uri) {
  const std::optional<QString> path = pathOfUri(uri);
  if (!path) return uri;
  // Kept apart from URIs that are not files, which never start this way.
  return QStringLiteral("file\n") + (kNamesIgnoreCase ? path->toCaseFolded() : *path);
}

}  // namespace lsp
