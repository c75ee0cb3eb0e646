#pragma once
// What a button shows where the form gives it no caption: its glyph (the model's Glyph: an
// image file or a Qt resource), else a sign for what its hint says it does (a page's first,
// previous, next and last, up, down, refresh, add, change, remove), else the first word of
// its hint, else its name without the prefix ("b_Almoxarifado": "Almoxarifado").

#include <QPixmap>
#include <QString>
#include <string>

namespace orv::qt {

// The glyph's picture; null when it names nothing that loads.
QPixmap GlyphPicture(const std::string& glyph);

// The caption of a button without one and without a glyph.
QString StandInCaption(const std::string& hint, const std::string& name);

}  // namespace orv::qt
