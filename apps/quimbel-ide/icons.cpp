// SPDX-License-Identifier: MIT
#include "icons.h"

#include <QBuffer>
#include <QHash>
#include <QPixmap>

// The pictures live in a static library: its resources are registered by name before the first use.
static void registerIconResources() {
  // Q_INIT_RESOURCE has to be used outside any namespace, which is why it sits in this global
  // helper; icon() calls it once, before the first ":/icons/" path is read.
  Q_INIT_RESOURCE(icons);
}

namespace desktop {
namespace {

// One row of the table that maps a glyph to the base name of its two PNG files.
struct GlyphFile {
  Glyph glyph;
  const char* name;  // icons/NAME.png and icons/NAME@2x.png
};

// Glyph::None has no row, so fileOf gives null for it and icon() returns an empty QIcon. The order
// of rows does not matter, since lookup scans the whole table.
const GlyphFile kGlyphFiles[] = {
    {Glyph::NewProject, "new-project"},
    {Glyph::AddProject, "add-project"},
    {Glyph::AddForm, "add-form"},
    {Glyph::AddModule, "add-module"},
    {Glyph::AddClass, "add-class"},
    {Glyph::Open, "open"},
    {Glyph::Save, "save"},
    {Glyph::Cut, "cut"},
    {Glyph::Copy, "copy"},
    {Glyph::Paste, "paste"},
    {Glyph::Find, "find"},
    {Glyph::Undo, "undo"},
    {Glyph::Redo, "redo"},
    {Glyph::Start, "start"},
    {Glyph::Break, "break"},
    {Glyph::End, "end"},
    {Glyph::ProjectExplorer, "project-explorer"},
    {Glyph::Properties, "properties"},
    {Glyph::Toolbox, "toolbox"},
    {Glyph::Remove, "remove"},
    {Glyph::AddIns, "add-ins"},
    {Glyph::Exit, "exit"},
    {Glyph::ViewCode, "view-code"},
    {Glyph::ViewObject, "view-object"},
    {Glyph::About, "about"},
    {Glyph::ProcedureView, "procedure-view"},
    {Glyph::FullModuleView, "full-module-view"},
    {Glyph::Project, "project"},
    {Glyph::Folder, "folder"},
    {Glyph::Form, "form"},
    {Glyph::Module, "module"},
    {Glyph::ClassModule, "class-module"},
    {Glyph::Document, "document"},
    {Glyph::Pointer, "pointer"},
    {Glyph::PictureBox, "picture-box"},
    {Glyph::Label, "label"},
    {Glyph::TextBox, "text-box"},
    {Glyph::Frame, "frame"},
    {Glyph::CommandButton, "command-button"},
    {Glyph::CheckBox, "check-box"},
    {Glyph::OptionButton, "option-button"},
    {Glyph::ComboBox, "combo-box"},
    {Glyph::ListBox, "list-box"},
    {Glyph::HScrollBar, "h-scroll-bar"},
    {Glyph::VScrollBar, "v-scroll-bar"},
    {Glyph::Timer, "timer"},
    {Glyph::DriveListBox, "drive-list-box"},
    {Glyph::DirListBox, "dir-list-box"},
    {Glyph::FileListBox, "file-list-box"},
    {Glyph::Shape, "shape"},
    {Glyph::Line, "line"},
    {Glyph::Image, "image"},
    {Glyph::Data, "data"},
    {Glyph::OLE, "ole"},
    {Glyph::ImageList, "image-list"},
    {Glyph::CommonDialog, "common-dialog"},
    {Glyph::Winsock, "winsock"},
    {Glyph::Inet, "inet"},
    {Glyph::MSComm, "mscomm"},
    {Glyph::Animation, "animation"},
};

// Linear scan that returns the first matching row. It runs once per glyph, because icon() caches
// what it builds.
const char* fileOf(Glyph glyph) {
  for (const GlyphFile& file : kGlyphFiles)
    if (file.glyph == glyph) return file.name;
  // A glyph with no row (Glyph::None) has no file name, and the caller then builds a null icon.
  return nullptr;
}

}  // namespace

// Icons are kept in a function-local hash keyed by the glyph's integer value, so each QIcon is
// built once. A glyph without files is cached as a null icon, just like one with files.
QIcon icon(Glyph glyph) {
  static QHash<int, QIcon> cache;
  // The comma expression registers the resources exactly once, on the first call, through the
  // one-time initialisation of a function-local static. Q_UNUSED only silences the warning about
  // the unread flag.
  static const bool registered = (registerIconResources(), true);
  Q_UNUSED(registered);
  // A cache hit returns a copy of the stored QIcon. QIcon is implicitly shared, so the copy is
  // cheap.
  if (const auto it = cache.constFind(static_cast<int>(glyph)); it != cache.constEnd()) return *it;
  QIcon result;
  if (const char* name = fileOf(glyph)) {
    const QString base = QStringLiteral(":/icons/") + QLatin1StringView(name);
    // Giving each file its size lets QIcon choose the 16-pixel file for small requests and the
    // 32-pixel one for larger or high-DPI requests.
    result.addFile(base + QStringLiteral(".png"), QSize(16, 16));
    result.addFile(base + QStringLiteral("@2x.png"), QSize(32, 32));
  }
  cache.insert(static_cast<int>(glyph), result);
  return result;
}

QByteArray glyphPng(Glyph glyph, int size) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  icon(glyph).pixmap(QSize(size, size)).save(&buffer, "PNG");
  return bytes;
}

// Several commands share one glyph: both removes use Remove, both saves use Save, and Start and
// Continue both use Start. Any command not listed falls to default and gets a null icon.
QIcon commandIcon(host::BuiltinCommand command) {
  using B = host::BuiltinCommand;
  switch (command) {
    case B::NewProject:
      return icon(Glyph::NewProject);
    case B::OpenProject:
      return icon(Glyph::Open);
    case B::AddProject:
      return icon(Glyph::AddProject);
    case B::RemoveProject:
    case B::RemoveComponent:
      return icon(Glyph::Remove);
    case B::SaveProject:
    case B::SaveFile:
      return icon(Glyph::Save);
    case B::Exit:
      return icon(Glyph::Exit);
    case B::Undo:
      return icon(Glyph::Undo);
    case B::Redo:
      return icon(Glyph::Redo);
    case B::Cut:
      return icon(Glyph::Cut);
    case B::Copy:
      return icon(Glyph::Copy);
    case B::Paste:
      return icon(Glyph::Paste);
    case B::Find:
      return icon(Glyph::Find);
    case B::AddForm:
      return icon(Glyph::AddForm);
    case B::AddModule:
      return icon(Glyph::AddModule);
    case B::AddClass:
      return icon(Glyph::AddClass);
    case B::ViewCode:
      return icon(Glyph::ViewCode);
    case B::ViewObject:
      return icon(Glyph::ViewObject);
    case B::ViewProjectExplorer:
      return icon(Glyph::ProjectExplorer);
    case B::ViewProperties:
      return icon(Glyph::Properties);
    case B::ViewToolbox:
      return icon(Glyph::Toolbox);
    case B::Start:
    case B::Continue:
      return icon(Glyph::Start);
    case B::Break:
      return icon(Glyph::Break);
    case B::End:
      return icon(Glyph::End);
    case B::AddInManager:
      return icon(Glyph::AddIns);
    case B::About:
      return icon(Glyph::About);
    default:
      return {};
  }
}

// Every designer kind (forms, MDI forms, user controls, property pages, document objects) shares
// the Form glyph. Any other type falls back to Document.
QIcon componentIcon(ide::ComponentType type) {
  switch (type) {
    case ide::ComponentType::StdModule:
      return icon(Glyph::Module);
    case ide::ComponentType::ClassModule:
      return icon(Glyph::ClassModule);
    case ide::ComponentType::VBForm:
    case ide::ComponentType::VBMDIForm:
    case ide::ComponentType::UserControl:
    case ide::ComponentType::PropPage:
    case ide::ComponentType::DocObject:
      return icon(Glyph::Form);
    default:
      return icon(Glyph::Document);
  }
}

// The hash is built on the first call. Keys are compared case-sensitively, so "textbox" is not
// found and gets the Document glyph.
QIcon controlIcon(const QString& className) {
  static const QHash<QString, Glyph> glyphs = {
      {QStringLiteral("PictureBox"), Glyph::PictureBox},
      {QStringLiteral("Label"), Glyph::Label},
      {QStringLiteral("TextBox"), Glyph::TextBox},
      {QStringLiteral("Frame"), Glyph::Frame},
      {QStringLiteral("CommandButton"), Glyph::CommandButton},
      {QStringLiteral("CheckBox"), Glyph::CheckBox},
      {QStringLiteral("OptionButton"), Glyph::OptionButton},
      {QStringLiteral("ComboBox"), Glyph::ComboBox},
      {QStringLiteral("ListBox"), Glyph::ListBox},
      {QStringLiteral("HScrollBar"), Glyph::HScrollBar},
      {QStringLiteral("VScrollBar"), Glyph::VScrollBar},
      {QStringLiteral("Timer"), Glyph::Timer},
      {QStringLiteral("DriveListBox"), Glyph::DriveListBox},
      {QStringLiteral("DirListBox"), Glyph::DirListBox},
      {QStringLiteral("FileListBox"), Glyph::FileListBox},
      {QStringLiteral("Shape"), Glyph::Shape},
      {QStringLiteral("Line"), Glyph::Line},
      {QStringLiteral("Image"), Glyph::Image},
      {QStringLiteral("Data"), Glyph::Data},
      {QStringLiteral("OLE"), Glyph::OLE},
      {QStringLiteral("ImageList"), Glyph::ImageList},
      {QStringLiteral("CommonDialog"), Glyph::CommonDialog},
      {QStringLiteral("Winsock"), Glyph::Winsock},
      {QStringLiteral("Inet"), Glyph::Inet},
      {QStringLiteral("MSComm"), Glyph::MSComm},
      {QStringLiteral("Animation"), Glyph::Animation},
      {QStringLiteral("Pointer"), Glyph::Pointer},
  };
  // "VB.Timer", "MSComctlLib.ImageList": the class without its library.
  const QString bare = className.section(u'.', -1);
  // section(u'.', -1) keeps the text after the last dot, so "MSComctlLib.ImageList" becomes
  // "ImageList"; a name without a dot is kept whole. Unknown classes get the Document glyph.
  return icon(glyphs.value(bare, Glyph::Document));
}

}  // namespace desktop
