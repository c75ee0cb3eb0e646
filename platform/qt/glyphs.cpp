#include "platform/qt/glyphs.h"

#include <QFileInfo>
#include <QStringList>

namespace orv::qt {

namespace {

struct Sign {
  const char* word;  // the start of a word of the hint, without regard to case
  const char* sign;
};

// The first that a word of the hint starts with wins: the page's signs before "página".
constexpr Sign kSigns[] = {
    {"primeir", "\u21e4"}, {"últim", "\u21e5"},  {"anterior", "\u25c0"}, {"próxim", "\u25b6"},
    {"sobe", "\u25b2"},    {"subir", "\u25b2"},  {"desce", "\u25bc"},    {"atualiz", "\u21bb"},
    {"inclui", "+"},       {"adicion", "+"},     {"altera", "\u270e"},   {"exclui", "\u2212"},
    {"remove", "\u2212"},
};

}  // namespace

QPixmap GlyphPicture(const std::string& glyph) {
  if (glyph.empty()) return {};
  const QString name = QString::fromStdString(glyph);
  if (!name.startsWith(':') && !QFileInfo::exists(name)) return {};
  return QPixmap(name);
}

QString StandInCaption(const std::string& hint, const std::string& name) {
  const QString shown = QString::fromStdString(hint.substr(0, hint.find('|'))).trimmed();
  const QStringList words = shown.split(' ', Qt::SkipEmptyParts);
  for (const Sign& s : kSigns)
    for (const QString& w : words)
      if (w.startsWith(QString::fromUtf8(s.word), Qt::CaseInsensitive)) return QString::fromUtf8(s.sign);
  if (!words.isEmpty()) return words.front();
  QString n = QString::fromStdString(name);
  const qsizetype cut = n.indexOf('_');
  if (cut >= 0 && cut + 1 < n.size()) n = n.mid(cut + 1);
  return n;
}

}  // namespace orv::qt
