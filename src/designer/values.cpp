// SPDX-License-Identifier: MIT
#include "designer/values.h"

namespace designer {

QString colourLiteral(const QColor& colour) {
  // Red goes in the low byte and blue in the high one, so red 255, green 128, blue 0 gives 0x80FF,
  // written as "&H80FF&".
  const quint32 value = quint32(colour.red()) | quint32(colour.green()) << 8 | quint32(colour.blue()) << 16;
  return QStringLiteral("&H%1&").arg(QString::number(value, 16).toUpper());
}

QColor colourOf(QStringView literal) {
  const std::optional<quint32> value = syntax::colourValue(literal);
  // Values above 0xFFFFFF, such as system colours, yield an invalid colour.
  if (!value || *value > 0xFFFFFF) return {};
  return QColor(int(*value & 0xFF), int(*value >> 8 & 0xFF), int(*value >> 16 & 0xFF));
}

}  // namespace designer
