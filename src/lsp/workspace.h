// SPDX-License-Identifier: MIT
// What the server knows of the user's files: the documents the editor has open, what was read of each
// (its lines, code layout and outline, kept until its text changes), and the projects and groups around
// modules. What the file system gave is kept: a file's identity (the path with links resolved), the
// entries of project and group files (read again only once a file's size, modification time or inode
// changes), and the project and group of each module (looked for again when a listing changes, or when the
// editor opens the module).
#pragma once

#include "lsp/documents.h"
#include "lsp/outline.h"
#include "lsp/projects.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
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

/// What tells one state of a file from another without reading it.
struct FileStamp {
  qint64 device = 0;
  qint64 inode = 0;
  qint64 size = 0;
  qint64 modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};
/// The stamp of the file at `path` (links followed), or nothing when it cannot be looked at.
std::optional<FileStamp> stampOf(const QString& path);

class Workspace {
 public:
  /// Opens a document, or replaces the one open under `uri`. Its path is empty when the URI names no local
  /// file. Its module's project is looked for again.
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
  void forgetReading(const Document& document);

  /// The file the path names, links resolved (the cleaned absolute path of a file that does not exist).
  QString identity(const QString& path);
  /// A project (.vbp) or group (.vbg) file's entries, by its extension, and which of their files exist.
  std::variant<ProjectListing, Failure> listing(const QString& path);
  /// The project file listing a module, or empty.
  QString projectOf(const QString& modulePath);
  /// The group file listing a project, or empty.
  QString groupOf(const QString& projectPath);
  /// What a module belongs to: its group, else its project, else the module itself.
  QString rootOf(const QString& modulePath);
  /// The module files of a root (a group, a project or a module), in the order the IDE opens them: those
  /// that exist, and those the editor holds without having saved them.
  QStringList modulesOf(const QString& root);

 private:
  struct Listing {
    std::optional<FileStamp> stamp;
    std::variant<ListingEntries, Failure> entries;
    QSet<QString> identities;  // of the files it lists
  };
  /// The listing if it is (still) what the file holds; read again otherwise.
  const Listing& readListing(const QString& path);
  /// The first of the candidate listings whose entries name the file `path`, or empty.
  QString listedIn(const QStringList& candidates, const QString& path);

  std::unordered_map<QString, std::unique_ptr<Document>> m_documents;  // by documentKey() of the URI
  std::unordered_map<QString, Reading> m_readings;                     // by documentKey() of the URI
  QHash<QString, Document*> m_byIdentity;                              // open documents of files
  QHash<QString, QString> m_identities;             // path -> identity, of files that exist
  std::unordered_map<QString, Listing> m_listings;  // by path; entries stay in place
  QHash<QString, QString> m_projects;               // module path -> project file
  QHash<QString, QString> m_groups;                 // project path -> group file
};

/// Whether the file's extension is one of a module's (.bas, .cls, .frm, .ctl, .pag, .dob, .dsr).
bool isModuleFile(const QString& path);
/// Whether it is a project or group file (.vbp, .vbg).
bool isListingFile(const QString& path);
/// Whether it is a group file.
bool isGroupFile(const QString& path);

}  // namespace lsp
