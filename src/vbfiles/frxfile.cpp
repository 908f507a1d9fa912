// SPDX-License-Identifier: MIT
// Reading the records of a binary file by the layout of the property that refers to them, and rebuilding the
// file in the description's order when one of them changes.
#include "vbfiles/frxfile.h"

#include "vbfiles/ansi.h"
#include "vbfiles/controlclasses.h"

#include "ide/error.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>

namespace host {
namespace {

// The four bytes that stand between a picture record's two size fields; pictureBounds looks for
// them 4 bytes into the record, or 20 bytes in when a 16-byte class id comes first.
constexpr char kPictureSignature[] = {'l', 't', '\0', '\0'};
// Outer size, signature and data size, 4 bytes each, so the picture's own bytes start 12 bytes
// after the record (or after its class id).
constexpr qsizetype kPictureHeader = 12;
constexpr qsizetype kPictureClassIdSize = 16;
// A list or ItemData record's 16-bit count and the 16-bit field after it, which come before the
// first item.
constexpr qsizetype kListHeader = 4;

// Matches case-insensitively against the fixed names; frxRecordKind asks this before the class
// tables, so these names are pictures on every control.
bool isPictureProperty(QStringView name) {
  for (const char* picture :
       {"Picture", "Icon", "MouseIcon", "DragIcon", "DownPicture", "DisabledPicture", "Palette"}) {
    if (name.compare(QLatin1StringView(picture), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// Writes the low `size` bytes of `value`, lowest first, and drops the rest: 0x0102 with size 2
// gives 02 01, and with size 1 gives 02.
void appendNumber(QByteArray& out, quint32 value, int size) {
  for (int i = 0; i < size; ++i)
    out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

// For `$"Form1.frx":0442` the "$" sets longText and is cut off, then the quoted name and the hex
// digits after the colon are read: fileName Form1.frx, offset 0x442.
std::optional<FrxReference> parseFrxReference(QStringView valueText) {
  QStringView text = valueText.trimmed();
  FrxReference reference;
  if (text.startsWith(u'$')) {
    reference.longText = true;
    text = text.mid(1);
  }
  // "<file>":<hex digits>; the file name holds no quote.
  if (!text.startsWith(u'"')) return std::nullopt;
  const qsizetype close = text.indexOf(u'"', 1);
  // close < 2 rejects an empty name (`"":0000`); close + 2 >= size rejects a value with no digits
  // after the colon; a missing colon also fails.
  if (close < 2 || close + 2 >= text.size() || text[close + 1] != u':') return std::nullopt;
  const QStringView digits = text.mid(close + 2);
  bool valid = false;
  const qulonglong offset = digits.toULongLong(&valid, 16);
  // Digits that are not hexadecimal, or an offset above 32 bits, make the value a plain one rather
  // than a reference.
  if (!valid || offset > std::numeric_limits<quint32>::max()) return std::nullopt;
  reference.fileName = text.mid(1, close - 1).toString();
  reference.offset = static_cast<quint32>(offset);
  return reference;
}

QString formatFrxReference(const FrxReference& reference) {
  // Pads to four digits but never cuts: 0x1A gives "001A", 0x12345 stays "12345".
  QString offset = QString::number(reference.offset, 16).toUpper();
  if (offset.size() < 4) offset.prepend(QString(4 - offset.size(), u'0'));
  return (reference.longText ? QStringLiteral("$\"") : QStringLiteral("\"")) + reference.fileName +
         QStringLiteral("\":") + offset;
}

// Checks in a fixed order: the "$" form is always Text, then the List, ItemData and picture names,
// and only then the class's property table.
FrxRecordKind frxRecordKind(QStringView className, QStringView propertyName, bool longText) {
  if (longText) return FrxRecordKind::Text;
  if (propertyName.compare(u"List", Qt::CaseInsensitive) == 0) return FrxRecordKind::List;
  if (propertyName.compare(u"ItemData", Qt::CaseInsensitive) == 0) return FrxRecordKind::ItemData;
  if (isPictureProperty(propertyName)) return FrxRecordKind::Picture;
  const PropertyInfo* info = findPropertyInfo(className, propertyName);
  if (info && info->type == PropertyType::String) return FrxRecordKind::Text;
  // The common string properties of controls the tables do not know (an ActiveX control's Caption).
  for (const char* text : {"Caption", "Text", "ToolTipText", "Tag"}) {
    if (!info && propertyName.compare(QLatin1StringView(text), Qt::CaseInsensitive) == 0)
      return FrxRecordKind::Text;
  }
  return FrxRecordKind::Other;
}

// Decides by the first bytes alone: two four-byte prefixes mean Icon, three others or an EMF
// marker at byte 40 mean Metafile; anything shorter than four bytes, or empty, is a Bitmap.
QString pictureKind(QByteArrayView picture) {
  const auto startsWith = [&](std::initializer_list<unsigned char> bytes) {
    if (picture.size() < static_cast<qsizetype>(bytes.size())) return false;
    return std::equal(bytes.begin(), bytes.end(), picture.begin(),
                      [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); });
  };
  if (startsWith({0, 0, 1, 0}) || startsWith({0, 0, 2, 0})) return QStringLiteral("Icon");
  const bool emf =
      startsWith({1, 0, 0, 0}) && picture.size() > 44 && std::memcmp(picture.data() + 40, " EMF", 4) == 0;
  if (startsWith({0xD7, 0xCD, 0xC6, 0x9A}) || startsWith({1, 0, 9, 0}) || startsWith({2, 0, 9, 0}) || emf)
    return QStringLiteral("Metafile");
  return QStringLiteral("Bitmap");
}

// Always the "$" layout: a 32-bit length, then the Windows-1252 bytes; "Hi" gives 02 00 00 00 48
// 69. Nothing when encodeAnsi refuses a character.
std::optional<QByteArray> encodeFrxText(QStringView text) {
  const std::optional<QByteArray> bytes = encodeAnsi(text);
  if (!bytes) return std::nullopt;
  QByteArray record;
  record.reserve(4 + bytes->size());
  appendNumber(record, static_cast<quint32>(bytes->size()), 4);
  record.append(*bytes);
  return record;
}

// For {"a", "bc"} without a kept field: 02 00 02 00, then 01 00 'a', then 02 00 'b' 'c'. More than
// 0xFFFF items, or an item longer than 0xFFFF bytes, gives nothing.
std::optional<QByteArray> encodeFrxList(const QStringList& items, std::optional<quint16> secondField) {
  if (items.size() > 0xFFFF) return std::nullopt;
  QByteArray record;
  appendNumber(record, static_cast<quint32>(items.size()), 2);
  // The field after the count has been seen to repeat it; one read from the file is kept as it was.
  appendNumber(record, secondField.value_or(static_cast<quint16>(items.size())), 2);
  for (const QString& item : items) {
    const std::optional<QByteArray> bytes = encodeAnsi(item);
    if (!bytes || bytes->size() > 0xFFFF) return std::nullopt;
    appendNumber(record, static_cast<quint32>(bytes->size()), 2);
    record.append(*bytes);
  }
  return record;
}

// A 100-byte picture starts with 108: the outer size also counts the signature and the inner size
// field.
QByteArray encodeFrxPicture(QByteArrayView picture) {
  QByteArray record;
  record.reserve(kPictureHeader + picture.size());
  appendNumber(record, static_cast<quint32>(picture.size() + 8), 4);
  record.append(kPictureSignature, sizeof kPictureSignature);
  appendNumber(record, static_cast<quint32>(picture.size()), 4);
  record.append(picture.data(), picture.size());
  return record;
}

// --- FrxFile ---------------------------------------------------------------------------------------------

std::optional<quint32> FrxFile::number(qsizetype at, int size) const {
  // Little-endian read of 1 to 4 bytes, built from the highest byte down; any byte outside the
  // file gives nothing.
  if (at < 0 || at + size > m_bytes.size()) return std::nullopt;
  quint32 value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(m_bytes[at + i]);
  return value;
}

// The one-byte tolerance for records: with a 10-byte file, 3 bytes at 8 give the 2 that exist,
// while 4 bytes at 8 give nothing.
std::optional<QByteArrayView> FrxFile::span(qsizetype at, qsizetype length) const {
  if (at < 0 || length < 0 || at > m_bytes.size()) return std::nullopt;
  const qsizetype available = m_bytes.size() - at;
  if (length > available + 1) return std::nullopt;
  return QByteArrayView(m_bytes).sliced(at, std::min(length, available));
}

// The short form's first byte is the length unless it is 0xFF; then a 16-bit length follows, and
// 0xFFFF there means a 32-bit one. FF 2C 01 gives data at at+3, 300 bytes long.
std::optional<std::pair<qsizetype, qsizetype>> FrxFile::textBounds(const FrxReference& reference) const {
  const qsizetype at = reference.offset;
  if (reference.longText) {
    const auto length = number(at, 4);
    if (!length) return std::nullopt;
    return std::pair<qsizetype, qsizetype>(at + 4, *length);
  }
  const auto first = number(at, 1);
  if (!first) return std::nullopt;
  if (*first != 0xFF) return std::pair<qsizetype, qsizetype>(at + 1, *first);
  const auto wide = number(at + 1, 2);
  if (!wide) return std::nullopt;
  if (*wide != 0xFFFF) return std::pair<qsizetype, qsizetype>(at + 3, *wide);
  const auto longest = number(at + 3, 4);
  if (!longest) return std::nullopt;
  return std::pair<qsizetype, qsizetype>(at + 7, *longest);
}

std::optional<QString> FrxFile::text(const FrxReference& reference) const {
  const auto bounds = textBounds(reference);
  if (!bounds) return std::nullopt;
  const auto bytes = span(bounds->first, bounds->second);
  // span may return one byte fewer than the length field says, so the decoded text can be one
  // character short.
  return bytes ? std::optional(decodeAnsi(*bytes)) : std::nullopt;
}

std::optional<QStringList> FrxFile::list(quint32 offset) const {
  const auto count = number(offset, 2);
  if (!count) return std::nullopt;
  QStringList items;
  // Skips the count and the second field; listSecondField reads that field on its own.
  qsizetype at = offset + kListHeader;
  for (quint32 i = 0; i < *count; ++i) {
    const auto length = number(at, 2);
    // Each item must fit the file completely; unlike text and picture, a list takes no one-byte
    // shortfall.
    if (!length || at + 2 + *length > m_bytes.size()) return std::nullopt;
    items.append(decodeAnsi(QByteArrayView(m_bytes).sliced(at + 2, *length)));
    at += 2 + *length;
  }
  return items;
}

std::optional<QList<qint32>> FrxFile::itemData(quint32 offset) const {
  const auto count = number(offset, 2);
  // The whole block is checked before the loop, so each number read inside it exists and can be
  // dereferenced.
  if (!count || offset + kListHeader + 4 * qsizetype(*count) > m_bytes.size()) return std::nullopt;
  QList<qint32> values;
  for (quint32 i = 0; i < *count; ++i)
    values.append(static_cast<qint32>(*number(offset + kListHeader + 4 * i, 4)));
  return values;
}

std::optional<quint16> FrxFile::listSecondField(quint32 offset) const {
  const auto field = number(qsizetype(offset) + 2, 2);
  return field ? std::optional(static_cast<quint16>(*field)) : std::nullopt;
}

std::optional<std::pair<qsizetype, qsizetype>> FrxFile::pictureBounds(quint32 offset) const {
  // The signature follows the record's size, or (in a picture an ActiveX control keeps, such as an image
  // list's) the class id of the picture object after it.
  for (const qsizetype classId : {qsizetype(0), kPictureClassIdSize}) {
    // First tries the layout with the signature right after the outer size, then the one with a
    // class id before it.
    const qsizetype at = qsizetype(offset) + classId;
    const auto dataSize = number(at + 8, 4);
    // The size field was read, so the signature before it is in the file.
    if (dataSize && std::memcmp(m_bytes.constData() + at + 4, kPictureSignature, 4) == 0)
      return std::pair(at + kPictureHeader, qsizetype(*dataSize));
  }
  return std::nullopt;
}

std::optional<QByteArray> FrxFile::picture(quint32 offset) const {
  const auto bounds = pictureBounds(offset);
  // The data size is taken from the inner field, and span allows it to run one byte past the
  // file's end.
  const auto bytes = bounds ? span(bounds->first, bounds->second) : std::nullopt;
  return bytes ? std::optional(bytes->toByteArray()) : std::nullopt;
}

// A record whose header ends exactly one byte past the file is taken one shorter: in a 20-byte
// file, one at 10 that claims 11 bytes gives 10. Two or more bytes past gives nothing.
std::optional<qsizetype> FrxFile::recordLength(const FrxReference& reference, FrxRecordKind kind) const {
  auto length = headerLength(reference, kind);
  const qsizetype at = reference.offset;
  if (length && at + *length > m_bytes.size()) {
    if (at + *length - 1 != m_bytes.size()) return std::nullopt;
    *length -= 1;
  }
  return length;
}

bool FrxFile::readsPastEnd(const FrxReference& reference, FrxRecordKind kind) const {
  // Other records have no header, so their extent never depends on the end of the file.
  if (kind == FrxRecordKind::Other) return false;
  const auto length = headerLength(reference, kind);
  // A header that cannot be read counts as reading past the end: such a record reads as it does
  // only where the file ends.
  return !length || qsizetype(reference.offset) + *length > m_bytes.size();
}

// The whole record's length, header included, computed from its length fields alone, without
// checking that its data is in the file.
std::optional<qsizetype> FrxFile::headerLength(const FrxReference& reference, FrxRecordKind kind) const {
  const quint32 offset = reference.offset;
  const qsizetype at = offset;
  std::optional<qsizetype> length;
  switch (kind) {
    case FrxRecordKind::Text:
      if (const auto bounds = textBounds(reference)) length = bounds->first + bounds->second - at;
      break;
    // Only the item length fields must be readable: count 2 with items of 1 and 2 bytes gives 4 +
    // 3 + 4 = 11.
    case FrxRecordKind::List: {
      const auto count = number(at, 2);
      if (!count) break;
      qsizetype end = at + kListHeader;
      for (quint32 i = 0; i < *count; ++i) {
        const auto item = number(end, 2);
        if (!item) return std::nullopt;
        end += 2 + *item;
      }
      length = end - at;
      break;
    }
    case FrxRecordKind::ItemData:
      // 4 + 4 per item; the items themselves are not read.
      if (const auto count = number(at, 2)) length = kListHeader + 4 * qsizetype(*count);
      break;
    case FrxRecordKind::Picture:
      if (const auto bounds = pictureBounds(offset)) length = bounds->first + bounds->second - at;
      break;
    case FrxRecordKind::Other:
      break;
  }
  return length;
}

// --- Rebuilding ------------------------------------------------------------------------------------------

std::vector<FrxProperty> frxProperties(FormNode& root) {
  // Keyed by group and lower-cased name, so a repeated name is counted within its group only.
  std::vector<FrxProperty> found;
  std::map<std::pair<const PropertyGroup*, QString>, int> seen;
  root.forEachProperty([&](PropertyGroup& group, FormNode& owner, QStringView name, QStringView value) {
    // The count also covers lines that hold their own value, so `occurrence` numbers the lines as
    // setPropertyAt does.
    const int occurrence = seen[{&group, name.toString().toLower()}]++;
    if (auto reference = parseFrxReference(value))
      found.push_back({&group, &owner, name.toString(), std::move(*reference), occurrence});
  });
  return found;
}

// Each record starts out ending at the next referenced offset or at the end of the file; a header
// that reaches past the file moves the end to the file's end, and a header length that fits sets
// the end exactly.
std::map<quint32, qsizetype> frxRecordEnds(FormNode& root, const FrxFile& file) {
  const std::vector<FrxProperty> properties = frxProperties(root);
  std::set<quint32> starts;
  for (const FrxProperty& property : properties)
    starts.insert(property.reference.offset);
  std::map<quint32, qsizetype> ends;
  for (const FrxProperty& property : properties) {
    const quint32 offset = property.reference.offset;
    // A record starting at or past the end of the file gets no entry, and rebuildFrx then throws
    // for it.
    if (offset >= file.bytes().size()) continue;
    const auto next = starts.upper_bound(offset);
    // A record whose header gives its length ends there, even where another record starts inside it (a
    // damaged file): cut at that start, it would read back as another value.
    const FrxRecordKind kind =
        frxRecordKind(property.owner->className(), property.name, property.reference.longText);
    qsizetype end =
        next == starts.end() ? file.bytes().size() : std::min<qsizetype>(*next, file.bytes().size());
    if (file.readsPastEnd(property.reference, kind))
      end = file.bytes().size();  // it reads what follows it, up to the end of the file
    else if (const auto length = file.recordLength(property.reference, kind))
      end = offset + *length;
    // Two references to one offset keep the longer end, so both read back whole.
    auto [slot, added] = ends.emplace(offset, end);
    if (!added) slot->second = std::max(slot->second, end);
  }
  return ends;
}

QByteArray rebuildFrx(FormNode& root, const FrxFile& old, const std::map<quint32, qsizetype>& ends,
                      const QString& fileName, const PropertyGroup* changedGroup, QStringView changedName,
                      const QByteArray& changedRecord, const QString& displayName) {
  std::vector<FrxProperty> properties = frxProperties(root);
  // The old bytes each unchanged record reads. Records that share bytes (damaged files: one starting inside
  // another, two lines referring to one offset) are copied together, once, so that each reads back what
  // it read before; those that read up to the end of the file go last, so that they still end there.
  struct Group {
    qsizetype from = 0;
    qsizetype to = 0;
    bool atEnd = false;
    std::size_t first = 0;  // the description index of its first record
  };
  std::vector<Group> groups;
  std::vector<std::ptrdiff_t> groupOf(properties.size(), -1);  // -1: the changed record
  std::vector<std::size_t> byStart;
  for (std::size_t i = 0; i < properties.size(); ++i) {
    const FrxProperty& property = properties[i];
    // Every line with the changed name in that group is left out of the groups and gets its own
    // copy of changedRecord at its place.
    if (property.group == changedGroup && property.name.compare(changedName, Qt::CaseInsensitive) == 0)
      continue;
    if (!ends.contains(property.reference.offset)) {
      throw ide::Error(ide::err::InvalidFileFormat,
                       QStringLiteral("%1: the value of %2.%3 at offset %4 is not in the file")
                           .arg(displayName, property.owner->name(), property.name)
                           .arg(property.reference.offset, 4, 16, QLatin1Char('0')));
    }
    byStart.push_back(i);
  }
  // A stable sort by offset puts overlapping records next to each other; equal offsets keep
  // description order.
  std::stable_sort(byStart.begin(), byStart.end(), [&](std::size_t a, std::size_t b) {
    return properties[a].reference.offset < properties[b].reference.offset;
  });
  for (const std::size_t i : byStart) {
    const FrxReference& reference = properties[i].reference;
    const qsizetype from = reference.offset;
    const qsizetype to = ends.at(reference.offset);
    const bool atEnd = old.readsPastEnd(
        reference, frxRecordKind(properties[i].owner->className(), properties[i].name, reference.longText));
    // A record starting before the current group's end joins it: [0,10) and [6,14) become one
    // group [0,14), while [14,20) starts a new one.
    if (groups.empty() || from >= groups.back().to) {
      groups.push_back({from, to, atEnd, i});
    } else {
      Group& group = groups.back();
      group.to = std::max(group.to, to);
      group.atEnd = group.atEnd || atEnd;
      group.first = std::min(group.first, i);
    }
    groupOf[i] = std::ptrdiff_t(groups.size() - 1);
  }
  std::vector<std::size_t> order(groups.size());
  for (std::size_t g = 0; g < groups.size(); ++g)
    order[g] = g;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // Groups that read to the file's end go after all others; the rest follow the description
    // position of their first record.
    if (groups[a].atEnd != groups[b].atEnd) return groups[b].atEnd;
    return groups[a].first < groups[b].first;
  });

  // In description order: each group where its first record is described, the changed record at its line.
  QByteArray bytes;
  std::vector<qsizetype> groupStart(groups.size(), -1);
  std::vector<qsizetype> changedAt(properties.size(), -1);
  std::size_t nextGroup = 0;
  // Writes each group, in order, as soon as its first record's line is reached; it stops at the
  // first end-reading group, because those come last.
  const auto placeGroupsUpTo = [&](std::size_t index) {
    while (nextGroup < order.size() && !groups[order[nextGroup]].atEnd &&
           groups[order[nextGroup]].first <= index) {
      const Group& group = groups[order[nextGroup]];
      groupStart[order[nextGroup]] = bytes.size();
      bytes.append(old.bytes().mid(group.from, group.to - group.from));
      ++nextGroup;
    }
  };
  // Builds the file in description order: changed records go in where their lines stand, between
  // the copied groups.
  for (std::size_t i = 0; i < properties.size(); ++i) {
    placeGroupsUpTo(i);
    if (groupOf[i] < 0) {
      changedAt[i] = bytes.size();
      bytes.append(changedRecord);
    }
  }
  // Only end-reading groups are left by now, since every other group's first record lies within
  // the description, so the loop above has placed it.
  for (; nextGroup < order.size(); ++nextGroup) {
    const Group& group = groups[order[nextGroup]];
    groupStart[order[nextGroup]] = bytes.size();
    bytes.append(old.bytes().mid(group.from, group.to - group.from));
  }

  for (std::size_t i = 0; i < properties.size(); ++i) {
    FrxProperty& property = properties[i];
    // A kept record moves with its group: a group read from 0x40 and now written at 0x10 puts a
    // record that was at 0x46 at 0x16.
    const qsizetype offset = groupOf[i] < 0 ? changedAt[i]
                                            : groupStart[size_t(groupOf[i])] + property.reference.offset -
                                                  groups[size_t(groupOf[i])].from;
    // Passing the occurrence rewrites the right line even when a damaged file repeats the name,
    // and points every reference at fileName.
    property.group->setPropertyAt(
        property.name, property.occurrence,
        formatFrxReference({fileName, static_cast<quint32>(offset), property.reference.longText}));
  }
  return bytes;
}

}  // namespace host
