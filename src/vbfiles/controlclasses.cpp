// SPDX-License-Identifier: MIT
// The property tables of the intrinsic controls, built once on first use, and the value conversions.
// Value names are the ones the IDE writes after the apostrophe in saved form descriptions; defaults are the
// documented ones. Where a table holds a value that neither could confirm, a comment says so.
#include "vbfiles/controlclasses.h"

#include "syntax/values.h"
#include "vbfiles/vbliteral.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace host {
namespace {

// --- Value names -----------------------------------------------------------------------------------------

constexpr std::array<EnumValue, 2> kAppearance = {{{0, "Flat"}, {1, "3D"}}};
// BorderStyle table shared by the user control, TextBox, Label, Frame, PictureBox, Image and OLE
// container. Only the form uses the six-value kFormBorderStyle below.
constexpr std::array<EnumValue, 2> kNoneFixedSingle = {{{0, "None"}, {1, "Fixed Single"}}};
// The form's BorderStyle, default 2 'Sizable. The MDI form has no BorderStyle entry at all.
constexpr std::array<EnumValue, 6> kFormBorderStyle = {{{0, "None"},
                                                        {1, "Fixed Single"},
                                                        {2, "Sizable"},
                                                        {3, "Fixed Dialog"},
                                                        {4, "Fixed ToolWindow"},
                                                        {5, "Sizable ToolWindow"}}};
// Used by Shape and Line with default 1 'Solid. Here 0 is Transparent, while kDrawStyle puts
// Transparent at 5, so the two tables are not interchangeable even though their other names match.
constexpr std::array<EnumValue, 7> kLineBorderStyle = {{{0, "Transparent"},
                                                        {1, "Solid"},
                                                        {2, "Dash"},
                                                        {3, "Dot"},
                                                        {4, "Dash-Dot"},
                                                        {5, "Dash-Dot-Dot"},
                                                        {6, "Inside Solid"}}};
// StartUpPosition for both the form and the MDI form, each defaulting to 0 'Manual.
constexpr std::array<EnumValue, 4> kStartUpPosition = {
    {{0, "Manual"}, {1, "CenterOwner"}, {2, "CenterScreen"}, {3, "Windows Default"}}};
// WindowState for the form and the MDI form, default 0 'Normal.
constexpr std::array<EnumValue, 3> kWindowState = {{{0, "Normal"}, {1, "Minimized"}, {2, "Maximized"}}};
// ScaleMode of every class that takes the drawing() group (form, user control, PictureBox),
// default 1 'Twip.
constexpr std::array<EnumValue, 8> kScaleMode = {{{0, "User"},
                                                  {1, "Twip"},
                                                  {2, "Point"},
                                                  {3, "Pixel"},
                                                  {4, "Character"},
                                                  {5, "Inch"},
                                                  {6, "Millimeter"},
                                                  {7, "Centimeter"}}};
// The values jump from 15 to 99. valueName searches entry by entry, so the gap needs no filler. A
// value such as 50 gets no name: formatPropertyValue then writes the bare number, and the
// PropertyInfo overload of convertPropertyValue rejects it.
constexpr std::array<EnumValue, 17> kMousePointer = {{{0, "Default"},
                                                      {1, "Arrow"},
                                                      {2, "Cross"},
                                                      {3, "I-Beam"},
                                                      {4, "Icon"},
                                                      {5, "Size"},
                                                      {6, "Size NE SW"},
                                                      {7, "Size N S"},
                                                      {8, "Size NW SE"},
                                                      {9, "Size W E"},
                                                      {10, "Up Arrow"},
                                                      {11, "Hourglass"},
                                                      {12, "No Drop"},
                                                      {13, "Arrow and Hourglass"},
                                                      {14, "Arrow and Question"},
                                                      {15, "Size All"},
                                                      {99, "Custom"}}};
// DragMode, default 0 'Manual, for focusable controls and for the Label, Frame, Image and Data
// control that list it themselves.
constexpr std::array<EnumValue, 2> kDragMode = {{{0, "Manual"}, {1, "Automatic"}}};
// Same names as kDragMode, kept as a separate table for the OLEDragMode property.
constexpr std::array<EnumValue, 2> kOleDragMode = {{{0, "Manual"}, {1, "Automatic"}}};
// OLEDropMode for the classes that have no automatic drop: value 2 has no name here, so converting
// 2 through a PropertyInfo fails for them.
constexpr std::array<EnumValue, 2> kOleDropModeNoneManual = {{{0, "None"}, {1, "Manual"}}};
// Only the TextBox's OLEDropMode takes this three-value table.
constexpr std::array<EnumValue, 3> kOleDropModeWithAutomatic = {
    {{0, "None"}, {1, "Manual"}, {2, "Automatic"}}};
// The form's LinkMode, reached through dde(true).
constexpr std::array<EnumValue, 2> kFormLinkMode = {{{0, "None"}, {1, "Source"}}};
// The documented names; saved files with these values were not found to confirm them.
constexpr std::array<EnumValue, 4> kControlLinkMode = {
    {{0, "None"}, {1, "Automatic"}, {2, "Manual"}, {3, "Notify"}}};
// Alignment of TextBox and Label, default 0 'Left Justify.
constexpr std::array<EnumValue, 3> kTextAlignment = {
    {{0, "Left Justify"}, {1, "Right Justify"}, {2, "Center"}}};
// CheckBox and OptionButton alignment: no Center value, so 2 is rejected on conversion.
constexpr std::array<EnumValue, 2> kCheckAlignment = {{{0, "Left Justify"}, {1, "Right Justify"}}};
// TextBox ScrollBars. The MDI form's ScrollBars is a Boolean instead, so the same property name
// has a different type per class.
constexpr std::array<EnumValue, 4> kTextScrollBars = {
    {{0, "None"}, {1, "Horizontal"}, {2, "Vertical"}, {3, "Both"}}};
// Style of CommandButton, CheckBox and OptionButton, default 0 'Standard.
constexpr std::array<EnumValue, 2> kButtonStyle = {{{0, "Standard"}, {1, "Graphical"}}};
// ComboBox Style, default 0 'Dropdown Combo.
constexpr std::array<EnumValue, 3> kComboStyle = {
    {{0, "Dropdown Combo"}, {1, "Simple Combo"}, {2, "Dropdown List"}}};
// ListBox Style, default 0 'Standard.
constexpr std::array<EnumValue, 2> kListStyle = {{{0, "Standard"}, {1, "Checkbox"}}};
// MultiSelect of ListBox and FileListBox, default 0 'None. The ListView's MultiSelect is a
// Boolean.
constexpr std::array<EnumValue, 3> kMultiSelect = {{{0, "None"}, {1, "Simple"}, {2, "Extended"}}};
// BackStyle. The defaults differ by class: 1 'Opaque for user control, Label and OLE container,
// and 0 'Transparent for Shape.
constexpr std::array<EnumValue, 2> kBackStyle = {{{0, "Transparent"}, {1, "Opaque"}}};
// CheckBox Value. The OptionButton's Value is a Boolean instead, see checkLike.
constexpr std::array<EnumValue, 3> kCheckValue = {{{0, "Unchecked"}, {1, "Checked"}, {2, "Grayed"}}};
// Align of PictureBox and Data control, default 0 'None.
constexpr std::array<EnumValue, 5> kAlign = {
    {{0, "None"}, {1, "Align Top"}, {2, "Align Bottom"}, {3, "Align Left"}, {4, "Align Right"}}};
// Shape's own Shape property, default 0 'Rectangle.
constexpr std::array<EnumValue, 6> kShape = {{{0, "Rectangle"},
                                              {1, "Square"},
                                              {2, "Oval"},
                                              {3, "Circle"},
                                              {4, "Rounded Rectangle"},
                                              {5, "Rounded Square"}}};
// FillStyle of the drawing() group and of Shape, default 1 'Transparent.
constexpr std::array<EnumValue, 8> kFillStyle = {{{0, "Solid"},
                                                  {1, "Transparent"},
                                                  {2, "Horizontal Line"},
                                                  {3, "Vertical Line"},
                                                  {4, "Upward Diagonal"},
                                                  {5, "Downward Diagonal"},
                                                  {6, "Cross"},
                                                  {7, "Diagonal Cross"}}};
// DrawStyle in the drawing() group, default 0 'Solid.
constexpr std::array<EnumValue, 7> kDrawStyle = {{{0, "Solid"},
                                                  {1, "Dash"},
                                                  {2, "Dot"},
                                                  {3, "Dash-Dot"},
                                                  {4, "Dash-Dot-Dot"},
                                                  {5, "Transparent"},
                                                  {6, "Inside Solid"}}};
// Saved files name each DrawMode value after its predecessor ("7  'Invert", "16  'Merge Pen"), and 1 as
// Blackness; the table reproduces what the IDE writes, not the documented meaning.
constexpr std::array<EnumValue, 16> kDrawMode = {{{1, "Blackness"},
                                                  {2, "Blackness"},
                                                  {3, "Not Merge Pen"},
                                                  {4, "Mask Not Pen"},
                                                  {5, "Not Copy Pen"},
                                                  {6, "Mask Pen Not"},
                                                  {7, "Invert"},
                                                  {8, "Xor Pen"},
                                                  {9, "Not Mask Pen"},
                                                  {10, "Mask Pen"},
                                                  {11, "Not Xor Pen"},
                                                  {12, "Nop"},
                                                  {13, "Merge Not Pen"},
                                                  {14, "Copy Pen"},
                                                  {15, "Merge Pen Not"},
                                                  {16, "Merge Pen"}}};
// What the values mean, as the properties window lists them.
constexpr std::array<EnumValue, 16> kDrawModeListed = {{{1, "Blackness"},
                                                        {2, "Not Merge Pen"},
                                                        {3, "Mask Not Pen"},
                                                        {4, "Not Copy Pen"},
                                                        {5, "Mask Pen Not"},
                                                        {6, "Invert"},
                                                        {7, "Xor Pen"},
                                                        {8, "Not Mask Pen"},
                                                        {9, "Mask Pen"},
                                                        {10, "Not Xor Pen"},
                                                        {11, "Nop"},
                                                        {12, "Merge Not Pen"},
                                                        {13, "Copy Pen"},
                                                        {14, "Merge Pen Not"},
                                                        {15, "Merge Pen"},
                                                        {16, "Whiteness"}}};
// "Custom" for 2 is the documented name; only 1 'UseZOrder was confirmed in saved files.
constexpr std::array<EnumValue, 3> kPaletteMode = {{{0, "Halftone"}, {1, "UseZOrder"}, {2, "Custom"}}};
// The user control's own; the documented names (saved files write 3 'Pixel for ScaleMode, and leave these
// out at their defaults).
constexpr std::array<EnumValue, 2> kClipBehavior = {{{0, "None"}, {1, "UseRegion"}}};
// User control HitBehavior, default 1 'UseRegion, like ClipBehavior.
constexpr std::array<EnumValue, 3> kHitBehavior = {{{0, "None"}, {1, "UseRegion"}, {2, "UsePaint"}}};
// DataBindingBehavior of the user control, default 0 'vbNone.
constexpr std::array<EnumValue, 3> kDataBindingBehavior = {
    {{0, "vbNone"}, {1, "vbSimpleBound"}, {2, "vbComplexBound"}}};
// DataSourceBehavior of the user control, default 0 'vbNone.
constexpr std::array<EnumValue, 3> kDataSourceBehavior = {
    {{0, "vbNone"}, {1, "vbDataSource"}, {2, "vbOLEDBProvider"}}};
// The user control's PaletteMode extends the form's kPaletteMode with values 3 to 5; its default
// is 3 'Container.
constexpr std::array<EnumValue, 6> kUserControlPaletteMode = {
    {{0, "Halftone"}, {1, "UseZOrder"}, {2, "Custom"}, {3, "Container"}, {4, "None"}, {5, "Object"}}};
// Menu NegotiatePosition, default 0 'None.
constexpr std::array<EnumValue, 4> kNegotiatePosition = {
    {{0, "None"}, {1, "Left"}, {2, "Middle"}, {3, "Right"}}};

// The Data control. Saved files name DefaultType 2 'UseODBC, though the constant 2 is dbUseJet: the
// table reproduces what the IDE writes, as with DrawMode.
constexpr std::array<EnumValue, 2> kDataBofAction = {{{0, "Move First"}, {1, "BOF"}}};
// EOFAction of the Data control, default 0 'Move Last.
constexpr std::array<EnumValue, 3> kDataEofAction = {{{0, "Move Last"}, {1, "EOF"}, {2, "Add New"}}};
// DefaultCursorType of the Data control, default 0 'DefaultCursor.
constexpr std::array<EnumValue, 3> kDataCursorType = {
    {{0, "DefaultCursor"}, {1, "ODBCCursor"}, {2, "ServerSideCursor"}}};
// Starts at 1: there is no entry for 0, so a DefaultType of 0 cannot pass the PropertyInfo
// overload of convertPropertyValue. The default 2 is written with the comment 'UseODBC.
constexpr std::array<EnumValue, 2> kDataDefaultType = {{{1, "UseJet"}, {2, "UseODBC"}}};
// RecordsetType of the Data control, default 1 'Dynaset.
constexpr std::array<EnumValue, 3> kDataRecordsetType = {{{0, "Table"}, {1, "Dynaset"}, {2, "Snapshot"}}};
// The OLE container (documented names).
constexpr std::array<EnumValue, 4> kOleAutoActivate = {
    {{0, "Manual"}, {1, "GetFocus"}, {2, "Double-Click"}, {3, "Automatic"}}};
// OLE container DisplayType, default 0 'Content.
constexpr std::array<EnumValue, 2> kOleDisplayType = {{{0, "Content"}, {1, "Icon"}}};
// OLETypeAllowed, default 2 'Either.
constexpr std::array<EnumValue, 3> kOleTypeAllowed = {{{0, "Linked"}, {1, "Embedded"}, {2, "Either"}}};
// SizeMode of the OLE container, default 0 'Clip.
constexpr std::array<EnumValue, 4> kOleSizeMode = {
    {{0, "Clip"}, {1, "Stretch"}, {2, "AutoSize"}, {3, "Zoom"}}};
// UpdateOptions of the OLE container, default 0 'Automatic.
constexpr std::array<EnumValue, 3> kOleUpdateOptions = {{{0, "Automatic"}, {1, "Frozen"}, {2, "Manual"}}};

// ListView (MSComctlLib): the control saves these without value names; the names are its constants.
constexpr std::array<EnumValue, 4> kListViewView = {
    {{0, "lvwIcon"}, {1, "lvwSmallIcon"}, {2, "lvwList"}, {3, "lvwReport"}}};
// Every ListView table is passed to enumerated with writesValueName false. The names only gate
// conversion and never reach the file.
constexpr std::array<EnumValue, 2> kListViewLabelEdit = {{{0, "lvwAutomatic"}, {1, "lvwManual"}}};
// SortOrder, default 0 'lvwAscending, validated only.
constexpr std::array<EnumValue, 2> kListViewSortOrder = {{{0, "lvwAscending"}, {1, "lvwDescending"}}};
// The ListView's Appearance, default 1, written as a bare number.
constexpr std::array<EnumValue, 2> kListViewAppearance = {{{0, "ccFlat"}, {1, "cc3D"}}};
// BorderStyle of the ListView, default 0, written without a name.
constexpr std::array<EnumValue, 2> kListViewBorderStyle = {{{0, "ccNone"}, {1, "ccFixedSingle"}}};
// OLEDragMode of the ListView, default 0.
constexpr std::array<EnumValue, 2> kListViewOleDragMode = {
    {{0, "ccOLEDragManual"}, {1, "ccOLEDragAutomatic"}}};
// OLEDropMode of the ListView, default 0. It has no automatic value.
constexpr std::array<EnumValue, 2> kListViewOleDropMode = {{{0, "ccOLEDropNone"}, {1, "ccOLEDropManual"}}};
// TextBackground, default 0.
constexpr std::array<EnumValue, 2> kListViewTextBackground = {{{0, "lvwTransparent"}, {1, "lvwOpaque"}}};

// System colours as the IDE writes them.
constexpr quint32 kButtonFace = 0x8000000F;
// Kept as quint32 so the literals read as the IDE writes them. color() and the ListView's
// longValue calls cast them to qint32, the type parsed Color and Long values also have.
constexpr quint32 kButtonText = 0x80000012;
constexpr quint32 kWindowBackground = 0x80000005;
constexpr quint32 kWindowText = 0x80000008;
constexpr quint32 kApplicationWorkspace = 0x8000000C;
// Used as the MaskColor default of CommandButton, CheckBox and OptionButton. The user control's
// MaskColor defaults to kButtonFace instead.
constexpr quint32 kMaskGray = 0x00C0C0C0;

// --- Table builders --------------------------------------------------------------------------------------

PropertyInfo makeProperty(const char* name, PropertyType type, QVariant defaultValue) {
  PropertyInfo info;
  info.name = QString::fromLatin1(name);
  info.type = type;
  info.defaultValue = std::move(defaultValue);
  return info;
}

// String property. Its default is held as a QString, the type parsePropertyValue returns for
// String.
PropertyInfo text(const char* name, const char* defaultValue = "") {
  return makeProperty(name, PropertyType::String, QString::fromLatin1(defaultValue));
}
// Boolean property whose default is a bool QVariant, matching what parsePropertyValue and
// convertPropertyValue produce for Boolean.
PropertyInfo boolean(const char* name, bool defaultValue) {
  return makeProperty(name, PropertyType::Boolean, defaultValue);
}
// The default is wrapped as qint16 so it has the same variant type as an Integer parsed from a
// file or converted by convertPropertyValue.
PropertyInfo integer(const char* name, qint16 defaultValue) {
  return makeProperty(name, PropertyType::Integer, QVariant::fromValue(defaultValue));
}
// Long property, default held as qint32 like parsed and converted Long values.
PropertyInfo longValue(const char* name, qint32 defaultValue) {
  return makeProperty(name, PropertyType::Long, QVariant::fromValue(defaultValue));
}
// Single property, default held as float. Placement and Scale values default to 0.0.
PropertyInfo single(const char* name, float defaultValue = 0.0f) {
  return makeProperty(name, PropertyType::Single, QVariant::fromValue(defaultValue));
}
// Color defaults are held as qint32 carrying the same 32 bits as the constant. formatColor casts
// back to quint32, so kButtonFace is written again as "&H8000000F&".
PropertyInfo color(const char* name, quint32 defaultValue) {
  return makeProperty(name, PropertyType::Color, QVariant::fromValue(static_cast<qint32>(defaultValue)));
}
// N is deduced from the table, so any of the std::array tables above can be passed.
// writesValueName false keeps the name out of the written comment, but the name still gates
// convertPropertyValue.
template <std::size_t N>
PropertyInfo enumerated(const char* name, qint32 defaultValue, const std::array<EnumValue, N>& names,
                        bool writesValueName = true) {
  PropertyInfo info = makeProperty(name, PropertyType::Enumerated, QVariant::fromValue(defaultValue));
  info.valueNames = names;
  info.writesValueName = writesValueName;
  return info;
}

// DrawMode with default 13. valueNames holds the names as files write them (13 becomes 'Merge Not
// Pen), and listedNames holds the properties-window names (13 is Copy Pen). Shared by the
// drawing() group, Shape and Line.
PropertyInfo drawMode() {
  PropertyInfo info = enumerated("DrawMode", 13, kDrawMode);
  info.listedNames = kDrawModeListed;
  return info;
}

/// A property whose value lives in the .frx (pictures, list items) or has no default to report.
PropertyInfo untyped(const char* name) {
  return makeProperty(name, PropertyType::Untyped, QVariant());
}
// Typed but without a default: used for Name and Index, which every instance sets itself.
PropertyInfo withoutDefault(const char* name, PropertyType type) {
  return makeProperty(name, type, QVariant());
}

using Properties = std::vector<PropertyInfo>;

// Appends in order. Order matters: when a name repeats, buildClasses keeps the entry that comes
// last.
void add(Properties& to, std::initializer_list<PropertyInfo> properties) {
  to.insert(to.end(), properties.begin(), properties.end());
}

/// Name, Index, Tag: every control has them.
Properties identity() {
  return {withoutDefault("Name", PropertyType::String), withoutDefault("Index", PropertyType::Integer),
          text("Tag")};
}
/// Forms cannot be control array elements.
Properties formIdentity() {
  return {withoutDefault("Name", PropertyType::String), text("Tag")};
}
// Left, Top, Width and Height as Singles with default 0. Timer, Menu and Line do not take this
// group.
Properties placement() {
  return {single("Left"), single("Top"), single("Width"), single("Height")};
}
/// What a visible control that can take the focus shares.
Properties focusable() {
  return {integer("TabIndex", 0),
          boolean("TabStop", true),
          boolean("Visible", true),
          boolean("Enabled", true),
          text("ToolTipText"),
          enumerated("DragMode", 0, kDragMode),
          untyped("DragIcon"),
          enumerated("MousePointer", 0, kMousePointer),
          untyped("MouseIcon"),
          longValue("HelpContextID", 0),
          longValue("WhatsThisHelpID", 0),
          boolean("CausesValidation", true),
          boolean("RightToLeft", false)};
}
// Font is untyped (its value is a nested block, not a single literal); Appearance defaults to 1
// '3D.
Properties fontAndAppearance() {
  return {untyped("Font"), enumerated("Appearance", 1, kAppearance)};
}
// Shared by Form, UserControl and PictureBox. DrawMode comes from drawMode() so its listed names
// come along.
Properties drawing() {
  return {boolean("AutoRedraw", false),
          boolean("ClipControls", true),
          drawMode(),
          enumerated("DrawStyle", 0, kDrawStyle),
          integer("DrawWidth", 1),
          color("FillColor", 0),
          enumerated("FillStyle", 1, kFillStyle),
          boolean("FontTransparent", true),
          boolean("HasDC", true),
          untyped("Picture"),
          single("ScaleHeight"),
          single("ScaleLeft"),
          enumerated("ScaleMode", 1, kScaleMode),
          single("ScaleTop"),
          single("ScaleWidth")};
}
// Client area Singles of the form, MDI form and user control, default 0.
Properties clientArea() {
  return {single("ClientHeight"), single("ClientLeft"), single("ClientTop"), single("ClientWidth")};
}
// Forms get only LinkMode (None/Source) and LinkTopic. Controls also get LinkItem and a
// LinkTimeout defaulting to 50, with the four-value kControlLinkMode.
Properties dde(bool form) {
  if (form) return {enumerated("LinkMode", 0, kFormLinkMode), text("LinkTopic")};
  return {text("LinkItem"), enumerated("LinkMode", 0, kControlLinkMode), integer("LinkTimeout", 50),
          text("LinkTopic")};
}

// Concatenates the groups in the order given. Repeated names survive here and are resolved at the
// end of buildClasses.
ControlClassInfo makeClass(const char* className, std::initializer_list<Properties> parts) {
  ControlClassInfo info;
  info.className = QString::fromLatin1(className);
  for (const Properties& part : parts)
    info.properties.insert(info.properties.end(), part.begin(), part.end());
  return info;
}

// The order of classes is the order findControlClass searches. Each entry's own additions follow
// its shared groups, so a class-specific entry for a repeated name would win the dedupe.
std::vector<ControlClassInfo> buildClasses() {
  std::vector<ControlClassInfo> classes;

  // The form takes the DDE form variant and formIdentity, since a form cannot be a control array
  // element.
  ControlClassInfo form = makeClass(
      "VB.Form", {formIdentity(), placement(), clientArea(), fontAndAppearance(), drawing(), dde(true)});
  // The form's own list supplies the MousePointer, Enabled and Visible entries that focusable()
  // would otherwise give, since the form does not take that group.
  add(form.properties, {color("BackColor", kButtonFace),
                        color("ForeColor", kButtonText),
                        enumerated("BorderStyle", 2, kFormBorderStyle),
                        text("Caption"),
                        boolean("ControlBox", true),
                        boolean("Enabled", true),
                        untyped("Icon"),
                        boolean("KeyPreview", false),
                        boolean("LockControls", false),
                        boolean("MaxButton", true),
                        boolean("MDIChild", false),
                        boolean("MinButton", true),
                        enumerated("MousePointer", 0, kMousePointer),
                        untyped("MouseIcon"),
                        boolean("Moveable", true),
                        boolean("NegotiateMenus", true),
                        enumerated("OLEDropMode", 0, kOleDropModeNoneManual),
                        untyped("Palette"),
                        enumerated("PaletteMode", 0, kPaletteMode),
                        boolean("RightToLeft", false),
                        boolean("ShowInTaskbar", true),
                        enumerated("StartUpPosition", 0, kStartUpPosition),
                        boolean("Visible", true),
                        boolean("WhatsThisButton", false),
                        boolean("WhatsThisHelp", false),
                        enumerated("WindowState", 0, kWindowState)});
  // Moved into the vector; the local is not used afterwards.
  classes.push_back(std::move(form));

  // The MDI form has no drawing() group and no Font; its Appearance is added directly below.
  ControlClassInfo mdiForm = makeClass("VB.MDIForm", {formIdentity(), placement(), clientArea(), dde(true)});
  // BackColor defaults to the application-workspace colour, unlike the form's button face.
  add(mdiForm.properties,
      {enumerated("Appearance", 1, kAppearance), boolean("AutoShowChildren", true),
       color("BackColor", kApplicationWorkspace), text("Caption"), boolean("Enabled", true), untyped("Icon"),
       enumerated("MousePointer", 0, kMousePointer), untyped("MouseIcon"), boolean("Moveable", true),
       boolean("NegotiateToolbars", true), enumerated("OLEDropMode", 0, kOleDropModeNoneManual),
       untyped("Picture"), boolean("RightToLeft", false), boolean("ScrollBars", true),
       enumerated("StartUpPosition", 0, kStartUpPosition), boolean("Visible", true),
       boolean("WhatsThisHelp", false), enumerated("WindowState", 0, kWindowState)});
  // Moved into the list after the form.
  classes.push_back(std::move(mdiForm));

  // A user control's designer: what the properties window lists for it. Its place and size are its
  // instances'; the designer keeps only the client area's.
  ControlClassInfo userControl =
      makeClass("VB.UserControl", {formIdentity(), clientArea(), fontAndAppearance(), drawing()});
  // The user control adds no Visible entry; its designer lists only these.
  add(userControl.properties,
      {text("AccessKeys"), boolean("Alignable", false), color("BackColor", kButtonFace),
       enumerated("BackStyle", 1, kBackStyle), enumerated("BorderStyle", 0, kNoneFixedSingle),
       boolean("CanGetFocus", true), enumerated("ClipBehavior", 1, kClipBehavior),
       boolean("ControlContainer", false), enumerated("DataBindingBehavior", 0, kDataBindingBehavior),
       enumerated("DataSourceBehavior", 0, kDataSourceBehavior), boolean("DefaultCancel", false),
       boolean("EditAtDesignTime", false), boolean("Enabled", true), color("ForeColor", kButtonText),
       boolean("ForwardFocus", false), enumerated("HitBehavior", 1, kHitBehavior),
       boolean("InvisibleAtRuntime", false), boolean("KeyPreview", false),
       // The mask colour's default is the form's button face; not confirmed in saved files.
       color("MaskColor", kButtonFace), untyped("MaskPicture"), enumerated("MousePointer", 0, kMousePointer),
       untyped("MouseIcon"), enumerated("OLEDropMode", 0, kOleDropModeNoneManual), untyped("Palette"),
       // Container (the default) takes the palette of the form the control is on; not confirmed either.
       enumerated("PaletteMode", 3, kUserControlPaletteMode), untyped("PropertyPages"),
       boolean("RightToLeft", false), untyped("ToolboxBitmap"), boolean("Windowless", false)});
  // Moved into the list after the MDI form.
  classes.push_back(std::move(userControl));

  // TextBox colours default to the window background and text constants, not the button ones.
  ControlClassInfo textBox =
      makeClass("VB.TextBox", {identity(), placement(), focusable(), fontAndAppearance(), dde(false)});
  // TextBox is the only class whose OLEDropMode takes kOleDropModeWithAutomatic.
  add(textBox.properties,
      {enumerated("Alignment", 0, kTextAlignment), color("BackColor", kWindowBackground),
       enumerated("BorderStyle", 1, kNoneFixedSingle), color("ForeColor", kWindowText),
       boolean("HideSelection", true), boolean("Locked", false), longValue("MaxLength", 0),
       boolean("MultiLine", false), enumerated("OLEDragMode", 0, kOleDragMode),
       enumerated("OLEDropMode", 0, kOleDropModeWithAutomatic), text("PasswordChar"),
       enumerated("ScrollBars", 0, kTextScrollBars), text("Text")});
  // Moved into the list after the user control.
  classes.push_back(std::move(textBox));

  // CommandButton's Value is a Boolean defaulting to False.
  ControlClassInfo commandButton =
      makeClass("VB.CommandButton", {identity(), placement(), focusable(), fontAndAppearance()});
  // MaskColor here defaults to kMaskGray, unlike the user control's kButtonFace.
  add(commandButton.properties,
      {color("BackColor", kButtonFace), boolean("Cancel", false), text("Caption"), boolean("Default", false),
       untyped("DisabledPicture"), untyped("DownPicture"), color("MaskColor", kMaskGray),
       enumerated("OLEDropMode", 0, kOleDropModeNoneManual), untyped("Picture"),
       enumerated("Style", 0, kButtonStyle), boolean("UseMaskColor", false), boolean("Value", false)});
  // Moved into the list after the TextBox.
  classes.push_back(std::move(commandButton));

  // A Label takes no focus: it has a TabIndex but no TabStop.
  ControlClassInfo label = makeClass("VB.Label", {identity(), placement(), fontAndAppearance(), dde(false)});
  // Label lists TabIndex and ToolTipText itself because it does not take focusable().
  add(label.properties, {enumerated("Alignment", 0, kTextAlignment),
                         boolean("AutoSize", false),
                         color("BackColor", kButtonFace),
                         enumerated("BackStyle", 1, kBackStyle),
                         enumerated("BorderStyle", 0, kNoneFixedSingle),
                         text("Caption"),
                         enumerated("DragMode", 0, kDragMode),
                         untyped("DragIcon"),
                         boolean("Enabled", true),
                         color("ForeColor", kButtonText),
                         enumerated("MousePointer", 0, kMousePointer),
                         untyped("MouseIcon"),
                         enumerated("OLEDropMode", 0, kOleDropModeNoneManual),
                         boolean("RightToLeft", false),
                         integer("TabIndex", 0),
                         text("ToolTipText"),
                         boolean("UseMnemonic", true),
                         boolean("Visible", true),
                         longValue("WhatsThisHelpID", 0),
                         boolean("WordWrap", false)});
  // Moved into the list after the CommandButton.
  classes.push_back(std::move(label));

  // ComboBox: list items and ItemData are untyped because their values live outside the form text.
  ControlClassInfo comboBox =
      makeClass("VB.ComboBox", {identity(), placement(), focusable(), fontAndAppearance()});
  // Only ComboBox Style uses kComboStyle.
  add(comboBox.properties,
      {color("BackColor", kWindowBackground), color("ForeColor", kWindowText),
       boolean("IntegralHeight", true), untyped("ItemData"), untyped("List"), boolean("Locked", false),
       enumerated("OLEDragMode", 0, kOleDragMode), enumerated("OLEDropMode", 0, kOleDropModeNoneManual),
       boolean("Sorted", false), enumerated("Style", 0, kComboStyle), text("Text")});
  // Moved into the list after the Label.
  classes.push_back(std::move(comboBox));

  // ListBox Columns is an Integer defaulting to 0.
  ControlClassInfo listBox =
      makeClass("VB.ListBox", {identity(), placement(), focusable(), fontAndAppearance()});
  // ListBox Style takes kListStyle, and its MultiSelect takes kMultiSelect.
  add(listBox.properties,
      {color("BackColor", kWindowBackground), integer("Columns", 0), color("ForeColor", kWindowText),
       boolean("IntegralHeight", true), untyped("ItemData"), untyped("List"),
       enumerated("MultiSelect", 0, kMultiSelect), enumerated("OLEDragMode", 0, kOleDragMode),
       enumerated("OLEDropMode", 0, kOleDropModeNoneManual), boolean("Sorted", false),
       enumerated("Style", 0, kListStyle)});
  // Moved into the list after the ComboBox.
  classes.push_back(std::move(listBox));

  // A Frame, like a Label, lacks focusable() and gets TabIndex without TabStop. Its BorderStyle
  // defaults to 1 'Fixed Single.
  ControlClassInfo frame = makeClass("VB.Frame", {identity(), placement(), fontAndAppearance()});
  // Frame's own ClipControls entry is its only drawing property, since it does not take drawing().
  add(frame.properties, {color("BackColor", kButtonFace), enumerated("BorderStyle", 1, kNoneFixedSingle),
                         text("Caption"), boolean("ClipControls", true), enumerated("DragMode", 0, kDragMode),
                         untyped("DragIcon"), boolean("Enabled", true), color("ForeColor", kButtonText),
                         longValue("HelpContextID", 0), enumerated("MousePointer", 0, kMousePointer),
                         untyped("MouseIcon"), enumerated("OLEDropMode", 0, kOleDropModeNoneManual),
                         boolean("RightToLeft", false), integer("TabIndex", 0), text("ToolTipText"),
                         boolean("Visible", true), longValue("WhatsThisHelpID", 0)});
  // Moved into the list after the ListBox.
  classes.push_back(std::move(frame));

  // Timer takes no placement(): it has Left and Top but no Width or Height, and Interval defaults
  // to 0.
  classes.push_back(makeClass(
      "VB.Timer",
      {identity(), {single("Left"), single("Top"), boolean("Enabled", true), longValue("Interval", 0)}}));

  // CheckBox and OptionButton share everything but Value. The caller's Value entry is moved in as
  // the last entry of the list.
  const auto checkLike = [](const char* className, PropertyInfo value) {
    // Built with identity(), placement(), focusable() and fontAndAppearance() before the shared
    // list is added.
    ControlClassInfo info = makeClass(className, {identity(), placement(), focusable(), fontAndAppearance()});
    // Shared list of the two check-like controls, with Value appended last.
    add(info.properties,
        {enumerated("Alignment", 0, kCheckAlignment), color("BackColor", kButtonFace), text("Caption"),
         untyped("DisabledPicture"), untyped("DownPicture"), color("ForeColor", kButtonText),
         color("MaskColor", kMaskGray), enumerated("OLEDropMode", 0, kOleDropModeNoneManual),
         untyped("Picture"), enumerated("Style", 0, kButtonStyle), boolean("UseMaskColor", false),
         std::move(value)});
    // Returned by value to the push_back calls below.
    return info;
  };
  // CheckBox Value is an enumeration (Unchecked/Checked/Grayed).
  classes.push_back(checkLike("VB.CheckBox", enumerated("Value", 0, kCheckValue)));
  // OptionButton Value is a Boolean defaulting to False.
  classes.push_back(checkLike("VB.OptionButton", boolean("Value", false)));

  // PictureBox takes every shared group, including drawing() and the control DDE variant.
  ControlClassInfo pictureBox = makeClass(
      "VB.PictureBox", {identity(), placement(), focusable(), fontAndAppearance(), drawing(), dde(false)});
  // PictureBox's own list has no Visible or MousePointer entries; those come from focusable().
  add(pictureBox.properties,
      {enumerated("Align", 0, kAlign), boolean("AutoSize", false), color("BackColor", kButtonFace),
       enumerated("BorderStyle", 1, kNoneFixedSingle), color("ForeColor", kButtonText),
       boolean("Negotiate", false), enumerated("OLEDragMode", 0, kOleDragMode),
       enumerated("OLEDropMode", 0, kOleDropModeNoneManual)});
  // Moved into the list after the Frame, Timer, CheckBox and OptionButton.
  classes.push_back(std::move(pictureBox));

  // Image takes neither focus nor Font, so its DragMode, MousePointer and ToolTipText are listed
  // directly.
  ControlClassInfo image = makeClass("VB.Image", {identity(), placement()});
  // Image Appearance defaults to 1, like fontAndAppearance's.
  add(image.properties,
      {enumerated("Appearance", 1, kAppearance), enumerated("BorderStyle", 0, kNoneFixedSingle),
       enumerated("DragMode", 0, kDragMode), untyped("DragIcon"), boolean("Enabled", true),
       enumerated("MousePointer", 0, kMousePointer), untyped("MouseIcon"),
       enumerated("OLEDragMode", 0, kOleDragMode), enumerated("OLEDropMode", 0, kOleDropModeNoneManual),
       untyped("Picture"), boolean("Stretch", false), text("ToolTipText"), boolean("Visible", true),
       longValue("WhatsThisHelpID", 0)});
  // Moved into the list after the PictureBox.
  classes.push_back(std::move(image));

  // A Menu has no placement and no focus group: only identity() and its own entries.
  classes.push_back(makeClass(
      "VB.Menu", {identity(),
                  {text("Caption"), boolean("Checked", false), boolean("Enabled", true),
                   longValue("HelpContextID", 0), enumerated("NegotiatePosition", 0, kNegotiatePosition),
                   // Written as keys ("^S", "{F1}"), not numbers.
                   untyped("Shortcut"), boolean("Visible", true), boolean("WindowList", false)}}));

  // HScrollBar and VScrollBar have identical lists. Max defaults to 32767, the largest value an
  // Integer property accepts.
  for (const char* scrollBar : {"VB.HScrollBar", "VB.VScrollBar"}) {
    // Each scroll bar takes identity(), placement() and focusable().
    ControlClassInfo info = makeClass(scrollBar, {identity(), placement(), focusable()});
    // LargeChange and SmallChange default to 1, Min and Value to 0.
    add(info.properties, {integer("LargeChange", 1), integer("Max", 32767), integer("Min", 0),
                          integer("SmallChange", 1), integer("Value", 0)});
    // Each scroll bar is pushed in the loop, horizontal first.
    classes.push_back(std::move(info));
  }

  // Shape has no focus or Font. BackStyle defaults to 0 'Transparent here, unlike the Label's 1.
  ControlClassInfo shape = makeClass("VB.Shape", {identity(), placement()});
  // Shape BorderColor defaults to the window text constant.
  add(shape.properties,
      {color("BackColor", kWindowBackground), enumerated("BackStyle", 0, kBackStyle),
       color("BorderColor", kWindowText), enumerated("BorderStyle", 1, kLineBorderStyle),
       integer("BorderWidth", 1), drawMode(), color("FillColor", 0), enumerated("FillStyle", 1, kFillStyle),
       enumerated("Shape", 0, kShape), boolean("Visible", true)});
  // Moved into the list after the two scroll bars.
  classes.push_back(std::move(shape));

  // Line has no placement(): its geometry is X1, X2, Y1 and Y2, all Singles defaulting to 0.
  classes.push_back(makeClass(
      "VB.Line", {identity(),
                  {color("BorderColor", kWindowText), enumerated("BorderStyle", 1, kLineBorderStyle),
                   integer("BorderWidth", 1), drawMode(), boolean("Visible", true), single("X1"),
                   single("X2"), single("Y1"), single("Y2")}}));

  // DriveListBox, DirListBox and FileListBox share this base. The latter two add entries after it,
  // so their own entries come last.
  const auto fileSystemList = [](const char* className) {
    // The base takes identity(), placement(), focusable() and fontAndAppearance().
    ControlClassInfo info = makeClass(className, {identity(), placement(), focusable(), fontAndAppearance()});
    // Shared colours and drop mode of the three file-system lists.
    add(info.properties, {color("BackColor", kWindowBackground), color("ForeColor", kWindowText),
                          enumerated("OLEDropMode", 0, kOleDropModeNoneManual)});
    return info;
  };
  // DriveListBox uses the base as it is.
  classes.push_back(fileSystemList("VB.DriveListBox"));
  // DirListBox adds OLEDragMode to the base.
  ControlClassInfo dirListBox = fileSystemList("VB.DirListBox");
  // The DirListBox's OLEDragMode, default 0 'Manual.
  add(dirListBox.properties, {enumerated("OLEDragMode", 0, kOleDragMode)});
  // Moved into the list after the DriveListBox.
  classes.push_back(std::move(dirListBox));
  // FileListBox adds its file-attribute Booleans to the base.
  ControlClassInfo fileListBox = fileSystemList("VB.FileListBox");
  // Pattern is the only String here with a non-empty default, "*.*".
  add(fileListBox.properties,
      {boolean("Archive", true), boolean("Hidden", false), enumerated("MultiSelect", 0, kMultiSelect),
       boolean("Normal", true), enumerated("OLEDragMode", 0, kOleDragMode), text("Pattern", "*.*"),
       boolean("ReadOnly", true), boolean("System", false)});
  // Moved into the list after the DirListBox.
  classes.push_back(std::move(fileListBox));

  // The Data control: a caption between two pairs of arrow buttons. The IDE writes its connection's lines
  // even at their defaults.
  ControlClassInfo data = makeClass("VB.Data", {identity(), placement(), fontAndAppearance()});
  // The Data control's own list includes its connection settings.
  add(data.properties, {enumerated("Align", 0, kAlign),
                        color("BackColor", kWindowBackground),
                        enumerated("BOFAction", 0, kDataBofAction),
                        text("Caption"),
                        text("Connect", "Access"),
                        text("DatabaseName"),
                        enumerated("DefaultCursorType", 0, kDataCursorType),
                        enumerated("DefaultType", 2, kDataDefaultType),
                        enumerated("DragMode", 0, kDragMode),
                        untyped("DragIcon"),
                        boolean("Enabled", true),
                        enumerated("EOFAction", 0, kDataEofAction),
                        boolean("Exclusive", false),
                        color("ForeColor", kWindowText),
                        enumerated("MousePointer", 0, kMousePointer),
                        untyped("MouseIcon"),
                        boolean("Negotiate", false),
                        enumerated("OLEDropMode", 0, kOleDropModeNoneManual),
                        longValue("Options", 0),
                        boolean("ReadOnly", false),
                        enumerated("RecordsetType", 1, kDataRecordsetType),
                        text("RecordSource"),
                        boolean("RightToLeft", false),
                        text("ToolTipText"),
                        boolean("Visible", true),
                        longValue("WhatsThisHelpID", 0)});
  // Moved into the list after the FileListBox.
  classes.push_back(std::move(data));

  // The OLE container takes focus but has no Font group. AutoActivate defaults to 2 'Double-Click
  // and OLETypeAllowed to 2 'Either.
  ControlClassInfo ole = makeClass("VB.OLE", {identity(), placement(), focusable()});
  // OLE container's own list of activation, display and source settings.
  add(ole.properties,
      {enumerated("Appearance", 1, kAppearance), enumerated("AutoActivate", 2, kOleAutoActivate),
       boolean("AutoVerbMenu", true), color("BackColor", kWindowBackground),
       enumerated("BackStyle", 1, kBackStyle), enumerated("BorderStyle", 1, kNoneFixedSingle), text("Class"),
       text("DataField"), text("DataSource"), enumerated("DisplayType", 0, kOleDisplayType), text("HostName"),
       longValue("MiscFlags", 0), boolean("OLEDropAllowed", false),
       enumerated("OLETypeAllowed", 2, kOleTypeAllowed), enumerated("SizeMode", 0, kOleSizeMode),
       text("SourceDoc"), text("SourceItem"), enumerated("UpdateOptions", 0, kOleUpdateOptions)});
  // Moved into the list after the Data control.
  classes.push_back(std::move(ole));

  // The ListView saves its own properties through its property bag: colours as plain decimal Longs and
  // enumerations without value names. The extender's (Left, TabIndex, Visible ...) are written by the IDE.
  ControlClassInfo listView = makeClass("MSComctlLib.ListView", {identity(), placement(), focusable()});
  // The ListView's own property list, with colours as Longs and enumerations without value names.
  add(listView.properties, {longValue("_ExtentX", 0),
                            longValue("_ExtentY", 0),
                            longValue("_Version", 393217),
                            boolean("AllowReorder", false),
                            enumerated("Appearance", 1, kListViewAppearance, false),
                            longValue("BackColor", static_cast<qint32>(kWindowBackground)),
                            enumerated("BorderStyle", 0, kListViewBorderStyle, false),
                            boolean("Checkboxes", false),
                            text("ColumnHeaderIcons"),
                            boolean("FlatScrollBar", false),
                            longValue("ForeColor", static_cast<qint32>(kWindowText)),
                            boolean("FullRowSelect", false),
                            boolean("GridLines", false),
                            boolean("HideColumnHeaders", false),
                            boolean("HideSelection", true),
                            boolean("HotTracking", false),
                            boolean("HoverSelection", false),
                            text("Icons"),
                            enumerated("LabelEdit", 0, kListViewLabelEdit, false),
                            boolean("LabelWrap", true),
                            boolean("MultiSelect", false),
                            integer("NumItems", 0),
                            enumerated("OLEDragMode", 0, kListViewOleDragMode, false),
                            enumerated("OLEDropMode", 0, kListViewOleDropMode, false),
                            untyped("Picture"),
                            text("SmallIcons"),
                            boolean("Sorted", false),
                            integer("SortKey", 0),
                            enumerated("SortOrder", 0, kListViewSortOrder, false),
                            enumerated("TextBackground", 0, kListViewTextBackground, false),
                            enumerated("View", 0, kListViewView, false)});
  // Its MousePointer is the control's own: saved without a value name.
  for (PropertyInfo& property : listView.properties) {
    // The MousePointer here comes from focusable(). It keeps kMousePointer for validation but
    // loses its written name. The comparison is case-sensitive, which matches the literal added
    // above.
    if (property.name == u"MousePointer") property.writesValueName = false;
  }
  // Moved in last, so the ListView is the final class searched.
  classes.push_back(std::move(listView));

  // Later entries of a class override earlier ones of the same name (a class's own BackColor over a shared
  // group's); keep the last.
  for (ControlClassInfo& info : classes) {
    // Built back to front, then reversed below so the order runs front to back again.
    Properties unique;
    for (auto it = info.properties.rbegin(); it != info.properties.rend(); ++it) {
      // Linear search of the entries kept so far. Each class has a few dozen entries, so the
      // quadratic cost stays small.
      const bool seen = std::any_of(unique.begin(), unique.end(), [&](const PropertyInfo& kept) {
        return kept.name.compare(it->name, Qt::CaseInsensitive) == 0;
      });
      if (!seen) unique.push_back(*it);
    }
    // Reversing restores the front-to-back order with duplicates removed.
    info.properties.assign(unique.rbegin(), unique.rend());
  }
  return classes;
}

// Built on the first call; the function-local static's initialization is thread-safe in C++11 and
// later. Pointers into this vector, as findControlClass and findPropertyInfo return them, stay
// valid for the rest of the program.
const std::vector<ControlClassInfo>& controlClasses() {
  static const std::vector<ControlClassInfo> classes = buildClasses();
  return classes;
}

// --- Value conversions -----------------------------------------------------------------------------------

/// Integer text as files and code write it (see syntax::vbWholeNumber).
std::optional<qint64> parseIntegerText(QStringView text) {
  return syntax::vbWholeNumber(text);
}

/// Decimal text; saved files from some locales use a comma as the decimal separator.
std::optional<double> parseDecimalText(QStringView text) {
  // Trims first; blank text gives nothing. The C locale is tried first. The comma retry runs only
  // when the text has no '.', so "1,5" becomes 1.5 while "1,234.5" and "1,2,3" stay invalid.
  text = text.trimmed();
  if (text.isEmpty()) return std::nullopt;
  bool valid = false;
  double value = QLocale::c().toDouble(text, &valid);
  if (!valid && text.contains(u',') && !text.contains(u'.')) {
    value = QLocale::c().toDouble(text.toString().replace(u',', u'.'), &valid);
  }
  if (!valid) return std::nullopt;
  return value;
}

// Integer syntax is tried before decimal, so text that vbWholeNumber accepts never reaches the
// comma fallback.
std::optional<double> numericText(QStringView text) {
  if (const std::optional<qint64> integer = parseIntegerText(text)) return static_cast<double>(*integer);
  return parseDecimalText(text);
}

/// VB rounds to the nearest integer and halves to even (CInt(2.5) = 2).
double roundHalfToEven(double value) {
  return std::nearbyint(value);
}

// A Boolean counts as VB's -1 or 0, and so do the strings "True" and "False" in any case after
// trimming. Other text goes through numericText. Any type not listed, including an invalid
// variant, gives nothing.
std::optional<double> numericValue(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool() ? -1.0 : 0.0;
    case QMetaType::QString: {
      const QString text = value.toString().trimmed();
      if (text.compare(u"True", Qt::CaseInsensitive) == 0) return -1.0;
      if (text.compare(u"False", Qt::CaseInsensitive) == 0) return 0.0;
      return numericText(text);
    }
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
      return value.toDouble();
    default:
      return std::nullopt;
  }
}

// Must list the same types as numericValue's numeric cases. formatUntyped and convertPropertyValue
// check Bool, Float and Double before calling it, so those three never reach its integer branch.
bool isNumberType(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
      return true;
    default:
      return false;
  }
}

// For example, 1440.0f is written "1440" and 1.5e10f is written "1.5E+10".
QString formatSingle(float value) {
  // Seven significant digits, as VB prints a Single; exponents in VB's capital form.
  return QString::number(static_cast<double>(value), 'g', 7).toUpper();
}

// Fifteen significant digits for a Double, with the exponent capitalized the same way.
QString formatDouble(double value) {
  return QString::number(value, 'g', 15).toUpper();
}

// Eight hex digits, zero-padded, between &H and &. For example, 255 becomes "&H000000FF&", and a
// negative qint32 is printed through its unsigned bits, so 0x8000000F round-trips.
QString formatColor(qint32 value) {
  return QStringLiteral("&H%1&").arg(static_cast<quint32>(value), 8, 16, QLatin1Char('0')).toUpper();
}

// The value and its trailing comment, as the IDE writes Booleans: -1 with 'True, 0 with 'False.
FormattedValue formatBoolean(bool value) {
  return value ? FormattedValue{QStringLiteral("-1"), QStringLiteral("'True")}
               : FormattedValue{QStringLiteral("0"), QStringLiteral("'False")};
}

// The checks go from most to least specific. Bool must come first since it is not in isNumberType.
// Floats keep their digits, and other numeric types are printed through toLongLong. Anything else
// is written as a quoted VB string.
FormattedValue formatUntyped(const QVariant& value) {
  if (value.typeId() == QMetaType::Bool) return formatBoolean(value.toBool());
  if (value.typeId() == QMetaType::Float) return {formatSingle(value.toFloat()), {}};
  if (value.typeId() == QMetaType::Double) return {formatDouble(value.toDouble()), {}};
  if (isNumberType(value)) return {QString::number(value.toLongLong()), {}};
  return {quoteVbString(value.toString()), {}};
}

// Rounding happens before the range check. For an Integer, 32766.5 rounds to 32766 and is
// accepted, while 32767.5 rounds to 32768 and is rejected. NaN and infinities are refused
// outright. The result is a qint64 that callers narrow.
std::optional<QVariant> toRangedInteger(const QVariant& in, qint64 minimum, qint64 maximum) {
  const std::optional<double> number = numericValue(in);
  if (!number || !std::isfinite(*number)) return std::nullopt;
  const double rounded = roundHalfToEven(*number);
  if (rounded < static_cast<double>(minimum) || rounded > static_cast<double>(maximum)) return std::nullopt;
  return QVariant::fromValue(static_cast<qint64>(rounded));
}

}  // namespace

// The match is case-insensitive and the first hit wins. The short form works only for "VB."
// classes, so "textbox" finds VB.TextBox but "ListView" does not find MSComctlLib.ListView.
const ControlClassInfo* findControlClass(QStringView className) {
  for (const ControlClassInfo& info : controlClasses()) {
    if (info.className.compare(className, Qt::CaseInsensitive) == 0) return &info;
    // Intrinsic classes may be named without their library ("TextBox").
    if (info.className.startsWith(u"VB.") &&
        QStringView(info.className).mid(3).compare(className, Qt::CaseInsensitive) == 0) {
      return &info;
    }
  }
  return nullptr;
}

// After buildClasses' dedupe, no two entries of a class share a name in any case, so the first
// match is the only one.
const PropertyInfo* findPropertyInfo(QStringView className, QStringView propertyName) {
  const ControlClassInfo* info = findControlClass(className);
  if (!info) return nullptr;
  for (const PropertyInfo& property : info->properties) {
    if (property.name.compare(propertyName, Qt::CaseInsensitive) == 0) return &property;
  }
  return nullptr;
}

// For an unknown class or property, the result carries only the name. Every other member keeps
// PropertyInfo's own initial value.
PropertyInfo propertyInfoOrUntyped(QStringView className, QStringView propertyName) {
  if (const PropertyInfo* info = findPropertyInfo(className, propertyName)) return *info;
  PropertyInfo info;
  info.name = propertyName.toString();
  return info;
}

// Searches valueNames, not listedNames, so it yields the written form: DrawMode 13 gives "Merge
// Not Pen". An unknown value gives an empty string, which callers treat as "no name".
QString valueName(const PropertyInfo& info, qint32 value) {
  for (const EnumValue& entry : info.valueNames) {
    if (entry.value == value) return QString::fromLatin1(entry.name);
  }
  return {};
}

// A typed parse failure gives an invalid QVariant. A Boolean is true for any non-zero integer.
// Integer and Long values outside 16 or 32 bits are refused. Untyped text never fails: it is tried
// as a string literal, then an integer, then a decimal, and otherwise kept as raw text.
QVariant parsePropertyValue(QStringView text, PropertyType type) {
  text = text.trimmed();
  switch (type) {
    case PropertyType::String: {
      const std::optional<QString> value = unquoteVbString(text);
      return value ? QVariant(*value) : QVariant();
    }
    case PropertyType::Boolean: {
      const std::optional<qint64> value = parseIntegerText(text);
      return value ? QVariant(*value != 0) : QVariant();
    }
    case PropertyType::Integer: {
      const std::optional<qint64> value = parseIntegerText(text);
      if (!value || *value < std::numeric_limits<qint16>::min() ||
          *value > std::numeric_limits<qint16>::max()) {
        return {};
      }
      return QVariant::fromValue(static_cast<qint16>(*value));
    }
    case PropertyType::Long:
    case PropertyType::Color:
    case PropertyType::Enumerated: {
      const std::optional<qint64> value = parseIntegerText(text);
      if (!value || *value < std::numeric_limits<qint32>::min() ||
          *value > std::numeric_limits<qint32>::max()) {
        return {};
      }
      return QVariant::fromValue(static_cast<qint32>(*value));
    }
    case PropertyType::Single: {
      const std::optional<double> value = parseDecimalText(text);
      return value ? QVariant::fromValue(static_cast<float>(*value)) : QVariant();
    }
    case PropertyType::Double: {
      const std::optional<double> value = parseDecimalText(text);
      return value ? QVariant::fromValue(*value) : QVariant();
    }
    case PropertyType::Untyped:
      break;
  }
  // Untyped falls through here. A quoted literal wins over numbers.
  if (const std::optional<QString> string = unquoteVbString(text)) return *string;
  // Integers that fit 32 bits become qint32, so they have the same type as typed Long values.
  // Larger ones stay qint64.
  if (const std::optional<qint64> integer = parseIntegerText(text)) {
    if (*integer >= std::numeric_limits<qint32>::min() && *integer <= std::numeric_limits<qint32>::max()) {
      return QVariant::fromValue(static_cast<qint32>(*integer));
    }
    return QVariant::fromValue(*integer);
  }
  // Text with a comma is not read as a decimal here, so "1,5" in an untyped property stays text
  // instead of becoming 1.5.
  if (!text.contains(u',')) {
    if (const std::optional<double> decimal = parseDecimalText(text)) return QVariant::fromValue(*decimal);
  }
  // The trimmed text itself is the last resort.
  return text.toString();
}

// Returns the value text and an optional trailing comment. A Boolean whose variant has no numeric
// meaning is written as 0 'False. An enumeration gets a comment only when writesValueName is set
// and valueName finds a name, for example 13 with 'Merge Not Pen.
FormattedValue formatPropertyValue(const QVariant& value, const PropertyInfo& info) {
  switch (info.type) {
    case PropertyType::String:
      return {quoteVbString(value.toString()), {}};
    case PropertyType::Boolean:
      return formatBoolean(numericValue(value).value_or(0.0) != 0.0);
    case PropertyType::Integer:
    case PropertyType::Long:
      return {QString::number(value.toLongLong()), {}};
    case PropertyType::Single:
      return {formatSingle(value.toFloat()), {}};
    case PropertyType::Double:
      return {formatDouble(value.toDouble()), {}};
    case PropertyType::Color:
      return {formatColor(static_cast<qint32>(value.toLongLong())), {}};
    case PropertyType::Enumerated: {
      const auto number = static_cast<qint32>(value.toLongLong());
      FormattedValue formatted{QString::number(number), {}};
      if (info.writesValueName) {
        const QString name = valueName(info, number);
        if (!name.isEmpty()) formatted.comment = u'\'' + name;
      }
      return formatted;
    }
    case PropertyType::Untyped:
      break;
  }
  return formatUntyped(value);
}

// An invalid or null input gives nothing. Strings take Booleans as "True"/"False", unlike
// formatBoolean's -1, and numbers in their formatSingle or formatDouble text. Integer, Long, Color
// and Enumerated round half to even, then range-check. Untyped passes the input through unchanged.
std::optional<QVariant> convertPropertyValue(const QVariant& in, PropertyType type) {
  if (!in.isValid() || in.isNull()) return std::nullopt;
  switch (type) {
    case PropertyType::String:
      if (in.typeId() == QMetaType::Bool)
        return QVariant(in.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
      if (in.typeId() == QMetaType::Float) return QVariant(formatSingle(in.toFloat()));
      if (in.typeId() == QMetaType::Double) return QVariant(formatDouble(in.toDouble()));
      if (isNumberType(in)) return QVariant(QString::number(in.toLongLong()));
      if (in.canConvert<QString>()) return QVariant(in.toString());
      return std::nullopt;
    case PropertyType::Boolean: {
      const std::optional<double> number = numericValue(in);
      if (!number) return std::nullopt;
      return QVariant(*number != 0.0);
    }
    case PropertyType::Integer: {
      const std::optional<QVariant> value =
          toRangedInteger(in, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
      if (!value) return std::nullopt;
      return QVariant::fromValue(static_cast<qint16>(value->toLongLong()));
    }
    case PropertyType::Long:
    case PropertyType::Color:
    case PropertyType::Enumerated: {
      const std::optional<QVariant> value =
          toRangedInteger(in, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
      if (!value) return std::nullopt;
      return QVariant::fromValue(static_cast<qint32>(value->toLongLong()));
    }
    case PropertyType::Single: {
      const std::optional<double> number = numericValue(in);
      // A magnitude beyond float's largest finite value is refused rather than turning into an
      // infinity.
      if (!number || std::abs(*number) > std::numeric_limits<float>::max()) return std::nullopt;
      return QVariant::fromValue(static_cast<float>(*number));
    }
    case PropertyType::Double: {
      const std::optional<double> number = numericValue(in);
      if (!number) return std::nullopt;
      return QVariant::fromValue(*number);
    }
    case PropertyType::Untyped:
      return in;
  }
  // Reached only for a PropertyType value outside the enumerators handled above.
  return std::nullopt;
}

// Adds one rule to the type conversion: an enumerated value with no name in the table is refused.
// MousePointer 50 fails here, as does a Data control DefaultType of 0. value<qint32> is exact
// because the Enumerated branch stores a qint32.
std::optional<QVariant> convertPropertyValue(const QVariant& in, const PropertyInfo& info) {
  std::optional<QVariant> converted = convertPropertyValue(in, info.type);
  if (converted && info.type == PropertyType::Enumerated && !info.valueNames.empty() &&
      valueName(info, converted->value<qint32>()).isEmpty()) {
    return std::nullopt;
  }
  return converted;
}

}  // namespace host
