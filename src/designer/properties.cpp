// SPDX-License-Identifier: MIT
#include "designer/properties.h"

#include "common/errors.h"
#include "syntax/values.h"

#include <array>

namespace designer {
namespace {

// Error number that Add raises, with its message, when a key is already in the collection; keys
// are compared without regard to case.
constexpr long kDuplicateKey = 457;
// Module name that recordError attaches to failures from AddProperty, AddCommonProperties and
// CriarPropriedades.
const QString kModule = QStringLiteral("frmProps");

// clang-format off
constexpr ListItem kBoolean[] = {{"False", 0}, {"True", -1}};
// In each list item, the shown text is paired with the value written to the property, and the
// text's leading number equals that value.
constexpr ListItem kScrollBars[] = {{"0 - None", 0}, {"1 - Horizontal", 1}, {"2 - Vertical", 2}, {"3 - Both", 3}};
constexpr ListItem kAlignment[] = {{"0 - Left Justify", 0}, {"1 - Right Justify", 1}, {"2 - Center", 2}};
constexpr ListItem kComboStyle[] = {{"0 - Dropdown Combo", 0}, {"1 - Simple Combo", 1}, {"2 - Dropdown List", 2}};
constexpr ListItem kListStyle[] = {{"0 - Standard", 0}, {"1 - Checkbox", 1}};
constexpr ListItem kButtonStyle[] = {{"0 - Standard", 0}, {"1 - Graphical", 1}};
constexpr ListItem kListViewView[] = {{"0 - lvwIcon", 0}, {"1 - lvwSmallIcon", 1}, {"2 - lvwList", 2}, {"3 - lvwReport", 3}};
constexpr ListItem kLabelEdit[] = {{"0 - lvwAutomatic", 0}, {"1 - lvwManual", 1}};
// clang-format on

/// A row of the class table: a list row (list 1 to 8), or a free-text row whose default is a number
/// (converted to the property's type) or, without one, the empty text.
struct RowSpec {
  // The property's name on the control, which is also the row's key in CVBCTProperties.
  const char* property;
  // 0 makes a free-text row; 1 to 8 picks a list by propertyList's numbering, so 2 gives
  // kScrollBars.
  int list = 0;
  // Read only for free-text rows, and converted to the type of the property's current value.
  const char* numericDefault = nullptr;
};

// A class's rows follow the Name and Index rows, in the order listed.
constexpr RowSpec kTextBox[] = {
    {"Locked", 1}, {"MaxLength", 0, "0"}, {"Multiline", 1}, {"ScrollBars", 2}, {"ToolTipText"}};
constexpr RowSpec kCommandButton[] = {
    {"Caption"}, {"Cancel", 1}, {"Default", 1}, {"Enabled", 1}, {"ToolTipText"}};
constexpr RowSpec kLabel[] = {{"Caption"}, {"Alignment", 3}, {"WordWrap", 1}, {"Visible", 1}};
constexpr RowSpec kComboBox[] = {{"Style", 4}, {"Sorted", 1}, {"ToolTipText"}};
constexpr RowSpec kListBox[] = {{"Style", 5}, {"Sorted", 1}, {"ToolTipText"}};
constexpr RowSpec kFrame[] = {{"Caption"}};
constexpr RowSpec kTimer[] = {{"Interval", 0, "0"}};
constexpr RowSpec kCheckBox[] = {{"Caption"}, {"Alignment", 3}, {"Style", 6}, {"ToolTipText"}};
constexpr RowSpec kToolTipOnly[] = {{"ToolTipText"}};
constexpr RowSpec kListView[] = {{"View", 7}, {"LabelEdit", 8}};

struct ClassRows {
  const char* className;
  std::span<const RowSpec> rows;
};

// A class matches by exact, case-sensitive name, and the first match wins. OptionButton shares the
// CheckBox rows; PictureBox and Image get only ToolTipText. Any other class falls back to
// AddCommonProperties.
constexpr ClassRows kClasses[] = {
    {"TextBox", kTextBox},       {"CommandButton", kCommandButton},
    {"Label", kLabel},           {"ComboBox", kComboBox},
    {"ListBox", kListBox},       {"Frame", kFrame},
    {"Timer", kTimer},           {"CheckBox", kCheckBox},
    {"OptionButton", kCheckBox}, {"PictureBox", kToolTipOnly},
    {"Image", kToolTipOnly},     {"ListView", kListView},
};

/// The properties a class outside the table offers, when the control has them.
constexpr std::array<const char*, 5> kCommonProperties = {"caption", "sorted", "enabled", "locked",
                                                          "tooltiptext"};
// These common properties are offered through the Boolean list; caption and tooltiptext stay free
// text.
constexpr std::array<const char*, 3> kCommonListProperties = {"sorted", "enabled", "locked"};

template <size_t N>
bool isOneOf(const QString& lowerName, const std::array<const char*, N>& names) {
  // The comparison is exact, so the caller must pass a lower-cased name.
  for (const char* name : names)
    if (lowerName == QLatin1StringView(name)) return true;
  return false;
}

/// The control's current value of a property; empty when it cannot be read.
QVariant currentValue(ide::VBControl& control, const QString& name) {
  try {
    // Any std::exception, such as a property the control lacks, gives an invalid QVariant instead
    // of a failure.
    return control.Properties()->Item(name)->Value();
  } catch (const std::exception&) {
    return {};
  }
}

/// A numeric default in the type of the property's current value (the text itself when that fails).
CPropValue numericDefault(const QString& text, const QVariant& current) {
  try {
    return {text, syntax::ToValueType(text, current)};
  } catch (const std::exception& failure) {
    common::logFailure(failure, QStringLiteral("CVBCTProperty"), QStringLiteral("DefaultValue"), __LINE__);
    return {text, text};
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

const CPropValue* CVBCTProperty::value(const QString& valueName) const {
  // Linear, case-insensitive search that returns the first match, or nullptr when no value name
  // matches.
  for (const CPropValue& item : Values)
    if (item.ValueName.compare(valueName, Qt::CaseInsensitive) == 0) return &item;
  return nullptr;
}

QString CVBCTProperty::shownText() const {
  // An Index of -1 (CriarPropriedades' default) or an unreadable one shows an empty box. Any other
  // index is truncated to a whole number, so 2.7 shows "2".
  if (PropertyName.compare(QLatin1StringView("Index"), Qt::CaseInsensitive) == 0) {
    const std::optional<double> index = syntax::vbNumber(syntax::valueText(SelectedValue.Value));
    if (!index || *index == -1) return {};
    return QString::number(qint64(*index));
  }
  // For a list row this is the matching list item's text; for a free-text row it is the value as
  // text.
  return SelectedValue.ValueName;
}

CVBCTProperties::Items::const_iterator CVBCTProperties::find(const QString& key) const {
  // m_keys and m_items are parallel, so key i belongs to item i.
  for (size_t i = 0; i < m_keys.size(); ++i)
    if (m_keys[i].compare(key, Qt::CaseInsensitive) == 0) return m_items.begin() + qsizetype(i);
  return m_items.end();
}

bool CVBCTProperties::contains(const QString& key) const {
  return find(key) != m_items.end();
}

CVBCTProperty& CVBCTProperties::Add(CVBCTProperty property, const QString& key) {
  // Keys clash regardless of case, so adding "name" after "Name" raises.
  if (contains(key))
    ide::raise(kDuplicateKey,
               QStringLiteral("This key is already associated with an element of this collection"));
  // Items live behind shared pointers, so references from Add and Item survive the vector growing;
  // they last until Remove or Clear.
  m_items.push_back(std::make_shared<CVBCTProperty>(std::move(property)));
  m_keys.push_back(key);
  return *m_items.back();
}

CVBCTProperty& CVBCTProperties::Item(int index) const {
  // Indexes are 1-based: Item(1) is the first row. 0 or Count()+1 raise subscript out of range.
  if (index < 1 || index > Count()) ide::raise(ide::err::SubscriptOutOfRange);
  return *m_items[size_t(index - 1)];
}

CVBCTProperty& CVBCTProperties::Item(const QString& key) const {
  const auto found = find(key);
  if (found == m_items.end()) ide::raise(ide::err::InvalidProcedureCall);
  return **found;
}

void CVBCTProperties::Remove(const QString& key) {
  const auto found = find(key);
  if (found == m_items.end()) ide::raise(ide::err::InvalidProcedureCall);
  // The same offset is erased from both vectors, which keeps keys and items aligned.
  const auto offset = found - m_items.begin();
  m_items.erase(m_items.begin() + offset);
  m_keys.erase(m_keys.begin() + offset);
}

void CVBCTProperties::Clear() {
  m_items.clear();
  m_keys.clear();
}

// ---------------------------------------------------------------------------------------------------

std::span<const ListItem> propertyList(int number) {
  // The position here defines the list numbers: 1 is Boolean and 8 is LabelEdit.
  static constexpr std::span<const ListItem> kLists[] = {kBoolean,   kScrollBars,  kAlignment,    kComboStyle,
                                                         kListStyle, kButtonStyle, kListViewView, kLabelEdit};
  // Out-of-range numbers, including 0 for free-text rows, give an empty span, which AddProperty
  // takes as free text.
  if (number < 1 || number > int(std::size(kLists))) return {};
  return kLists[number - 1];
}

std::vector<CPropValue> JoinData(std::span<const ListItem> pairs) {
  std::vector<CPropValue> values;
  values.reserve(pairs.size());
  for (const ListItem& pair : pairs)
    values.push_back({QString::fromLatin1(pair.name), QVariant::fromValue(pair.value)});
  return values;
}

CVBCTProperty& AddProperty(CVBCTProperties& rows, const QString& name, ide::VBControl& control,
                           std::optional<CPropValue> defaultValue, std::span<const ListItem> list) {
  try {
    CVBCTProperty row;
    row.PropertyName = name;
    row.DefaultValue = std::move(defaultValue);
    // The row is added even when the current value cannot be read.
    const QVariant current = currentValue(control, name);
    row.SelectedValue.Value = current;
    if (list.empty()) {
      row.SelectedValue.ValueName = syntax::valueText(current);
    } else {
      row.PropertyType = kChooseFromList;
      row.Values = JoinData(list);
      for (const CPropValue& item : row.Values) {
        // The first item equal to the current value gives the shown text, so a ScrollBars of 2
        // shows "2 - Vertical". With no match, or an unreadable value, the text stays empty.
        if (current.isValid() && syntax::sameValue(item.Value, current)) {
          row.SelectedValue.ValueName = item.ValueName;
          break;
        }
      }
    }
    // A duplicate name raises here; the failure is recorded and rethrown below.
    return rows.Add(std::move(row), name);
  } catch (const std::exception& failure) {
    throw common::recordError(failure, kModule, QStringLiteral("AddProperty"), __LINE__);
  }
}

void AddCommonProperties(CVBCTProperties& rows, ide::VBControl& control) {
  try {
    const auto properties = control.Properties();
    const int count = properties->Count();
    // Properties are numbered from 1, as in Item(int).
    for (int i = 1; i <= count; ++i) {
      const auto property = properties->Item(i);
      const QString name = property->Name();
      const QString lower = name.toLower();
      // The skip test ignores case, so a row added earlier under any casing is not offered twice.
      if (!isOneOf(lower, kCommonProperties) || rows.contains(name)) continue;
      QVariant value;
      try {
        value = property->Value();
      } catch (const std::exception&) {
        continue;  // a property that cannot be read is not offered
      }
      // The default is the value just read, so default and current value start out equal.
      AddProperty(rows, name, control, CPropValue{syntax::valueText(value), value},
                  isOneOf(lower, kCommonListProperties) ? propertyList(1) : std::span<const ListItem>());
    }
  } catch (const std::exception& failure) {
    throw common::recordError(failure, kModule, QStringLiteral("AddCommonProperties"), __LINE__);
  }
}

CVBCTProperties CriarPropriedades(ide::VBControl& control) {
  try {
    CVBCTProperties rows;
    const QString name = syntax::valueText(currentValue(control, QStringLiteral("Name")));
    // Name is always the first row, and its default is the current name.
    AddProperty(rows, QStringLiteral("Name"), control, CPropValue{name, name});
    // The Index default of -1 is converted to the type of the current Index value.
    AddProperty(rows, QStringLiteral("Index"), control,
                numericDefault(QStringLiteral("-1"), currentValue(control, QStringLiteral("Index"))));

    const QString className = control.ClassName();
    for (const ClassRows& entry : kClasses) {
      // Once a class matches, the function returns after its rows, so AddCommonProperties runs
      // only for classes outside the table.
      if (className != QLatin1StringView(entry.className)) continue;
      for (const RowSpec& row : entry.rows) {
        const QString property = QString::fromLatin1(row.property);
        std::optional<CPropValue> defaultValue;
        // List rows get no default at all; free-text rows without a numeric default get an empty
        // text with an empty-string value.
        if (row.list == 0)
          defaultValue = row.numericDefault ? numericDefault(QString::fromLatin1(row.numericDefault),
                                                             currentValue(control, property))
                                            : CPropValue{QString(), QString()};
        AddProperty(rows, property, control, std::move(defaultValue), propertyList(row.list));
      }
      return rows;
    }
    AddCommonProperties(rows, control);
    return rows;
  } catch (const std::exception& failure) {
    throw common::recordError(failure, kModule, QStringLiteral("CriarPropriedades"), __LINE__);
  }
}

}  // namespace designer
