// SPDX-License-Identifier: MIT
// The focus colour of the designer dialogs as a QColor and back. Reading typed values (numbers, colours,
// the conversion to a property's type) is the syntax library's, which the desktop IDE shares.
#pragma once

#include "syntax/values.h"

#include <QColor>
#include <QString>
#include <QStringView>

namespace designer {

/// A colour as a VB colour literal: "&H" + the value (red + green * 256 + blue * 65536) in upper-case
/// hexadecimal without leading zeros + "&".
QString colourLiteral(const QColor& colour);

/// The colour a literal names (decimal or "&H", one trailing "&" allowed); invalid when it names none, or
/// names a system colour (&H80000005& ...), which is no RGB value.
QColor colourOf(QStringView literal);

}  // namespace designer
