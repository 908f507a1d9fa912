// SPDX-License-Identifier: MIT
// Tests of the intrinsic control tables and the value conversions: how classes and properties are looked
// up, that every table entry is consistent with its type, how value texts read and are written, and how
// assigned values convert.
#include "vbfiles/controlclasses.h"

#include "vbfiles/formdescription.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

namespace host {
namespace {

// --- Tables ----------------------------------------------------------------------------------------------

TEST(ControlClassesTest, FindsClassesAndPropertiesCaseInsensitivelyAndTablesAreConsistent) {
  // Classes are found by their full library-qualified name, with any letter case.
  const ControlClassInfo* textBox = findControlClass(u"VB.TextBox");
  ASSERT_NE(textBox, nullptr);
  EXPECT_EQ(textBox->className, u"VB.TextBox");
  // An intrinsic class is also found without its VB. prefix, but a class from another library only
  // by its full name.
  EXPECT_EQ(findControlClass(u"textbox"), textBox);
  EXPECT_EQ(findControlClass(u"vb.TEXTBOX"), textBox);
  ASSERT_NE(findControlClass(u"MSComctlLib.ListView"), nullptr);
  EXPECT_EQ(findControlClass(u"ListView"), nullptr) << "only intrinsic classes drop their library";
  EXPECT_EQ(findControlClass(u"VB.Bogus"), nullptr);

  // Property lookup ignores letter case and accepts the class with or without VB., returning the
  // same table entry.
  EXPECT_EQ(findPropertyInfo(u"TextBox", u"locked"), findPropertyInfo(u"VB.TextBox", u"Locked"));
  EXPECT_EQ(findPropertyInfo(u"Label", u"TabStop"), nullptr) << "a property the class does not have";
  EXPECT_EQ(findPropertyInfo(u"VB.Form", u"Bogus"), nullptr);
  EXPECT_EQ(findPropertyInfo(u"Threed.SSPanel", u"Caption"), nullptr);
  // For a property not in the tables, a PropertyInfo is built by value with the given name, the
  // Untyped type and an invalid default.
  const PropertyInfo unknown = propertyInfoOrUntyped(u"Threed.SSPanel", u"Caption3D");
  EXPECT_EQ(unknown.name, u"Caption3D");
  EXPECT_EQ(unknown.type, PropertyType::Untyped);
  EXPECT_FALSE(unknown.defaultValue.isValid());
  EXPECT_EQ(propertyInfoOrUntyped(u"TextBox", u"locked").type, PropertyType::Boolean);

  // valueName maps a listed number to its name, and an unlisted number to an empty string.
  const PropertyInfo& borderStyle = *findPropertyInfo(u"Form", u"BorderStyle");
  EXPECT_EQ(valueName(borderStyle, 3), u"Fixed Dialog");
  EXPECT_EQ(valueName(borderStyle, 6), u"") << "not a listed value";
  // Every entry's default has the type its property declares, enumerated defaults are listed values, each
  // default written as the IDE writes it reads back as itself, and no property is listed twice: the reader
  // reports these defaults for every property a file leaves out.
  const std::map<PropertyType, int> typeIds = {
      {PropertyType::String, QMetaType::QString}, {PropertyType::Boolean, QMetaType::Bool},
      {PropertyType::Integer, QMetaType::Short},  {PropertyType::Long, QMetaType::Int},
      {PropertyType::Color, QMetaType::Int},      {PropertyType::Single, QMetaType::Float},
      {PropertyType::Double, QMetaType::Double},  {PropertyType::Enumerated, QMetaType::Int}};
  // The classes whose tables are checked, ending with a control from outside the VB library.
  const QStringList classes =
      u"Form MDIForm TextBox CommandButton Label ComboBox ListBox Frame Timer CheckBox OptionButton "
      u"PictureBox Image Menu HScrollBar VScrollBar Shape Line DriveListBox DirListBox FileListBox "
      u"MSComctlLib.ListView"_qs.split(u' ');
  for (const QString& name : classes) {
    const ControlClassInfo* info = findControlClass(name);
    ASSERT_NE(info, nullptr) << name.toStdString();
    QStringList seen;
    // Entries are checked in table order. `seen` catches a name listed twice in any letter case.
    for (const PropertyInfo& property : info->properties) {
      const std::string where = (name + u'.' + property.name).toStdString();
      EXPECT_FALSE(seen.contains(property.name, Qt::CaseInsensitive)) << "listed twice: " << where;
      seen.append(property.name);
      // Exactly the Enumerated properties carry value names.
      EXPECT_EQ(property.type == PropertyType::Enumerated, !property.valueNames.empty()) << where;
      // Entries without a default, and Untyped ones, have no type to check against.
      if (!property.defaultValue.isValid() || property.type == PropertyType::Untyped) continue;
      // Integer maps to a 16-bit Short, while Long, Color and Enumerated all map to a 32-bit Int,
      // per typeIds.
      EXPECT_EQ(property.defaultValue.typeId(), typeIds.at(property.type)) << where;
      // Formatting a default and parsing its text back must give the same value and type. For
      // example, a Single 3195 written as "3195" reads back as 3195.0f.
      EXPECT_EQ(
          parsePropertyValue(formatPropertyValue(property.defaultValue, property).valueText, property.type),
          property.defaultValue)
          << where;
      if (property.type == PropertyType::Enumerated) {
        EXPECT_FALSE(valueName(property, property.defaultValue.toInt()).isEmpty())
            << "default not listed: " << where;
      }
    }
  }
}

// --- Reading value texts ---------------------------------------------------------------------------------

TEST(PropertyValueTest, ParsesValueTextsByType) {
  // An invalid QVariant marks text the type refuses. Strings must be one quoted literal with
  // quotes doubled, and Boolean takes only numbers. Integer stays within -32768..32767, Long
  // within 32 bits, and Single accepts a decimal comma. A hex colour up to 32 bits wraps, so
  // 0x8000000F becomes -2147483633. Untyped text becomes a string, an Int, a Double, or is kept
  // raw.
  const QVariant refused;  // the text does not fit the type
  const std::tuple<const char*, PropertyType, QVariant> cases[] = {
      {"\"Form1\"", PropertyType::String, u"Form1"_qs},
      {"\"a\"\"b\"", PropertyType::String, u"a\"b"_qs},
      {"\"\"", PropertyType::String, QString()},
      {"\"Endereço\"", PropertyType::String, QString::fromUtf8("Endereço")},
      {"\"Form1.frx\":0000", PropertyType::String, refused},  // text kept in the .frx is not a literal
      {"\"a\"b\"", PropertyType::String, refused},
      {"Form1", PropertyType::String, refused},
      {"-1", PropertyType::Boolean, true},
      {"0", PropertyType::Boolean, false},
      {"1", PropertyType::Boolean, true},
      {"True", PropertyType::Boolean, refused},
      {"120", PropertyType::Integer, QVariant::fromValue(qint16(120))},
      {"-32768", PropertyType::Integer, QVariant::fromValue(qint16(-32768))},
      {"32768", PropertyType::Integer, refused},
      {"1.5", PropertyType::Integer, refused},
      {"65535", PropertyType::Long, qint32(65535)},
      {"2147483648", PropertyType::Long, refused},
      {"8.25", PropertyType::Single, 8.25f},
      {"1739,9", PropertyType::Single, 1739.9f},  // saved under a locale with a decimal comma
      {"3195", PropertyType::Single, 3195.0f},
      {"abc", PropertyType::Single, refused},
      {"37622.5", PropertyType::Double, 37622.5},
      {"&H8000000F&", PropertyType::Color, qint32(0x8000000F)},
      {"&HFF&", PropertyType::Color, qint32(0xFF)},
      {"12648447", PropertyType::Color, qint32(12648447)},
      {"&HGG&", PropertyType::Color, refused},
      {"&H1FFFFFFFF&", PropertyType::Color, refused},
      {"2", PropertyType::Enumerated, qint32(2)},
      // Untyped values keep the kind their text shows.
      {"\"Nome\"", PropertyType::Untyped, u"Nome"_qs},
      {"393217", PropertyType::Untyped, qint32(393217)},
      {"&H8000000F&", PropertyType::Untyped, qint32(0x8000000F)},
      {"8.25", PropertyType::Untyped, 8.25},
      {"^Q", PropertyType::Untyped, u"^Q"_qs},
      {"\"Form1.frx\":0000", PropertyType::Untyped, u"\"Form1.frx\":0000"_qs},
  };
  for (const auto& [text, type, expected] : cases) {
    SCOPED_TRACE(text);
    const QVariant value = parsePropertyValue(QString::fromUtf8(text), type);
    // Validity, type id and value are all compared, so a plain int 120 would not pass where a
    // 16-bit 120 is expected.
    ASSERT_EQ(value.isValid(), expected.isValid());
    EXPECT_EQ(value.typeId(), expected.typeId());
    EXPECT_EQ(value, expected);
  }
}

// --- Writing values --------------------------------------------------------------------------------------

TEST(PropertyValueTest, FormatsAsTheIdeWrites) {
  // Class, property, value; the value's text and comment as written.
  const std::tuple<const char*, const char*, QVariant, const char*, const char*> cases[] = {
      {"TextBox", "Visible", true, "-1", "'True"},
      {"TextBox", "Visible", false, "0", "'False"},
      {"Form", "StartUpPosition", qint32(2), "2", "'CenterScreen"},
      {"Form", "StartUpPosition", qint32(9), "9", ""},  // no name, no comment
      {"MSComctlLib.ListView", "View", qint32(3), "3", ""},
      {"MSComctlLib.ListView", "DragMode", qint32(1), "1", "'Automatic"},  // an extender property
      {"Form", "BackColor", qint32(0x8000000F), "&H8000000F&", ""},
      {"Form", "BackColor", qint32(0xFF00), "&H0000FF00&", ""},
      {"Form", "Caption", u"Diga \"olá\""_qs, "\"Diga \"\"olá\"\"\"", ""},
      {"Form", "Caption", QString(), "\"\"", ""},
      {"Form", "ScaleHeight", 1264.2f, "1264.2", ""},
      {"Form", "ClientHeight", 3195.0f, "3195", ""},
      {"TextBox", "TabIndex", QVariant::fromValue(qint16(-5)), "-5", ""},
      {"TextBox", "MaxLength", qint32(40), "40", ""},
      {"Threed.SSPanel", "Caption", u"x"_qs, "\"x\"", ""},
      {"Threed.SSPanel", "Caption", qint32(7), "7", ""},
      {"Threed.SSPanel", "Caption", true, "-1", "'True"},
      {"Threed.SSPanel", "Caption", 2.5, "2.5", ""},
  };
  // Booleans are written as -1 or 0 with a 'True or 'False comment. Listed values get their name
  // as a comment, and unlisted ones, such as StartUpPosition 9 or the ListView's View, get none.
  // Colours other than system colours are padded to eight hex digits, quotes are doubled, and a
  // whole Single drops its fraction.
  for (const auto& [className, property, value, valueText, comment] : cases) {
    SCOPED_TRACE(std::string(className) + "." + property + " = " + valueText);
    // propertyInfoOrUntyped lets a property no table knows be formatted by the kind of its value.
    const FormattedValue formatted = formatPropertyValue(
        value, propertyInfoOrUntyped(QString::fromLatin1(className), QString::fromLatin1(property)));
    EXPECT_EQ(formatted.valueText, QString::fromUtf8(valueText));
    EXPECT_EQ(formatted.comment, QString::fromUtf8(comment));
  }
}

// --- Converting assigned values --------------------------------------------------------------------------

TEST(PropertyValueTest, ConvertsAssignedValues) {
  // An invalid QVariant marks a failed assignment. Strings are trimmed and may be &H hex, but
  // trailing letters fail. Doubles round halves to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives
  // -2. Out-of-range values fail, and true becomes -1. Any nonzero number is true, as are the
  // words true and false in any case, but other words fail.
  const QVariant fails;  // the assignment fails
  const std::tuple<QVariant, PropertyType, QVariant> cases[] = {
      {u"5"_qs, PropertyType::Long, qint32(5)},
      {u" 5 "_qs, PropertyType::Long, qint32(5)},
      {u"&HFF"_qs, PropertyType::Long, qint32(255)},
      {u"abc"_qs, PropertyType::Long, fails},
      {u"5abc"_qs, PropertyType::Long, fails},
      {QVariant(), PropertyType::Long, fails},
      {7.6, PropertyType::Long, qint32(8)},
      {2.5, PropertyType::Integer, QVariant::fromValue(qint16(2))},  // halves round to even
      {3.5, PropertyType::Integer, QVariant::fromValue(qint16(4))},
      {-2.5, PropertyType::Integer, QVariant::fromValue(qint16(-2))},
      {32767, PropertyType::Integer, QVariant::fromValue(qint16(32767))},
      {40000, PropertyType::Integer, fails},  // overflow
      {qint64(1) << 40, PropertyType::Long, fails},
      {true, PropertyType::Integer, QVariant::fromValue(qint16(-1))},
      {5, PropertyType::Boolean, true},
      {-0.5, PropertyType::Boolean, true},
      {0, PropertyType::Boolean, false},
      {u"true"_qs, PropertyType::Boolean, true},
      {u"False"_qs, PropertyType::Boolean, false},
      {u"2"_qs, PropertyType::Boolean, true},
      {u"sim"_qs, PropertyType::Boolean, fails},
      {42, PropertyType::String, u"42"_qs},
      {true, PropertyType::String, u"True"_qs},
      {1.5, PropertyType::String, u"1.5"_qs},
      {u"x"_qs, PropertyType::String, u"x"_qs},
      {u"8.25"_qs, PropertyType::Single, 8.25f},
      {1e300, PropertyType::Single, fails},
      {u"1e3"_qs, PropertyType::Double, 1000.0},
      {u"&H8000000F&"_qs, PropertyType::Color, qint32(0x8000000F)},
      {u"anything"_qs, PropertyType::Untyped, u"anything"_qs},
  };
  for (const auto& [in, type, expected] : cases) {
    SCOPED_TRACE(in.toString().toStdString() + " as type " + std::to_string(int(type)));
    const std::optional<QVariant> converted = convertPropertyValue(in, type);
    // Whether a result exists must match whether a value is expected. Type ids are then compared,
    // so the 16-bit Integer results are told apart from Int.
    ASSERT_EQ(converted.has_value(), expected.isValid());
    if (!converted) continue;
    EXPECT_EQ(converted->typeId(), expected.typeId());
    EXPECT_EQ(*converted, expected);
  }

  // An enumerated value must be one the property lists; other types convert as their type alone says.
  const PropertyInfo& position = *findPropertyInfo(u"Form", u"StartUpPosition");
  EXPECT_EQ(convertPropertyValue(u"3"_qs, position), QVariant(qint32(3)));
  EXPECT_FALSE(convertPropertyValue(4, position).has_value());
  EXPECT_FALSE(convertPropertyValue(-1, position).has_value());
  EXPECT_EQ(convertPropertyValue(u"9"_qs, *findPropertyInfo(u"Timer", u"Interval")), QVariant(qint32(9)));
}

}  // namespace
}  // namespace host
