// SPDX-License-Identifier: MIT
// Values as VB reads them from text, for everything that takes a typed value: the add-in's designer
// dialogs, the desktop IDE's properties window and the form files. Numbers (decimal, "&H" hexadecimal,
// "&O" octal, with their type suffixes), colours (literals and the system colours by name), the texts of
// enumerated values ("2 - CenterScreen"), the conversion of a text to the type a value already has, and
// VB's comparison of a Boolean with a number.
#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>
#include <span>

namespace syntax {

/// Error numbers of VB's conversions.
inline constexpr long kOverflow = 6;
inline constexpr long kTypeMismatch = 13;

/// True for a decimal number as VB writes one: a sign, digits with at most one point, and an exponent
/// with E or D (`-1.5E3`, `.5`, `2.`, `1D-2`). Read by hand rather than by a regular expression, whose
/// matching keeps a per-thread stack that MinGW's thread exit cannot free: forms are read on worker threads.
bool isDecimalText(QStringView text);

/// The value of a number as VB's IsNumeric takes it, blanks around it ignored: a decimal with an optional
/// sign, point and exponent ("-1.5E3"), or "&H" with up to 8 hexadecimal digits, or "&O" with octal
/// digits (4 hexadecimal digits or fewer are an Integer, so "&HFFFF" is -1). Nothing for anything else.
std::optional<double> vbNumber(QStringView text);

/// A whole number as code and form files write it, blanks around it ignored: decimal digits with an
/// optional sign, or "&H"/"&O" digits, each with an optional type suffix ("%" Integer, "&" Long).
/// Hexadecimal and octal digits are two's complement: without a suffix an Integer when they fit 16 bits,
/// else a Long ("&HFFFF" is -1, "&HFFFF&" 65535, "&H8000000F&" -2147483633). Nothing for anything else,
/// or a literal past its type's range.
std::optional<qint64> vbWholeNumber(QStringView text);

/// A colour: a number that fits 32 bits (a literal as vbWholeNumber reads it, a trailing "&" allowed) or
/// the name of a system colour, as the colour palette names it ("Button Face").
std::optional<quint32> colourValue(QStringView text);

/// A colour typed into a dialog: trimmed, and one trailing "&" ignored, the text is empty or numeric.
bool isColourText(QStringView text);

/// A system colour: &H80000000& plus its index; the name the palette gives it and its colour in the
/// classic scheme (0xRRGGBB).
struct SystemColour {
  const char* name;
  quint32 rgb;
};
inline constexpr quint32 kSystemColourBit = 0x80000000u;
/// The system colours by index (vbScrollBars = 0 ... vbInfoBackground = 24).
std::span<const SystemColour> systemColours();
/// The system colour a value names; null for an RGB value or an index past the last.
const SystemColour* systemColour(quint32 value);
/// What a colour value shows on screen, as 0xRRGGBB: a system colour's classic colour, else the value's
/// red, green and blue (VB keeps them as &H00BBGGRR&).
quint32 rgbOf(quint32 value);

/// A value of an enumeration and the name it goes by.
struct NamedValue {
  qint32 value;
  const char* name;
};
/// The value an enumeration's text names: "2 - CenterScreen" (as a properties window shows it), "2", or
/// "CenterScreen" (any letter case). Nothing for a text that names none of `names`; a number alone is
/// taken when `names` is empty.
std::optional<qint32> namedValue(QStringView text, std::span<const NamedValue> names);
/// "2 - CenterScreen"; the number alone when `names` has no name for it.
QString namedValueText(qint32 value, std::span<const NamedValue> names);

/// `text` converted to the type of `sample`: 16- and 32-bit integers and bytes are rounded (halves to
/// even), Booleans take "True", "False" or a number, singles and doubles a number, strings the text;
/// any other type gives the text unchanged. Raises ide::Error 13 (type mismatch) for a text that is no
/// value of that type and 6 (overflow) for a number out of its range.
QVariant ToValueType(const QString& text, const QVariant& sample);

/// A value as VB's CStr shows it: Booleans as "True" and "False", empty as an empty text.
QString valueText(const QVariant& value);

/// VB's `=` on two values: a Boolean counts as -1 or 0, numbers compare by value, anything else as text.
bool sameValue(const QVariant& a, const QVariant& b);

}  // namespace syntax
