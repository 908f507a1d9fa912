// SPDX-License-Identifier: MIT
// Where the parts of the common ActiveX controls go when a form designer draws them as the IDE shows them
// at design time, read from their properties in the form description and from its binary file: the tabs
// of an SSTab and a TabStrip, a toolbar's buttons with the pictures of the image list it names, a status
// bar's panels, a progress bar, slider, up-down, tree view, list view, flex grid, rich text box, month
// view, date picker, animation and cool bar; the controls that are invisible at run time (an image list, a
// common dialog, a Winsock, Inet or MSComm control) as their icons. Also the intrinsic Data and OLE
// controls. Every part is a rectangle with what it says and its state, so that the painter only draws and
// tests can find each part.
#pragma once

#include "formgeometry.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <vector>

namespace desktop {

struct ControlPart {
  enum class Kind : quint8 {
    Box,        // the control's face: `style` a BoxStyle, filled with `fill`
    Tab,        // a tab; `active` for the current one
    Page,       // what lies under the tabs, with its raised border
    Button,     // a push button; `active` when pressed or checked; `style` its Arrow
    Separator,  // a gap between toolbar buttons (a flat toolbar's with an etched line)
    Panel,      // a status bar panel; `style` its bevel (0 none, 1 inset, 2 raised)
    Track,      // a slider's channel, a progress bar's trough; `style` a BoxStyle
    Bar,        // a filled part of a progress bar
    Thumb,      // a slider's thumb
    Line,       // a line along the rectangle's top or left edge (a tick, a tree line); `style` 1: dotted
    Header,     // a column header, a grid's fixed cell
    Cell,       // a grid cell, its grid lines in `ink`
    Expander,   // a tree node's plus box; `active` when expanded (a minus)
    Check,      // a check box; `active` when ticked
    Text,       // text
    Icon,       // the class's toolbox picture in a raised square; `text` the class
    Band,       // a cool bar band with its gripper
    Day,        // a day of a month view; `active` for the date it holds
  };
  Kind kind;
  QRect rect;
  QString text;
  bool active = false;
  int style = 0;       // by kind, as above
  int flags = 0;       // Qt's text flags (alignment, word wrap) and the marks below
  QColor fill;         // invalid: the part's usual colour
  QColor ink;          // invalid: the control's ForeColor
  QByteArray picture;  // a picture file to draw in the part (a toolbar button's image)
};

enum BoxStyle { BoxPlain = 0, BoxSunken = 1, BoxFlat = 2, BoxRaised = 3 };
enum Arrow { ArrowNone = 0, ArrowLeft, ArrowRight, ArrowUp, ArrowDown, ArrowFirst, ArrowLast };
// Marks in a part's flags, above Qt's text flags.
inline constexpr int kTextGrey = 0x100000;  // another month's day, a greyed text
inline constexpr int kTextBold = 0x200000;  // the current tab of a tabbed dialog, a month's title
inline constexpr int kFlat = 0x400000;  // a flat toolbar's button (a border only while pressed), a fixed band
inline constexpr int kBelow = 0x800000;  // tabs below their page

/// Whether the designer draws controls of this class its own way: the common controls above, by their
/// class name in any of their libraries ("MSComctlLib.Toolbar", "ComctlLib.Toolbar").
bool isCommonControl(const QString& className);
/// Whether a control of the class is invisible at run time (drawn as its icon at design time; not at all
/// inside a user control, which runs while its instance is designed).
bool isInvisibleAtRunTime(const QString& className);

/// The parts of a common control or of a Data or OLE control at `rect`, in drawing order, its text in
/// `font`; empty for other classes.
std::vector<ControlPart> controlParts(const FormGeometry& geometry, host::ControlImpl& control,
                                      const QRect& rect, const QFont& font);

/// The pictures of the image list control named `name` on the form, by index from 0 (an image list keeps
/// them in the form's binary file); empty when there is none.
std::vector<QByteArray> imageListPictures(host::FormImpl& form, const QString& name);

/// The text of RTF source: its words and paragraphs without the control words, groups of fonts, colours
/// and other destinations (what a rich text box shows of its TextRTF).
QString plainTextOfRtf(const QString& rtf);

}  // namespace desktop
