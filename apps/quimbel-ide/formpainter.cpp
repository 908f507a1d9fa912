// SPDX-License-Identifier: MIT
#include "formpainter.h"

#include "icons.h"
#include "vbfonts.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

#include <algorithm>

namespace desktop {
namespace {

// The classic 3D greys every bevel here is drawn with; kFace also fills the inner ring of sunken
// borders and the checkered scroll track.
const QColor kFace(0xd4, 0xd0, 0xc8);
const QColor kShadow(0x80, 0x80, 0x80);
const QColor kDarkShadow(0x40, 0x40, 0x40);
const QColor kHighlight(Qt::white);
// A VB system colour value in the &H800000nn& form, not an RGB one; vbColor turns it into the face
// colour a control falls back to when it gives no BackColor.
constexpr qint32 kButtonFace = static_cast<qint32>(0x8000000F);
// Scroll bars and combo drop buttons are 16 pixels thick; check and option indicators are 13
// pixels square.
constexpr int kScrollBarWidth = 16;
constexpr int kIndicator = 13;

// The glyph paintCaptionButton draws; its default branch draws Close for any value other than
// Minimize and Maximize.
enum CaptionGlyph { Minimize, Maximize, Close };

// Picture data that QImage cannot read as it stands may be a BMP's info header and pixels without
// the 14-byte file header; this puts that header in front. Data shorter than the 40-byte info
// header, or whose first little-endian word is not 40, gives a null image.
QImage withFileHeader(const QByteArray& bytes) {
  // A device-independent bitmap without its file header: the header is put in front.
  if (bytes.size() < 40 || static_cast<unsigned char>(bytes[0]) != 40 || bytes[1] || bytes[2] || bytes[3])
    return {};
  QByteArray file("BM");
  // Appends a value as four little-endian bytes, the byte order BMP headers use.
  const auto le32 = [&](quint32 value) {
    for (int i = 0; i < 4; ++i)
      file.append(static_cast<char>(value >> (8 * i)));
  };
  // The info header's bit count (offset 14) and the low 16 bits of its used-colour count (offset
  // 32); with no count given, an image of 8 bits or fewer has the full palette of 2^bits entries.
  const quint32 bitCount = static_cast<unsigned char>(bytes[14]);
  quint32 colours = static_cast<unsigned char>(bytes[32]) | static_cast<unsigned char>(bytes[33]) << 8;
  if (colours == 0 && bitCount <= 8) colours = 1u << bitCount;
  // File size, two reserved words, then where the pixels start: after both headers and the palette
  // of 4-byte entries. For an 8-bit image with no colour count that is 14 + 40 + 4 × 256 = 1078.
  le32(static_cast<quint32>(14 + bytes.size()));
  le32(0);
  le32(14 + 40 + 4 * colours);
  return QImage::fromData(file + bytes, "BMP");
}

// Removes each '&'; after a removal the loop steps past the character that took its place, so "&&"
// leaves one ("a&&b" gives "a&b") and "&File" gives "File". Used to measure text that is drawn
// with Qt::TextShowMnemonic.
QString withoutMnemonics(QString text) {
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i] == u'&') text.remove(i, 1);  // "&&" keeps one
  return text;
}

}  // namespace

// Decodes picture bytes once per distinct byte array: first as any format QImage knows, then as a
// headerless bitmap. A null result is cached too, so bytes that cannot be decoded are not tried
// again on every paint.
const QImage& PictureCache::image(const QByteArray& bytes) {
  auto found = m_images.find(bytes);
  if (found == m_images.end()) {
    QImage image = QImage::fromData(bytes);
    if (image.isNull()) image = withFileHeader(bytes);
    found = m_images.insert(bytes, image);
  }
  return *found;
}

// ---------------------------------------------------------------------------------------------------
// Primitives

void FormPainter::paintRaised(const QRect& r, const QColor& face, bool thick) {
  // Fills with the face, then highlight on the top and left edges and shadow on the bottom and
  // right; the top and left lines stop a pixel short so the shadow owns those corners.
  m_painter.fillRect(r, face);
  m_painter.setPen(kHighlight);
  m_painter.drawLine(r.topLeft(), r.topRight() - QPoint(1, 0));
  m_painter.drawLine(r.topLeft(), r.bottomLeft() - QPoint(0, 1));
  m_painter.setPen(thick ? kDarkShadow : kShadow);
  m_painter.drawLine(r.bottomLeft(), r.bottomRight());
  m_painter.drawLine(r.topRight(), r.bottomRight());
  // A thick bevel has a dark outer shadow and adds a lighter shadow ring one pixel inside, giving
  // the two-pixel raised edge of buttons and windows.
  if (!thick) return;
  m_painter.setPen(kShadow);
  m_painter.drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1));
  m_painter.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() + QPoint(-1, -1));
}

// BorderStyle 0 means no edge; otherwise Appearance 0 gives the flat black line and any other
// value the 3D sunken edge. defaultBorderStyle counts when the control has no BorderStyle: labels,
// images and user controls pass 0, text boxes and picture boxes 1.
FormPainter::Edge FormPainter::edgeOf(host::ControlImpl& control, int defaultBorderStyle) {
  if (numberOf(control, QStringLiteral("BorderStyle"), defaultBorderStyle) == 0) return Edge::None;
  return numberOf(control, QStringLiteral("Appearance"), 1) == 0 ? Edge::Flat : Edge::Sunken;
}

// Fills the whole rectangle and draws the edge over it, returning the area left inside: the same
// rectangle for None, one pixel in for Flat, two for Sunken (a 100×20 box leaves 96×16).
QRect FormPainter::paintBorder(const QRect& r, Edge edge, const QColor& fill) {
  m_painter.fillRect(r, fill);
  switch (edge) {
    case Edge::None:
      return r;
    case Edge::Flat:
      m_painter.setPen(Qt::black);
      m_painter.setBrush(Qt::NoBrush);
      // A one-pixel pen draws a rectangle one pixel larger than given, so it is shrunk by one to
      // stay inside r.
      m_painter.drawRect(r.adjusted(0, 0, -1, -1));
      return r.adjusted(1, 1, -1, -1);
    case Edge::Sunken:
      m_painter.setPen(kShadow);
      m_painter.drawLine(r.topLeft(), r.topRight());
      m_painter.drawLine(r.topLeft(), r.bottomLeft());
      m_painter.setPen(kHighlight);
      m_painter.drawLine(r.bottomLeft(), r.bottomRight());
      m_painter.drawLine(r.topRight(), r.bottomRight());
      m_painter.setPen(kDarkShadow);
      m_painter.drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1));
      m_painter.drawLine(r.topLeft() + QPoint(1, 1), r.bottomLeft() + QPoint(1, -1));
      m_painter.setPen(kFace);
      m_painter.drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1));
      m_painter.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() + QPoint(-1, -1));
      return r.adjusted(2, 2, -2, -2);
  }
  return r;
}

// The text is laid out in `area` with Qt's flags; the painter's pen and transform are saved and
// restored, so callers keep their own state.
void FormPainter::paintText(const QRect& area, int flags, const QString& text, const QColor& color,
                            bool enabled) {
  // A stand-in wider than the font the form was designed with is narrowed to the room the text had.
  const qreal scale = fitText(m_painter, area, flags, text, m_compatibleMetrics);
  // When fitText gives a scale below 1, the painter is narrowed horizontally about the area's left
  // edge and the room widened by 1/scale, so the text lays out as if unscaled: at 0.9 an area 90
  // pixels wide becomes a room of 100 drawn 90 wide. Vertical placement is untouched.
  QRect room = area;
  m_painter.save();
  if (scale < 1.0) {
    m_painter.translate(area.left(), 0);
    m_painter.scale(scale, 1.0);
    room = QRect(0, area.top(), static_cast<int>(area.width() / scale), area.height());
  }
  // Disabled text is drawn twice: a white copy one pixel down and right, then the grey text over
  // it.
  if (!enabled) {
    // Disabled text is etched: white, and grey above it.
    m_painter.setPen(kHighlight);
    m_painter.drawText(room.translated(1, 1), flags, text);
    m_painter.setPen(kShadow);
  } else {
    m_painter.setPen(color);
  }
  m_painter.drawText(room, flags, text);
  m_painter.restore();
}

// Only byte-array values are pictures; anything else, or bytes that do not decode, draws nothing.
// Drawing is clipped to the area: stretched to fill it, centred in it, or at its top-left corner
// at natural size.
void FormPainter::paintPicture(const QVariant& value, const QRect& area, bool stretch, bool centered) {
  if (value.typeId() != QMetaType::QByteArray) return;
  const QImage& image = m_pictures.image(value.toByteArray());
  if (image.isNull()) return;
  m_painter.save();
  m_painter.setClipRect(area, Qt::IntersectClip);
  if (stretch) {
    m_painter.drawImage(area, image);
  } else if (centered) {
    m_painter.drawImage(area.center() - QPoint(image.width() / 2, image.height() / 2), image);
  } else {
    m_painter.drawImage(area.topLeft(), image);
  }
  m_painter.restore();
}

// Takes the painter as a parameter so any painter can use it. Buttons are square, as thick as the
// bar but at most half its length; the thumb sits right after the first button and is drawn only
// when the bar is at least three buttons long. A vertical bar 16×100 gets 16-pixel buttons and a
// thumb; one 16×40 gets no thumb.
void FormPainter::paintScrollBar(QPainter& painter, const QRect& r, Qt::Orientation orientation) {
  const bool horizontal = orientation == Qt::Horizontal;
  // The track is the classic checkered grey.
  painter.fillRect(r, QBrush(kHighlight));
  painter.fillRect(r, QBrush(kFace, Qt::Dense4Pattern));
  const int button = horizontal ? std::min(r.height(), r.width() / 2) : std::min(r.width(), r.height() / 2);
  const QRect first =
      horizontal ? QRect(r.left(), r.top(), button, r.height()) : QRect(r.left(), r.top(), r.width(), button);
  const QRect last = horizontal ? QRect(r.right() - button + 1, r.top(), button, r.height())
                                : QRect(r.left(), r.bottom() - button + 1, r.width(), button);
  const QRect thumb = horizontal ? QRect(first.right() + 1, r.top(), button, r.height())
                                 : QRect(r.left(), first.bottom() + 1, r.width(), button);
  // A two-ring raised bevel: face and dark shadow outside, highlight and shadow one pixel in.
  const auto raised = [&](const QRect& b) {
    painter.fillRect(b, kFace);
    painter.setPen(kFace);
    painter.drawLine(b.topLeft(), b.topRight());
    painter.drawLine(b.topLeft(), b.bottomLeft());
    painter.setPen(kDarkShadow);
    painter.drawLine(b.bottomLeft(), b.bottomRight());
    painter.drawLine(b.topRight(), b.bottomRight());
    painter.setPen(kHighlight);
    painter.drawLine(b.topLeft() + QPoint(1, 1), b.topRight() + QPoint(-1, 1));
    painter.drawLine(b.topLeft() + QPoint(1, 1), b.bottomLeft() + QPoint(1, -1));
    painter.setPen(kShadow);
    painter.drawLine(b.bottomLeft() + QPoint(1, -1), b.bottomRight() + QPoint(-1, -1));
    painter.drawLine(b.topRight() + QPoint(-1, 1), b.bottomRight() + QPoint(-1, -1));
  };
  const auto arrow = [&](const QRect& b, int direction) {
    raised(b);
    paintArrow(painter, b, direction);
  };
  arrow(first, horizontal ? ArrowLeft : ArrowUp);
  arrow(last, horizontal ? ArrowRight : ArrowDown);
  if ((horizontal ? r.width() : r.height()) >= 3 * button) raised(thumb);
}

// The triangle's size is a quarter of the button's smaller side, at least 2: a 16×16 button gives
// 4. Directions other than none, left, right, first, last and up fall to the downward branch.
void FormPainter::paintArrow(QPainter& painter, const QRect& b, int arrow, bool enabled) {
  if (arrow == ArrowNone) return;
  QPoint c = b.center();
  const int size = std::max(2, std::min(b.width(), b.height()) / 4);
  // The first and last arrows point at a bar: the triangle moves aside for it.
  const int bar = arrow == ArrowFirst ? -1 : arrow == ArrowLast ? 1 : 0;
  c.rx() -= bar;
  QPolygon triangle;
  switch (arrow) {
    case ArrowLeft:
    case ArrowFirst:
      triangle << c + QPoint(-size / 2 - 1, 0) << c + QPoint(size / 2, -size) << c + QPoint(size / 2, size);
      break;
    case ArrowRight:
    case ArrowLast:
      triangle << c + QPoint(size / 2 + 1, 0) << c + QPoint(-size / 2, -size) << c + QPoint(-size / 2, size);
      break;
    case ArrowUp:
      triangle << c + QPoint(0, -size / 2 - 1) << c + QPoint(-size, size / 2) << c + QPoint(size, size / 2);
      break;
    default:
      triangle << c + QPoint(0, size / 2 + 1) << c + QPoint(-size, -size / 2) << c + QPoint(size, -size / 2);
      break;
  }
  const QColor ink = enabled ? QColor(Qt::black) : kShadow;
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  painter.drawPolygon(triangle);
  painter.setBrush(Qt::NoBrush);
  // The bar spans the triangle's full height, 2 × size + 1 pixels, one pixel clear of its tip.
  if (bar != 0) {
    const int x = bar < 0 ? c.x() - size / 2 - 2 : c.x() + size / 2 + 2;
    painter.fillRect(QRect(x, c.y() - size, 1, 2 * size + 1), ink);
  }
}

// A raised button with its glyph in an area inset 4 left, 3 top, 5 right and 4 bottom; a disabled
// glyph is grey.
void FormPainter::paintCaptionButton(const QRect& b, int glyph, bool enabled) {
  paintRaised(b, kFace);
  const QColor ink = enabled ? Qt::black : kShadow;
  m_painter.setPen(QPen(ink, 1));
  const QRect g = b.adjusted(4, 3, -5, -4);
  switch (glyph) {
    case Minimize:
      // Minimize: a two-pixel bar along the glyph area's bottom, at most six pixels wide.
      m_painter.fillRect(QRect(g.left(), g.bottom() - 1, std::min(6, g.width()), 2), ink);
      break;
    case Maximize:
      // Maximize: a window outline whose top line is doubled, standing for its title bar.
      m_painter.drawRect(g);
      m_painter.drawLine(g.topLeft() + QPoint(0, 1), g.topRight() + QPoint(0, 1));
      break;
    default: {
      const QRect x = g.adjusted(1, 0, 0, 0);
      m_painter.setPen(QPen(ink, 1));
      // Close: both diagonals drawn twice, one pixel apart, for a two-pixel stroke.
      for (int dx = 0; dx < 2; ++dx) {
        m_painter.drawLine(x.topLeft() + QPoint(dx, 0), x.bottomRight() + QPoint(dx - 1, 0));
        m_painter.drawLine(x.topRight() + QPoint(dx - 1, 0), x.bottomLeft() + QPoint(dx, 0));
      }
      break;
    }
  }
}

// value is the VB check value: 0 empty, 2 a grey face with a grey mark, any other a black mark on
// white. The mark is three stacked one-pixel V strokes starting one pixel right and two down of
// the border's inside.
void FormPainter::paintCheckIndicator(const QRect& box, int value, bool flat) {
  const QRect inner =
      paintBorder(box, flat ? Edge::Flat : Edge::Sunken, value == 2 ? kFace : QColor(Qt::white));
  if (value == 0) return;
  m_painter.setPen(QPen(value == 2 ? kShadow : QColor(Qt::black), 1));
  const QPoint o = inner.topLeft() + QPoint(1, 2);
  for (int i = 0; i < 3; ++i) {
    m_painter.drawLine(o + QPoint(0, 2 + i), o + QPoint(2, 4 + i));
    m_painter.drawLine(o + QPoint(2, 4 + i), o + QPoint(6, i));
  }
}

// Drawn antialiased; the circle is inset half a pixel so its one-pixel outline falls on pixel
// centres. The 3D look adds a dark arc from 45° through a further 180° (Qt counts sixteenths of a
// degree) over the upper left; on adds a dot of radius 2 at the centre.
void FormPainter::paintOptionIndicator(const QRect& box, bool on, bool flat) {
  m_painter.save();
  m_painter.setRenderHint(QPainter::Antialiasing, true);
  const QRectF circle = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
  m_painter.setBrush(Qt::white);
  if (flat) {
    m_painter.setPen(Qt::black);
    m_painter.drawEllipse(circle);
  } else {
    m_painter.setPen(QPen(kShadow, 1));
    m_painter.drawEllipse(circle);
    m_painter.setPen(QPen(kDarkShadow, 1));
    m_painter.drawArc(circle.adjusted(1, 1, -1, -1), 45 * 16, 180 * 16);
  }
  if (on) {
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(Qt::black);
    m_painter.drawEllipse(QRectF(box).center(), 2.0, 2.0);
  }
  m_painter.restore();
}

// A vertical scroll bar appears only when the items overflow: 5 items of 13 pixels need 65, more
// than a 60-pixel list, so the bar takes the right 16 pixels. Items are drawn from the top, one
// per font line, and drawing stops at the first that would start below the area.
void FormPainter::paintList(const QRect& inner, host::ControlImpl& c, const QStringList& items,
                            bool checkBoxes) {
  const int lineHeight = m_painter.fontMetrics().height();
  QRect area = inner;
  if (static_cast<qsizetype>(items.size()) * lineHeight > inner.height()) {
    paintScrollBar(m_painter,
                   QRect(inner.right() - kScrollBarWidth + 1, inner.top(), kScrollBarWidth, inner.height()),
                   Qt::Vertical);
    area.setRight(inner.right() - kScrollBarWidth);
  }
  m_painter.save();
  m_painter.setClipRect(area, Qt::IntersectClip);
  const QColor fore = colorOf(c, QStringLiteral("ForeColor"), Qt::black);
  int y = area.top();
  for (const QString& item : items) {
    if (y > area.bottom()) break;
    int x = area.left() + 2;
    if (checkBoxes) {
      // List check boxes are always flat and empty, centred on their line.
      paintCheckIndicator(QRect(x, y + (lineHeight - kIndicator) / 2, kIndicator, kIndicator), 0, true);
      x += kIndicator + 3;
    }
    paintText(QRect(x, y, area.right() - x, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, item, fore, true);
    y += lineHeight;
  }
  m_painter.restore();
}

// ---------------------------------------------------------------------------------------------------
// The window

void FormPainter::paintWindow(int grid) {
  // Draws the frame, title bar, menu bar and client area at the places FormGeometry gives, then
  // the grid when grid is a positive pixel step.
  host::ControlImpl& form = m_geometry.root();
  const FormFrame frame = m_geometry.frame();
  const QRect window = m_geometry.windowRect();
  const QColor face = vbColor(kButtonFace);
  if (frame.border > 0) {
    paintRaised(window, face);
    // A sizable frame adds a face-coloured ring two pixels in, widening the border as a sizing
    // frame has it.
    if (frame.sizable) {
      m_painter.setPen(kFace);
      m_painter.drawRect(window.adjusted(2, 2, -3, -3));
    }
  }

  if (frame.titleHeight > 0) {
    // The bottom row of titleRect is left out of the gradient and keeps the frame's colour.
    const QRect title = m_geometry.titleRect().adjusted(0, 0, 0, -1);
    QLinearGradient gradient(title.topLeft(), title.topRight());
    gradient.setColorAt(0, QColor(0x0a, 0x24, 0x6a));
    gradient.setColorAt(1, QColor(0xa6, 0xca, 0xf0));
    m_painter.fillRect(title, gradient);
    int textLeft = title.left() + 3;
    if (frame.icon) {
      // A 16-pixel icon vertically centred in the bar: the form's Icon bytes when they decode,
      // else the generic form icon; the caption then starts 4 pixels after it.
      const QRect iconRect(title.left() + 2, title.center().y() - 7, 16, 16);
      const QVariant icon = valueOf(form, QStringLiteral("Icon"));
      const QImage image =
          icon.typeId() == QMetaType::QByteArray ? m_pictures.image(icon.toByteArray()) : QImage();
      if (!image.isNull()) {
        m_painter.drawImage(iconRect, image);
      } else {
        componentIcon(ide::ComponentType::VBForm).paint(&m_painter, iconRect);
      }
      textLeft = iconRect.right() + 4;
    }
    // Caption buttons from the right: close, then maximise and minimise together.
    const int buttonHeight = title.height() - 4;
    // Buttons are 4 pixels shorter than the bar and, in a normal title, 2 wider than high: a
    // 19-pixel title, 18 after the row taken off, gives 14×16 buttons; a tool window's are square.
    // `right` follows the free space's right edge as buttons are laid from the right.
    const int buttonWidth = frame.toolWindow ? buttonHeight : buttonHeight + 2;
    int right = title.right() - 2;
    if (frame.closeButton) {
      paintCaptionButton(QRect(right - buttonWidth + 1, title.top() + 2, buttonWidth, buttonHeight), Close,
                         true);
      // Close stands 2 pixels apart from the others; maximise and minimise touch each other.
      right -= buttonWidth + 2;
    }
    if (frame.minMaxButtons) {
      paintCaptionButton(QRect(right - buttonWidth + 1, title.top() + 2, buttonWidth, buttonHeight), Maximize,
                         frame.maxEnabled);
      right -= buttonWidth;
      paintCaptionButton(QRect(right - buttonWidth + 1, title.top() + 2, buttonWidth, buttonHeight), Minimize,
                         frame.minEnabled);
      right -= buttonWidth;
    }
    // The caption is bold Tahoma, smaller in a tool window, elided at the right to fit between the
    // icon and the buttons.
    host::ControlFont captionFont{QStringLiteral("Tahoma"), frame.toolWindow ? 7.5 : 8.25, true};
    m_painter.setFont(vbFont(captionFont));
    m_painter.setPen(Qt::white);
    m_painter.drawText(QRect(textLeft, title.top(), right - textLeft, title.height()),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       m_painter.fontMetrics().elidedText(textOf(form, QStringLiteral("Caption")),
                                                          Qt::ElideRight, std::max(0, right - textLeft)));
  }

  const QPoint origin = m_geometry.clientOrigin();
  const QRect client(origin, m_geometry.clientSize());
  if (frame.menuHeight > 0) {
    // The menu bar lies just above the client area, inside the frame and below the title.
    const QRect menuBar(client.left(), client.top() - frame.menuHeight, client.width(), frame.menuHeight);
    m_painter.fillRect(menuBar, face);
    m_painter.setFont(vbFont({}));
    // Menu captions are in the default font, not a control's, so the flag paintControl set from a
    // control's font is cleared before paintText uses it.
    m_compatibleMetrics = false;
    int x = menuBar.left() + 6;
    // Only the root's direct Menu children are drawn, each visible one as wide as its caption
    // without '&' plus 14 pixels; disabled menus are etched.
    for (host::FormNode* child : m_geometry.form()->description().root().children()) {
      if (bareClass(child->className()) != QLatin1StringView("Menu")) continue;
      auto menu = m_geometry.form()->control(child);
      if (!valueOf(*menu, QStringLiteral("Visible"), true).toBool()) continue;
      const QString caption = textOf(*menu, QStringLiteral("Caption"));
      const int width = m_painter.fontMetrics().horizontalAdvance(withoutMnemonics(caption)) + 14;
      paintText(QRect(x, menuBar.top(), width, menuBar.height()), Qt::AlignCenter | Qt::TextShowMnemonic,
                caption, Qt::black, valueOf(*menu, QStringLiteral("Enabled"), true).toBool());
      x += width;
    }
  }

  // The client area takes the form's BackColor (the face colour without one) and its Picture at
  // the top-left, clipped to the area.
  m_painter.fillRect(client, colorOf(form, QStringLiteral("BackColor"), face));
  paintPicture(valueOf(form, QStringLiteral("Picture")), client, false);
  if (grid > 0) {
    m_painter.setPen(Qt::black);
    // Dots every `grid` pixels from the client area's top-left corner; none falls on its last row
    // or column.
    for (int y = client.top(); y < client.bottom(); y += grid)
      for (int x = client.left(); x < client.right(); x += grid)
        m_painter.drawPoint(x, y);
  }
}

// ---------------------------------------------------------------------------------------------------
// Controls

void FormPainter::paintControls(int depth) {
  // Paints the form's controls, or with depth > 0 those of a user control inside an instance. At
  // each level lightweight controls are drawn in a first pass and windowed ones in a second; a
  // windowed container's children follow it at once, again in two passes, clipped to it and its
  // own container. So a label beside a frame is drawn before the frame, a label inside it after.
  const QRect client(m_geometry.clientOrigin(), m_geometry.clientSize());
  // Lightweight controls below windowed ones, as the form draws them; containers before what they hold,
  // which is clipped to them.
  std::function<void(host::FormNode*, bool)> paintChildren = [&](host::FormNode* node, bool lightweight) {
    // The clip for this level: the container's rectangle, or the client area at the root.
    const QRect clip = node->parent() ? m_geometry.rectOf(m_geometry.form()->control(node)) : client;
    for (host::FormNode* child : node->children()) {
      if (isMenu(*child)) continue;
      auto control = m_geometry.form()->control(child);
      // Inside a user control's instance the user control runs: what it hides is not there.
      if (depth > 0 && (isInvisibleAtRunTime(child->className()) ||
                        !valueOf(*control, QStringLiteral("Visible"), true).toBool()))
        continue;
      const QRect rect = m_geometry.rectOf(control);
      if (isLightweight(bareClass(child->className())) == lightweight) {
        m_painter.save();
        m_painter.setClipRect(clip, Qt::IntersectClip);
        paintControl(control, rect, depth);
        m_painter.restore();
      }
      // Containers are entered only in the windowed pass, so their children are drawn once though
      // the loop runs twice.
      if (!lightweight && m_geometry.isContainer(child)) {
        m_painter.save();
        m_painter.setClipRect(rect.intersected(clip), Qt::IntersectClip);
        paintChildren(child, true);
        paintChildren(child, false);
        m_painter.restore();
      }
    }
  };
  // The root itself is not painted here; paintWindow draws the form, and only its children go
  // through the two passes.
  paintChildren(&m_geometry.form()->description().root(), true);
  paintChildren(&m_geometry.form()->description().root(), false);
}

/// What every control's painter starts from.
struct FormPainter::Look {
  // c is the control painted and r its canvas rectangle; kind is the bare class name; face is the
  // system button face, back and fore the control's colours; flat means Appearance 0; lineHeight
  // is the height of the control's own font, which is set before the Look is built.
  host::ControlImpl& c;
  QRect r;
  QString kind;
  QColor face, back, fore;
  bool enabled, flat;
  QString caption;
  int lineHeight;
  int depth;
};

// Painters by bare class name, built on first use. Only intrinsic classes reach it (see
// paintControl); DriveListBox shares the combo painter, the three list boxes share one, and Data
// and OLE are drawn by their parts.
const QHash<QString, FormPainter::ControlPainterFn>& FormPainter::painters() {
  static const QHash<QString, ControlPainterFn> table = {
      {QStringLiteral("CommandButton"), &FormPainter::paintCommandButton},
      {QStringLiteral("Label"), &FormPainter::paintLabel},
      {QStringLiteral("TextBox"), &FormPainter::paintTextBox},
      {QStringLiteral("ComboBox"), &FormPainter::paintComboBox},
      {QStringLiteral("DriveListBox"), &FormPainter::paintComboBox},
      {QStringLiteral("ListBox"), &FormPainter::paintListBox},
      {QStringLiteral("FileListBox"), &FormPainter::paintListBox},
      {QStringLiteral("DirListBox"), &FormPainter::paintListBox},
      {QStringLiteral("Frame"), &FormPainter::paintFrame},
      {QStringLiteral("CheckBox"), &FormPainter::paintCheckOrOption},
      {QStringLiteral("OptionButton"), &FormPainter::paintCheckOrOption},
      {QStringLiteral("PictureBox"), &FormPainter::paintPictureBox},
      {QStringLiteral("Image"), &FormPainter::paintImage},
      {QStringLiteral("Timer"), &FormPainter::paintTimer},
      {QStringLiteral("HScrollBar"), &FormPainter::paintScrollBarControl},
      {QStringLiteral("VScrollBar"), &FormPainter::paintScrollBarControl},
      {QStringLiteral("Shape"), &FormPainter::paintShape},
      {QStringLiteral("Line"), &FormPainter::paintLine},
      {QStringLiteral("Data"), &FormPainter::paintCommonControl},
      {QStringLiteral("OLE"), &FormPainter::paintCommonControl},
  };
  return table;
}

void FormPainter::paintControl(const std::shared_ptr<host::ControlImpl>& control, const QRect& r, int depth) {
  host::ControlImpl& c = *control;
  // The font goes on the painter first, since Look's lineHeight reads its metrics and every
  // painter draws in it.
  const QString className = c.liveNode().className();
  const QColor face = vbColor(kButtonFace);
  const host::ControlFont font = c.font();
  m_painter.setFont(vbFont(font));
  // paintText hands this flag, taken from the font's name, to fitText for every text of this
  // control.
  m_compatibleMetrics = hasCompatibleMetrics(font.name);
  Look look{c,
            r,
            bareClass(className),
            face,
            colorOf(c, QStringLiteral("BackColor"), face),
            colorOf(c, QStringLiteral("ForeColor"), Qt::black),
            valueOf(c, QStringLiteral("Enabled"), true).toBool(),
            numberOf(c, QStringLiteral("Appearance"), 1) == 0,
            textOf(c, QStringLiteral("Caption")),
            m_painter.fontMetrics().height(),
            depth};
  // Intrinsic controls are written "VB.Label" (or bare); a user control "Project.ctlName" may share a name.
  const bool intrinsic = !className.contains(u'.') || className.startsWith(QLatin1StringView("VB."));
  // A class with a dot other than "VB." is not intrinsic even when its bare name is in the table,
  // so "Loja.Label" goes on to the user control, common control and unknown checks, in that order;
  // a user control is found only when its project is open.
  if (const auto painter = painters().find(look.kind); intrinsic && painter != painters().end())
    (this->*(*painter))(look);
  else if (auto userControl = m_geometry.userControlOf(className))
    paintUserControl(look, userControl);
  else if (isCommonControl(className))
    paintCommonControl(look);
  else
    paintUnknown(look);
}

// A Default button gets a one-pixel black ring with its bevel one pixel inside. Style 1 centres
// the picture in the room above the caption's last line and puts the caption at the bottom;
// otherwise the caption is centred and wrapped. Text keeps 3 pixels from the bevel.
void FormPainter::paintCommandButton(const Look& l) {
  QRect inner = l.r;
  if (valueOf(l.c, QStringLiteral("Default"), false).toBool()) {
    m_painter.setPen(Qt::black);
    m_painter.drawRect(l.r.adjusted(0, 0, -1, -1));
    inner = l.r.adjusted(1, 1, -1, -1);
  }
  if (l.flat)
    paintBorder(inner, Edge::Flat, l.back);
  else
    paintRaised(inner, l.back);
  const QRect area = inner.adjusted(3, 3, -3, -3);
  if (numberOf(l.c, QStringLiteral("Style"), 0) == 1) {
    const QRect pictureArea = l.caption.isEmpty() ? area : area.adjusted(0, 0, 0, -l.lineHeight);
    paintPicture(valueOf(l.c, QStringLiteral("Picture")), pictureArea, false, true);
    paintText(area, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextShowMnemonic | Qt::TextWordWrap, l.caption,
              l.fore, l.enabled);
  } else {
    paintText(area, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextWordWrap, l.caption, l.fore, l.enabled);
  }
}

void FormPainter::paintLabel(const Look& l) {
  // BackStyle 0 leaves what was drawn under the label showing; by default the label is opaque.
  if (numberOf(l.c, QStringLiteral("BackStyle"), 1) != 0) m_painter.fillRect(l.r, l.back);
  const Edge edge = edgeOf(l.c, 0);
  const QRect inner = edge == Edge::None ? l.r : paintBorder(l.r, edge, l.back);
  // A label breaks its caption at words unless it sizes itself to one line (AutoSize without WordWrap).
  const bool wrap = !valueOf(l.c, QStringLiteral("AutoSize"), false).toBool() ||
                    valueOf(l.c, QStringLiteral("WordWrap"), false).toBool();
  // With UseMnemonic False an '&' is shown as typed instead of underlining the next letter.
  const bool mnemonic = valueOf(l.c, QStringLiteral("UseMnemonic"), true).toBool();
  paintText(
      inner,
      alignmentOf(l.c) | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0) | (mnemonic ? Qt::TextShowMnemonic : 0),
      l.caption, l.fore, l.enabled);
}

// The box is white by default with a sunken edge, BorderStyle 1 being its default.
void FormPainter::paintTextBox(const Look& l) {
  QRect inner = paintBorder(l.r, edgeOf(l.c, 1), colorOf(l.c, QStringLiteral("BackColor"), Qt::white));
  const bool multiLine = valueOf(l.c, QStringLiteral("MultiLine"), false).toBool();
  // ScrollBars counts only in a multi-line box: 1 horizontal, 2 vertical, 3 both. The vertical bar
  // is shortened by the horizontal one's thickness and the corner square between them is filled
  // with the face.
  const int bars = multiLine ? static_cast<int>(numberOf(l.c, QStringLiteral("ScrollBars"), 0)) : 0;
  const bool vertical = bars == 2 || bars == 3;
  const bool horizontal = bars == 1 || bars == 3;
  if (vertical)
    paintScrollBar(m_painter,
                   QRect(inner.right() - kScrollBarWidth + 1, inner.top(), kScrollBarWidth,
                         inner.height() - (horizontal ? kScrollBarWidth : 0)),
                   Qt::Vertical);
  if (horizontal)
    paintScrollBar(m_painter,
                   QRect(inner.left(), inner.bottom() - kScrollBarWidth + 1,
                         inner.width() - (vertical ? kScrollBarWidth : 0), kScrollBarWidth),
                   Qt::Horizontal);
  if (vertical && horizontal)
    m_painter.fillRect(QRect(inner.right() - kScrollBarWidth + 1, inner.bottom() - kScrollBarWidth + 1,
                             kScrollBarWidth, kScrollBarWidth),
                       l.face);
  // What is left for text: one pixel in on the left and top, without the bars.
  inner.adjust(1, 1, -(vertical ? kScrollBarWidth : 0), -(horizontal ? kScrollBarWidth : 0));
  QString text = textOf(l.c, QStringLiteral("Text"));
  const QString password = textOf(l.c, QStringLiteral("PasswordChar"));
  // A single-line box with a PasswordChar shows its first character once per character of the
  // text; a single-line box shows only what comes before its first CR LF, and a multi-line one
  // turns each CR LF into a line break Qt understands.
  if (!password.isEmpty() && !multiLine) text = QString(text.size(), password.front());
  if (!multiLine) text = text.section(QStringLiteral("\r\n"), 0, 0);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Clipped so long text does not spill over the border or bars; the text is inset a further pixel
  // on each side.
  m_painter.save();
  m_painter.setClipRect(inner, Qt::IntersectClip);
  // A multi-line box without a horizontal scroll bar breaks its lines at words.
  paintText(inner.adjusted(1, 0, -1, 0),
            alignmentOf(l.c) | Qt::AlignTop | (multiLine && !horizontal ? Qt::TextWordWrap : 0), text,
            colorOf(l.c, QStringLiteral("ForeColor"), Qt::black), l.enabled);
  m_painter.restore();
}

// Serves ComboBox and DriveListBox. Style 1 draws an edit box one line plus 6 pixels high (at most
// the control's height) with a list in the rest and no button; other styles draw the whole height
// as one box with a drop button. Style 2 shows the control's name; a DriveListBox always shows a
// fixed drive text.
void FormPainter::paintComboBox(const Look& l) {
  const bool combo = l.kind == QLatin1StringView("ComboBox");
  const int style = combo ? static_cast<int>(numberOf(l.c, QStringLiteral("Style"), 0)) : 0;
  const QColor window = colorOf(l.c, QStringLiteral("BackColor"), Qt::white);
  const int boxHeight = style == 1 ? std::min(l.r.height(), l.lineHeight + 6) : l.r.height();
  const QRect box(l.r.topLeft(), QSize(l.r.width(), boxHeight));
  const QRect inner = paintBorder(box, l.flat ? Edge::Flat : Edge::Sunken, window);
  const QString text = !combo       ? QStringLiteral("c: [ ]")
                       : style == 2 ? l.c.name()
                                    : textOf(l.c, QStringLiteral("Text"));
  int textRight = inner.right();
  if (style != 1) {
    const QRect button(inner.right() - kScrollBarWidth + 1, inner.top(), kScrollBarWidth, inner.height());
    paintRaised(button, l.face);
    const QPoint m = button.center();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(Qt::black);
    // A downward triangle 7 pixels wide and 4 high around the button's centre.
    m_painter.drawPolygon(QPolygon({m + QPoint(-3, -1), m + QPoint(3, -1), m + QPoint(0, 2)}));
    m_painter.setBrush(Qt::NoBrush);
    textRight = button.left() - 1;
  }
  paintText(QRect(inner.left() + 2, inner.top(), textRight - inner.left() - 2, inner.height()),
            Qt::AlignLeft | Qt::AlignVCenter, text, l.fore, l.enabled);
  // The list is drawn only when the control is taller than the edit box, with its own border and
  // the List items.
  if (style == 1 && l.r.height() > boxHeight) {
    const QRect list(l.r.left(), box.bottom() + 1, l.r.width(), l.r.height() - boxHeight);
    paintList(paintBorder(list, l.flat ? Edge::Flat : Edge::Sunken, window), l.c,
              valueOf(l.c, QStringLiteral("List")).toStringList(), false);
  }
}

void FormPainter::paintListBox(const Look& l) {
  const QRect inner = paintBorder(l.r, l.flat ? Edge::Flat : Edge::Sunken,
                                  colorOf(l.c, QStringLiteral("BackColor"), Qt::white));
  // List yields the items as a string list; a missing or unreadable List gives none.
  QStringList items = valueOf(l.c, QStringLiteral("List")).toStringList();
  // An empty list shows its name at design time.
  if (items.isEmpty() && l.kind == QLatin1StringView("ListBox")) items << l.c.name();
  // A DirListBox always shows a single fixed entry, whatever List holds; a FileListBox shows its
  // List or nothing.
  if (l.kind == QLatin1StringView("DirListBox")) items = {QStringLiteral("c:\\")};
  // Style 1 puts a check box before each item.
  paintList(inner, l.c, items, numberOf(l.c, QStringLiteral("Style"), 0) == 1);
}

// The border box starts half a line down, so its top line runs through the middle of the caption.
// The 3D edge is etched: a shadow rectangle and a highlight one offset by a pixel.
void FormPainter::paintFrame(const Look& l) {
  m_painter.fillRect(l.r, l.back);
  if (numberOf(l.c, QStringLiteral("BorderStyle"), 1) != 0) {
    const QRect box = l.r.adjusted(0, l.lineHeight / 2, -1, -1);
    m_painter.setBrush(Qt::NoBrush);
    if (l.flat) {
      m_painter.setPen(Qt::black);
      m_painter.drawRect(box);
    } else {
      m_painter.setPen(kShadow);
      m_painter.drawRect(box.adjusted(0, 0, -1, -1));
      m_painter.setPen(kHighlight);
      m_painter.drawRect(box.adjusted(1, 1, 0, 0));
    }
  }
  if (l.caption.isEmpty()) return;
  const int width =
      std::min(m_painter.fontMetrics().horizontalAdvance(withoutMnemonics(l.caption)) + 4, l.r.width() - 10);
  // A strip in the back colour, 6 pixels in, breaks the line where the caption goes: the caption's
  // width without '&' plus 4, but no more than the frame's width less 10. The text starts 2 pixels
  // further in.
  m_painter.fillRect(QRect(l.r.left() + 6, l.r.top(), width, l.lineHeight), l.back);
  paintText(QRect(l.r.left() + 8, l.r.top(), width, l.lineHeight),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, l.caption, l.fore, l.enabled);
}

void FormPainter::paintCheckOrOption(const Look& l) {
  const bool check = l.kind == QLatin1StringView("CheckBox");
  // A CheckBox's Value is a number (0, 1, or 2 for grey); an OptionButton's is a boolean taken as
  // 0 or 1.
  const int value = static_cast<int>(check ? numberOf(l.c, QStringLiteral("Value"), 0)
                                           : (valueOf(l.c, QStringLiteral("Value"), false).toBool() ? 1 : 0));
  if (numberOf(l.c, QStringLiteral("Style"), 0) == 1) {  // Graphical: a button, pressed when on
    // Graphical style draws a button, sunken when on; the picture is centred in the room above the
    // last caption line and the caption sits at the bottom.
    if (value)
      paintBorder(l.r, Edge::Sunken, l.back);
    else
      paintRaised(l.r, l.back);
    paintPicture(valueOf(l.c, QStringLiteral("Picture")), l.r.adjusted(3, 3, -3, -3 - l.lineHeight), false,
                 true);
    paintText(l.r.adjusted(3, 3, -3, -3), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextShowMnemonic,
              l.caption, l.fore, l.enabled);
    return;
  }
  m_painter.fillRect(l.r, l.back);
  // Alignment 1 puts the indicator at the right edge; it is vertically centred, and the caption
  // takes the rest less a 4-pixel gap.
  const bool right = numberOf(l.c, QStringLiteral("Alignment"), 0) == 1;
  const QRect box(right ? l.r.right() - kIndicator + 1 : l.r.left(), l.r.center().y() - kIndicator / 2,
                  kIndicator, kIndicator);
  // The option circle is a pixel smaller than the check box, 12×12 within the 13-pixel box.
  if (check)
    paintCheckIndicator(box, value, l.flat);
  else
    paintOptionIndicator(box.adjusted(0, 0, -1, -1), value != 0, l.flat);
  const QRect text = right ? l.r.adjusted(0, 0, -kIndicator - 4, 0) : l.r.adjusted(kIndicator + 4, 0, 0, 0);
  paintText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextWordWrap, l.caption,
            l.fore, l.enabled);
}

// The border defaults to on (BorderStyle 1); the picture sits at the top-left inside it, clipped.
void FormPainter::paintPictureBox(const Look& l) {
  const QRect inner = paintBorder(l.r, edgeOf(l.c, 1), l.back);
  paintPicture(valueOf(l.c, QStringLiteral("Picture")), inner, false);
}

// No border by default. A picture that decodes is drawn inside, stretched when Stretch is True;
// without one an unbordered image shows a dashed outline and a bordered one only its border filled
// with the face.
void FormPainter::paintImage(const Look& l) {
  const QVariant picture = valueOf(l.c, QStringLiteral("Picture"));
  const Edge edge = edgeOf(l.c, 0);
  const QRect inner = edge == Edge::None ? l.r : paintBorder(l.r, edge, l.face);
  if (picture.typeId() == QMetaType::QByteArray && !m_pictures.image(picture.toByteArray()).isNull()) {
    paintPicture(picture, inner, valueOf(l.c, QStringLiteral("Stretch"), false).toBool());
  } else if (edge == Edge::None) {
    // An empty image shows its outline at design time.
    m_painter.setPen(QPen(kDarkShadow, 1, Qt::DashLine));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(l.r.adjusted(0, 0, -1, -1));
  }
}

// A raised box with the class's toolbox icon inset 4 pixels, at the fixed size FormGeometry gives
// a timer.
void FormPainter::paintTimer(const Look& l) {
  paintRaised(l.r, l.face);
  controlIcon(l.kind).paint(&m_painter, l.r.adjusted(4, 4, -4, -4));
}

void FormPainter::paintScrollBarControl(const Look& l) {
  paintScrollBar(m_painter, l.r, l.kind == QLatin1StringView("HScrollBar") ? Qt::Horizontal : Qt::Vertical);
}

// Shape 0 is a rectangle, 2 and 3 ellipses, 4 and 5 rounded rectangles with 6-pixel corners; 1, 3
// and 5 are squared to the shorter side and centred, so a 100×40 box gives a 40×40 figure in its
// middle. BackStyle 0, the default, leaves the figure unfilled.
void FormPainter::paintShape(const Look& l) {
  m_painter.setPen(QPen(colorOf(l.c, QStringLiteral("BorderColor"), Qt::black),
                        numberOf(l.c, QStringLiteral("BorderWidth"), 1)));
  m_painter.setBrush(numberOf(l.c, QStringLiteral("BackStyle"), 0) != 0
                         ? QBrush(colorOf(l.c, QStringLiteral("BackColor"), Qt::white))
                         : QBrush(Qt::NoBrush));
  const int shape = static_cast<int>(numberOf(l.c, QStringLiteral("Shape"), 0));
  QRect box = l.r.adjusted(0, 0, -1, -1);
  if (shape == 1 || shape == 3 || shape == 5) {  // the square and circle kinds keep to the smaller side
    const int side = std::min(box.width(), box.height());
    box = QRect(box.center() - QPoint(side / 2, side / 2), QSize(side, side));
  }
  if (shape == 2 || shape == 3)
    m_painter.drawEllipse(box);
  else if (shape == 4 || shape == 5)
    m_painter.drawRoundedRect(box, 6, 6);
  else
    m_painter.drawRect(box);
  // The brush is cleared so later outlines are not filled with the shape's colour.
  m_painter.setBrush(Qt::NoBrush);
}

void FormPainter::paintLine(const Look& l) {
  // A line is drawn from its own X1, Y1, X2, Y2 twips relative to its container, not from r, which
  // is the endpoints' box grown by 2 pixels on each side.
  const QPoint origin = m_geometry.containerOrigin(l.c.liveNode().parent());
  m_painter.setPen(QPen(colorOf(l.c, QStringLiteral("BorderColor"), Qt::black),
                        numberOf(l.c, QStringLiteral("BorderWidth"), 1)));
  m_painter.drawLine(origin + QPoint(pixelsOf(numberOf(l.c, QStringLiteral("X1"), 0)),
                                     pixelsOf(numberOf(l.c, QStringLiteral("Y1"), 0))),
                     origin + QPoint(pixelsOf(numberOf(l.c, QStringLiteral("X2"), 0)),
                                     pixelsOf(numberOf(l.c, QStringLiteral("Y2"), 0))));
}

// Back colour, border (none by default) and picture come from the user control's own designer
// root, not from the instance, which only lends its rectangle.
void FormPainter::paintUserControl(const Look& l, const std::shared_ptr<host::ControlImpl>& userControl) {
  // What the user control's own designer holds, scaled from the size it was designed at to the instance's:
  // its back colour, border and picture, then its constituent controls.
  const Edge edge = edgeOf(*userControl, 0);
  const QRect inner = paintBorder(l.r, edge, colorOf(*userControl, QStringLiteral("BackColor"), l.face));
  paintPicture(valueOf(*userControl, QStringLiteral("Picture")), inner, false);
  auto designer = userControl->form();
  // A user control that holds itself, directly or not, is drawn a few levels deep only.
  constexpr int kDeepest = 4;
  // Each nested instance adds one to depth, so one that contains itself stops after 4 levels; a
  // designer without controls draws nothing inside.
  if (designer && l.depth < kDeepest && !designer->description().root().children().empty()) {
    const FormGeometry geometry(designer);
    const QSize designed = geometry.clientSize();
    m_painter.save();
    m_painter.setClipRect(inner, Qt::IntersectClip);
    // Puts the designer's client origin at the instance's corner and scales its client size to the
    // instance's: designed 200×100 pixels drawn at 100×50 gives 0.5 each way. An empty designed
    // size skips the scale, so no division by zero occurs.
    m_painter.translate(l.r.topLeft());
    if (!designed.isEmpty())
      m_painter.scale(qreal(l.r.width()) / designed.width(), qreal(l.r.height()) / designed.height());
    m_painter.translate(-geometry.clientOrigin());
    // A second painter shares this QPainter and picture cache; with depth above 0 its
    // paintControls skips what the user control hides at run time.
    FormPainter(m_painter, geometry, m_pictures).paintControls(l.depth + 1);
    m_painter.restore();
  }
  // Without a border the instance gets a dotted outline, so an empty one can still be found.
  if (edge == Edge::None) {
    // The instance's outline, so that an empty one is still seen at design time.
    m_painter.setPen(QPen(kShadow, 1, Qt::DotLine));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(inner.adjusted(0, 0, -1, -1));
  }
}

// The parts come from controlParts with the current font and are drawn in order, so later parts
// cover earlier ones.
void FormPainter::paintCommonControl(const Look& l) {
  for (const ControlPart& part : controlParts(m_geometry, l.c, l.r, m_painter.font()))
    paintPart(l, part);
}

// No line is drawn on the side toward the page and the fill runs up to it; the outer corners are
// cut by single pixels. kBelow flips everything for tabs under the page, step pointing inward from
// the outer side.
void FormPainter::paintTab(const ControlPart& p, const QColor& face) {
  // Highlight on the outer side and the left, shadow on the right; the side toward the page stays open.
  const QRect r = p.rect;
  const bool below = p.flags & kBelow;
  m_painter.fillRect(r.adjusted(1, below ? 0 : 1, -1, below ? -1 : 0), face);
  const int outer = below ? r.bottom() : r.top();
  const int inner = below ? r.top() : r.bottom();
  const int step = below ? -1 : 1;
  m_painter.setPen(kHighlight);
  m_painter.drawLine(r.left(), inner, r.left(), outer + 2 * step);
  m_painter.drawLine(r.left() + 1, outer + step, r.left() + 1, outer + step);
  m_painter.drawLine(r.left() + 2, outer, r.right() - 2, outer);
  m_painter.setPen(kDarkShadow);
  m_painter.drawLine(r.right(), inner, r.right(), outer + 2 * step);
  m_painter.drawLine(r.right() - 1, outer + step, r.right() - 1, outer + step);
  m_painter.setPen(kShadow);
  m_painter.drawLine(r.right() - 1, inner, r.right() - 1, outer + 2 * step);
}

void FormPainter::paintPart(const Look& l, const ControlPart& p) {
  using Kind = ControlPart::Kind;
  // A part's own ink overrides the control's ForeColor.
  const QColor ink = p.ink.isValid() ? p.ink : l.fore;
  // Only the low 20 bits go to drawText as Qt flags.
  const int textFlags = p.flags & 0xFFFFF;
  const auto text = [&](const QRect& area, int flags) {
    if (p.text.isEmpty()) return;
    // Plain text greys when the control is disabled or the part has kTextGrey; bold text is drawn
    // in a bold copy of the current font, restored afterwards.
    if (!(p.flags & kTextBold))
      return paintText(area, flags, p.text, ink, l.enabled && !(p.flags & kTextGrey));
    m_painter.save();
    QFont bold = m_painter.font();
    bold.setBold(true);
    m_painter.setFont(bold);
    paintText(area, flags, p.text, ink, l.enabled);
    m_painter.restore();
  };
  switch (p.kind) {
    case Kind::Box:
      // BoxRaised is a thin bevel; BoxPlain only fills, and only with a fill colour; any other
      // style is a bordered box, sunken for BoxSunken and flat otherwise, white by default.
      if (p.style == BoxRaised)
        paintRaised(p.rect, p.fill.isValid() ? p.fill : l.face, false);
      else if (p.style == BoxPlain && p.fill.isValid())
        m_painter.fillRect(p.rect, p.fill);
      else if (p.style != BoxPlain)
        paintBorder(p.rect, p.style == BoxSunken ? Edge::Sunken : Edge::Flat,
                    p.fill.isValid() ? p.fill : Qt::white);
      break;
    case Kind::Page:
      paintRaised(p.rect, p.fill.isValid() ? p.fill : l.face);
      break;
    case Kind::Tab: {
      paintTab(p, l.face);
      QRect area = p.rect.adjusted(3, 1, -3, -1);
      // A tab picture sits at the left, vertically centred, and the text takes the room 2 pixels
      // after it.
      if (const QImage& image = m_pictures.image(p.picture); !image.isNull()) {
        m_painter.drawImage(QPoint(area.left(), area.center().y() - image.height() / 2), image);
        area.setLeft(area.left() + image.width() + 2);
      }
      text(area, Qt::AlignCenter | Qt::TextShowMnemonic);
      break;
    }
    case Kind::Button: {
      // An active button is drawn pressed, its arrow, picture and text shifted a pixel down and
      // right; a kFlat button not pressed gets no frame. style holds the arrow direction.
      if (p.active)
        paintBorder(p.rect, Edge::Sunken, l.face);
      else if (!(p.flags & kFlat))
        paintRaised(p.rect, l.face);
      paintArrow(m_painter, p.rect.translated(p.active ? 1 : 0, p.active ? 1 : 0), p.style, l.enabled);
      QRect area = p.rect.adjusted(3, 3, -3, -3).translated(p.active ? 1 : 0, p.active ? 1 : 0);
      if (const QImage& image = m_pictures.image(p.picture); !image.isNull()) {
        // The picture above the caption, or in the middle without one.
        const QRect room = p.text.isEmpty() ? area : area.adjusted(0, 0, 0, -l.lineHeight);
        m_painter.drawImage(room.center() - QPoint(image.width() / 2, image.height() / 2) + QPoint(1, 1),
                            image);
        text(area, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextShowMnemonic);
      } else {
        text(area, Qt::AlignCenter | Qt::TextShowMnemonic);
      }
      break;
    }
    case Kind::Separator:
      // Only flat separators draw anything: an etched vertical line one pixel in from top and
      // bottom.
      if (p.flags & kFlat) {
        const int x = p.rect.center().x();
        m_painter.fillRect(QRect(x, p.rect.top() + 1, 1, p.rect.height() - 2), kShadow);
        m_painter.fillRect(QRect(x + 1, p.rect.top() + 1, 1, p.rect.height() - 2), kHighlight);
      }
      break;
    case Kind::Panel: {
      // Style 0 is no edge, 1 inset (shadow on top and left), any other raised.
      if (p.style != 0) {
        const bool inset = p.style == 1;
        const QRect r = p.rect;
        m_painter.setPen(inset ? kShadow : kHighlight);
        m_painter.drawLine(r.topLeft(), r.topRight());
        m_painter.drawLine(r.topLeft(), r.bottomLeft());
        m_painter.setPen(inset ? kHighlight : kShadow);
        m_painter.drawLine(r.bottomLeft(), r.bottomRight());
        m_painter.drawLine(r.topRight(), r.bottomRight());
      }
      text(p.rect.adjusted(3, 1, -3, -1), textFlags | Qt::AlignVCenter);
      break;
    }
    case Kind::Track:
      paintBorder(p.rect, p.style == BoxFlat ? Edge::Flat : Edge::Sunken, p.fill.isValid() ? p.fill : l.face);
      break;
    case Kind::Bar:
      m_painter.fillRect(p.rect, p.fill);
      break;
    case Kind::Thumb:
      paintRaised(p.rect, l.face);
      break;
    case Kind::Line:
      // Style 1 is a dotted grey line unless ink is given; the line runs along the top when the
      // part is at least as wide as tall, else down its left edge.
      m_painter.setPen(QPen(p.ink.isValid() ? p.ink : (p.style == 1 ? kShadow : QColor(Qt::black)), 1,
                            p.style == 1 ? Qt::DotLine : Qt::SolidLine));
      if (p.rect.width() >= p.rect.height())
        m_painter.drawLine(p.rect.left(), p.rect.top(), p.rect.right(), p.rect.top());
      else
        m_painter.drawLine(p.rect.left(), p.rect.top(), p.rect.left(), p.rect.bottom());
      break;
    case Kind::Header:
      paintRaised(p.rect, p.fill.isValid() ? p.fill : l.face, false);
      // Header text is left-aligned and vertically centred unless the part gives its own flags.
      text(p.rect.adjusted(4, 0, -4, 0), textFlags ? textFlags : Qt::AlignLeft | Qt::AlignVCenter);
      break;
    case Kind::Cell:
      m_painter.fillRect(p.rect, p.fill.isValid() ? p.fill : Qt::white);
      // Grid lines on the cell's right and bottom edges; the cell's text uses the control's
      // ForeColor, not the part's ink.
      m_painter.setPen(p.ink.isValid() ? p.ink : kFace);
      m_painter.drawLine(p.rect.topRight(), p.rect.bottomRight());
      m_painter.drawLine(p.rect.bottomLeft(), p.rect.bottomRight());
      paintText(p.rect.adjusted(3, 0, -3, 0), textFlags, p.text, l.fore, l.enabled);
      break;
    case Kind::Expander: {
      m_painter.fillRect(p.rect, Qt::white);
      m_painter.setPen(kShadow);
      m_painter.drawRect(p.rect.adjusted(0, 0, -1, -1));
      m_painter.setPen(Qt::black);
      const QPoint c = p.rect.center();
      m_painter.drawLine(c.x() - 2, c.y(), c.x() + 2, c.y());
      // An active expander shows a minus; others add the vertical stroke, making a plus.
      if (!p.active) m_painter.drawLine(c.x(), c.y() - 2, c.x(), c.y() + 2);
      break;
    }
    case Kind::Check:
      paintCheckIndicator(p.rect, p.active ? 1 : 0, false);
      break;
    case Kind::Text:
      text(p.rect, textFlags);
      break;
    case Kind::Icon:
      paintRaised(p.rect, l.face);
      controlIcon(p.text).paint(&m_painter, p.rect.adjusted(4, 4, -4, -4));
      break;
    case Kind::Band: {
      paintRaised(p.rect, l.face, false);
      int left = p.rect.left() + 4;
      if (!(p.flags & kFlat)) {
        // The gripper: two raised lines.
        for (int x : {left, left + 3}) {
          m_painter.fillRect(QRect(x, p.rect.top() + 3, 1, p.rect.height() - 6), kHighlight);
          m_painter.fillRect(QRect(x + 1, p.rect.top() + 3, 1, p.rect.height() - 6), kShadow);
        }
        left += 8;
      }
      text(QRect(left, p.rect.top(), p.rect.right() - left, p.rect.height()),
           Qt::AlignLeft | Qt::AlignVCenter);
      break;
    }
    case Kind::Day:
      // An active day is shaded with the face colour, a pixel in on each side.
      if (p.active) m_painter.fillRect(p.rect.adjusted(1, 0, -1, 0), kFace);
      text(p.rect, textFlags);
      break;
  }
}

// The fallback for classes none of the painters above take.
void FormPainter::paintUnknown(const Look& l) {
  // A control the designer cannot draw (an ActiveX control, a user control whose file is not open): a box
  // with its class and name.
  m_painter.fillRect(l.r, Qt::white);
  m_painter.setPen(kDarkShadow);
  m_painter.drawRect(l.r.adjusted(0, 0, -1, -1));
  // The label uses the default font, so the flag taken from the control's font is cleared with it.
  m_painter.setFont(vbFont({}));
  m_compatibleMetrics = false;
  paintText(l.r.adjusted(3, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
            l.kind + u' ' + l.c.name(), kDarkShadow, true);
}

// VB Alignment 1 is right, 2 centre, and 0 or any other value left.
int FormPainter::alignmentOf(host::ControlImpl& control) {
  switch (static_cast<int>(numberOf(control, QStringLiteral("Alignment"), 0))) {
    case 1:
      return Qt::AlignRight;
    case 2:
      return Qt::AlignHCenter;
    default:
      return Qt::AlignLeft;
  }
}

}  // namespace desktop
