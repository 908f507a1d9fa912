// SPDX-License-Identifier: MIT
// Values read from text as VB reads them: numbers and their type suffixes, colours by literal or by name,
// enumerations by their texts, and the conversion of a typed text to a value's type.
#include "syntax/values.h"
#include "ide/error.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QRegularExpression>

namespace syntax {
namespace {

TEST(Values, NumbersAndWholeNumbersWithTheirSuffixes) {
  // An empty or blank-padded text is accepted as colour text, while a hex literal without &H, a
  // doubled suffix, a non-hex digit or two decimal points is not.
  for (const char* text : {"&HFFFF&", "&hff", "  12 ", "-1.5E3", "", "&H80000005&"})
    EXPECT_TRUE(isColourText(QString::fromLatin1(text))) << text;
  for (const char* text : {"FFFF", "abc", "&HFFFF&&", "&HG1", "1.2.3"})
    EXPECT_FALSE(isColourText(QString::fromLatin1(text))) << text;
  // Without a suffix, four hex digits are read as a 16-bit Integer, so FFFF wraps to -1, while
  // &H10000 needs more bits and stays 65536.
  EXPECT_EQ(vbNumber(u"&HFFFF"), -1.0) << "16 bits are an Integer";
  EXPECT_EQ(vbNumber(u"&H10000"), 65536.0);
  EXPECT_EQ(vbNumber(u"&H-1"), std::nullopt);

  // The suffix sets the width: "&HFFFF&" is a Long and gives 65535, "&HFFFF%" is an Integer and
  // gives -1, and "40000%" or "2147483648&" overflows its type and gives nothing.
  const std::pair<const char*, std::optional<qint64>> whole[] = {
      {"120", 120},
      {" -5 ", -5},
      {"+7", 7},
      {"&HFFFF", -1},
      {"&HFFFF&", 65535},
      {"&HFFFF%", -1},
      {"&H10000%", std::nullopt},
      {"&H8000000F&", qint32(0x8000000F)},
      {"&H8000000F", qint32(0x8000000F)},
      {"&O17", 15},
      {"40000%", std::nullopt},
      {"2147483648&", std::nullopt},
      {"2147483648", 2147483648ll},
      {"1.5", std::nullopt},
      {"&H", std::nullopt},
      {"&H123456789", std::nullopt},
      {"& HFF", std::nullopt},
      {"-", std::nullopt},
      {"12a", std::nullopt},
  };
  for (const auto& [text, expected] : whole)
    EXPECT_EQ(vbWholeNumber(QString::fromLatin1(text)), expected) << text;
}

// The reading by hand accepts exactly what the regular expression of VB's decimal numbers accepts.
TEST(Values, DecimalNumbersAreWhatTheirPatternSays) {
  // The expression is the reference: optional sign, digits with an optional point or a point then
  // digits, and an optional exponent written with E or D.
  static const QRegularExpression pattern(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([EeDd][+-]?\d+)?$)"));
  // std::size counts the array's terminating zero, so bounded(size - 1) draws only from the 19
  // real characters.
  constexpr char16_t kAlphabet[] = u"0123456789+-.EeDdx ";
  // A fixed seed makes each run check the same 20000 texts.
  QRandomGenerator random(7);
  for (int round = 0; round < 20000; ++round) {
    QString text;
    // bounded(7) gives lengths from 0 to 6, so the empty text is compared too.
    for (int length = random.bounded(7); length > 0; --length)
      text += QChar(kAlphabet[random.bounded(int(std::size(kAlphabet)) - 1)]);
    EXPECT_EQ(isDecimalText(text), pattern.match(text).hasMatch()) << text.toStdString();
  }
}

TEST(Values, ColoursByLiteralByNumberAndBySystemName) {
  EXPECT_EQ(colourValue(u"&HFFFF"), 0xFFFFu) << "a colour is never negative";
  EXPECT_EQ(colourValue(u"&H8000000F&"), 0x8000000Fu);
  // The decimal is the signed 32-bit reading of the same bits: 0x8000000F is 2147483663, and
  // 2147483663 - 4294967296 is -2147483633.
  EXPECT_EQ(colourValue(u"-2147483633"), 0x8000000Fu);
  EXPECT_EQ(colourValue(u"button face"), 0x8000000Fu);
  EXPECT_EQ(colourValue(u"Purple"), std::nullopt);
  EXPECT_EQ(rgbOf(0x000000FF), 0xFF0000u) << "red is the low byte";
  EXPECT_EQ(rgbOf(0x80000005), 0xFFFFFFu);
  EXPECT_EQ(rgbOf(0x80000063), 0u) << "no such system colour";

  // Every system colour reads back from its name, and every literal of a 32-bit value from its text.
  for (std::size_t i = 0; i < systemColours().size(); ++i) {
    // The system colour at index i has the value kSystemColourBit | i, and systemColour must
    // return that very table entry, not a copy.
    const quint32 value = kSystemColourBit | quint32(i);
    ASSERT_EQ(systemColour(value), &systemColours()[i]);
    EXPECT_EQ(colourValue(QString::fromLatin1(systemColours()[i].name)), value);
  }
  for (int i = 0; i < 200; ++i) {
    const quint32 value = QRandomGenerator::global()->generate();
    // The value is written as eight zero-padded hex digits with a Long suffix, so 255 becomes
    // "&H000000FF&".
    EXPECT_EQ(colourValue(QStringLiteral("&H%1&").arg(value, 8, 16, QLatin1Char('0'))), value);
    // The cast to qint32 makes every value with its top bit set a negative decimal, which must
    // read back to the same unsigned value.
    EXPECT_EQ(colourValue(QString::number(qint32(value))), value);
  }
}

TEST(Values, EnumerationsByTheirTexts) {
  constexpr NamedValue kNames[] = {
      {0, "Manual"}, {1, "CenterOwner"}, {2, "CenterScreen"}, {3, "Windows Default"}};
  for (const NamedValue& named : kNames) {
    // The text is the number, " - ", and the name, so value 3 becomes "3 - Windows Default".
    const QString text = namedValueText(named.value, kNames);
    EXPECT_EQ(text, QStringLiteral("%1 - %2").arg(named.value).arg(QLatin1StringView(named.name)));
    EXPECT_EQ(namedValue(text, kNames), named.value);
    EXPECT_EQ(namedValue(QString::number(named.value), kNames), named.value);
    // A name is found in any letter case.
    EXPECT_EQ(namedValue(QString::fromLatin1(named.name).toLower(), kNames), named.value);
  }
  EXPECT_EQ(namedValue(u"7", kNames), std::nullopt);
  // When the text begins with a number, that number is the result even if the name after it
  // belongs to another value.
  EXPECT_EQ(namedValue(u"2 - Manual", kNames), 2) << "the number decides";
  EXPECT_EQ(namedValue(u"Centre", kNames), std::nullopt);
  // With an empty table, any number is accepted as it stands.
  EXPECT_EQ(namedValue(u"7", {}), 7);
  // A value missing from the table is written as its number alone.
  EXPECT_EQ(namedValueText(9, kNames), u"9"_qs);
}

TEST(Values, TypedTextTakesTheTypeOfTheValue) {
  struct Case {
    const char* text;
    QVariant sample;
    // An invalid expected value means the conversion must throw an ide::Error carrying the error
    // number given in the case.
    QVariant expected;  // invalid: the error number below
    long error = 0;
  };
  const Case cases[] = {
      {"5", QVariant::fromValue<qint32>(0), QVariant::fromValue<qint32>(5)},
      {" 2.5 ", QVariant::fromValue<qint16>(0), QVariant::fromValue<qint16>(2)},
      {"&H10", QVariant::fromValue<qint16>(0), QVariant::fromValue<qint16>(16)},
      {"true", QVariant(false), QVariant(true)},
      {"0", QVariant(true), QVariant(false)},
      {"1.25", QVariant::fromValue(1.0f), QVariant::fromValue(1.25f)},
      {"abc", QVariant(u"x"_qs), QVariant(u"abc"_qs)},
      {"abc", QVariant::fromValue<qint32>(0), {}, kTypeMismatch},
      {"70000", QVariant::fromValue<qint16>(0), {}, kOverflow},
      {"Talvez", QVariant(false), {}, kTypeMismatch},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromLatin1(c.text);
    try {
      // ToValueType must return a value of the sample's type, so " 2.5 " into a 16-bit sample
      // gives 2, not 2.5.
      const QVariant value = ToValueType(text, c.sample);
      EXPECT_EQ(c.error, 0) << c.text;
      EXPECT_EQ(value.typeId(), c.sample.typeId()) << c.text;
      EXPECT_EQ(value, c.expected) << c.text;
    } catch (const ide::Error& error) {
      // A throw on a case that expects success ends here with error 0 expected, so the comparison
      // fails.
      EXPECT_EQ(error.number(), c.error) << c.text;
    }
  }
  // sameValue treats True as equal to -1, while an empty QVariant does not equal an empty string.
  EXPECT_TRUE(sameValue(true, -1));
  EXPECT_FALSE(sameValue(QVariant(), u""_qs));
  EXPECT_EQ(valueText(false), u"False"_qs);
}

}  // namespace
}  // namespace syntax
