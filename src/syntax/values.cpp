// SPDX-License-Identifier: MIT
#include "syntax/values.h"

#include "ide/error.h"
#include "syntax/text.h"

#include <array>
#include <cmath>
#include <limits>

namespace syntax {
namespace {

// The names the colour palette's System tab gives them, and the classic scheme's colours.
constexpr std::array<SystemColour, 25> kSystemColours = {{
    {"Scroll Bars", 0xD4D0C8},
    {"Desktop", 0x3A6EA5},
    {"Active Title Bar", 0x0A246A},
    {"Inactive Title Bar", 0x808080},
    {"Menu Bar", 0xD4D0C8},
    {"Window Background", 0xFFFFFF},
    {"Window Frame", 0x000000},
    {"Menu Text", 0x000000},
    {"Window Text", 0x000000},
    {"Active Title Bar Text", 0xFFFFFF},
    {"Active Border", 0xD4D0C8},
    {"Inactive Border", 0xD4D0C8},
    {"Application Workspace", 0x808080},
    {"Highlight", 0x0A246A},
    {"Highlighted Text", 0xFFFFFF},
    {"Button Face", 0xD4D0C8},
    {"Button Shadow", 0x808080},
    {"Disabled Text", 0x808080},
    {"Button Text", 0x000000},
    {"Inactive Title Bar Text", 0xD4D0C8},
    {"Button Highlight", 0xFFFFFF},
    {"Button Dark Shadow", 0x404040},
    {"Button Light Shadow", 0xD4D0C8},
    {"ToolTip Text", 0x000000},
    {"ToolTip", 0xFFFFE1},
}};

// The value of the digits after the prefix (never above 0xFFFFFFFF once radixDigits returns it)
// and the base they were read in, 16 or 8.
struct Radix {
  quint64 value;
  int base;
};

/// The digits after "&H" or "&O": at most 8 hexadecimal or 11 octal digits of 32 bits.
std::optional<Radix> radixDigits(QStringView t) {
  // At least "&", a letter and one digit are needed, so "&H" alone gives nothing; callers trim the
  // text before calling.
  if (t.size() < 3 || t.front() != u'&') return std::nullopt;
  // Upper-casing lets "&h" and "&o" through as well.
  const QChar letter = t[1].toUpper();
  const int base = letter == u'H' ? 16 : letter == u'O' ? 8 : 0;
  const QStringView digits = t.sliced(2);
  // Eight hexadecimal digits are exactly 32 bits, but eleven octal digits reach 0x1FFFFFFFF, so an
  // octal literal can still pass this length test and fail the range test below: "&O37777777777"
  // is 0xFFFFFFFF, while "&O77777777777" is rejected.
  if (base == 0 || digits.size() > (base == 16 ? 8 : 11)) return std::nullopt;
  // toULongLong would take a sign or blanks, which a literal cannot have.
  for (const QChar c : digits)
    if (!c.isDigit() && !(base == 16 && QStringLiteral("abcdefABCDEF").contains(c))) return std::nullopt;
  bool ok = false;
  // An 8 or 9 passes the digit loop above in an octal literal, but then makes toULongLong fail,
  // and the `ok` check rejects it.
  const quint64 value = digits.toULongLong(&ok, base);
  // Only octal digits can get here with more than 32 bits.
  if (!ok || value > 0xFFFFFFFFull) return std::nullopt;
  return Radix{value, base};
}

/// Hexadecimal and octal digits are two's complement: an Integer when they fit 16 bits, else a Long.
qint64 signedRadix(quint64 value) {
  // Up to 0xFFFF the bits are read as a 16-bit Integer: 0xFFFF gives -1, 0x8000 gives -32768 and
  // 0x7FFF gives 32767.
  if (value <= 0xFFFFu) return static_cast<qint16>(static_cast<quint16>(value));
  // Larger values are read as a 32-bit Long: 0x10000 gives 65536 and 0x8000000F gives -2147483633.
  return static_cast<qint32>(static_cast<quint32>(value));
}

// Marked noreturn, so callers can use it in place of a return on a failing path.
[[noreturn]] void typeMismatch() {
  ide::raise(kTypeMismatch, QStringLiteral("Type mismatch"));
}

[[noreturn]] void overflow() {
  ide::raise(kOverflow, QStringLiteral("Overflow"));
}

// Goes through vbNumber, so blanks around the number and "&H"/"&O" literals are accepted here too.
double numberOrMismatch(const QString& text) {
  const std::optional<double> number = vbNumber(text);
  if (!number) typeMismatch();
  return *number;
}

/// VB's CInt, CLng and CByte: the number rounded with halves to even, within its range.
qint64 wholeNumber(const QString& text, qint64 minimum, qint64 maximum) {
  // Under the default rounding mode nearbyint rounds halves to even: 2.5 gives 2, 3.5 gives 4 and
  // -0.5 gives -0.
  const double rounded = std::nearbyint(numberOrMismatch(text));
  // The range is checked after rounding, so for CInt 32767.4 is accepted as 32767, but 32767.5
  // rounds to 32768 and raises overflow.
  if (rounded < double(minimum) || rounded > double(maximum)) overflow();
  return static_cast<qint64>(rounded);
}

// Gives a number for Boolean and numeric variants only; strings, even "1", give nothing, so
// sameValue compares them as text.
std::optional<double> numberOfValue(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
      // True counts as -1, as in VB.
      return value.toBool() ? -1.0 : 0.0;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Float:
    case QMetaType::Double:
      return value.toDouble();
    default:
      return std::nullopt;
  }
}

}  // namespace

// A single index `i` is shared by both lambdas, which move it forward as they consume characters.
bool isDecimalText(QStringView text) {
  qsizetype i = 0;
  const auto sign = [&] {
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
  };
  const auto digits = [&] {
    const qsizetype from = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
      ++i;
    return i - from;
  };
  sign();
  // The mantissa counts digits on both sides of the point, so ".5" and "2." pass, and "." alone
  // fails below.
  qsizetype mantissa = digits();
  if (i < text.size() && text[i] == u'.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  // After E or D, in either letter case, an optional sign and at least one digit must follow:
  // "1D-2" passes, while "1E" and "1E+" fail.
  if (i < text.size() && QStringView(u"EeDd").contains(text[i])) {
    ++i;
    sign();
    if (digits() == 0) return false;
  }
  // Anything left over fails, such as blanks, a second point or a letter: "1.2.3" stops at the
  // second point.
  return i == text.size();
}

std::optional<double> vbNumber(QStringView text) {
  const QStringView t = trimmedView(text);
  // Text beginning with "&" is read only as a radix literal; if that fails there is no decimal
  // fallback.
  if (t.size() >= 2 && t.front() == u'&') {
    const std::optional<Radix> radix = radixDigits(t);
    if (!radix) return std::nullopt;
    // "&HFFFF" gives 65535, which becomes the Integer -1 and so -1.0; "&H10000" gives 65536.0.
    return static_cast<double>(signedRadix(radix->value));
  }
  if (!isDecimalText(t)) return std::nullopt;
  QString normalised = t.toString();
  normalised.replace(u'D', u'E').replace(u'd', u'E');
  bool ok = false;
  const double value = normalised.toDouble(&ok);
  // Rejects a value too large for a double, such as "1E400".
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<qint64> vbWholeNumber(QStringView text) {
  QStringView t = trimmedView(text);
  QChar suffix;
  // A single trailing suffix is removed and remembered; "&" alone becomes empty and is rejected
  // below.
  if (!t.isEmpty() && (t.back() == u'&' || t.back() == u'%')) {
    suffix = t.back();
    t.chop(1);
  }
  qint64 value = 0;
  if (t.startsWith(u'&')) {
    const std::optional<Radix> radix = radixDigits(t);
    if (!radix) return std::nullopt;
    // With "&" the 32 bits are always a Long: "&HFFFF&" gives 65535 and "&HFFFFFFFF&" gives -1.
    if (suffix == u'&') return static_cast<qint32>(static_cast<quint32>(radix->value));
    // With "%" the digits must fit in 16 bits: "&HFFFF%" gives -1, while "&H10000%" gives nothing.
    if (suffix == u'%' && radix->value > 0xFFFFu) return std::nullopt;
    return signedRadix(radix->value);
  }
  // The last character must be a digit, which rejects an empty text and a lone sign.
  if (t.isEmpty() || !(isDigit(t.back().unicode()))) return std::nullopt;
  // After an optional sign, only digits may follow, so "1.0", "1E3" and inner blanks all fail.
  for (qsizetype i = (t.front() == u'-' || t.front() == u'+') ? 1 : 0; i < t.size(); ++i)
    if (!isDigit(t[i].unicode())) return std::nullopt;
  bool ok = false;
  // toLongLong reports failure for a value past the 64-bit range.
  value = t.toLongLong(&ok);
  if (!ok) return std::nullopt;
  // "32768%" is rejected, while "-32768%" is accepted.
  if (suffix == u'%' && (value < -32768 || value > 32767)) return std::nullopt;
  if (suffix == u'&' &&
      (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max()))
    return std::nullopt;
  // Without a suffix, any 64-bit value is returned: "40000" gives 40000 even though it is past the
  // Integer range.
  return value;
}

std::optional<quint32> colourValue(QStringView text) {
  const QStringView t = trimmedView(text);
  // Names are checked first, ignoring letter case; a match gives the high bit plus the index, so
  // "button face" gives 0x8000000F (index 15).
  for (std::size_t i = 0; i < kSystemColours.size(); ++i)
    if (t.compare(QLatin1StringView(kSystemColours[i].name), Qt::CaseInsensitive) == 0)
      return kSystemColourBit | quint32(i);
  // Colours are unsigned: "&HFFFF" is yellow, where as a number it would be the Integer -1.
  QStringView literal = t;
  // One trailing "&" is dropped so that a radix literal is read unsigned; a decimal like "255&"
  // becomes "255".
  if (literal.endsWith(u'&')) literal.chop(1);
  if (literal.startsWith(u'&')) {
    // Radix digits skip signedRadix: "&HFFFF" stays 0xFFFF, and "&H8000000F" stays 0x8000000F,
    // which systemColour reads as Button Face.
    const std::optional<Radix> radix = radixDigits(literal);
    return radix ? std::optional(static_cast<quint32>(radix->value)) : std::nullopt;
  }
  const std::optional<qint64> number = vbWholeNumber(literal);
  // Decimals from the Long minimum up to 0xFFFFFFFF are accepted; a negative value wraps modulo
  // 2^32, so "-2147483633" gives 0x8000000F.
  if (!number || *number < std::numeric_limits<qint32>::min() || *number > 0xFFFFFFFFll) return std::nullopt;
  return static_cast<quint32>(*number);
}

bool isColourText(QStringView text) {
  QStringView t = trimmedView(text);
  if (t.endsWith(u'&')) t.chop(1);
  // Only numeric forms count here, so a system colour's name gives false, and an empty text counts
  // as a colour.
  return t.isEmpty() || vbNumber(t).has_value();
}

std::span<const SystemColour> systemColours() {
  return kSystemColours;
}

const SystemColour* systemColour(quint32 value) {
  // A value without the high bit is an RGB value, not a system colour.
  if (!(value & kSystemColourBit)) return nullptr;
  // 0x80000018 gives index 24 (ToolTip), while 0x80000019 is past the table and gives null.
  const quint32 index = value & ~kSystemColourBit;
  return index < kSystemColours.size() ? &kSystemColours[index] : nullptr;
}

quint32 rgbOf(quint32 value) {
  if (value & kSystemColourBit) {
    const SystemColour* colour = systemColour(value);
    // A high-bit value with an unknown index shows as 0, black.
    return colour ? colour->rgb : 0;
  }
  // Swaps the red and blue bytes and drops the top byte: VB's 0x0000FF (red) gives 0xFF0000, and
  // 0x00FFFF (yellow) gives 0xFFFF00.
  return (value & 0xFF) << 16 | (value & 0xFF00) | (value >> 16 & 0xFF);
}

std::optional<qint32> namedValue(QStringView text, std::span<const NamedValue> names) {
  const QStringView t = trimmedView(text);
  // "2 - CenterScreen": the number decides.
  const qsizetype dash = t.indexOf(u" - ");
  // A " - " at position 0 is not taken as a separator; in that case the whole text is read as the
  // number.
  const QStringView number = dash > 0 ? trimmedView(t.first(dash)) : t;
  // Once the part before the dash reads as a number, the name after it is ignored, and the names
  // are never searched by text.
  if (const std::optional<qint64> value = vbWholeNumber(number)) {
    if (names.empty()) return static_cast<qint32>(*value);
    for (const NamedValue& named : names)
      if (named.value == *value) return named.value;
    return std::nullopt;
  }
  // A non-numeric text is compared whole against each name, so "Foo - CenterScreen" names nothing.
  for (const NamedValue& named : names)
    if (t.compare(QLatin1StringView(named.name), Qt::CaseInsensitive) == 0) return named.value;
  return std::nullopt;
}

QString namedValueText(qint32 value, std::span<const NamedValue> names) {
  for (const NamedValue& named : names)
    if (named.value == value) return QStringLiteral("%1 - %2").arg(value).arg(QLatin1StringView(named.name));
  return QString::number(value);
}

QVariant ToValueType(const QString& text, const QVariant& sample) {
  // Only the sample's type is used, never its value.
  switch (sample.typeId()) {
    case QMetaType::Short:
      return QVariant::fromValue(static_cast<qint16>(wholeNumber(text, -32768, 32767)));
    case QMetaType::Int:
      return QVariant::fromValue(static_cast<qint32>(
          wholeNumber(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())));
    case QMetaType::UChar:
      // "-0.4" rounds to 0 and is accepted, while "-1" and "255.5" (which rounds to 256) raise
      // overflow.
      return QVariant::fromValue(static_cast<uchar>(wholeNumber(text, 0, 255)));
    case QMetaType::Float: {
      const double number = numberOrMismatch(text);
      // A magnitude past float's range, such as "1E39", raises overflow; a smaller one only loses
      // precision in the cast.
      if (std::abs(number) > double(std::numeric_limits<float>::max())) overflow();
      return QVariant::fromValue(static_cast<float>(number));
    }
    case QMetaType::Double:
      return QVariant::fromValue(numberOrMismatch(text));
    case QMetaType::Bool: {
      const QStringView t = trimmedView(text);
      // "True" and "False" are matched after trimming, ignoring case; anything else must be a
      // number, and any non-zero number is true: "-1" gives true, "&H0" gives false.
      if (t.compare(u"True", Qt::CaseInsensitive) == 0) return true;
      if (t.compare(u"False", Qt::CaseInsensitive) == 0) return false;
      return numberOrMismatch(text) != 0.0;
    }
    default:
      // Strings and any other type get the text back as given, untrimmed.
      return text;
  }
}

QString valueText(const QVariant& value) {
  // An invalid variant shows as an empty text.
  if (!value.isValid()) return {};
  // QVariant would give "true" and "false"; VB shows them capitalised.
  if (value.typeId() == QMetaType::Bool)
    return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  return value.toString();
}

bool sameValue(const QVariant& a, const QVariant& b) {
  const std::optional<double> x = numberOfValue(a);
  const std::optional<double> y = numberOfValue(b);
  // Two numeric values compare by number, so True equals an Int of -1, and an Int 2 equals a
  // Double 2.0.
  if (x && y) return *x == *y;
  // An invalid value equals only another invalid one, even where their texts would both be empty.
  if (a.isValid() != b.isValid()) return false;
  // Mixed cases compare as text: an Int 1 and the string "1" are equal, and so are true and
  // "True".
  return valueText(a) == valueText(b);
}

}  // namespace syntax
