// SPDX-License-Identifier: MIT
// The event tables, built once from the groups of events the classes share, each sorted by name.
#include "vbfiles/controlevents.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>
#include <vector>

namespace host {
namespace {

using Events = std::vector<EventInfo>;

// Shared groups of events that several class tables copy in through join; each parameter list is
// written as it appears between the parentheses of the procedure header, and an empty text means
// the event takes no parameters.
const Events kMouse = {{"MouseDown", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
                       {"MouseMove", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
                       {"MouseUp", "Button As Integer, Shift As Integer, X As Single, Y As Single"}};
const Events kKeys = {{"KeyDown", "KeyCode As Integer, Shift As Integer"},
                      {"KeyPress", "KeyAscii As Integer"},
                      {"KeyUp", "KeyCode As Integer, Shift As Integer"}};
const Events kDrag = {{"DragDrop", "Source As Control, X As Single, Y As Single"},
                      {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"}};
const Events kFocus = {{"GotFocus", ""}, {"LostFocus", ""}};
const Events kOle = {{"OLECompleteDrag", "Effect As Long"},
                     {"OLEDragDrop",
                      "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, "
                      "Y As Single"},
                     {"OLEDragOver",
                      "Data As DataObject, Effect As Long, Button As Integer, Shift As Integer, X As Single, "
                      "Y As Single, State As Integer"},
                     {"OLEGiveFeedback", "Effect As Long, DefaultCursors As Boolean"},
                     {"OLESetData", "Data As DataObject, DataFormat As Integer"},
                     {"OLEStartDrag", "Data As DataObject, AllowedEffects As Long"}};
const Events kLink = {{"LinkClose", ""},
                      {"LinkError", "LinkErr As Integer"},
                      {"LinkNotify", ""},
                      {"LinkOpen", "Cancel As Integer"}};
// Forms use this group rather than kLink: it has LinkExecute with a command string where the
// control group has LinkNotify.
const Events kFormLink = {{"LinkClose", ""},
                          {"LinkError", "LinkErr As Integer"},
                          {"LinkExecute", "CmdStr As String, Cancel As Integer"},
                          {"LinkOpen", "Cancel As Integer"}};
const Events kLife = {{"Initialize", ""}, {"Terminate", ""}};
const Events kWindow = {{"Activate", ""}, {"Deactivate", ""},
                        {"Load", ""},     {"QueryUnload", "Cancel As Integer, UnloadMode As Integer"},
                        {"Resize", ""},   {"Unload", "Cancel As Integer"}};
const Events kValidate = {{"Validate", "Cancel As Boolean"}};
// Single events that a class lists as its own, passed as join's second argument rather than as a
// group.
const EventInfo kClick{"Click", ""};
const EventInfo kDblClick{"DblClick", ""};
const EventInfo kChange{"Change", ""};
const EventInfo kScroll{"Scroll", ""};
const EventInfo kPaint{"Paint", ""};

// A class's events, sorted by name, and the event the default-event query names; the default may
// be an empty text, as for Shape and Line.
struct ClassEvents {
  Events events;
  const char* defaultEvent;
};

// Starts from the class's own events, appends every group in order, then sorts the whole list by
// name. It does not remove duplicates, so an event in two of the inputs would be listed twice.
Events join(std::initializer_list<Events> groups, std::initializer_list<EventInfo> own = {}) {
  Events all(own);
  for (const Events& group : groups)
    all.insert(all.end(), group.begin(), group.end());
  // strcmp compares bytes, so the order is case-sensitive ASCII: "OLEDragDrop" sorts before
  // "OLEDragOver", and uppercase letters sort before lowercase ones.
  std::sort(all.begin(), all.end(),
            [](const EventInfo& a, const EventInfo& b) { return std::strcmp(a.name, b.name) < 0; });
  return all;
}

// The function-local static is built by the lambda on first call only, and C++ makes that first
// initialisation happen once even with concurrent callers; every later call returns the same map.
const std::map<QString, ClassEvents>& tables() {
  static const std::map<QString, ClassEvents> byClass = [] {
    std::map<QString, ClassEvents> t;
    // Keys are stored in lower case so that eventsOf can match class names regardless of case; a
    // repeated name would overwrite the earlier entry through operator[].
    const auto add = [&](const char* name, Events events, const char* defaultEvent) {
      t[QString::fromLatin1(name).toLower()] = {std::move(events), defaultEvent};
    };
    add("Form",
        join({kMouse, kKeys, kDrag, kFocus, kOle, kFormLink, kLife, kWindow}, {kClick, kDblClick, kPaint}),
        "Load");
    add("MDIForm", join({kMouse, kDrag, kOle, kFormLink, kLife, kWindow}, {kClick, kDblClick}), "Load");
    add("UserControl",
        join({kMouse, kKeys, kDrag, kFocus, kOle, kLife},
             {kClick,
              kDblClick,
              kPaint,
              {"AccessKeyPress", "KeyAscii As Integer"},
              {"AmbientChanged", "PropertyName As String"},
              {"AsyncReadComplete", "AsyncProp As AsyncProperty"},
              {"AsyncReadProgress", "AsyncProp As AsyncProperty"},
              {"EnterFocus", ""},
              {"ExitFocus", ""},
              {"GetDataMember", "DataMember As String, Data As Object"},
              {"Hide", ""},
              {"HitTest", "X As Single, Y As Single, HitResult As Integer"},
              {"InitProperties", ""},
              {"ReadProperties", "PropBag As PropertyBag"},
              {"Resize", ""},
              {"Show", ""},
              {"WriteProperties", "PropBag As PropertyBag"}}),
        "Initialize");
    add("PropertyPage",
        join({kMouse, kKeys, kDrag, kFocus, kOle, kLife}, {kClick,
                                                           kDblClick,
                                                           kPaint,
                                                           {"ApplyChanges", ""},
                                                           {"EditProperty", "PropertyName As String"},
                                                           {"SelectionChanged", ""}}),
        "SelectionChanged");
    add("Class", join({kLife}), "Initialize");
    add("CommandButton", join({kMouse, kKeys, kDrag, kFocus, kOle}, {kClick}), "Click");
    add("TextBox", join({kMouse, kKeys, kDrag, kFocus, kOle, kLink, kValidate}, {kChange, kClick, kDblClick}),
        "Change");
    add("Label", join({kMouse, kDrag, kOle, kLink}, {kChange, kClick, kDblClick}), "Click");
    add("ComboBox",
        join({kKeys, kDrag, kFocus, kOle, kValidate},
             {kChange, kClick, kDblClick, kScroll, {"DropDown", ""}}),
        "Change");
    add("ListBox",
        join({kMouse, kKeys, kDrag, kFocus, kOle, kValidate},
             {kClick, kDblClick, kScroll, {"ItemCheck", "Item As Integer"}}),
        "Click");
    add("CheckBox", join({kMouse, kKeys, kDrag, kFocus, kOle, kValidate}, {kClick}), "Click");
    add("OptionButton", join({kMouse, kKeys, kDrag, kFocus, kOle, kValidate}, {kClick, kDblClick}), "Click");
    add("Frame", join({kMouse, kDrag, kOle}, {kClick, kDblClick}), "DragDrop");
    add("PictureBox",
        join({kMouse, kKeys, kDrag, kFocus, kOle, kLink, kValidate},
             {kChange, kClick, kDblClick, kPaint, {"Resize", ""}}),
        "Click");
    add("Image", join({kMouse, kDrag, kOle}, {kClick, kDblClick}), "Click");
    // A Timer has only its own Timer event, so join gets no groups and sorts a list of one.
    add("Timer", join({}, {{"Timer", ""}}), "Timer");
    add("HScrollBar", join({kKeys, kDrag, kFocus, kValidate}, {kChange, kScroll}), "Change");
    add("VScrollBar", join({kKeys, kDrag, kFocus, kValidate}, {kChange, kScroll}), "Change");
    add("DriveListBox", join({kKeys, kDrag, kFocus, kOle, kValidate}, {kChange, kScroll}), "Change");
    add("DirListBox", join({kMouse, kKeys, kDrag, kFocus, kOle, kValidate}, {kChange, kClick, kScroll}),
        "Change");
    add("FileListBox",
        join({kMouse, kKeys, kDrag, kFocus, kOle, kValidate},
             {kClick, kDblClick, kScroll, {"PathChange", ""}, {"PatternChange", ""}}),
        "Click");
    add("Menu", join({}, {kClick}), "Click");
    // Shape and Line raise no events, so their list is empty and defaultEvent returns an empty
    // text for them.
    add("Shape", {}, "");
    add("Line", {}, "");
    // What the container gives a control it knows nothing of.
    add("", join({kDrag, kFocus, kValidate}), "GotFocus");
    return t;
  }();
  return byClass;
}

// Worked cases: "VB.TextBox" and "textbox" both become the key "textbox" and are found.
// "MSComctlLib.ListView" has a dot but no "VB." prefix, so it is not looked up at all. "VB.Foo"
// and "Foo" are looked up but not found. Every case that is not found falls back to the entry
// under the empty key, so the result is never missing.
const ClassEvents& eventsOf(QStringView className) {
  const auto& t = tables();
  // Another library's class ("MSComctlLib.ListView", "Loja.ctlPainel") is none of the intrinsic ones.
  const bool intrinsic = className.startsWith(u"VB.", Qt::CaseInsensitive) || !className.contains(u'.');
  const QStringView bare = className.startsWith(u"VB.", Qt::CaseInsensitive) ? className.mid(3) : className;
  const auto found = intrinsic ? t.find(bare.toString().toLower()) : t.end();
  // The entry was added as QString::fromLatin1("") and is looked up with a null QString; the map
  // compares by content, so both name the same key.
  return found == t.end() ? t.at(QString()) : found->second;
}

}  // namespace

// The span views the vector inside the static map, so it stays valid after the call returns.
std::span<const EventInfo> controlEvents(QStringView className) {
  return eventsOf(className).events;
}

QString defaultEvent(QStringView className) {
  return QString::fromLatin1(eventsOf(className).defaultEvent);
}

// Worked case: object "Text1", the KeyPress event and controlArray true give "Private Sub
// Text1_KeyPress(Index As Integer, KeyAscii As Integer)"; GotFocus outside an array gives "Private
// Sub Text1_GotFocus()".
QString eventProcedureHeader(QStringView objectName, const EventInfo& event, bool controlArray) {
  QString parameters = controlArray ? QStringLiteral("Index As Integer") : QString();
  // Checks that the first character is non-zero, so an event without parameters adds nothing,
  // including no separating comma.
  if (*event.parameters) {
    if (!parameters.isEmpty()) parameters += QStringLiteral(", ");
    parameters += QString::fromLatin1(event.parameters);
  }
  return QStringLiteral("Private Sub %1_%2(%3)").arg(objectName, QLatin1StringView(event.name), parameters);
}

}  // namespace host
