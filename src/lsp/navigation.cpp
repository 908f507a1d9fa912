// SPDX-License-Identifier: MIT
#include "lsp/navigation.h"

#include "syntax/keywords.h"
#include "syntax/line.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>

namespace lsp {
namespace {

using syntax::Meaning;

/// The module's name: its VB_Name, else its file's name.
QString moduleName(const std::vector<QStringView>& lines, int firstCodeLine, const QString& path) {
  // Only the lines before the first code line are searched, and the first VB_Name attribute found
  // wins; one double quote is stripped from each end if there is one there.
  for (int i = 0; i < firstCodeLine && i < int(lines.size()); ++i) {
    const auto attribute = syntax::parseAttribute(lines[size_t(i)]);
    if (!attribute || attribute->name.compare(u"VB_Name", Qt::CaseInsensitive) != 0) continue;
    QStringView value = attribute->value;
    if (value.startsWith(u'"')) value = value.sliced(1);
    if (value.endsWith(u'"')) value.chop(1);
    return value.toString();
  }
  // With no VB_Name in the header, the name is the file's name without its last suffix: "Main.frm"
  // gives "Main".
  return QFileInfo(path).completeBaseName();
}

/// The controls of a form's description: every Begin block inside the outermost one, named by its last word.
std::vector<syntax::ModuleText::Control> controlsOf(const std::vector<QStringView>& lines,
                                                    int firstCodeLine) {
  std::vector<syntax::ModuleText::Control> controls;
  // Begin lines raise the depth and bare End lines lower it; depth 0 is outside every block.
  int depth = 0;
  for (int i = 0; i < firstCodeLine && i < int(lines.size()); ++i) {
    const QStringView line = lines[size_t(i)];
    const QStringView trimmed = syntax::trimmedView(line);
    // A stray End cannot push the depth below zero, so a later Begin is still seen as outermost.
    if (trimmed.compare(u"End", Qt::CaseInsensitive) == 0) {
      depth = std::max(0, depth - 1);
      continue;
    }
    // "Begin" must be followed by a blank, so that a word that only starts with Begin is no
    // opening; a trimmed line under six characters cannot be "Begin" plus a name.
    if (trimmed.size() < 6 || trimmed.first(5).compare(u"Begin", Qt::CaseInsensitive) != 0 ||
        !syntax::isBlank(trimmed[5]))
      continue;
    // The last Word token of the line is taken as the control's name: "Begin VB.CommandButton
    // cmdOK" gives cmdOK.
    syntax::Tokenizer tokens(line);
    syntax::Token token;
    syntax::Token last;
    while (tokens.next(token))
      if (token.type == syntax::Token::Type::Word) last = token;
    // The outermost Begin (depth 0) only raises the depth and is not a control; nested ones are
    // recorded with their line and the name's column. The depth rises even when the line has no
    // word.
    if (depth++ > 0 && last.length > 0)
      controls.push_back({line.sliced(last.start, last.length).toString(), i, last.start});
  }
  return controls;
}

// The kind comes from the lower-cased suffix alone: "bas" is Standard, "cls" is Class, and any
// other suffix, or none, is Form.
syntax::ModuleText::Kind kindOf(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == u"bas") return syntax::ModuleText::Kind::Standard;
  if (suffix == u"cls") return syntax::ModuleText::Kind::Class;
  return syntax::ModuleText::Kind::Form;
}

// The words the hover shows for a declared name's kind; Variable, and any value outside the listed
// cases, gives "variable".
QString kindText(const syntax::DeclaredName& name) {
  using K = syntax::DeclaredName::Kind;
  switch (name.kind) {
    case K::Procedure:
      return QStringLiteral("procedure");
    case K::Parameter:
      return QStringLiteral("parameter");
    case K::Local:
      return QStringLiteral("local");
    case K::Label:
      return QStringLiteral("label");
    case K::Const:
      return QStringLiteral("constant");
    case K::Event:
      return QStringLiteral("event");
    case K::Declare:
      return QStringLiteral("Declare");
    case K::Type:
      return QStringLiteral("Type");
    case K::TypeMember:
      return QStringLiteral("member of a Type");
    case K::Enum:
      return QStringLiteral("Enum");
    case K::EnumMember:
      return QStringLiteral("member of an Enum");
    case K::Variable:
      break;
  }
  return QStringLiteral("variable");
}

}  // namespace

NamedModules::NamedModules(Workspace& workspace, const Document& document) {
  const QString root = workspace.rootOf(document.path());
  QStringList paths = workspace.modulesOf(root);
  const QString own = workspace.identity(document.path());
  // Paths are compared by identity, so another spelling of the document's own path counts as
  // present; a document outside the listed modules is put first.
  if (std::none_of(paths.begin(), paths.end(),
                   [&](const QString& path) { return workspace.identity(path) == own; }))
    paths.prepend(document.path());
  // Project names are cached by project path, so each project's listing is asked for once.
  QHash<QString, QString> projectNames;
  std::vector<syntax::ModuleText> modules;
  for (const QString& path : paths) {
    // An open document is read as the editor holds it, any other module from disk; a module that
    // cannot be read is recorded in m_failures and skipped.
    const Document* open = workspace.documentAt(path);
    QString text;
    if (open) {
      text = open->text();
    } else {
      auto read = readModuleText(path);
      if (const auto* failure = std::get_if<Failure>(&read)) {
        m_failures.push_back({path, failure->message});
        continue;
      }
      text = std::get<ModuleText>(std::move(read)).text;
    }
    // The deque keeps its elements where they are as it grows, so the line views cut from `stored`
    // stay valid for the resolver. A text whose layout fails is popped at once, so no module
    // points into it.
    m_texts.push_back(std::move(text));
    const QString& stored = m_texts.back();
    std::vector<QStringView> lines = splitLines(stored, LineIndex(stored));
    const auto layout = codeLayout(lines, QFileInfo(path).fileName());
    if (const auto* failure = std::get_if<Failure>(&layout)) {
      m_failures.push_back({path, failure->message});
      m_texts.pop_back();
      continue;
    }
    const int firstCodeLine = std::get<CodeLayout>(layout).firstCodeLine;
    const QString project = workspace.projectOf(path);
    // An empty project path asks for no listing. A listing without a name, or a failed one, falls
    // back to the project file's base name.
    if (!projectNames.contains(project)) {
      const auto listing =
          project.isEmpty() ? std::variant<ProjectListing, Failure>(Failure{}) : workspace.listing(project);
      const auto* found = std::get_if<ProjectListing>(&listing);
      projectNames.insert(
          project, found && !found->name.isEmpty() ? found->name : QFileInfo(project).completeBaseName());
    }
    // The index counts modules, not paths, since skipped paths add no module; it stays -1 if the
    // document itself could not be read.
    if (workspace.identity(path) == own) m_document = int(modules.size());
    // m_uris runs parallel to `modules`, so uriOf(i) answers for the resolver's module i.
    m_uris.push_back(open ? open->uri() : uriOfPath(path));
    modules.push_back({moduleName(lines, firstCodeLine, path), projectNames.value(project), kindOf(path),
                       lines, firstCodeLine, controlsOf(lines, firstCodeLine)});
  }
  m_resolver = std::make_unique<syntax::NameResolver>(std::move(modules));
}

// A range on a single line, from the name's column to its column plus its length.
Range rangeOf(const syntax::NamePlace& place) {
  return {{place.line, int(place.column)}, {place.line, int(place.column + place.length)}};
}

QJsonObject NamedModules::location(const syntax::NamePlace& place) const {
  return {{QStringLiteral("uri"), uriOf(place.module)}, {QStringLiteral("range"), toJson(rangeOf(place))}};
}

QString hoverText(const NamedModules& modules, const Meaning& meaning) {
  const syntax::NameResolver& resolver = modules.resolver();
  const syntax::ModuleText& module = resolver.module(meaning.module);
  QString what;
  switch (meaning.kind) {
    case Meaning::Kind::Declared:
      // A Declared meaning's index points into the scope names of its own module.
      what = kindText(resolver.scopes(meaning.module).names[size_t(meaning.index)]);
      break;
    case Meaning::Kind::Control:
      what = QStringLiteral("control");
      break;
    case Meaning::Kind::Module:
      what = QStringLiteral("module");
      break;
  }
  QString text;
  const syntax::NameResolver::Declaration declaration = resolver.declarationOf(meaning);
  // The declaration's statement lines go into a fenced vb code block.
  if (!declaration.statement.isEmpty())
    text += QStringLiteral("```vb\n") + declaration.statement.join(u'\n') + QStringLiteral("\n```\n\n");
  QStringList comment;
  for (const QString& line : declaration.comment) {
    QStringView words = line;
    // A comment line loses its leading apostrophe, or else its first three characters (all of them
    // if it is shorter), the length of Rem.
    words = words.startsWith(u'\'') ? words.sliced(1) : words.sliced(std::min<qsizetype>(3, words.size()));
    comment << syntax::trimmedView(words).toString();
  }
  // Two spaces before each newline make Markdown break the line, so the comment keeps its lines.
  if (!comment.isEmpty()) text += comment.join(QStringLiteral("  \n")) + QStringLiteral("\n\n");
  // For a procedure this gives "*procedure* in module `Main`", then ", project `App`" when the
  // project is named; for a module it gives "*module* in project `App`", with no second project
  // part.
  text += QStringLiteral("*%1* in %2 `%3`")
              .arg(what, meaning.kind == Meaning::Kind::Module ? u"project"_qs : u"module"_qs,
                   meaning.kind == Meaning::Kind::Module ? module.project : module.name);
  if (meaning.kind != Meaning::Kind::Module && !module.project.isEmpty())
    text += QStringLiteral(", project `%1`").arg(module.project);
  return text;
}

std::optional<QString> renameRefused(const NamedModules& modules, const std::vector<Meaning>& meanings,
                                     const QString& newName) {
  const syntax::NameResolver& resolver = modules.resolver();
  // The name must have 1 to 255 characters, an identifier start and then only identifier
  // characters: "2x" fails on its first character.
  if (newName.isEmpty() || newName.size() > 255 || !syntax::isIdentifierStart(newName.front().unicode()) ||
      !std::all_of(newName.begin(), newName.end(), [](QChar c) { return syntax::isIdentifierChar(c); }))
    return QStringLiteral("VB6 does not take '%1' as a name: a letter, then letters, digits or _")
        .arg(newName);
  if (syntax::isReservedWord(newName)) return QStringLiteral("%1 is a keyword of the language").arg(newName);
  // Only the first meaning decides the checks, so `meanings` must not be empty.
  const Meaning& meaning = meanings.front();
  if (meaning.kind == Meaning::Kind::Module)
    return QStringLiteral("a module is renamed with its file, in the IDE");
  const QString oldName = resolver.nameOf(meaning);
  // A name spelled anew in other letters only means what it meant.
  if (oldName.compare(newName, Qt::CaseInsensitive) == 0) return std::nullopt;
  // What the new name would clash with: a name of the scope the renamed one is declared in.
  bool visible = meaning.kind == Meaning::Kind::Control;
  // A procedure of -1 means module level. A block is kept only for a Type member, so a member
  // clashes only with members of the same Type.
  int procedure = -1;
  int block = -1;
  if (meaning.kind == Meaning::Kind::Declared) {
    const syntax::DeclaredName& name = resolver.scopes(meaning.module).names[size_t(meaning.index)];
    visible = name.visibleToProject;
    procedure = name.procedure;
    block = name.kind == syntax::DeclaredName::Kind::TypeMember ? name.block : -1;
  }
  for (int module = 0; module < resolver.moduleCount(); ++module) {
    // Other modules are searched only when the renamed name is visible outside its own module.
    if (module != meaning.module && !visible) continue;
    if (module != meaning.module && resolver.module(module).name.compare(newName, Qt::CaseInsensitive) == 0)
      return QStringLiteral("%1 is the name of a module of the project").arg(newName);
    for (const syntax::DeclaredName& other : resolver.scopes(module).names) {
      if (other.name.compare(newName, Qt::CaseInsensitive) != 0) continue;
      // A name in the same scope is one of three: a member of the same Type block; in the own
      // module, a name of the same procedure (or module level) outside any block; in another
      // module, a module-level Public name. Renaming a local to a name that another procedure of
      // the same module declares is allowed.
      const bool sameScope = block >= 0                 ? other.block == block
                             : module == meaning.module ? other.procedure == procedure && other.block < 0
                                                        : other.procedure < 0 && other.visibleToProject;
      if (sameScope)
        return QStringLiteral("%1 is declared already where %2 is known (%3, line %4)")
            .arg(newName, oldName, resolver.module(module).name)
            .arg(other.line + 1);
    }
    // Controls clash only with a module-level name of the form itself, even though this runs for
    // every module searched.
    for (const syntax::ModuleText::Control& control : resolver.module(module).controls)
      if (module == meaning.module && procedure < 0 &&
          control.name.compare(newName, Qt::CaseInsensitive) == 0)
        return QStringLiteral("%1 is a control of the form already").arg(newName);
  }
  // A Public name may be used in a module that could not be read: renaming the rest would break it.
  if (visible && !modules.failures().empty())
    return QStringLiteral("%1 cannot be read (%2): its uses of %3 could not be renamed")
        .arg(QFileInfo(modules.failures().front().path).fileName(), modules.failures().front().message,
             oldName);
  return std::nullopt;
}

// The result has the shape of a workspace edit's changes: each URI maps to its array of {range,
// newText} edits, one for each use that the resolver finds for the meanings.
QJsonObject renameEdits(const NamedModules& modules, const std::vector<Meaning>& meanings,
                        const QString& newName) {
  QHash<QString, QJsonArray> byUri;
  for (const syntax::NamePlace& place : modules.resolver().uses(meanings))
    byUri[modules.uriOf(place.module)].append(
        QJsonObject{{QStringLiteral("range"), toJson(rangeOf(place))}, {QStringLiteral("newText"), newName}});
  QJsonObject changes;
  for (auto it = byUri.cbegin(); it != byUri.cend(); ++it)
    changes.insert(it.key(), it.value());
  return changes;
}

}  // namespace lsp
