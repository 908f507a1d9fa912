// SPDX-License-Identifier: MIT
// Components: their files, names, code modules, designers and windows.
#include "fileio/fileio.h"
#include "fileio/parallel.h"
#include "fileio/paths.h"
#include "host/files/ansi.h"
#include "host/files/frxfile.h"
#include "host/files/projectfile.h"
#include "host/model/designer.h"
#include "host/model/events.h"
#include "host/model/objects.h"
#include "host/model/vbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace host {

using namespace fileio;
namespace {

bool hasModuleText(ide::ComponentType type) {
  return type != ide::ComponentType::ResFile && type != ide::ComponentType::RelatedDocument;
}

/// The text of a new component, as the IDE writes a fresh one.
QString newComponentText(ide::ComponentType type, const QString& name) {
  // Class modules and both form kinds get a full header whose VB_Name, and for forms the Caption
  // and LinkTopic, carry the given name. Every other type gets only the VB_Name attribute line.
  // All lines end in CRLF.
  switch (type) {
    case ide::ComponentType::ClassModule:
      return QStringLiteral(
                 "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\n  Persistable = 0  "
                 "'NotPersistable\r\n"
                 "  DataBindingBehavior = 0  'vbNone\r\n  DataSourceBehavior  = 0  'vbNone\r\n"
                 "  MTSTransactionMode  = 0  'NotAnMTSObject\r\nEND\r\nAttribute VB_Name = \"%1\"\r\n"
                 "Attribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = True\r\n"
                 "Attribute VB_PredeclaredId = False\r\nAttribute VB_Exposed = False\r\n")
          .arg(name);
    case ide::ComponentType::VBForm:
    case ide::ComponentType::VBMDIForm: {
      // %1 takes the name and %2 the class. For example, name "Form1" with type VBMDIForm gives
      // "Begin VB.MDIForm Form1", and with VBForm gives "Begin VB.Form Form1".
      const bool mdi = type == ide::ComponentType::VBMDIForm;
      return QStringLiteral(
                 "VERSION 5.00\r\nBegin VB.%2 %1 \r\n   Caption         =   \"%1\"\r\n   ClientHeight    =   "
                 "3090\r\n"
                 "   ClientLeft      =   60\r\n   ClientTop       =   450\r\n   ClientWidth     =   4680\r\n"
                 "   LinkTopic       =   \"%1\"\r\n   ScaleHeight     =   3090\r\n   ScaleWidth      =   "
                 "4680\r\n"
                 "   StartUpPosition =   3  'Windows Default\r\nEnd\r\nAttribute VB_Name = \"%1\"\r\n"
                 "Attribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = False\r\n"
                 "Attribute VB_PredeclaredId = True\r\nAttribute VB_Exposed = False\r\n")
          .arg(name, mdi ? QStringLiteral("MDIForm") : QStringLiteral("Form"));
    }
    default:
      return QStringLiteral("Attribute VB_Name = \"%1\"\r\n").arg(name);
  }
}

}  // namespace

// This word is shown in the designer window caption, as in "Project1 - Form1 (Form)".
// ActiveXDesigner and MSForm share "Designer". Any enum value not listed falls through to
// "Component".
QString componentTypeName(ide::ComponentType type) {
  switch (type) {
    case ide::ComponentType::StdModule:
      return QStringLiteral("Module");
    case ide::ComponentType::ClassModule:
      return QStringLiteral("Class");
    case ide::ComponentType::VBForm:
      return QStringLiteral("Form");
    case ide::ComponentType::VBMDIForm:
      return QStringLiteral("MDIForm");
    case ide::ComponentType::UserControl:
      return QStringLiteral("UserControl");
    case ide::ComponentType::PropPage:
      return QStringLiteral("PropertyPage");
    case ide::ComponentType::DocObject:
      return QStringLiteral("UserDocument");
    case ide::ComponentType::ActiveXDesigner:
    case ide::ComponentType::MSForm:
      return QStringLiteral("Designer");
    case ide::ComponentType::ResFile:
      return QStringLiteral("ResFile");
    case ide::ComponentType::RelatedDocument:
      return QStringLiteral("RelatedDocument");
  }
  return QStringLiteral("Component");
}

// The batch keeps files and callbacks in two lists that run side by side. The i-th callback is
// matched to the i-th file in commit, so add and addAll must always append to both together.
SaveBatch::SaveBatch() : files(std::make_unique<FileWriteBatch>()) {}
SaveBatch::~SaveBatch() = default;

void SaveBatch::add(FileWriteBatch::File file, Done finish) {
  files->add(std::move(file));
  done.push_back(std::move(finish));
}

// batchFiles and finish must have the same length and order. A callback is paired with its file
// only by position.
void SaveBatch::addAll(std::vector<FileWriteBatch::File> batchFiles, std::vector<Done> finish) {
  files->addAll(std::move(batchFiles));
  for (Done& each : finish)
    done.push_back(std::move(each));
}

// Each callback gets files->written(i), which is the new stamp of its file or null when that file
// was not written. The callbacks also run when commit throws. That way components record the files
// that did reach the disk before the exception goes on.
void SaveBatch::commit() {
  const auto finish = [&] {
    for (size_t i = 0; i < done.size(); ++i)
      done[i](files->written(i));
  };
  try {
    files->commit();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

// A stamp taken of another path is not passed along. So a first write to a new path, for example
// after SaveAs, carries no stamp.
std::optional<FileStamp> stampFor(const std::optional<FileStamp>& stamp, const QString& path) {
  if (stamp && stamp->path == path) return stamp;
  return std::nullopt;
}

// Only a stamp whose path is among the listed paths is read again from the disk. Any other stamp,
// or none, is left as it is.
void restampIfListed(std::optional<FileStamp>& stamp, const QStringList& paths) {
  if (stamp && paths.contains(stamp->path)) stamp = FileStamp::of(stamp->path);
}

// This is the file type given with the FileWritten and FileNameChanged events. StdModule and any
// type not listed map to Module.
ide::FileType fileTypeOf(ide::ComponentType type) {
  switch (type) {
    case ide::ComponentType::VBForm:
    case ide::ComponentType::VBMDIForm:
      return ide::FileType::Form;
    case ide::ComponentType::ClassModule:
      return ide::FileType::Class;
    case ide::ComponentType::UserControl:
      return ide::FileType::UserControl;
    case ide::ComponentType::PropPage:
      return ide::FileType::PropertyPage;
    case ide::ComponentType::DocObject:
      return ide::FileType::DocObject;
    case ide::ComponentType::ResFile:
      return ide::FileType::Res;
    case ide::ComponentType::ActiveXDesigner:
    case ide::ComponentType::MSForm:
      return ide::FileType::Designers;
    case ide::ComponentType::RelatedDocument:
      return ide::FileType::Binary;
    default:
      return ide::FileType::Module;
  }
}

// Constructing a component reads nothing. load or create must follow before the name, module or
// form exist. The project is held weakly and locked at each use.
ComponentImpl::ComponentImpl(const std::shared_ptr<ProjectImpl>& project, ide::ComponentType type,
                             QString filePath)
    : m_project(project), m_type(type), m_filePath(std::move(filePath)) {}

ComponentImpl::~ComponentImpl() = default;

// Resource files and related documents are only checked for existence, and they take their full
// file name, extension included, as their name. Source files take their name from VB_Name; when
// that is empty they take the base name, so "Module1.bas" gives "Module1". The component ends
// clean either way.
void ComponentImpl::load(const QByteArray* contents) {
  if (!hasModuleText(m_type)) {
    if (!fileio::exists(m_filePath))
      ide::raise(ide::err::FileNotFound, QStringLiteral("File not found: %1").arg(m_filePath));
    m_name = QFileInfo(m_filePath).fileName();
    return;
  }
  std::optional<FileStamp> stamp;
  // emplace gives readFileBytes a stamp to fill. When contents are passed in, the stamp stays
  // empty, so the next write of this path carries no stamp.
  const QByteArray bytes = contents ? *contents : readFileBytes(m_filePath, &stamp.emplace());
  m_looksLikeUtf8 = sourceEncoding() == SourceEncoding::Ansi && host::looksLikeUtf8(bytes);
  adopt(bytes, m_filePath);
  m_stamp = std::move(stamp);
  if (m_name.isEmpty()) m_name = QFileInfo(m_filePath).completeBaseName();
  // Contents given stand for a file that may not be on disk: the binary file beside the path is not theirs.
  if (!contents) loadBinary();
  m_changed = false;
}

void ComponentImpl::loadBinary() {
  // Nothing is read unless the description refers to the binary file by at least one property and
  // that file exists. Otherwise the form simply has no binary values.
  if (!m_form || m_filePath.isEmpty()) return;
  if (frxProperties(m_form->description().root()).empty()) return;
  const QString path = binaryWritePath();
  if (!fileio::exists(path)) return;
  FileStamp stamp;
  m_form->setBinary(FrxFile(readFileBytes(path, &stamp)));
  m_binaryStamp = std::move(stamp);
}

// The walk is depth-first on an explicit stack. The form root is left out, and every nested
// control is included. Because nodes are popped from the back, the last child of each node comes
// out first.
QStringList ComponentImpl::controlNames() const {
  QStringList names;
  if (!m_source.form) return names;
  std::vector<const FormNode*> pending(m_source.form->root().children().begin(),
                                       m_source.form->root().children().end());
  while (!pending.empty()) {
    const FormNode* node = pending.back();
    pending.pop_back();
    names << node->name();
    pending.insert(pending.end(), node->children().begin(), node->children().end());
  }
  return names;
}

// The file name written in the first binary reference wins. Only the first reference is read,
// because the loop returns at once. Next comes the name derived from the source path, as in
// "Form1.frm" giving "Form1.frx". Last comes the component name with a suffix for its type.
QString ComponentImpl::binaryFileName() {
  if (!m_source.form) return {};
  for (const FrxProperty& property : frxProperties(m_source.form->root()))
    return property.reference.fileName;
  const QString path = binaryFilePath();
  if (!path.isEmpty()) return QFileInfo(path).fileName();
  static const std::pair<ide::ComponentType, const char*> kSuffixes[] = {
      {ide::ComponentType::UserControl, "ctx"},
      {ide::ComponentType::PropPage, "pgx"},
      {ide::ComponentType::DocObject, "dox"}};
  for (const auto& [type, suffix] : kSuffixes)
    if (type == m_type) return m_name + u'.' + QLatin1StringView(suffix);
  return m_name + QStringLiteral(".frx");
}

QString ComponentImpl::binaryWritePath() {
  // As the disk spells it, where that is in another letter case or code page.
  return resolveProjectPath(QFileInfo(m_filePath).absolutePath(), binaryFileName());
}

void ComponentImpl::addBinaryToBatch(SaveBatch& batch) {
  // The callback records the new stamp on success. It marks the binary saved only if the bytes
  // still equal those captured here.
  if (!m_form || !m_form->binaryChanged()) return;
  const QString path = binaryWritePath();
  // What is being written is the file as it is now: a change made meanwhile is written next time.
  const QByteArray written = m_form->binary().bytes();
  batch.add({path, written, stampFor(m_binaryStamp, path)},
            [self = shared_from_this(), written](const FileStamp* stamp) {
              if (!stamp) return;
              self->m_binaryStamp = *stamp;
              if (self->m_form->binary().bytes() == written) self->m_form->binarySaved();
            });
}

// The new text must encode in the ANSI code page, so a name it cannot hold raises InvalidName. The
// component starts changed because nothing of it is on disk yet.
void ComponentImpl::create(const QString& name) {
  const auto bytes = encodeAnsi(newComponentText(m_type, name));
  if (!bytes) ide::raise(ide::err::InvalidName);
  adopt(*bytes, name);
  m_changed = true;
}

// Each call replaces the source, name and module, and replaces the form when there is one. The
// component must already be owned by a shared_ptr, because shared_from_this is used. The type
// becomes VBMDIForm whenever the root class is VB.MDIForm, whatever type was given.
void ComponentImpl::adopt(const QByteArray& bytes, const QString& fileName) {
  ModuleHead head = parseModuleHead(bytes, fileName);
  m_source = std::move(head.source);
  m_name = moduleName(m_source);
  if (m_source.form &&
      m_source.form->root().className().compare(QLatin1StringView("VB.MDIForm"), Qt::CaseInsensitive) == 0)
    m_type = ide::ComponentType::VBMDIForm;
  auto self = shared_from_this();
  m_module = std::make_shared<CodeModuleImpl>(self);
  const QByteArrayView code = QByteArrayView(bytes).sliced(head.codeOffset);
  auto project = m_project.lock();
  auto vbe = project ? project->vbe() : nullptr;
  if (vbe && vbe->readsCodeOnDemand()) {
    // What would make reading the lines fail is refused now, while the file is being opened.
    checkSourceLines(code, fileName, head.codeLine);
    // The whole file is kept, with the code offset and the number of its first code line, so that
    // lines read later are numbered as in the file.
    m_module->loadLater({bytes, head.codeOffset, head.codeLine, fileName});
  } else {
    ModuleSource parts;
    parseModuleCode(code, fileName, head.codeLine, parts);
    m_module->load(std::move(parts.code), std::move(parts.memberAttributes));
  }
  // IsDirty compares against this count, so a freshly read module does not count as changed.
  m_savedChangeCount = m_module->changeCount();
  if (m_source.form) m_form = std::make_shared<FormImpl>(self, *m_source.form);
}

// The single-file batch still runs the callbacks before any commit error propagates.
void ComponentImpl::save(bool force) {
  SaveBatch batch;
  addToBatch(batch, force);
  batch.commit();
}

// The result is null for components without a module, and for clean ones unless force is set. A
// module with no path raises. The batch form of addToBatch calls this on worker threads, and each
// call touches only its own component.
std::optional<QByteArray> ComponentImpl::fileContents(bool force) {
  if (!m_module) return std::nullopt;  // binary documents are never written
  if (!force && !IsDirty()) return std::nullopt;
  if (m_filePath.isEmpty()) ide::raise(ide::err::BadFileNameOrNumber);
  struct CodeParts {
    ModuleSource& source;
    ~CodeParts() { source.memberAttributes.clear(); }
  } parts{m_source};
  std::vector<const SourceLine*> code;
  m_module->text().store(code, m_source.memberAttributes);
  return writeModule(m_source, code, m_filePath);
}

void ComponentImpl::addToBatch(SaveBatch& batch, bool force) {
  // The module text is added with its last stamp, and then the binary file is added when it has
  // changed.
  if (auto contents = fileContents(force)) batch.add({m_filePath, *contents, fileStamp()}, whenWritten());
  addBinaryToBatch(batch);
}

SaveBatch::Done ComponentImpl::whenWritten() {
  // What is being written is the module as it is now.
  const quint64 savedChangeCount = m_module->changeCount();
  return [self = shared_from_this(), savedChangeCount, path = m_filePath](const FileStamp* written) {
    if (written) {
      self->m_savedChangeCount = savedChangeCount;
      self->m_changed = false;
      self->m_stamp = *written;
    }
    auto project = self->project();
    if (auto vbe = project ? project->vbe() : nullptr)
      vbe->fireFileWritten(project, fileTypeOf(self->m_type), path, written ? 0 : 2);
  };
}

// All contents are built before anything is added. The first recorded failure is rethrown, which
// leaves the batch untouched. Files and callbacks are added in component order, and the binary
// files are added afterwards, one after another.
void addToBatch(SaveBatch& batch, const std::vector<std::shared_ptr<ComponentImpl>>& components, bool force) {
  // Each file is put together from its own component alone: on every core.
  std::vector<std::optional<QByteArray>> contents(components.size());
  std::vector<std::exception_ptr> failures;
  parallelFor(
      components.size(), [&](size_t i) { contents[i] = components[i]->fileContents(force); }, failures);
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  std::vector<FileWriteBatch::File> files;
  std::vector<SaveBatch::Done> done;
  for (size_t i = 0; i < components.size(); ++i) {
    if (!contents[i]) continue;
    files.push_back({components[i]->filePath(), std::move(*contents[i]), components[i]->fileStamp()});
    done.push_back(components[i]->whenWritten());
  }
  batch.addAll(std::move(files), std::move(done));
  for (const auto& component : components)
    component->addBinaryToBatch(batch);
}

// m_changed covers renames, new components and form edits made through markChanged. Code edits
// show up as a change count that differs from the saved one.
bool ComponentImpl::IsDirty() {
  if (m_changed) return true;
  return m_module && m_module->changeCount() != m_savedChangeCount;
}

// Code shown in a pane, or not loaded, or without a path, is left alone. If unload() fails, the
// text is written out (or the given contents are used) and checked, then kept as bytes to be read
// on demand. Any error on the way leaves the lines loaded.
void ComponentImpl::unloadCode(const QByteArray* contents) {
  if (!m_module || !m_module->isLoaded() || m_module->hasPane() || m_filePath.isEmpty()) return;
  if (m_module->unload()) return;
  QByteArray bytes;
  ModuleHead head;
  try {
    bytes = contents ? *contents : *fileContents(true);
    head = parseModuleHead(bytes, m_filePath);
    checkSourceLines(QByteArrayView(bytes).sliced(head.codeOffset), m_filePath, head.codeLine);
  } catch (const ide::Error&) {
    return;  // kept as lines: they cannot be written, or not read back
  }
  m_module->unload(CodeModuleImpl::Unread{std::move(bytes), head.codeOffset, head.codeLine, m_filePath});
}

void ComponentImpl::setName(const QString& name) {
  auto project = m_project.lock();
  if (!project) ide::raise(ide::err::ObjectVariableNotSet);
  // The comparison is case-sensitive, so a change of letter case alone still renames, checks and
  // fires the event.
  if (name == m_name) return;
  project->checkComponentName(name, this);
  const QString oldName = m_name;
  m_name = name;
  // Only components with a module carry a VB_Name to rewrite.
  if (m_module) setModuleName(m_source, name);
  m_changed = true;
  // The project entry is updated before the rename event fires, so listeners see the new name
  // everywhere.
  project->componentEntryChanged(*this, oldName);
  project->vbe()->fireComponentRenamed(shared_from_this(), oldName);
}

ide::Ref<ide::VBForm> ComponentImpl::Designer() {
  return m_form;
}

ide::Ref<ide::Properties> ComponentImpl::Properties() {
  // Forms expose the properties of their root control. Every other component exposes only Name.
  if (m_form) return m_form->Root()->Properties();
  return makeNameOnlyProperties(shared_from_this());
}

ide::Ref<ide::VBComponents> ComponentImpl::Collection() {
  auto project = m_project.lock();
  if (!project) ide::raise(ide::err::ObjectVariableNotSet);
  return project;
}

QString ComponentImpl::FileNames(int index) {
  // The index is 1-based. Index 2 exists only while the binary file is on disk.
  if (index == 1) return m_filePath;
  if (index == 2 && FileCount() == 2) return binaryFilePath();
  ide::raise(ide::err::SubscriptOutOfRange);
}

QString ComponentImpl::binaryFilePath() const {
  // The binary path comes from swapping the suffix, matched without regard to case. So
  // "/p/Main.FRM" gives "/p/Main.frx", and ".bas" or a component that is not a form gives an empty
  // path.
  if (m_filePath.isEmpty() || !m_source.form) return {};
  const QFileInfo info(m_filePath);
  // Forms keep their binary properties in a .frx (.ctx, .pgx, .dox for the others) beside them.
  static const std::pair<const char*, const char*> kBinary[] = {
      {"frm", "frx"}, {"ctl", "ctx"}, {"pag", "pgx"}, {"dob", "dox"}, {"dsr", "dsx"}};
  for (const auto& [source, binary] : kBinary)
    if (info.suffix().compare(QLatin1StringView(source), Qt::CaseInsensitive) == 0)
      return info.path() + u'/' + info.completeBaseName() + u'.' + QLatin1StringView(binary);
  return {};
}

int ComponentImpl::FileCount() {
  const QString binary = binaryFilePath();
  return !binary.isEmpty() && QFileInfo::exists(binary) ? 2 : 1;
}

void ComponentImpl::SaveAs(const QString& fileName) {
  auto project = m_project.lock();
  if (!project) ide::raise(ide::err::ObjectVariableNotSet);
  if (!m_module) ide::raise(ide::err::InvalidProcedureCall);
  // A relative name is resolved against the project directory. With directory "/p", the name
  // "Form2.frm" becomes "/p/Form2.frm".
  QString target =
      QFileInfo(fileName).isAbsolute() ? fileName : QDir(project->directory()).absoluteFilePath(fileName);
  target = QFileInfo(target).absoluteFilePath();
  const QString oldPath = m_filePath;
  // Under a new name the form takes its binary file along under that name, as the IDE does (Form2.frm
  // refers to Form2.frx): the old pair stays as it was, and no longer shares its values with this form.
  std::vector<std::pair<FrxProperty, QString>> renamed;
  if (m_form && !m_form->binary().isEmpty() &&
      QFileInfo(target).completeBaseName().compare(QFileInfo(oldPath).completeBaseName(),
                                                   Qt::CaseInsensitive) != 0) {
    // The new base name takes the suffix of the current binary file, so a save from Form1 to
    // "Form2.frm" points the references at "Form2.frx".
    const QString name = QFileInfo(target).completeBaseName() + u'.' + QFileInfo(binaryFileName()).suffix();
    for (FrxProperty& property : frxProperties(m_form->description().root())) {
      FrxReference reference = property.reference;
      reference.fileName = name;
      const QString before = formatFrxReference(property.reference);
      property.group->setPropertyAt(property.name, property.occurrence, formatFrxReference(reference));
      renamed.emplace_back(std::move(property), before);
    }
  }
  // wasChanged lets the rollback tell a binary made dirty by this move apart from one that was
  // dirty already.
  const bool wasChanged = m_form && m_form->binaryChanged();
  if (!renamed.empty()) m_form->binaryMoved();
  // A binary file with changed values is written with the form; one without is copied along.
  const bool binaryWritten = m_form && m_form->binaryChanged();
  // This is read before m_filePath changes, because binaryFilePath derives from it.
  const QString oldBinary = FileCount() == 2 && !binaryWritten ? binaryFilePath() : QString();
  m_filePath = target;
  try {
    save(true);
    // The binary file goes along, under the name the description refers to it by.
    if (!oldBinary.isEmpty() && QFileInfo(oldPath).absolutePath() != QFileInfo(target).absolutePath()) {
      const QString copy = QFileInfo(target).absolutePath() + u'/' + QFileInfo(oldBinary).fileName();
      // QFile::copy does not overwrite, so any file already at the target is removed first.
      QFile::remove(copy);
      if (!QFile::copy(oldBinary, copy))
        ide::raise(ide::err::PathFileAccessError, QStringLiteral("Cannot write %1").arg(copy));
    }
  } catch (...) {
    // The rollback restores the path and every reference text. It clears the binary's changed
    // state only if this call was what set it.
    m_filePath = oldPath;
    for (const auto& [property, before] : renamed)
      property.group->setPropertyAt(property.name, property.occurrence, before);
    if (!renamed.empty() && !wasChanged) m_form->binarySaved();
    throw;
  }
  project->componentEntryChanged(*this, m_name);
  if (oldPath != target) project->vbe()->fireFileNameChanged(project, fileTypeOf(m_type), target, oldPath);
}

std::shared_ptr<FormImpl> ComponentImpl::form() {
  return m_form;
}

std::shared_ptr<WindowImpl> ComponentImpl::designerWindow() {
  if (!m_form) return nullptr;
  // The window is created once and then reused. Its caption function holds the component weakly,
  // so the window does not keep it alive, and the caption is empty once the component or its
  // project is gone.
  if (!m_designerWindow) {
    auto project = m_project.lock();
    if (!project) ide::raise(ide::err::ObjectVariableNotSet);
    std::weak_ptr<ComponentImpl> weak = shared_from_this();
    m_designerWindow = std::make_shared<WindowImpl>(
        project->vbe(), ide::WindowType::Designer,
        [weak] {
          auto c = weak.lock();
          auto p = c ? c->project() : nullptr;
          return c && p
                     ? QStringLiteral("%1 - %2 (%3)").arg(p->Name(), c->Name(), componentTypeName(c->Type()))
                     : QString();
        },
        QStringLiteral("DesignerWindow"));
    m_designerWindow->setComponent(shared_from_this());
  }
  return m_designerWindow;
}

ide::Ref<ide::Window> ComponentImpl::DesignerWindow() {
  if (!m_form) ide::raise(ide::err::InvalidProcedureCall);
  return designerWindow();
}

void ComponentImpl::Activate() {
  auto project = m_project.lock();
  if (!project) ide::raise(ide::err::ObjectVariableNotSet);
  if (m_form) {
    // Forms open their designer, modules their code pane, and other components are selected in the
    // project.
    project->vbe()->activateWindow(designerWindow());
  } else if (m_module) {
    m_module->pane()->Show();
  } else {
    project->vbe()->selectComponent(shared_from_this());
  }
}

void ComponentImpl::closeWindows() {
  if (m_module && m_module->hasPane()) m_module->pane()->window()->Close();
  if (m_designerWindow) m_designerWindow->Close();
}

void ComponentImpl::detach() {
  // The events are told to forget the form while the project can still be reached. Afterwards,
  // calls that need the project raise ObjectVariableNotSet.
  if (m_form)
    if (auto project = m_project.lock(); project && project->vbe())
      project->vbe()->events().forgetForm(m_form.get());
  m_project.reset();
}

}  // namespace host
