// SPDX-License-Identifier: MIT
// What the server knows of the user's files: the documents the editor has open, what was read of each
// (its lines, code layout and outline, kept until its text changes), and the project and group around a
// module.
#pragma once

#include "lsp/documents.h"
#include "lsp/outline.h"
#include "lsp/projects.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>
#include <variant>
#include <vector>

namespace lsp {

/// An open document as read: its lines (views into its text), where its code is, and its outline.
struct Reading {
  int version = -1;
  std::vector<QStringView> lines;
  std::variant<CodeLayout, Failure> layout = Failure{};
  Outline outline;
};

class Workspace {
 public:
  /// Opens a document, or replaces the one open under `uri`. Its path is empty when the URI names no local
  /// file.
  Document& open(const QString& uri, QString text, int version);
  /// False when no document was open under `uri`.
  bool close(const QString& uri);
  /// The document open under `uri`, or null.
  Document* document(const QString& uri);
  /// The open document of the file at `path` (any path naming it), or null.
  Document* documentAt(const QString& path);
  /// Every open document, by URI.
  const std::unordered_map<QString, std::unique_ptr<Document>>& documents() const { return m_documents; }

  /// What was read of a document's text at its current version.
  const Reading& readingOf(Document& document);
  /// The document's text is about to change: what was read of it points into it.
  void forgetReading(const Document& document) { m_readings.erase(document.uri()); }

  /// The project file listing a module, or empty (remembered by module).
  QString projectOf(const QString& modulePath);
  /// The module files of the group around the module (else its project, else the module alone), in the
  /// order the IDE opens them.
  QStringList modulesAround(const QString& modulePath);
  /// The module files a project lists that exist, in its order.
  QStringList modulesOf(const QString& projectPath);

 private:
  std::unordered_map<QString, std::unique_ptr<Document>> m_documents;  // by URI
  std::unordered_map<QString, Reading> m_readings;                     // by URI
  QHash<QString, QString> m_projects;                                  // module path -> project file
};

/// Whether the file's extension is one of a module's (.bas, .cls, .frm, .ctl, .pag, .dob, .dsr).
bool isModuleFile(const QString& path);
/// Whether it is a project or group file (.vbp, .vbg).
bool isListingFile(const QString& path);

}  // namespace lsp
