// SPDX-License-Identifier: MIT
#include "commoncontrols.h"

#include "syntax/values.h"
#include "vbfiles/vbliteral.h"

#include <QDate>
#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <functional>

namespace desktop {
namespace {

using Kind = ControlPart::Kind;
using Parts = std::vector<ControlPart>;

// Fallback colours in the form file's saved colour form, turned into a QColor by vbColor. The cast
// keeps each literal's bit pattern in the signed 32-bit type that colorOf and vbColor take.
constexpr qint32 kButtonFace = static_cast<qint32>(0x8000000F);
constexpr qint32 kWindow = static_cast<qint32>(0x80000005);
constexpr qint32 kHighlightColour = static_cast<qint32>(0x8000000D);
// The width of a date picker's drop-down or up-down buttons, which is also kept clear of its text.
constexpr int kArrowWidth = 16;

/// What every builder works from.
struct Context {
  // The form's geometry, through which imageOf reaches the form and its image lists.
  const FormGeometry& geometry;
  host::ControlImpl& control;
  QRect rect;
  QFontMetrics metrics;
  // The builder's output in the order it was added. controlParts moves it out unchanged, so a
  // builder that edits `parts.front()` or `last()` relies on that order.
  Parts parts;

  // A missing property gives `fallback`, so each builder's defaults are the values a new control
  // starts with.
  double number(const char* name, double fallback) const {
    return numberOf(control, QString::fromLatin1(name), fallback);
  }
  QString text(const char* name) const { return textOf(control, QString::fromLatin1(name)); }
  // The fallback is passed as valueOf's default, so a missing property reads as `fallback` and a
  // present one through QVariant's toBool.
  bool flag(const char* name, bool fallback) const {
    return valueOf(control, QString::fromLatin1(name), fallback).toBool();
  }
  QColor colour(const char* name, qint32 fallback) const {
    return colorOf(control, QString::fromLatin1(name), vbColor(fallback));
  }
  // The three trailing members start empty. Builders set fill, ink or picture afterwards through
  // last().
  void add(Kind kind, const QRect& r, const QString& text = {}, bool active = false, int style = 0,
           int flags = 0) {
    parts.push_back(ControlPart{kind, r, text, active, style, flags, {}, {}, {}});
  }
  // Valid only after an add() or push_back; on an empty list this is undefined.
  ControlPart& last() { return parts.back(); }
  // Mnemonic markers are dropped before measuring, so "&Save" is as wide as "Save". A doubled "&&"
  // loses both ampersands.
  int textWidth(const QString& text) const {
    QString bare = text;
    bare.remove(u'&');
    return metrics.horizontalAdvance(bare);
  }
};

// --- Reading -----------------------------------------------------------------------------------------

int pixelsOfHimetric(double himetric) {
  // HIMETRIC is 2540 to the inch and twips 1440, so the value is scaled to twips for pixelsOf,
  // which the other builders call with twips. For example, 529 HIMETRIC gives 299.98 twips.
  return pixelsOf(himetric * 1440.0 / 2540.0);
}

/// The low byte of a value some controls save with other bits above it (a date picker's Format, a month
/// view's StartOfWeek).
int lowByte(double value) {
  // The cast to 64 bits comes before the mask, so a value above the int range still yields its low
  // 8 bits. For example, 257 gives 1.
  return static_cast<int>(static_cast<qint64>(value) & 0xFF);
}

// The property's raw text as saved, or nullopt when the block lacks it.
std::optional<QString> groupValue(const host::PropertyGroup& group, const char* name) {
  return group.property(QString::fromLatin1(name));
}
// A quoted VB string is unquoted. Text that does not unquote, such as a bare number "3", is
// returned as it stands.
QString groupText(const host::PropertyGroup& group, const char* name) {
  const std::optional<QString> value = groupValue(group, name);
  if (!value) return {};
  return host::unquoteVbString(*value).value_or(*value);
}
// Both a missing property and text that vbNumber cannot parse give `fallback`.
double groupNumber(const host::PropertyGroup& group, const char* name, double fallback) {
  const std::optional<QString> value = groupValue(group, name);
  if (!value) return fallback;
  return syntax::vbNumber(*value).value_or(fallback);
}

/// The blocks inside `group`'s block `name` named `item` and a number ("Button1", "ColumnHeader(2)"), in
/// file order.
std::vector<const host::PropertyBlock*> itemBlocks(host::ControlImpl& control, const char* name,
                                                   const char* item) {
  // Empty when the control has no node or no block of that name.
  std::vector<const host::PropertyBlock*> items;
  const host::PropertyBlock* outer =
      control.node() ? control.node()->propertyBlock(QString::fromLatin1(name)) : nullptr;
  if (!outer) return items;
  const QLatin1StringView prefix(item);
  for (const host::PropertyBlock* block : outer->propertyBlocks()) {
    const QString blockName = block->name();
    // The name must begin with the item prefix, in any case, and go on with a digit or "(". So
    // "Button1" and "Button(2)" match, while "Button" alone or "ButtonMenus" do not.
    if (blockName.startsWith(prefix, Qt::CaseInsensitive) && blockName.size() > prefix.size() &&
        (blockName[prefix.size()].isDigit() || blockName[prefix.size()] == u'('))
      items.push_back(block);
  }
  return items;
}

/// A picture of the image list named by the control's `property`, by the 1-based index or key `which`.
QByteArray imageOf(Context& c, const char* property, const QString& which) {
  // No list name, no index or key, or no form gives an empty picture.
  const QString list = c.text(property);
  if (list.isEmpty() || which.isEmpty() || !c.geometry.form()) return {};
  const std::vector<QByteArray> pictures = imageListPictures(*c.geometry.form(), list);
  bool numeric = false;
  // A number picks a 1-based position: "3" gives pictures[2], and 0 or one past the end gives an
  // empty picture.
  const int index = which.toInt(&numeric);
  if (numeric)
    return index >= 1 && index <= int(pictures.size()) ? pictures[size_t(index - 1)] : QByteArray();
  // A key: the image whose Key is that text.
  auto imageList = c.geometry.form()->findControl(list);
  // The ListImage blocks are read in the same file order imageListPictures reads them, so block i
  // and picture i belong to the same image.
  const auto blocks =
      imageList ? itemBlocks(*imageList, "Images", "ListImage") : decltype(itemBlocks(c.control, "", ""))();
  // The loop is bounded by both counts. The first image whose Key equals `which`, ignoring case,
  // wins.
  for (size_t i = 0; i < blocks.size() && i < pictures.size(); ++i)
    if (groupText(*blocks[i], "Key").compare(which, Qt::CaseInsensitive) == 0) return pictures[i];
  return {};
}

/// A date as OLE keeps it: days since 30 December 1899, the time of day as the fraction.
QDateTime oleDate(double days) {
  // For example, 2.5 gives 1 January 1900 at 12:00. floor keeps the fraction non-negative, so
  // -1.25 gives 28 December 1899 at 18:00.
  const QDate base(1899, 12, 30);
  const double whole = std::floor(days);
  const int seconds = static_cast<int>(std::round((days - whole) * 86400.0));
  return QDateTime(base.addDays(static_cast<qint64>(whole)), QTime(0, 0).addSecs(seconds));
}

/// The face of a control with a border: sunken in 3-D, a line when flat, none without a border.
void addFace(Context& c, bool border, const QColor& fill) {
  // Appearance defaults to 1, so a bordered control without that property is drawn sunken.
  const int style = !border ? BoxPlain : c.number("Appearance", 1) != 0 ? BoxSunken : BoxFlat;
  c.add(Kind::Box, c.rect, {}, false, style);
  c.last().fill = fill;
}

// The inset matches the border each style draws: 2 pixels sunken, 1 flat, and none for a plain
// box.
QRect inside(const QRect& r, int style) {
  return style == BoxSunken ? r.adjusted(2, 2, -2, -2) : style == BoxFlat ? r.adjusted(1, 1, -1, -1) : r;
}

// --- Tabs ---------------------------------------------------------------------------------------------

/// A row of tabs above (or below) a page: each tab's rectangle, the current one raised by two pixels and
/// joined to the page.
void addTabs(Context& c, const QStringList& captions, const std::vector<int>& widths, int perRow, int current,
             int tabHeight, bool below, bool boldCurrent, bool page) {
  // Expects perRow of at least 1 and a width for each caption. For example, 7 tabs at 3 per row
  // take 3 rows.
  const int count = int(captions.size());
  const int rows = (count + perRow - 1) / perRow;
  // The extra 2 pixels leave room for the current tab, which grows 2 pixels toward the row edge.
  const int band = rows * tabHeight + 2;
  // The page takes what the tab band leaves, at the bottom when tabs are above and at the top when
  // they are below.
  const QRect pageRect = below ? c.rect.adjusted(0, 0, 0, -band) : c.rect.adjusted(0, band, 0, 0);
  if (page) c.add(Kind::Page, pageRect);
  // The current tab is held back and appended after all the others, so it follows them in the part
  // list.
  ControlPart currentTab{};
  for (int row = 0; row < rows; ++row) {
    int x = c.rect.left();
    for (int i = row * perRow; i < std::min(count, (row + 1) * perRow); ++i) {
      // Row 0 is the one farthest from the page.
      const int y =
          below ? pageRect.bottom() + 1 + (rows - 1 - row) * tabHeight : c.rect.top() + 2 + row * tabHeight;
      QRect tab(x, y, widths[size_t(i)], tabHeight);
      x += widths[size_t(i)];
      const int flags = (below ? kBelow : 0) | (i == current && boldCurrent ? kTextBold : 0);
      if (i == current) {
        // The current tab grows 2 pixels on each side and toward the far edge. It also grows 1
        // pixel into the page so that it covers the page's edge.
        tab.adjust(-2, below ? -1 : -2, 2, below ? 2 : 1);
        currentTab = ControlPart{Kind::Tab, tab, captions[i], true, 0, flags, {}, {}, {}};
        continue;
      }
      c.add(Kind::Tab, tab, captions[i], false, 0, flags);
    }
  }
  // When `current` is out of range, the default-constructed rectangle is invalid and no current
  // tab is added.
  if (currentTab.rect.isValid()) c.parts.push_back(currentTab);
}

void buildSSTab(Context& c) {
  // At least one tab, and 1 to `count` tabs per row, so addTabs never divides by zero.
  const int count = std::max(1, int(c.number("Tabs", 3)));
  const int perRow = std::clamp(int(c.number("TabsPerRow", 3)), 1, count);
  const bool propertyPage = c.number("Style", 0) == 1;
  const int maxWidth = pixelsOfHimetric(c.number("TabMaxWidth", 0));
  // The saved height is in HIMETRIC, raised to the font's height plus 4 pixels so that a caption
  // always fits.
  const int tabHeight = std::max(pixelsOfHimetric(c.number("TabHeight", 529)), c.metrics.height() + 4);
  QStringList captions;
  std::vector<int> widths;
  for (int i = 0; i < count; ++i) {
    const QString name = QStringLiteral("TabCaption(%1)").arg(i);
    // A tab without a saved caption shows "Tab" and its 0-based index.
    captions << (c.control.hasProperty(name) ? textOf(c.control, name) : QStringLiteral("Tab %1").arg(i));
    // A tabbed dialog's tabs share the width; a property page's are as wide as their captions.
    const int shared = c.rect.width() / perRow + (i % perRow == perRow - 1 ? c.rect.width() % perRow : 0);
    int width = propertyPage ? c.textWidth(captions.back()) + 12 : shared;
    if (maxWidth > 0) width = std::min(width, maxWidth);
    widths.push_back(width);
  }
  // The current tab is the saved Tab property, clamped to the existing tabs.
  addTabs(c, captions, widths, perRow, std::clamp(int(c.number("Tab", 0)), 0, count - 1), tabHeight,
          c.number("TabOrientation", 0) == 1, !propertyPage, true);
  // addTabs added the page first into the empty list, so the front part is the page, which takes
  // the back colour.
  c.parts.front().fill = c.colour("BackColor", kButtonFace);
}

void buildTabStrip(Context& c) {
  QStringList captions;
  std::vector<int> widths;
  std::vector<QByteArray> pictures;
  // Only TabWidthStyle 2 with a positive TabFixedWidth gives every tab the same width. Otherwise
  // each tab fits its caption plus 12 pixels, and 18 more for a picture.
  const bool fixed = c.number("TabWidthStyle", 0) == 2;
  const int fixedWidth = pixelsOfHimetric(c.number("TabFixedWidth", 0));
  for (const host::PropertyBlock* tab : itemBlocks(c.control, "Tabs", "Tab")) {
    captions << groupText(*tab, "Caption");
    pictures.push_back(imageOf(c, "ImageList", groupText(*tab, "Image")));
    const int imageRoom = pictures.back().isEmpty() ? 0 : 18;
    widths.push_back(fixed && fixedWidth > 0 ? fixedWidth : c.textWidth(captions.back()) + 12 + imageRoom);
  }
  // With no saved Tab blocks, one blank tab about six average characters wide is drawn.
  if (captions.isEmpty()) {  // a new tab strip has one tab
    captions << QString();
    widths.push_back(c.metrics.averageCharWidth() * 6 + 12);
    pictures.emplace_back();
  }
  const int style = int(c.number("Style", 0));
  int tabHeight = c.metrics.height() + 7;
  if (const double fixedHeight = c.number("TabFixedHeight", 0); fixedHeight > 0)
    tabHeight = pixelsOfHimetric(fixedHeight);
  // The first part of this control's tabs. The matching below only looks from here on.
  const size_t firstTab = c.parts.size();
  if (style == 0) {
    // The first tab is the selected one at design time.
    addTabs(c, captions, widths, int(captions.size()), 0, tabHeight, c.number("Placement", 0) == 1, false,
            true);
  } else {
    // Buttons: the first pressed, flat ones without borders.
    int x = c.rect.left();
    // Button styles: the first button is drawn pressed, and buttons sit 3 pixels apart. Style 2
    // marks them flat.
    for (qsizetype i = 0; i < captions.size(); ++i) {
      c.add(Kind::Button, QRect(x, c.rect.top(), widths[size_t(i)], tabHeight), captions[i], i == 0,
            ArrowNone, style == 2 ? kFlat : 0);
      x += widths[size_t(i)] + 3;
    }
  }
  // The pictures go with the tabs of their captions, wherever the current one was drawn.
  for (size_t i = firstTab; i < c.parts.size(); ++i)
    for (qsizetype t = 0; t < captions.size(); ++t)
      if (c.parts[i].kind != Kind::Page && c.parts[i].text == captions[t])
        c.parts[i].picture = pictures[size_t(t)];
}

// --- Bars ---------------------------------------------------------------------------------------------

void buildToolbar(Context& c) {
  // BorderStyle 1 draws a flat line. Otherwise there is no border. The buttons sit 2 pixels inside
  // either way.
  c.add(Kind::Box, c.rect, {}, false, c.number("BorderStyle", 0) == 1 ? BoxFlat : BoxPlain);
  c.last().fill = c.colour("BackColor", kButtonFace);
  const QRect inner = inside(c.rect, c.last().style).adjusted(2, 2, -2, -2);
  // Button sizes are saved in HIMETRIC and never drop below 8 pixels.
  const int buttonWidth = std::max(8, pixelsOfHimetric(c.number("ButtonWidth", 609)));
  const int buttonHeight = std::max(8, pixelsOfHimetric(c.number("ButtonHeight", 582)));
  const bool flat = c.number("Style", 0) == 1;
  const bool wraps = c.flag("Wrappable", true);
  int x = inner.left(), y = inner.top();
  for (const host::PropertyBlock* button : itemBlocks(c.control, "Buttons", "Button")) {
    // A button hidden through Object.Visible = 0 takes no room. A missing value reads as -1, which
    // keeps the button.
    if (groupNumber(*button, "Object.Visible", -1) == 0) continue;
    const int style = int(groupNumber(*button, "Style", 0));
    int width = buttonWidth;
    if (style == 3) width = 8;                                                  // a separator
    if (style == 4) width = pixelsOf(groupNumber(*button, "Object.Width", 0));  // a placeholder
    if (style == 5) width += 12;                                                // with a drop-down arrow
    // A button moves to the next line only if it is not first on its line and would pass the inner
    // right edge. For example, with the right edge at 101, x 80 and width 23, it ends at 103, past
    // 102, so it wraps.
    if (wraps && x > inner.left() && x + width > inner.right() + 1) {
      x = inner.left();
      y += buttonHeight;
    }
    const QRect r(x, y, width, buttonHeight);
    x += width;
    if (style == 3) {
      c.add(Kind::Separator, r, {}, false, 0, flat ? kFlat : 0);
      continue;
    }
    // A placeholder only reserves its Object.Width (in twips). A control placed over it is not
    // drawn here.
    if (style == 4) continue;
    // ImageIndex, when saved, takes precedence over Image. Either a 1-based number or a key is
    // accepted by imageOf.
    const QString image =
        groupValue(*button, "ImageIndex") ? groupText(*button, "ImageIndex") : groupText(*button, "Image");
    const int flags = flat ? kFlat : 0;
    // A drop-down button's face leaves its last 12 pixels to a separate arrow button. Value 1
    // draws the button pressed.
    c.add(Kind::Button, style == 5 ? r.adjusted(0, 0, -12, 0) : r, groupText(*button, "Caption"),
          groupNumber(*button, "Value", 0) == 1, ArrowNone, flags);
    c.last().picture = imageOf(c, "ImageList", image);
    if (style == 5)
      c.add(Kind::Button, QRect(r.right() - 11, r.top(), 12, r.height()), {}, false, ArrowDown, flags);
  }
}

void buildStatusBar(Context& c) {
  // The bar's background is always the button-face colour, whatever BackColor says.
  c.add(Kind::Box, c.rect);
  c.last().fill = vbColor(kButtonFace);
  const QRect inner = c.rect.adjusted(0, 2, -1, 0);
  // Style 1 replaces all panels with SimpleText across the whole bar.
  if (c.number("Style", 0) == 1) {  // simple: one text over the whole bar
    c.add(Kind::Panel, inner, c.text("SimpleText"), false, 1, Qt::AlignLeft);
    return;
  }
  struct Panel {
    QString text;
    int width;
    int minimum;
    int autoSize;
    int bevel;
    int flags;
  };
  std::vector<Panel> panels;
  // The text a key panel shows when nothing was saved, indexed by the panel's Style after clamping
  // to 0 to 7. Empty entries leave the panel blank.
  static const char* const kKeyNames[] = {"", "CAPS", "NUM", "INS", "SCRL", "", "", "KANA"};
  for (const host::PropertyBlock* block : itemBlocks(c.control, "Panels", "Panel")) {
    if (groupNumber(*block, "Visible", -1) == 0) continue;
    const int style = std::clamp(int(groupNumber(*block, "Style", 0)), 0, 7);
    // What the panel showed when the form was saved: the time and date panels keep it in TextSave.
    QString text = style == 0 ? groupText(*block, "Text") : groupText(*block, "TextSave");
    if (text.isEmpty()) text = QString::fromLatin1(kKeyNames[style]);
    const int alignment = int(groupNumber(*block, "Alignment", 0));
    const int minimum = pixelsOf(groupNumber(*block, "MinWidth", 1440));
    int width = pixelsOf(groupNumber(*block, "Object.Width", 1440));
    const int autoSize = int(groupNumber(*block, "AutoSize", 0));
    // AutoSize 2 fits the text plus 10 pixels, but never below MinWidth.
    if (autoSize == 2) width = std::max(minimum, c.textWidth(text) + 10);
    // A panel that is switched off (a key not down) shows its text greyed.
    const int enabled = groupNumber(*block, "Enabled", -1) != 0 ? 0 : kTextGrey;
    panels.push_back({text, width, minimum, autoSize, int(groupNumber(*block, "Bevel", 1)),
                      (alignment == 1   ? Qt::AlignHCenter
                       : alignment == 2 ? Qt::AlignRight
                                        : Qt::AlignLeft) |
                          enabled});
  }
  // A bar without saved panels shows one empty panel 1440 twips wide.
  if (panels.empty()) panels.push_back({QString(), pixelsOf(1440), pixelsOf(1440), 0, 1, Qt::AlignLeft});
  // Spring panels share what the others and the gaps between them leave, each at least as wide as its
  // MinWidth.
  int used = -2, springs = 0;
  for (const Panel& panel : panels) {
    used += (panel.autoSize == 1 ? 0 : panel.width) + 2;
    if (panel.autoSize == 1) ++springs;
  }
  int spare = std::max(0, inner.width() - used);
  int x = inner.left();
  for (Panel& panel : panels) {
    if (panel.autoSize == 1 && springs > 0) {
      // The divisor falls as springs are placed, so the last spring takes the remainder. For
      // example, 101 spare pixels and 2 springs give 50, then 51.
      const int share = spare / springs--;
      panel.width = std::max(panel.minimum, share);
      spare -= share;
    }
    c.add(Kind::Panel, QRect(x, inner.top(), panel.width, inner.height()), panel.text, false, panel.bevel,
          panel.flags);
    x += panel.width + 2;
  }
}

void buildProgressBar(Context& c) {
  // Sunken when BorderStyle is 1 or the control is 3-D. Flat only when it is 2-D without a border.
  const int style = c.number("BorderStyle", 0) == 1 || c.number("Appearance", 1) != 0 ? BoxSunken : BoxFlat;
  c.add(Kind::Track, c.rect, {}, false, style);
  const QRect inner = inside(c.rect, style).adjusted(1, 1, -1, -1);
  const double minimum = c.number("Min", 0), maximum = c.number("Max", 100);
  // The value's share of Min to Max, clamped to 0 to 1. When Max is not above Min the bar stays
  // empty.
  const double fraction =
      maximum > minimum ? std::clamp((c.number("Value", 0) - minimum) / (maximum - minimum), 0.0, 1.0) : 0.0;
  const bool vertical = c.number("Orientation", 0) == 1;
  const int length = vertical ? inner.height() : inner.width();
  // For example, 100 pixels of track at Value 30 of 0 to 100 fill 30 pixels.
  const int filled = static_cast<int>(std::round(length * fraction));
  if (filled <= 0) return;
  const auto segment = [&](int from, int size) {
    // A vertical bar fills from the bottom up, so segment offsets are measured from
    // inner.bottom().
    c.add(Kind::Bar, vertical ? QRect(inner.left(), inner.bottom() + 1 - from - size, inner.width(), size)
                              : QRect(inner.left() + from, inner.top(), size, inner.height()));
    c.last().fill = vbColor(kHighlightColour);
  };
  // Smooth scrolling draws one solid segment.
  if (c.number("Scrolling", 0) == 1) return segment(0, filled);
  // Standard: blocks two thirds as long as the bar is thick, two pixels apart.
  const int block = std::max(2, (vertical ? inner.width() : inner.height()) * 2 / 3);
  for (int from = 0; from < filled; from += block + 2)
    segment(from, std::min(block, filled - from));
}

void buildSlider(Context& c) {
  c.add(Kind::Box, c.rect, {}, false, c.number("BorderStyle", 0) == 1 ? BoxFlat : BoxPlain);
  c.last().fill = c.colour("BackColor", kButtonFace);
  const bool vertical = c.number("Orientation", 0) == 1;
  // TickStyle 0 to 3 as the trailing comment lists. Any other value draws no ticks on either side
  // but is not treated as "none" by the loop guard.
  const int ticks = int(c.number("TickStyle", 0));  // bottom/right, top/left, both, none
  const double minimum = c.number("Min", 0), maximum = c.number("Max", 10);
  // A frequency of at least 1 keeps the tick loop finite.
  const double frequency = std::max(1.0, c.number("TickFrequency", 1));
  // The classic trackbar: a thumb 11 by 21 pixels over a channel 4 thick, 8 pixels in from the ends.
  const QRect r =
      vertical ? c.rect.transposed().translated(c.rect.left() - c.rect.top(), c.rect.top() - c.rect.left())
               : c.rect;
  // The thumb is 11 pixels along the channel and up to 21 across, or 4 less than the slider's
  // thickness.
  const int thumbLong = 11, thumbThick = std::min(21, r.height() - 4);
  const int channelLeft = r.left() + 8, channelRight = r.right() - 8;
  // Ticks on the top or left side push the thumb down 8 pixels instead of 4.
  const int top = r.top() + (ticks == 1 || ticks == 2 ? 8 : 4);
  // The channel is 4 pixels thick, centred on the thumb, and at least 1 pixel long.
  const QRect channel(channelLeft, top + thumbThick / 2 - 2, std::max(1, channelRight - channelLeft + 1), 4);
  // Maps a value onto the channel, clamped to Min to Max. For example, with Min 0, Max 10 and a
  // channel from 8 to 92, value 5 gives 8 + round(0.5 × 84) = 50.
  const auto place = [&](double value) {
    const double span =
        maximum > minimum ? (std::clamp(value, minimum, maximum) - minimum) / (maximum - minimum) : 0;
    return channelLeft + static_cast<int>(std::round(span * (channelRight - channelLeft)));
  };
  // An offset (dx, dy) from r's corner becomes (dy, dx) from c.rect's corner, and the part's width
  // and height swap.
  const auto flip = [&](QRect part) {
    if (!vertical) return part;
    // The same layout turned: x along the channel becomes y.
    const QPoint offset = part.topLeft() - r.topLeft();
    return QRect(c.rect.left() + offset.y(), c.rect.top() + offset.x(), part.height(), part.width());
  };
  c.add(Kind::Track, flip(channel), {}, false, BoxSunken);
  c.last().fill = Qt::white;
  if (ticks != 3 && maximum >= minimum) {
    // The small epsilon keeps the last tick when repeated addition of the frequency falls just
    // short of Max.
    for (double value = minimum; value <= maximum + 1e-9; value += frequency) {
      const int x = place(value);
      // The ticks at Min and at the last step are a pixel longer than the others.
      const bool end = value == minimum || value + frequency > maximum + 1e-9;
      if (ticks == 0 || ticks == 2) c.add(Kind::Line, flip(QRect(x, top + thumbThick + 2, 1, end ? 4 : 3)));
      if (ticks == 1 || ticks == 2) c.add(Kind::Line, flip(QRect(x, top - (end ? 6 : 5), 1, end ? 4 : 3)));
    }
  }
  c.add(Kind::Thumb, flip(QRect(place(c.number("Value", 0)) - thumbLong / 2, top, thumbLong, thumbThick)));
}

void buildUpDown(Context& c) {
  const QRect r = c.rect;
  // Orientation 1 splits the width into left and right buttons. Otherwise the height is split into
  // up and down. The second half takes any odd pixel.
  if (c.number("Orientation", 0) == 1) {
    const int half = r.width() / 2;
    c.add(Kind::Button, QRect(r.left(), r.top(), half, r.height()), {}, false, ArrowLeft);
    c.add(Kind::Button, QRect(r.left() + half, r.top(), r.width() - half, r.height()), {}, false, ArrowRight);
  } else {
    const int half = r.height() / 2;
    c.add(Kind::Button, QRect(r.left(), r.top(), r.width(), half), {}, false, ArrowUp);
    c.add(Kind::Button, QRect(r.left(), r.top() + half, r.width(), r.height() - half), {}, false, ArrowDown);
  }
}

void buildCoolBar(Context& c) {
  c.add(Kind::Box, c.rect);
  c.last().fill = c.colour("BackColor", kButtonFace);
  struct Band {
    QString caption;
    int width;
    int height;
    bool newRow;
    bool fixed;
  };
  std::vector<Band> bands;
  // Each band's properties are saved on the bar itself with the band's 1-based number appended,
  // for example "Caption1" or "NewRow2".
  const int count = std::max(0, int(c.number("BandCount", 3)));
  for (int n = 1; n <= count; ++n) {
    const auto name = [n](const char* property) {
      return QString::fromLatin1(property) + QString::number(n);
    };
    if (!valueOf(c.control, name("Visible"), true).toBool()) continue;
    // A band is at least as tall as the font, and its MinHeight defaults to 330 twips.
    bands.push_back({textOf(c.control, name("Caption")), pixelsOf(numberOf(c.control, name("Width"), 0)),
                     std::max(c.metrics.height(), pixelsOf(numberOf(c.control, name("MinHeight"), 330))),
                     valueOf(c.control, name("NewRow"), false).toBool(),
                     numberOf(c.control, name("Style"), 0) == 1});
  }
  int y = c.rect.top();
  // A band with NewRow starts a row. The first band always begins the first row, whatever its
  // NewRow says.
  for (size_t first = 0; first < bands.size();) {
    size_t end = first + 1;
    while (end < bands.size() && !bands[end].newRow)
      ++end;
    int height = 0;
    for (size_t i = first; i < end; ++i)
      height = std::max(height, bands[i].height + 4);
    int x = c.rect.left();
    for (size_t i = first; i < end; ++i) {
      // Each band is as wide as it was left; the last of a row reaches the bar's end, one without a width
      // shares the row.
      int width = bands[i].width > 0 ? bands[i].width : c.rect.width() / int(end - first);
      if (i + 1 == end) width = c.rect.right() + 1 - x;
      c.add(Kind::Band, QRect(x, y, width, height), bands[i].caption, false, 0, bands[i].fixed ? kFlat : 0);
      x += width;
    }
    y += height;
    first = end;
  }
}

// --- Lists ----------------------------------------------------------------------------------------------

/// A list's face: sunken in 3-D, a line with a flat border, white inside.
QRect addListFace(Context& c) {
  // A 3-D appearance is drawn sunken whatever BorderStyle says. Flat applies only to a 2-D list
  // with BorderStyle 1.
  const int style = c.number("Appearance", 1) != 0    ? BoxSunken
                    : c.number("BorderStyle", 0) == 1 ? BoxFlat
                                                      : BoxPlain;
  c.add(Kind::Box, c.rect, {}, false, style);
  c.last().fill = c.colour("BackColor", kWindow);
  return inside(c.rect, style);
}

void buildTreeView(Context& c) {
  // Nodes start 2 pixels in from the left and 1 down from the face's inner edge.
  const QRect inner = addListFace(c).adjusted(2, 1, 0, 0);
  // At design time the tree shows sample nodes in its Style: lines, plus boxes, check boxes.
  const int style = int(c.number("Style", 7));
  // Bit 2 of Style draws the expander boxes and bit 4 the lines. Style defaults to 7.
  const bool plusMinus = style & 2, lines = style & 4;
  // LineStyle 1 moves every node one indent right, so root nodes also get lines and expanders.
  const bool rootLines = c.number("LineStyle", 0) == 1;
  const bool checks = c.flag("Checkboxes", false);
  // Indentation is saved in HIMETRIC and kept at 8 pixels or more. Without it, nodes indent 19
  // pixels.
  const int indent = c.control.hasProperty(QStringLiteral("Indentation"))
                         ? std::max(8, pixelsOfHimetric(c.number("Indentation", 0)))
                         : 19;
  const int row = std::max(16, c.metrics.height() + 2);
  struct Sample {
    int level;
    bool children;
  };
  // A fixed sample tree as levels: a root with three children, the middle one with a child of its
  // own, then a second root.
  constexpr Sample kSample[] = {{0, true}, {1, false}, {1, true}, {2, false}, {1, false}, {0, false}};
  const int rootOffset = rootLines ? indent : 0;
  for (size_t i = 0; i < std::size(kSample); ++i) {
    const Sample& node = kSample[i];
    const int y = inner.top() + int(i) * row;
    // Nodes stop at the first row that would not fit whole.
    if (y + row > inner.bottom() + 1) break;
    const int mid = y + row / 2;
    const int x = inner.left() + rootOffset + node.level * indent;
    if (lines && (node.level > 0 || rootLines)) {
      const int stem = x - indent / 2;
      c.add(Kind::Line, QRect(stem, mid, indent / 2, 1), {}, false, 1);
      // The stem runs up to the parent and on down while a sibling follows.
      bool sibling = false;
      for (size_t k = i + 1; k < std::size(kSample) && kSample[k].level >= node.level; ++k)
        if (kSample[k].level == node.level) sibling = true;
      // Only the very first root's stem starts at its own middle, since nothing is above it.
      const int upTo = (node.level > 0 || i > 0) ? y : mid;
      c.add(Kind::Line, QRect(stem, upTo, 1, (sibling ? y + row : mid) - upTo), {}, false, 1);
    }
    // The 9 by 9 box is centred on the stem, 4 pixels to either side.
    if (plusMinus && node.children && (node.level > 0 || rootLines))
      c.add(Kind::Expander, QRect(x - indent / 2 - 4, mid - 4, 9, 9), {}, true);
    int textLeft = x + 2;
    if (checks) {
      c.add(Kind::Check, QRect(textLeft, mid - 6, 13, 13));
      textLeft += 16;
    }
    c.add(Kind::Text, QRect(textLeft, y, inner.right() - textLeft, row), QStringLiteral("Sample Node"), false,
          0, Qt::AlignLeft | Qt::AlignVCenter);
  }
}

void buildListView(Context& c) {
  const QRect inner = addListFace(c);
  // Only report view (View 3) with headers shown draws anything inside the face.
  if (c.number("View", 0) != 3 || c.flag("HideColumnHeaders", false)) return;
  // Report view: the column headers, then an empty one to the end.
  const int height = c.metrics.height() + 6;
  int x = inner.left();
  for (const host::PropertyBlock* column : itemBlocks(c.control, "ColumnHeaders", "ColumnHeader")) {
    const int width = pixelsOf(groupNumber(*column, "Object.Width", 1440));
    const int alignment = int(groupNumber(*column, "Alignment", 0));
    // Alignment 1 is right and 2 is centre here, unlike the status bar's panels.
    c.add(Kind::Header, QRect(x, inner.top(), width, height), groupText(*column, "Text"), false, 0,
          (alignment == 1   ? Qt::AlignRight
           : alignment == 2 ? Qt::AlignHCenter
                            : Qt::AlignLeft) |
              Qt::AlignVCenter);
    x += width;
  }
  // The remaining width gets a blank header, drawn only when the columns stop short of the right
  // edge.
  if (x <= inner.right()) c.add(Kind::Header, QRect(x, inner.top(), inner.right() + 1 - x, height));
}

void buildFlexGrid(Context& c) {
  const QRect inner = addListFace(c);
  // The face added by addListFace is repainted in BackColorBkg, the colour of the area the cells
  // leave.
  c.parts.back().fill = c.colour("BackColorBkg", static_cast<qint32>(0x00808080));
  const int rows = std::max(0, int(c.number("Rows", 2))), cols = std::max(0, int(c.number("Cols", 2)));
  const int fixedRows = int(c.number("FixedRows", 1)), fixedCols = int(c.number("FixedCols", 1));
  const int rowHeight = std::max(pixelsOf(c.number("RowHeightMin", 0)), c.metrics.height() + 3);
  // FormatString: the fixed row's captions between "|" (each after an alignment mark "<", "^" or ">"), then
  // after ";" the fixed column's from the top row on; its columns are as wide as their captions with the
  // blanks after them, which is how a column is widened there.
  const QString format = c.text("FormatString");
  // For example, "<Name  |^Age;|Row1|Row2" gives the column captions "<Name  " and "^Age" and the
  // row captions "", "Row1" and "Row2". The row list is indexed by row, so its first entry is
  // never used.
  const QStringList columnCaptions = format.section(u';', 0, 0).split(u'|');
  const QStringList rowCaptions = format.contains(u';') ? format.section(u';', 1).split(u'|') : QStringList();
  // Strips one leading alignment mark and reports it. Text without a mark aligns left.
  const auto caption = [](QString text, int& alignment) {
    alignment = Qt::AlignLeft;
    if (!text.isEmpty() && QStringLiteral("<^>").contains(text.front())) {
      alignment = text.front() == u'<'   ? Qt::AlignLeft
                  : text.front() == u'^' ? Qt::AlignHCenter
                                         : Qt::AlignRight;
      text.remove(0, 1);
    }
    return text;
  };
  std::vector<int> widths;
  for (int col = 0; col < cols; ++col) {
    int alignment = 0;
    const bool given = !format.isEmpty() && col < columnCaptions.size();
    // The caption is measured with its trailing blanks, so "<Name  " is wider than "Name". Columns
    // without a caption are 64 pixels wide.
    widths.push_back(given ? c.textWidth(caption(columnCaptions[col], alignment)) + 8 : 64);
  }
  // Rows and columns stop once they start past the face's inner edge. The last one drawn may run
  // past it.
  for (int row = 0, y = inner.top(); row < rows && y <= inner.bottom(); ++row, y += rowHeight) {
    for (int col = 0, x = inner.left(); col < cols && x <= inner.right(); x += widths[size_t(col)], ++col) {
      const bool fixed = row < fixedRows || col < fixedCols;
      int alignment = Qt::AlignLeft;
      QString text;
      // The top fixed row takes the column captions and the first fixed column the row captions,
      // each trimmed. Other cells stay blank.
      if (row == 0 && fixedRows > 0 && !format.isEmpty() && col < columnCaptions.size())
        text = caption(columnCaptions[col], alignment).trimmed();
      else if (col == 0 && fixedCols > 0 && row > 0 && row < rowCaptions.size())
        text = caption(rowCaptions[row], alignment).trimmed();
      c.add(fixed ? Kind::Header : Kind::Cell, QRect(x, y, widths[size_t(col)], rowHeight), text, fixed, 0,
            alignment | Qt::AlignVCenter);
      c.last().fill = fixed ? c.colour("BackColorFixed", kButtonFace) : c.colour("BackColor", kWindow);
      // Only non-fixed cells carry the grid colour as their ink.
      if (!fixed) c.last().ink = c.colour("GridColor", static_cast<qint32>(0x00C0C0C0));
    }
  }
}

void buildRichTextBox(Context& c) {
  // BorderStyle defaults to 1 here, so a rich text box without that property has a border.
  const int style = c.number("BorderStyle", 1) == 0  ? BoxPlain
                    : c.number("Appearance", 1) != 0 ? BoxSunken
                                                     : BoxFlat;
  c.add(Kind::Box, c.rect, {}, false, style);
  c.last().fill = c.colour("BackColor", kWindow);
  const QString rtf = c.text("TextRTF");
  // TextRTF is used only when it starts with "{\rtf"; otherwise the Text property is shown.
  QString text = rtf.startsWith(QLatin1StringView("{\\rtf")) ? plainTextOfRtf(rtf) : c.text("Text");
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const bool multiLine = c.flag("MultiLine", true);
  // A single-line box shows only the text up to the first line break. Word wrap applies only to
  // multi-line boxes.
  c.add(Kind::Text, inside(c.rect, style).adjusted(2, 1, -2, -1),
        multiLine ? text : text.section(u'\n', 0, 0), false, 0,
        Qt::AlignLeft | Qt::AlignTop | (multiLine ? Qt::TextWordWrap : 0));
}

// --- Dates --------------------------------------------------------------------------------------------

void buildMonthView(Context& c) {
  // Here BorderStyle 1 is drawn flat before Appearance is looked at.
  c.add(Kind::Box, c.rect, {}, false,
        c.number("BorderStyle", 0) == 1  ? BoxFlat
        : c.number("Appearance", 1) != 0 ? BoxSunken
                                         : BoxPlain);
  c.last().fill = c.colour("MonthBackColor", kWindow);
  const QRect inner = inside(c.rect, c.last().style);
  // Without a saved CurrentDate, the fallback is today's day count from the OLE base date, so the
  // calendar shows today.
  const QDate date =
      oleDate(c.number("CurrentDate", QDate(1899, 12, 30).daysTo(QDate::currentDate()))).date();
  // Month and day names are always US English, whatever the system's locale.
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  // The title: the month between its arrow buttons.
  const int titleHeight = c.metrics.height() * 2;
  const QRect title(inner.left(), inner.top(), inner.width(), titleHeight);
  c.add(Kind::Box, title);
  c.last().fill = c.colour("TitleBackColor", static_cast<qint32>(0x80000002));
  // The arrow buttons are square, at most 20 pixels and 6 less than the title's height.
  const int button = std::min(titleHeight - 6, 20);
  c.add(Kind::Button, QRect(title.left() + 4, title.center().y() - button / 2, button, button), {}, false,
        ArrowLeft);
  c.add(Kind::Button, QRect(title.right() - 3 - button, title.center().y() - button / 2, button, button), {},
        false, ArrowRight);
  c.add(Kind::Text, title, english.toString(date, QStringLiteral("MMMM yyyy")), false, 0,
        Qt::AlignCenter | kTextBold);
  c.last().ink = c.colour("TitleForeColor", static_cast<qint32>(0x80000009));
  // The days of the week from StartOfWeek (1 Sunday ... 7 Saturday; 0 the system's, here Sunday).
  const int start = std::clamp(lowByte(c.number("StartOfWeek", 1)), 1, 7);
  // For example, 1 (Sunday) becomes 7, 2 (Monday) becomes 1 and 3 becomes 2.
  const int firstDay = start == 1 ? 7 : start - 1;  // as Qt counts: 1 Monday ... 7 Sunday
  const bool weeks = c.flag("ShowWeekNumbers", false);
  const int columns = weeks ? 8 : 7;
  const int cellWidth = inner.width() / columns;
  // The 7 or 8 columns are centred in the face. With week numbers, the day columns start one cell
  // further right and the numbers go in the cell to their left.
  const int left = inner.left() + (inner.width() - cellWidth * columns) / 2 + (weeks ? cellWidth : 0);
  const int rowHeight = c.metrics.height() + 1;
  int y = title.bottom() + 3;
  for (int i = 0; i < 7; ++i)
    c.add(Kind::Text, QRect(left + i * cellWidth, y, cellWidth, rowHeight),
          english.dayName((firstDay - 1 + i) % 7 + 1, QLocale::NarrowFormat), false, 0, Qt::AlignCenter);
  y += rowHeight;
  c.add(Kind::Line, QRect(left + 2, y, cellWidth * 7 - 4, 1));
  y += 2;
  // Six weeks from the one the month starts in; days of the months around it grey.
  const QDate first(date.year(), date.month(), 1);
  // Steps back to the week's first day. For example, a month starting on a Wednesday (3) with
  // weeks from Sunday (7) goes back (3 - 7 + 7) % 7 = 3 days.
  QDate day = first.addDays(-((first.dayOfWeek() - firstDay + 7) % 7));
  for (int week = 0; week < 6; ++week, y += rowHeight) {
    if (weeks)
      c.add(Kind::Text, QRect(left - cellWidth, y, cellWidth, rowHeight), QString::number(day.weekNumber()),
            false, 0, Qt::AlignCenter);
    for (int i = 0; i < 7; ++i, day = day.addDays(1))
      c.add(Kind::Day, QRect(left + i * cellWidth, y, cellWidth, rowHeight), QString::number(day.day()),
            day == date, 0, (day.month() == date.month() ? 0 : kTextGrey) | Qt::AlignCenter);
  }
  // The footer always shows the system's date today, not CurrentDate.
  if (c.flag("ShowToday", true))
    c.add(Kind::Text, QRect(left, y + 2, cellWidth * 7, rowHeight),
          QStringLiteral("Today: ") + english.toString(QDate::currentDate(), QStringLiteral("M/d/yyyy")),
          false, 0, Qt::AlignLeft | Qt::AlignVCenter | kTextBold);
}

void buildDatePicker(Context& c) {
  addFace(c, true, c.colour("CalendarBackColor", kWindow));
  c.last().fill = vbColor(kWindow);
  QRect field = inside(c.rect, c.last().style);
  const QDateTime when = oleDate(c.number("CurrentDate", QDate(1899, 12, 30).daysTo(QDate::currentDate())));
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  QString text;
  // Format 0 is the long date, 2 the time and 3 the custom format. 1, the default, and any other
  // value show the short date.
  switch (lowByte(c.number("Format", 1))) {
    case 0:
      text = english.toString(when.date(), QStringLiteral("dddd, MMMM dd, yyyy"));
      break;
    case 2:
      text = english.toString(when.time(), QStringLiteral("h:mm:ss AP"));
      break;
    case 3: {
      // Windows' picture of a date: "tt" is Qt's "AP"; a custom format without a picture shows nothing.
      QString format = c.text("CustomFormat");
      // Only "tt" is rewritten. Every other letter of CustomFormat is passed to QLocale as it
      // stands.
      format.replace(QStringLiteral("tt"), QStringLiteral("AP"));
      text = english.toString(when, format);
      break;
    }
    default:
      text = english.toString(when.date(), QStringLiteral("M/d/yyyy"));
      break;
  }
  // A check box takes 18 pixels from the field's left and is drawn checked.
  if (c.flag("CheckBox", false)) {
    c.add(Kind::Check, QRect(field.left() + 2, field.center().y() - 6, 13, 13), {}, true);
    field.setLeft(field.left() + 18);
  }
  // UpDown draws two half-height buttons in the arrow's place. Otherwise one drop-down button
  // fills the field's height.
  if (c.flag("UpDown", false)) {
    const int half = field.height() / 2;
    c.add(Kind::Button, QRect(field.right() - kArrowWidth + 1, field.top(), kArrowWidth, half), {}, false,
          ArrowUp);
    c.add(Kind::Button,
          QRect(field.right() - kArrowWidth + 1, field.top() + half, kArrowWidth, field.height() - half), {},
          false, ArrowDown);
  } else {
    c.add(Kind::Button, QRect(field.right() - kArrowWidth + 1, field.top(), kArrowWidth, field.height()), {},
          false, ArrowDown);
  }
  // The text is kept clear of the arrow buttons.
  c.add(Kind::Text, field.adjusted(2, 0, -kArrowWidth - 2, 0), text, false, 0,
        Qt::AlignLeft | Qt::AlignVCenter);
}

// --- The rest -----------------------------------------------------------------------------------------

void buildAnimation(Context& c) {
  // Nothing plays at design time: the box it will play in, with its picture.
  c.add(Kind::Box, c.rect, {}, false, BoxFlat);
  // Only BackStyle 1 fills the box. Otherwise the box has no fill.
  if (c.number("BackStyle", 0) == 1) c.last().fill = c.colour("BackColor", kButtonFace);
  // The icon is at most 28 pixels square, fits inside the control, and is centred.
  const int side = std::min({28, c.rect.width(), c.rect.height()});
  c.add(Kind::Icon, QRect(c.rect.center() - QPoint(side / 2, side / 2), QSize(side, side)),
        QStringLiteral("Animation"));
}

void buildIcon(Context& c) {
  // The icon's text is what bareClass returns for the live node's class name.
  c.add(Kind::Icon, c.rect, bareClass(c.control.liveNode().className()));
}

void buildData(Context& c) {
  // Two arrow buttons at each end, the caption between them.
  const int width = std::clamp(c.rect.height() * 3 / 5, 10, 16);
  const QRect r = c.rect;
  addFace(c, true, c.colour("BackColor", kWindow));
  // The face shrinks to the space between the two buttons at each end.
  c.last().rect = r.adjusted(2 * width, 0, -2 * width, 0);
  const Arrow arrows[] = {ArrowFirst, ArrowLeft, ArrowRight, ArrowLast};
  for (int i = 0; i < 4; ++i) {
    // Buttons 0 and 1 sit from the left edge. Buttons 2 and 3 end at the right edge, 2 and then 1
    // button widths in.
    const int x = i < 2 ? r.left() + i * width : r.right() + 1 - (4 - i) * width;
    c.add(Kind::Button, QRect(x, r.top(), width, r.height()), {}, false, arrows[i]);
  }
  // The caption sits inside the middle face's border, read from the face's style through
  // parts.front().
  c.add(Kind::Text,
        inside(r.adjusted(2 * width, 0, -2 * width, 0), c.parts.front().style).adjusted(3, 0, -2, 0),
        c.text("Caption"), false, 0, Qt::AlignLeft | Qt::AlignVCenter);
}

void buildOle(Context& c) {
  // BorderStyle defaults to 1, so the object box has a border unless it is saved as 0.
  addFace(c, c.number("BorderStyle", 1) != 0, c.colour("BackColor", kWindow));
  // BackStyle 0 leaves the face with an empty QColor as its fill.
  if (c.number("BackStyle", 1) == 0) c.last().fill = QColor();
  // Its object's picture is the server's to draw; the class shows what it will hold.
  if (const QString objectClass = c.text("Class"); !objectClass.isEmpty())
    c.add(Kind::Text, c.rect, objectClass, false, 0, Qt::AlignCenter | kTextGrey);
}

// invisibleAtRunTime marks controls drawn only as an icon at design time.
struct Builder {
  const char* bareClass;
  void (*build)(Context&);
  bool invisibleAtRunTime = false;
};

// The libraries a common control is written with: its version 6 and version 5 type libraries.
constexpr const char* kLibraries[] = {
    "MSComctlLib", "ComctlLib", "MSComCtl2",     "ComCtl2",
    "ComCtl3",     "TabDlg",    "MSFlexGridLib", "MSHierarchicalFlexGridLib",
    "RichTextLib", "MSComDlg",  "MSWinsockLib",  "InetCtlsObjects",
    "MSCommLib",   "MSMAPI",    "SysInfoLib",    "MSAdodcLib"};

// Bare class names are looked up case-insensitively, and the first match wins. Both flex grids
// share one builder.
constexpr Builder kBuilders[] = {
    {"SSTab", buildSSTab},
    {"TabStrip", buildTabStrip},
    {"Toolbar", buildToolbar},
    {"StatusBar", buildStatusBar},
    {"ProgressBar", buildProgressBar},
    {"Slider", buildSlider},
    {"UpDown", buildUpDown},
    {"TreeView", buildTreeView},
    {"ListView", buildListView},
    {"MSFlexGrid", buildFlexGrid},
    {"MSHFlexGrid", buildFlexGrid},
    {"RichTextBox", buildRichTextBox},
    {"MonthView", buildMonthView},
    {"DTPicker", buildDatePicker},
    {"Animation", buildAnimation},
    {"CoolBar", buildCoolBar},
    {"Adodc", buildData},  // the ADO data control looks as the Data control does
    {"ImageList", buildIcon, true},
    {"CommonDialog", buildIcon, true},
    {"Winsock", buildIcon, true},
    {"Inet", buildIcon, true},
    {"MSComm", buildIcon, true},
    {"MAPISession", buildIcon, true},
    {"MAPIMessages", buildIcon, true},
    {"SysInfo", buildIcon, true},
};

// Takes a "Library.Class" name. The library must be listed in kLibraries, but it is not tied to
// the class, so "ComctlLib.TreeView" and "MSComctlLib.TreeView" find the same builder.
const Builder* builderOf(const QString& className) {
  const qsizetype dot = className.indexOf(u'.');
  if (dot < 0) return nullptr;
  const QStringView library = QStringView(className).first(dot);
  const QStringView bare = QStringView(className).sliced(dot + 1);
  if (std::none_of(std::begin(kLibraries), std::end(kLibraries), [&](const char* known) {
        return library.compare(QLatin1StringView(known), Qt::CaseInsensitive) == 0;
      }))
    return nullptr;
  for (const Builder& builder : kBuilders)
    if (bare.compare(QLatin1StringView(builder.bareClass), Qt::CaseInsensitive) == 0) return &builder;
  return nullptr;
}

// Matches the bare name or "VB." plus it, in any case. For example, "Timer", "VB.Timer" and
// "vb.timer" all match.
bool isIntrinsic(const QString& className, const char* bare) {
  return className.compare(QLatin1StringView(bare), Qt::CaseInsensitive) == 0 ||
         (className.startsWith(QLatin1StringView("VB."), Qt::CaseInsensitive) &&
          QStringView(className).sliced(3).compare(QLatin1StringView(bare), Qt::CaseInsensitive) == 0);
}

}  // namespace

bool isCommonControl(const QString& className) {
  return builderOf(className) != nullptr;
}

bool isInvisibleAtRunTime(const QString& className) {
  // A Timer is intrinsic, so it is checked apart from the common-control table.
  if (isIntrinsic(className, "Timer")) return true;
  const Builder* builder = builderOf(className);
  return builder && builder->invisibleAtRunTime;
}

std::vector<ControlPart> controlParts(const FormGeometry& geometry, host::ControlImpl& control,
                                      const QRect& rect, const QFont& font) {
  // A control without a node yields no parts.
  if (!control.node()) return {};
  const QString className = control.node()->className();
  void (*build)(Context&) = nullptr;
  // Data and OLE are intrinsic controls, checked before the table. Any class none of these match
  // yields an empty list.
  if (isIntrinsic(className, "Data"))
    build = buildData;
  else if (isIntrinsic(className, "OLE"))
    build = buildOle;
  else if (const Builder* builder = builderOf(className))
    build = builder->build;
  if (!build) return {};
  // Each call measures text with the font it is given.
  Context context{geometry, control, rect, QFontMetrics(font), {}};
  build(context);
  return std::move(context.parts);
}

// Returns one entry per ListImage block, in file order. An entry is empty when the block has no
// Picture, its reference does not parse, or the form's binary has nothing at that offset. This
// keeps positions aligned with the blocks, as imageOf's key lookup needs.
std::vector<QByteArray> imageListPictures(host::FormImpl& form, const QString& name) {
  std::vector<QByteArray> pictures;
  auto list = form.findControl(name);
  if (!list || !list->node()) return pictures;
  for (const host::PropertyBlock* image : itemBlocks(*list, "Images", "ListImage")) {
    const std::optional<QString> value = image->property(u"Picture");
    const auto reference = value ? host::parseFrxReference(*value) : std::nullopt;
    pictures.push_back(reference ? form.binary().picture(reference->offset).value_or(QByteArray())
                                 : QByteArray());
  }
  return pictures;
}

QString plainTextOfRtf(const QString& rtf) {
  QString text;
  // Per group: whether its text is shown (a font table, colour table, style sheet or "\*" destination's
  // is not).
  std::vector<bool> shown{true};
  int skipCharacters = 0;  // the characters a "\uN" leaves out after it
  for (qsizetype i = 0; i < rtf.size(); ++i) {
    const QChar ch = rtf[i];
    if (ch == u'{') {
      shown.push_back(shown.back());
    } else if (ch == u'}') {
      // The bottom entry is never popped, so a stray "}" cannot empty the stack.
      if (shown.size() > 1) shown.pop_back();
    } else if (ch == u'\\' && i + 1 < rtf.size()) {
      const QChar next = rtf[i + 1];
      // An escaped backslash or brace is literal text.
      if (next == u'\\' || next == u'{' || next == u'}') {
        if (shown.back()) text += next;
        ++i;
      } else if (next == u'*') {
        shown.back() = false;
        ++i;
      } else if (next == u'\'' && i + 3 < rtf.size()) {
        // A byte of the ANSI code page in hexadecimal.
        bool ok = false;
        const int byte = rtf.mid(i + 2, 2).toInt(&ok, 16);
        if (ok && shown.back() && skipCharacters == 0) text += QString::fromLatin1(QByteArray(1, char(byte)));
        if (skipCharacters > 0) --skipCharacters;
        i += 3;
      } else if (next.isLetter()) {
        qsizetype end = i + 1;
        while (end < rtf.size() && rtf[end].isLetter())
          ++end;
        const QString word = rtf.mid(i + 1, end - i - 1);
        qsizetype digits = end;
        if (digits < rtf.size() && rtf[digits] == u'-') ++digits;
        while (digits < rtf.size() && rtf[digits].isDigit())
          ++digits;
        const int parameter = rtf.mid(end, digits - end).toInt();
        // A single space after the word belongs to it and is consumed. For example, in "\par
        // Hello" the loop resumes at "H".
        i = digits < rtf.size() && rtf[digits] == u' ' ? digits : digits - 1;
        static const QStringList kHidden = {QStringLiteral("fonttbl"), QStringLiteral("colortbl"),
                                            QStringLiteral("stylesheet"), QStringLiteral("info"),
                                            QStringLiteral("pict")};
        // These words hide the rest of their group, so a font table's names never reach the text.
        if (kHidden.contains(word)) shown.back() = false;
        // Words inside a hidden group add nothing.
        if (!shown.back()) continue;
        if (word == u"par" || word == u"line") text += u'\n';
        if (word == u"tab") text += u'\t';
        if (word == u"u") {
          text += QChar(char16_t(parameter < 0 ? parameter + 65536 : parameter));
          skipCharacters = 1;
        }
      }
    } else if (ch != u'\r' && ch != u'\n' && shown.back()) {
      if (skipCharacters > 0)
        --skipCharacters;
      else
        text += ch;
    }
  }
  // The last paragraph mark ends the text rather than starting an empty line.
  while (text.endsWith(u'\n'))
    text.chop(1);
  return text;
}

}  // namespace desktop
